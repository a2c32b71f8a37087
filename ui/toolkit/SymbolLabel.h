#pragma once

#include <QWidget>

class QLabel;
class SymbolImage;

// A title beside a system symbol, both in the widget's font and text colour.
class SymbolLabel final : public QWidget
{
    Q_OBJECT

public:
    SymbolLabel(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    QString text() const;
    SymbolImage* symbol() const { return m_symbol; }

private:
    SymbolImage* m_symbol;
    QLabel* m_title;
};
