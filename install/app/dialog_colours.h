#pragma once
// The installer's dialog colours: every dialog and message box sits on the
// window colour with the window text colour, as start-up asks of the
// framework, instead of the default grey: the desktop palette's base colour
// and the text colour it pairs with that, so that light and dark themes
// both stay readable.

#include <QPalette>

namespace install {

// base with its window colour made the base colour and its window text the
// text colour, in every colour group.
QPalette dialogPalette(const QPalette& base);

// Makes dialogPalette the palette of every dialog the program shows from now
// on, message boxes included. Called once at start-up, after the
// application object exists.
void setDialogColours();

}  // namespace install
