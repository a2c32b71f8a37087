#pragma once

#include "ui/menubar/MenuBarView.h"

#include <QFrame>

class AppState;

// The window the tray icon opens: a frameless popup beside the icon holding a MenuBarView built
// afresh each time it opens. A click anywhere else closes it, as does Escape.
class TrayPanel final : public QFrame
{
    Q_OBJECT

public:
    TrayPanel(AppState& appState, MenuBarView::Services services, QWidget* parent = nullptr);

    // Opens the panel beside the anchor, the tray icon's place on the screen; with an empty
    // anchor, beside the mouse pointer.
    void showNear(const QRect& anchor);

    // The panel now shown or last shown; null before the first.
    MenuBarView* view() const { return m_view; }

    // Where a panel of the size goes on the screen's free area: centred under the anchor, or
    // over it when the anchor is in the screen's lower half, and always inside the area.
    static QPoint placement(const QSize& panel, const QRect& anchor, const QRect& available);

private:
    AppState& m_appState;
    MenuBarView::Services m_services;
    MenuBarView* m_view = nullptr;
};
