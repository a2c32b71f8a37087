#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The program runs once per user. The first instance owns a well-known name on the session bus,
// where it answers the request to show its settings window, and holds a lock in the runtime
// folder, which stands in where there is no session bus. A later start finds the name owned or
// the lock held, and hands over to the running instance instead of running beside it.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.dorvanquist.Dorvanquist")

public:
    static inline const QString busName = QStringLiteral("org.dorvanquist.Dorvanquist");
    static inline const QString objectPath = QStringLiteral("/org/dorvanquist/Dorvanquist");
    static inline const QString lockFileName = QStringLiteral("dorvanquist.lock");
    // What a second start says before it ends.
    static inline const QString handedOverLine =
        QStringLiteral("Dorvanquist is already running; its settings window was brought forward.");
    static inline const QString runningLine = QStringLiteral("Dorvanquist is already running.");
    static inline const QString noAnswerLine =
        QStringLiteral("Dorvanquist is already running, but it did not answer: ");

    enum class Claim {
        // This is the one instance: it goes on to run.
        first,
        // Another instance owns the name on the bus and can be asked to show its settings.
        runningOnBus,
        // Another instance holds the lock, and no bus reaches it.
        running,
    };

    // The lock goes in lockFolder ($XDG_RUNTIME_DIR); without one, only the bus counts.
    SingleInstance(QDBusConnection bus, QString lockFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the one instance, or finds the one that is. Call once.
    Claim claim();
    // What the first instance does when asked to show its settings.
    void setShowSettings(std::function<void()> showSettings) { m_showSettings = std::move(showSettings); }
    // Asks the running instance to show its settings window; the error's text when it did not
    // answer. Waits for the answer, a few seconds at most.
    std::optional<QString> askToShowSettings();

public Q_SLOTS:
    // Over the bus: shows the settings window, for a caller of this very user only.
    Q_SCRIPTABLE void ShowSettings(const QDBusMessage& message);

private:
    enum class Lock { taken, heldElsewhere, unavailable };

    Lock takeLock();
    bool nameHasOwner() const;

    QDBusConnection m_bus;
    QString m_lockFolder;
    int m_lockFile = -1;
    std::function<void()> m_showSettings;
};
