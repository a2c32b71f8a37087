#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

// An application's own "quit" action on the session bus (org.freedesktop.Application at the
// bus name of its id), which lets it save or ask about unsaved work before it goes.
class ApplicationQuitAction
{
public:
    ApplicationQuitAction(QDBusConnection bus, QString applicationId);

    // True when the request went out.
    using Answer = std::function<void(bool sent)>;

    // Activates the action of the process when that process owns the id's bus name and lists a
    // "quit" action. Returns at once; the questions go out one after the other without waiting,
    // each with a short timeout, and the answer comes on the main thread, so an application that
    // hangs holds up neither the caller nor the main thread.
    void activate(qint32 pid, Answer answer) const;

    static bool isBusName(const QString& name);
    // "/" + the id with '.' as '/' and '-' as '_'.
    static QString objectPath(const QString& applicationId);

private:
    QDBusMessage ownerQuestion() const;
    QDBusMessage applicationQuestion(const QString& interface, const QString& method) const;
    static bool ownerIs(const QDBusMessage& reply, qint32 pid);
    static bool offersApplicationInterface(const QDBusMessage& reply);
    static bool listsQuit(const QDBusMessage& reply);

    QDBusConnection m_bus;
    QString m_applicationId;
};
