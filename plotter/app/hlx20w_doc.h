#pragma once
// The document of the single-document shell. It holds no data: the records,
// the settings and the path live in the program state and the view. Saving
// and loading go through the File commands, never through the document, so
// it is never marked modified and closing never asks about it.

namespace plotter::app {

class CHlx20wDoc final {
public:
    // A new document is the framework's default: nothing to reset.
    bool onNewDocument() { return true; }
};

}  // namespace plotter::app
