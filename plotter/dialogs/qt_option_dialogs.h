#pragma once
// The Options menu's dialogs on the screen: the five one-number dialogs,
// CGridResolutionDlg and Qt's colour dialog, each modal over the owner window.

#include "plotter/chart/option_commands.h"

class QWidget;

namespace platform {
class MessageBoxes;
}

namespace plotter::dialogs {

class QtOptionDialogs final : public OptionDialogs {
public:
    // The window the dialogs belong to (the main frame); null: none.
    void setOwner(QWidget* owner) { owner_ = owner; }
    // Where the dialogs' validation messages go; null (the default) shows
    // them in boxes owned by each dialog. Not owned.
    void setMessageBoxes(platform::MessageBoxes* boxes) { boxes_ = boxes; }

    bool editNumber(const NumberDialogSpec& spec, int& value, bool look3D) override;
    bool editGridResolution(GridResolution& choice, bool look3D) override;
    // Qt's own colour dialog (never a desktop one, which would not show our
    // custom colours). Qt keeps one set of custom colours for the whole
    // program and stores it in its own settings; ours are put in only while
    // the chooser is open, and Qt's are put back afterwards, so that nothing
    // of ours is ever saved.
    std::optional<platform::Color> chooseColor(platform::Color initial,
                                               CustomColors& customColors,
                                               bool look3D) override;

private:
    QWidget* owner_ = nullptr;
    platform::MessageBoxes* boxes_ = nullptr;
};

}  // namespace plotter::dialogs
