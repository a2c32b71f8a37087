/*
 * Builds a row whose indicator and caption are children of the row, so the parent passed in owns
 * the whole piece.
 */
#include "ui/editors/LoadingRow.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

QWidget* makeLoadingRow(const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("loadingRow"));

    // A busy bar drawn small, as an indicator scaled down beside a caption.
    auto* indicator = new QProgressBar(row);
    indicator->setObjectName(QStringLiteral("loadingIndicator"));
    // Equal minimum and maximum put QProgressBar in its busy state, which claims no progress.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    const int line = row->fontMetrics().height();
    // The size follows the font: a line height of 20 gives a bar of 56 by 14 pixels.
    indicator->setFixedSize(qRound(line * 2.8), qRound(line * 0.7));
    indicator->setAccessibleName(text);

    auto* label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("loadingText"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(textStyleFont(TextStyle::Caption));
    NamedColors::applyForeground(*label, NamedColors::secondary(row->palette()));

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(standardSpacing(*row, Qt::Horizontal));
    layout->addWidget(indicator, 0, Qt::AlignVCenter);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so bar and caption stay together at the leading edge.
    layout->addStretch();
    return row;
}
