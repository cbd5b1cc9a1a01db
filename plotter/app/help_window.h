#pragma once
// The help viewer: a window of its own showing the help text built into the
// program, made when first asked for and kept until the program ends.

#include <memory>

#include "plotter/app/plotter_session.h"

class QTextBrowser;

namespace plotter::app {

class HelpWindow final : public HelpViewer {
public:
    HelpWindow();
    ~HelpWindow() override;

    // Shows the help at its contents, bringing the window to the front.
    void showContents() override;

    // The window, or null before the help was first shown.
    QTextBrowser* window() const { return browser_.get(); }

private:
    std::unique_ptr<QTextBrowser> browser_;
};

}  // namespace plotter::app
