#pragma once

#include <QObject>

#include <functional>

class QAction;
class QWidget;

// The program's two commands, "Settings..." (Ctrl+comma) and "Quit" (Ctrl+Q). They are in the
// tray icon's menu and on every window of the program, so that they are always one right click
// away and their shortcuts work in whichever of its windows is active: Qt ignores the shortcuts
// of an action whose widgets are all hidden.
class AppCommands final : public QObject
{
    Q_OBJECT

public:
    AppCommands(std::function<void()> showSettings, std::function<void()> quit, QObject* parent = nullptr);

    QAction* settings() const { return m_settings; }
    QAction* quit() const { return m_quit; }

    // Puts both commands on the window, so their shortcuts work while it is active.
    void attachTo(QWidget* window) const;

private:
    QAction* m_settings;
    QAction* m_quit;
};
