#pragma once

#include <QString>

class QWidget;

// Pictures of the pieces, written into the build tree for people to look at.
namespace PiecePictures {

// Saves the widget as pictures/<name>.png beside the test binary; fails the test when the
// picture is empty or cannot be written.
void save(QWidget& widget, const QString& name);

} // namespace PiecePictures
