#pragma once

#include <QString>

class QWidget;

// A small busy indicator beside a secondary caption, shown while a list is being read.
QWidget* makeLoadingRow(const QString& text, QWidget* parent);
