#pragma once
// The plotter's command numbers: menu 2 and accelerator table 2 send these,
// and every test and option command names a command by them. Each control's
// objectName is its number in decimal.

namespace plotter {

enum CommandId : int {
    // File.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_APP_EXIT = 57665,
    // Print.
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57608,
    // Top-level items.
    ID_EDIT_DATA = 32787,
    ID_RECORDS = 32768,
    // Options, colours.
    ID_COLOR_BACKGROUND = 32769,
    ID_COLOR_GRID = 32774,
    ID_COLOR_SPOTS = 32770,
    ID_COLOR_FLUX = 32771,
    ID_COLOR_AV_SPOTS = 32772,
    ID_COLOR_AV_FLUX = 32773,
    // Options, values.
    ID_AVERAGING_INTERVAL = 32775,
    ID_LAG_DAYS = 32776,
    ID_CLOSEUP_DAYS = 32777,
    ID_OVERALL_PERCENTAGE = 32799,
    ID_PAN_DAYS = 32793,
    ID_GRID_RESOLUTION = 32786,
    // Options, configuration file.
    ID_AUTOSAVE_CONFIG = 32790,
    ID_SAVE_CONFIG_NOW = 32791,
    ID_LOAD_DEFAULT_CONFIG = 32792,
    ID_SAVE_OPEN_FILE = 32794,
    ID_SAVE_WINDOW_POSITION = 32798,
    // Options, the rest.
    ID_DISPLAY_PRINT_OPTIONS = 32800,
    ID_STAGGER_PLOT = 32801,
    ID_POSITION_DATA = 32779,
    ID_APPEARANCE_3D = 32788,
    // Tools: ours, beyond the original's menus.
    ID_UPDATE_DATA = 32810,
    ID_EXPORT_CHART = 32811,
    // Help.
    ID_HELP_INDEX = 57666,
    ID_HELP_USING = 57667,
    ID_APP_ABOUT = 57664,
    ID_HELP = 57669,
    ID_CONTEXT_HELP = 57668,
    // Accelerators whose commands nothing handles.
    ID_EDIT_UNDO = 57643,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
};

}  // namespace plotter
