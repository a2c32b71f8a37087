#pragma once

#include <QDBusVirtualObject>
#include <QStringList>

#include <optional>

// The application object of the quit-action test application: org.freedesktop.Application, and
// org.gtk.Actions listing its actions when it has a list. Activating "quit" while it is listed
// notes "action" in the record and ends the application.
class QuitActionObject final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // No list at all leaves org.gtk.Actions out.
    // A hanging object never answers again once it is introspected.
    QuitActionObject(std::optional<QStringList> actions, int record, bool hangs = false);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    std::optional<QStringList> m_actions;
    int m_record;
    bool m_hangs;
};
