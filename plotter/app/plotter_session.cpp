/*
 * Holds one run of the plotter together, from reading the settings to shutting down, around a
 * ProgramState that the chart, the data file routines and the commands share. construct() reads
 * the settings and the data path before the drawing resources are made and the data file is read.
 * From then on menu ids go to command(), which offers them to the option commands before its own
 * switch, while commandState() works out from the same settings how the items look. destroy() ends
 * the run and sets destroyed_, which turns later calls of it and of windowActivated() into no-ops.
 */
#include "plotter/app/plotter_session.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/safe_file.h"
#include "platform/user_folders.h"
#include "plotter/app/command_ids.h"
#include "plotter/app/command_line.h"
#include "plotter/core/data_file_guard.h"
#include "plotter/core/message_texts.h"

namespace plotter::app {

using platform::IDYES;
using platform::MB_ICONINFORMATION;
using platform::MB_ICONQUESTION;
using platform::MB_ICONSTOP;
using platform::MB_OK;
using platform::MB_YESNO;

namespace {

constexpr const char* kNo3dText =
    "CTL3DV2 Is Not In The System Directory\nCould Not Load 3D Controls";
constexpr const char* kNo3dCaption = "NO 3D CONTROLS";
constexpr const char* kFirstRunText =
    "Since this is the first time you have run this\nprogram, the HELP file will be displayed";
constexpr const char* kWriteSettingsCaption = "WriteSettings";

// A flag counts as set when it is not 0, so 5 flips to 0 and the next flip gives 1, not 5 again.
std::int16_t flipped(std::int16_t value) { return value == 0 ? 1 : 0; }

}  // namespace

std::string legacyIniPath() {
    const std::string folder = platform::userConfigFolder();
    // Without this test the path would become "/HLX20W.INI" in the root folder, and destroy()
    // deletes whatever this path names.
    if (folder.empty()) return {};
    return folder + "/HLX20W.INI";
}

// Members are initialised in the order the header declares them: chart_ must precede ctx_ and
// options_, which take it, and noOptionDialogs_ must precede options_, which may be handed it. The
// AppServices struct is copied, but the objects it refers to are not, so they must outlive the
// session, as must state, host and window.
PlotterSession::PlotterSession(ProgramState& state, const AppServices& services,
                               ChartHost& host, ShellWindow& window)
    : state_(state),
      services_(services),
      host_(host),
      window_(window),
      chart_(state.store, state.appearance3D, host, services.cursor),
      ctx_{state.store,   chart_.settings, state.dataFilePath,
           services.boxes, services.cursor, chart_},
      options_(OptionContext{state.store, chart_, host, state.appearance3D, state.ctl3dUnavailable,
                             services.cursor,
                             services.optionDialogs ? *services.optionDialogs
                                                    : noOptionDialogs_}) {}

void PlotterSession::construct(StartupMode mode) {
    const bool headless = mode == StartupMode::Headless;

    // This goes first because it fills in the settings and the data path that the later steps work
    // with.
    const SettingsReadResult read =
        readSettings(settingsPath(), chart_.settings, &state_.dataFilePath,
                     state_.pathFromCommandLine, /*writeOnFirstRun=*/!headless);
    firstRun_ = read.firstRun;

    // A stagger plot is never active at start-up, whatever the file says.
    chart_.settings.StaggerPlot = 0;

    if (state_.ctl3dUnavailable) {
        services_.boxes.show(kNo3dText, kNo3dCaption, MB_ICONINFORMATION | MB_OK);
        // Agrees with commandState(), which shows the 3D item disabled and unchecked while the
        // controls are unavailable.
        state_.appearance3D = false;
    }

    chart_.averagesValid = false;
    chart_.createResources();
    chart_.justLoaded = false;

    if (headless && state_.dataFilePath == kStandardStream) {
        // Read once, so standard input needs no rewinding (no stagger plot yet).
        platform::InputFile input;
        if (input.openStandardInput(false)) {
            readDataFileFrom(ctx_, input);
        } else {
            // A failed open is only reported. construct() returns nothing and runs on to its end,
            // so a caller that needs data has to look at the store.
            services_.boxes.show(texts::cannotOpenDataFile(state_.dataFilePath),
                                 texts::kCaptionReadData, MB_ICONSTOP);
        }
    } else {
        readDataFile(ctx_);
    }

    // A headless run writes no settings, so every run of it would count as a
    // first one; the notice promises a help window it cannot show.
    if (firstRun_ && !headless) {
        services_.boxes.show(kFirstRunText, "", MB_OK);
        services_.help.showContents();
    }
}

// Works everything out anew on each call, so a command that changes a flag has nothing to notify.
// An id without a case gets the default state, enabled and without a check mark, whether or not
// command() handles it.
CommandState PlotterSession::commandState(int id) const {
    const PlotSettings& s = chart_.settings;
    auto check = [](std::int16_t value) { return CommandState{true, true, value != 0}; };
    switch (id) {
        case ID_EDIT_DATA:
            return CommandState{state_.store.lastIndex > 0, false, false};
        case ID_AUTOSAVE_CONFIG:
            return check(s.AutosaveCfg);
        case ID_SAVE_OPEN_FILE:
            return check(s.SaveOpenFile);
        case ID_SAVE_WINDOW_POSITION:
            return check(s.SavePos);
        case ID_STAGGER_PLOT:
            return check(s.StaggerPlot);
        case ID_POSITION_DATA:
            return check(s.PosdataON);
        case ID_APPEARANCE_3D:
            if (state_.ctl3dUnavailable) return CommandState{false, true, false};
            return CommandState{true, true, state_.appearance3D};
        default:
            return CommandState{};
    }
}

// True means that the id was recognised, not that the work succeeded: a failed save or a missing
// print dialog also gives true.
bool PlotterSession::command(int id) {
    // An id that the option commands claim does not reach the switch below.
    if (options_.command(id)) return true;
    PlotSettings& s = chart_.settings;
    switch (id) {
        case ID_FILE_OPEN:
            openCommand(ctx_, services_.chooser);
            return true;
        case ID_FILE_SAVE:
            saveCommand(ctx_);
            return true;
        case ID_FILE_SAVE_AS:
            saveAsCommand(ctx_, services_.chooser);
            return true;
        case ID_EDIT_DATA:
            if (services_.dataEditor != nullptr)
                editDataCommand(ctx_, *services_.dataEditor, state_.appearance3D);
            return true;
        case ID_FILE_NEW:
            // The document holds no data, so a new one only repaints.
            host_.invalidateAll();
            return true;
        case ID_AUTOSAVE_CONFIG:
            // Turning this off also stops destroy() from writing the settings, so within this
            // class only saveConfigurationNow() can then store the change.
            s.AutosaveCfg = flipped(s.AutosaveCfg);
            return true;
        case ID_SAVE_OPEN_FILE:
            s.SaveOpenFile = flipped(s.SaveOpenFile);
            return true;
        case ID_SAVE_WINDOW_POSITION:
            s.SavePos = flipped(s.SavePos);
            return true;
        case ID_SAVE_CONFIG_NOW:
            saveConfigurationNow();
            return true;
        case ID_LOAD_DEFAULT_CONFIG:
            loadDefaultConfiguration();
            return true;
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_PREVIEW: {
            if (printUi_ == nullptr) return true;
            const PrintSource source{state_.store, s, chart_.resources, state_.dataFilePath,
                                     chart_.points(), LocalPageTime};
            if (id == ID_FILE_PRINT) PrintCommand(source, *printUi_, services_.boxes);
            else PrintPreviewCommand(source, *printUi_);
            return true;
        }
        case ID_RECORDS:
        case ID_DISPLAY_PRINT_OPTIONS:
        case ID_STAGGER_PLOT: {
            // Stands in when the services bring no dialogs. It is declared ahead of display, which
            // may refer to it until the command returns.
            CancelledDisplayDialogs cancelled;
            DisplayCommandContext display{
                chart_, host_, ctx_,
                services_.displayDialogs ? *services_.displayDialogs : cancelled,
                state_.appearance3D};
            if (id == ID_RECORDS) {
                recordsCommand(display);
            } else if (id == ID_DISPLAY_PRINT_OPTIONS) {
                displayPrintOptionsCommand(display);
            } else {
                staggerPlotCommand(display);
            }
            return true;
        }
        default:
            return false;
    }
}

bool PlotterSession::writeSettingsTellingFailure() {
    const std::string path = settingsPath();
    std::string error;
    if (writeSettings(path, chart_.settings, state_.dataFilePath, window_.viewScreenRect(),
                      &error)) {
        return true;
    }
    std::string text = "Could Not Save The Configuration File\n" + path;
    if (!error.empty()) text += "\n" + error;
    services_.boxes.show(text, kWriteSettingsCaption, MB_ICONSTOP);
    return false;
}

void PlotterSession::windowActivated() {
    // The question's own box takes the focus and gives it back.
    if (checkingDisk_ || destroyed_) return;
    checkingDisk_ = true;
    checkDataFileOnActivation(ctx_);
    checkingDisk_ = false;
}

bool PlotterSession::saveConfigurationNow() { return writeSettingsTellingFailure(); }

void PlotterSession::loadDefaultConfiguration() {
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the free one.
    plotter::loadDefaultConfiguration(settingsPath(), chart_.settings, state_.store,
                                      state_.dataFilePath);
    chart_.resources.recreateColours(chart_.settings);
    // CloseDays may have changed; a range left as it was would keep the
    // thumb from reaching one end of the file.
    if (state_.store.lastIndex > 0) {
        // With lastIndex 1000 and CloseDays 120 the range ends at 880. With lastIndex 50 the
        // difference is -70, and the range ends at 0.
        chart_.updateScrollBar(
            std::max(state_.store.lastIndex - chart_.settings.CloseDays, 0));
    }
    host_.invalidate(chart_.geometry().overallRect);
    host_.invalidate(chart_.geometry().closeupRect);
}

bool PlotterSession::destroy(bool mayStayOpen) {
    if (destroyed_) return true;

    RecordStore& store = state_.store;
    // The order of the tests matters. No question is asked for unchanged data, and a No skips the
    // save and lets closing go on. mayStayOpen comes last so that the save is tried even when the
    // window cannot stay.
    if (store.fileChanged &&
        services_.boxes.show(texts::kAskSaveChanges, texts::kCaptionFileChanged,
                             MB_ICONQUESTION | MB_YESNO) == IDYES &&
        !saveDataFile(ctx_) && mayStayOpen) {
        // destroyed_ is still false here, so the next attempt to close asks again.
        return false;
    }
    // Set before the steps below, since a message box among them can activate the window again.
    destroyed_ = true;
    // Must follow the save above, which works on this store.
    if (!store.empty()) store.releaseStore();

    // A failure here would lose the user's settings without a word, so the
    // user hears of it as with Save Configuration Now.
    if (chart_.settings.AutosaveCfg != 0) writeSettingsTellingFailure();

    const std::string legacy = legacyIniPath();
    std::error_code ec;
    if (!legacy.empty() && std::filesystem::exists(legacy, ec)) {
        // The error code keeps a failed removal from throwing, and its value is ignored: a
        // leftover file does not hold up closing.
        std::filesystem::remove(legacy, ec);
    }
    return true;
}

}  // namespace plotter::app
