#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

class ElidedLabel;
class FilledCircle;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class RoundedPanel;
class SymbolLabel;
class ToggleSwitch;

// One row of a rule list, of either kind: the status circle, the application's name with the
// "Disabled" badge, the trigger line, the action labels and the switch. The kinds say what the
// trigger is and what the switch does; the list selects rows and hears their clicks.
class RuleListRow : public QWidget
{
    Q_OBJECT

public:
    // What the row shows of its rule.
    struct Look
    {
        QString appName;
        QString detailText;
        bool isEnabled = false;
        bool isConnected = false;
        bool launchOnConnect = false;
        bool killOnDisconnect = false;
    };

    virtual QUuid ruleId() const = 0;

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    // Every other row of a list is drawn on the alternate background.
    void setAlternate(bool alternate);

    // The name line over the detail line: a vertical stack of spacing 2 holding a horizontal
    // stack of default spacing and one of spacing 4.
    static QVBoxLayout*
    detailStack(const QList<QWidget*>& nameLine, const QList<QWidget*>& detailLine, const QWidget& row);
    // The row's own layout, for its content: a horizontal stack of spacing 16 with 4 points
    // above and below.
    static QHBoxLayout* rowStack(QWidget& row);

Q_SIGNALS:
    void clicked();
    void contextMenuRequested(const QPoint& globalPosition);
    // The row or its switch took the keyboard focus.
    void focusEntered();

protected:
    RuleListRow(const QString& detailSymbol, QWidget* parent);

    // Shows the rule; the switch shows its state without telling of a change.
    void showRule(const Look& look);
    // The user flipped the switch to the value.
    virtual void switchFlipped(bool isOn) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FilledCircle* m_circle;
    ElidedLabel* m_appName;
    RoundedPanel* m_badge;
    ElidedLabel* m_detail;
    SymbolLabel* m_launchLabel;
    SymbolLabel* m_quitLabel;
    ToggleSwitch* m_switch;
    bool m_isEnabledRule = false;
    bool m_isSelected = false;
    bool m_isAlternate = false;
    bool m_pressed = false;
};
