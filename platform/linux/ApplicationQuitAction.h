#pragma once

#include <QDBusConnection>
#include <QString>

// An application's own "quit" action on the session bus (org.freedesktop.Application at the
// bus name of its id), which lets it save or ask about unsaved work before it goes.
class ApplicationQuitAction
{
public:
    ApplicationQuitAction(QDBusConnection bus, QString applicationId);

    // Activates the action of the process when that process owns the id's bus name and lists a
    // "quit" action. True when the request went out. Blocks for at most a short timeout per
    // question, so an application that hangs cannot hang the caller.
    bool activate(qint32 pid) const;

    static bool isBusName(const QString& name);
    // "/" + the id with '.' as '/' and '-' as '_'.
    static QString objectPath(const QString& applicationId);

private:
    bool ownerIs(qint32 pid) const;
    bool offersApplicationInterface() const;
    bool listsQuit() const;

    QDBusConnection m_bus;
    QString m_applicationId;
};
