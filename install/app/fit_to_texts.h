#pragma once
// Fitting a dialog drawn in dialog units to the texts of the desktop's font.

#include <QWidget>

namespace install {

// Dialog units come from the average letter of the font, yet the desktop's
// fonts set real texts wider or taller than the font the templates were
// drawn for. This stretches the dialog and every control in it, across and
// down, just enough that each label, button and group title shows all of
// its text in as many lines as the template gives it. Called once the
// controls are in place.
void fitToTexts(QWidget& dialog);

}  // namespace install
