#pragma once
// The installer's dialog colours: every dialog and message box sits on the
// window colour with black text, as start-up asks of the framework, instead
// of the default grey.

#include <QPalette>

namespace install {

// base with its window colour made the base (window) colour and its window
// text black.
QPalette dialogPalette(const QPalette& base);

// Makes dialogPalette the palette of every dialog the program shows from now
// on, message boxes included. Called once at start-up, after the
// application object exists.
void setDialogColours();

}  // namespace install
