#pragma once

class QAbstractButton;
class QString;

// Labels the button with the title beside the system symbol, the symbol sized to the button's
// font and painted in its text colour. Set the button's font first. The title is shown as given,
// so callers pass it through tr(). An unknown symbol leaves the title alone.
void makeLabel(QAbstractButton& button, const QString& title, const QString& systemImage);
