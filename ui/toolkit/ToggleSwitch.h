#pragma once

#include <QAbstractButton>

// The on/off switch of the views: a checkable button drawn as a sliding knob. Accessibility sees
// it as a check box; a switch without visible text is given an accessible name by its view.
class ToggleSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};
