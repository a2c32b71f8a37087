#pragma once

#include <QColor>
#include <QWidget>

// A box with a rounded background of one colour: the cards and tinted areas of the views.
class RoundedPanel final : public QWidget
{
    Q_OBJECT

public:
    RoundedPanel(qreal cornerRadius, QColor background, QWidget* parent = nullptr);

    QColor background() const { return m_background; }
    void setBackground(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_cornerRadius;
    QColor m_background;
};
