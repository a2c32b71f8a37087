#pragma once

#include <QColor>
#include <QWidget>

class QString;

// A box on a rounded background of one colour, such as the notes that stand in for an empty list.
class TintedBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 8.0;

    explicit TintedBox(QColor background, QWidget* parent = nullptr);

    // The note of a sheet's section: the symbol in the colour beside a secondary caption, on the
    // colour at low opacity.
    static TintedBox* makeNote(const QString& systemImage, const QColor& color, const QString& text, QWidget* parent);

    QColor background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
};
