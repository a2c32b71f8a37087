#include "ui/menubar/TrayPanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Space between the icon and the panel, so the panel does not seem glued to the tray.
constexpr int anchorGap = 4;

} // namespace

TrayPanel::TrayPanel(AppState& appState, MenuBarView::Services services, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_appState(appState), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TrayPanel"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // A popup keeps the pointer to itself, so the settings window could not be reached while
    // the panel stays open.
    m_services.openSettings = [this, open = std::move(m_services.openSettings)] {
        close();
        if (open) {
            open();
        }
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TrayPanel::showNear(const QRect& anchor)
{
    delete m_view;
    m_view = new MenuBarView(m_appState, m_services, this);
    layout()->addWidget(m_view);
    adjustSize();

    const QRect target = anchor.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : anchor;
    QScreen* screen = QGuiApplication::screenAt(target.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        move(placement(size(), target, screen->availableGeometry()));
    }
    show();
    raise();
    activateWindow();
}

QPoint TrayPanel::placement(const QSize& panel, const QRect& anchor, const QRect& available)
{
    const bool below = anchor.center().y() < available.center().y();
    const int x = anchor.center().x() - panel.width() / 2;
    const int y = below ? anchor.bottom() + 1 + anchorGap : anchor.top() - anchorGap - panel.height();
    return {std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - panel.width())),
            std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - panel.height()))};
}
