#pragma once

#include "tests/support/DbusMockSession.h"

#include <QDBusVariant>
#include <QString>

// A desktop tray as Qt finds it on the session bus: a StatusNotifierWatcher with a host
// registered, mocked on the session's bus. Qt registers its tray icons with it.
namespace StatusNotifierWatcherMock {

inline const QString busName = QStringLiteral("org.kde.StatusNotifierWatcher");
inline const QString objectPath = QStringLiteral("/StatusNotifierWatcher");

inline bool start(DbusMockSession& session)
{
    if (!session.startMock(busName, objectPath, busName)) {
        return false;
    }
    const auto added = [&session](const QString& method, const QVariantList& arguments) {
        return session.callMock(busName, objectPath, method, arguments).type() != QDBusMessage::ErrorMessage;
    };
    return added(QStringLiteral("AddProperty"),
                 {busName, QStringLiteral("IsStatusNotifierHostRegistered"), QVariant::fromValue(QDBusVariant(true))})
        && added(QStringLiteral("AddProperty"),
                 {busName, QStringLiteral("ProtocolVersion"), QVariant::fromValue(QDBusVariant(0))})
        && added(QStringLiteral("AddProperty"),
                 {busName,
                  QStringLiteral("RegisteredStatusNotifierItems"),
                  QVariant::fromValue(QDBusVariant(QStringList{QString()}))})
        && added(QStringLiteral("AddMethod"),
                 {busName, QStringLiteral("RegisterStatusNotifierItem"), QStringLiteral("s"), QString(), QString()})
        && added(QStringLiteral("AddMethod"),
                 {busName, QStringLiteral("RegisterStatusNotifierHost"), QStringLiteral("s"), QString(), QString()});
}

} // namespace StatusNotifierWatcherMock
