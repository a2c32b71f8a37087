#include "ui/editors/SheetPieces.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

QWidget* makeToggleLabel(const QString& title, const QString& caption, QWidget* parent)
{
    auto* label = new QWidget(parent);
    auto* layout = new QVBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, label));
    layout->addWidget(new QLabel(caption, label));
    return label;
}

QToolButton* makeCloseButton(QDialog& sheet)
{
    auto* button = new QToolButton(&sheet);
    button->setAccessibleName(QDialog::tr("Close"));
    QObject::connect(button, &QToolButton::clicked, &sheet, [&sheet] { dismissSheet(sheet); });
    return button;
}

void dismissSheet(QDialog& sheet)
{
    sheet.reject();
}
