#pragma once
// The help page and icon are built into the program (plotter/res/plotter.qrc).

namespace plotter::app {

// Registers the built-in resources; a static library's resources are not
// registered on their own. Safe to call any number of times.
void ensureResources();

}  // namespace plotter::app
