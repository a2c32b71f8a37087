#pragma once

#include <QColor>
#include <QWidget>

// A filled circle of a fixed diameter, such as a status dot.
class FilledCircle final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit FilledCircle(int diameter, QColor color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_diameter;
    QColor m_color;
};
