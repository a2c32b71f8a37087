#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A system symbol shown at the size of its font's text, in its own colour or, without one, in
// the colour of the text around it.
class SymbolImage final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)
    Q_PROPERTY(QColor color READ color)

public:
    explicit SymbolImage(const QString& systemImage, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    // The colour the symbol is painted in now.
    QColor color() const;
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_systemImage;
    std::optional<QColor> m_color;
};
