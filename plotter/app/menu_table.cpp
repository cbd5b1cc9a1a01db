/*
 * Holds the window's menu and its keyboard shortcuts as two constant tables and hands them out as
 * read-only views. CMainFrame walks the menu table once, front to back, keeping a stack of open
 * pop-ups, so the order of the entries alone decides the nesting. The tables carry only command
 * numbers: a chosen item or a pressed key ends in CMainFrame::onCommand, which decides what
 * happens.
 */
#include "plotter/app/menu_table.h"

#include <array>

#include "plotter/app/command_ids.h"

namespace plotter::app {

namespace {

using K = MenuEntry::Kind;

// Every Popup needs its EndPopup, and a Separator must lie inside a pop-up, because the frame uses
// the innermost open one without checking that there is one. "&Colors ...." opens while "&Options"
// is still open, so it becomes a submenu, and its EndPopup leads back to Options. An id should
// appear once, since the frame keeps one action per id and updates only that one. In
// "&Save\tCtrl+S" the tab is at index 5: "&Save" becomes the label and "Ctrl+S" is only displayed,
// so the key works through kAccelerators and both must be changed together.
constexpr std::array kMenu{
    MenuEntry{K::Popup, 0, "&File"},
    MenuEntry{K::Item, ID_FILE_OPEN, "&Open...\tCtrl+O"},
    MenuEntry{K::Item, ID_FILE_SAVE, "&Save\tCtrl+S"},
    MenuEntry{K::Item, ID_FILE_SAVE_AS, "Save &As..."},
    MenuEntry{K::Separator, 0, nullptr},
    MenuEntry{K::Item, ID_APP_EXIT, "E&xit"},
    MenuEntry{K::EndPopup, 0, nullptr},

    MenuEntry{K::Popup, 0, "&Print"},
    MenuEntry{K::Item, ID_FILE_PRINT, "&Print"},
    MenuEntry{K::Item, ID_FILE_PRINT_PREVIEW, "&Screen Preview"},
    MenuEntry{K::EndPopup, 0, nullptr},

    MenuEntry{K::Item, ID_EDIT_DATA, "&Edit"},

    MenuEntry{K::Popup, 0, "&Options"},
    MenuEntry{K::Popup, 0, "&Colors ...."},
    MenuEntry{K::Item, ID_COLOR_BACKGROUND, "&Background"},
    MenuEntry{K::Item, ID_COLOR_GRID, "&Grid"},
    MenuEntry{K::Item, ID_COLOR_SPOTS, "&Sun Spots"},
    MenuEntry{K::Item, ID_COLOR_FLUX, "S&olar Flux"},
    MenuEntry{K::Item, ID_COLOR_AV_SPOTS, "&Av. Sun Spots"},
    MenuEntry{K::Item, ID_COLOR_AV_FLUX, "A&v. Solar Flux"},
    MenuEntry{K::EndPopup, 0, nullptr},
    MenuEntry{K::Item, ID_AVERAGING_INTERVAL, "&Averaging Interval ...."},
    MenuEntry{K::Item, ID_LAG_DAYS, "&Lag Days ...."},
    MenuEntry{K::Item, ID_CLOSEUP_DAYS, "Cl&ose-up Days ...."},
    MenuEntry{K::Item, ID_OVERALL_PERCENTAGE, "O&verall Screen Percentage ...."},
    MenuEntry{K::Item, ID_PAN_DAYS, "&Pan Days ...."},
    MenuEntry{K::Item, ID_GRID_RESOLUTION, "&Grid Resolution Options ...."},
    MenuEntry{K::Popup, 0, "Co&nfiguration File Options ...."},
    MenuEntry{K::Item, ID_AUTOSAVE_CONFIG, "&AutoSave Config ON"},
    MenuEntry{K::Item, ID_SAVE_CONFIG_NOW, "&Save Configuration Now"},
    MenuEntry{K::Item, ID_LOAD_DEFAULT_CONFIG, "&Load Default Configuration"},
    MenuEntry{K::Item, ID_SAVE_OPEN_FILE, "Sa&ve Last Open File Name"},
    MenuEntry{K::Item, ID_SAVE_WINDOW_POSITION, "Save Window Position"},
    MenuEntry{K::EndPopup, 0, nullptr},
    MenuEntry{K::Item, ID_DISPLAY_PRINT_OPTIONS, "&Display and Print Options"},
    MenuEntry{K::Separator, 0, nullptr},
    MenuEntry{K::Item, ID_STAGGER_PLOT, "&Stagger Plot"},
    MenuEntry{K::Item, ID_POSITION_DATA, "Pos&ition Data ON"},
    MenuEntry{K::Item, ID_APPEARANCE_3D, "&3D Appearance ON"},
    MenuEntry{K::EndPopup, 0, nullptr},

    MenuEntry{K::Item, ID_RECORDS, "&Records"},

    MenuEntry{K::Popup, 0, "&Tools"},
    MenuEntry{K::Item, ID_UPDATE_DATA, "&Update Data..."},
    MenuEntry{K::Item, ID_EXPORT_CHART, "&Export Chart..."},
    MenuEntry{K::EndPopup, 0, nullptr},

    MenuEntry{K::Popup, 0, "&Help"},
    MenuEntry{K::Item, ID_HELP_INDEX, "&Index"},
    MenuEntry{K::Item, ID_HELP_USING, "&Using Windows Help"},
    MenuEntry{K::Separator, 0, nullptr},
    MenuEntry{K::Item, ID_APP_ABOUT, "&About HLX202W..."},
    MenuEntry{K::EndPopup, 0, nullptr},
};

// Several keys may share a command, as Ctrl+X and Shift+Del do, but a key may appear only once: Qt
// treats a doubled window shortcut as ambiguous and does not trigger it. A command needs no menu
// item to be listed here.
constexpr std::array kAccelerators{
    AcceleratorEntry{"Ctrl+O", ID_FILE_OPEN},
    AcceleratorEntry{"Ctrl+S", ID_FILE_SAVE},
    AcceleratorEntry{"Ctrl+N", ID_FILE_NEW},
    AcceleratorEntry{"Ctrl+Z", ID_EDIT_UNDO},
    AcceleratorEntry{"Alt+Backspace", ID_EDIT_UNDO},
    AcceleratorEntry{"Ctrl+X", ID_EDIT_CUT},
    AcceleratorEntry{"Shift+Del", ID_EDIT_CUT},
    AcceleratorEntry{"Ctrl+C", ID_EDIT_COPY},
    AcceleratorEntry{"Ctrl+Ins", ID_EDIT_COPY},
    AcceleratorEntry{"Ctrl+V", ID_EDIT_PASTE},
    AcceleratorEntry{"Shift+Ins", ID_EDIT_PASTE},
    AcceleratorEntry{"F6", ID_NEXT_PANE},
    AcceleratorEntry{"Shift+F6", ID_PREV_PANE},
    AcceleratorEntry{"F1", ID_HELP},
    AcceleratorEntry{"Shift+F1", ID_CONTEXT_HELP},
};

}  // namespace

// The span stays valid for the whole run because the array has static storage.
std::span<const MenuEntry> menuTable() { return kMenu; }
std::span<const AcceleratorEntry> acceleratorTable() { return kAccelerators; }

}  // namespace plotter::app
