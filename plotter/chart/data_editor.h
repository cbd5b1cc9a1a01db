#pragma once
// The data file editor's commands, without a window: Edit, Add, Insert and
// Delete on the open record store, the editor's list kept line for line in
// step with the records, and the Edit menu command with its after-close
// steps. Every operation changes the store the moment it is confirmed;
// there is no undo.
//
// The list, the two small dialogs and the editor window itself are reached
// through the interfaces below: the Qt dialogs implement them, tests script
// them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "plotter/core/data_file.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter {

// The editor's list box: one line of text per record, line i for record i,
// and a single selection. A list may hold fewer lines than it is offered
// (it is full); it then says so by what it returns.
class EditorList {
public:
    virtual ~EditorList() = default;

    virtual int count() const = 0;
    virtual std::string line(int index) const = 0;

    // Replaces every line by `lines`, as far as the list takes them; returns
    // how many it holds. The selection is cleared.
    virtual int setLines(std::vector<std::string> lines) = 0;
    // Appends one line; false (nothing changed) when the list is full.
    virtual bool appendLine(std::string line) = 0;
    // Puts up to `copies` copies of `line` at `index` (0..count), the ones
    // before lines already there; returns how many the list took.
    virtual int insertLines(int index, const std::string& line, int copies) = 0;
    // Replaces the text of line `index` (0..count-1).
    virtual void replaceLine(int index, std::string line) = 0;
    // Removes up to `lines` lines from `index` on; lines past the end are
    // not there to remove. Returns how many went.
    virtual int removeLines(int index, int lines) = 0;

    // The selected line, or −1 when none is.
    virtual int selection() const = 0;
    // Selects line `index` (and shows it); −1 clears the selection.
    virtual void select(int index) = 0;
};

// The three values of CRecordEntryDlg.
struct RecordEntry {
    std::string date;
    int spots = 0;
    double flux = 0.0;
    friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

// The editor's two small dialogs, shown modally over the editor.
class DataEditorPrompts {
public:
    enum class EntryMode { Edit = 0, Add = 1 };
    enum class CountMode { Insert = 0, Delete = 1 };

    virtual ~DataEditorPrompts() = default;
    // CRecordEntryDlg: shows `entry`; on OK puts the typed values into it
    // (the date as typedDateProblem allows it, trimmed, at most
    // kMaxTypedDateChars bytes; sun
    // spots 0..500; flux 0.0..999.0) and returns true. Cancel: false,
    // `entry` untouched.
    virtual bool recordEntry(EntryMode mode, RecordEntry& entry) = 0;
    // CRecordCountDlg: "<INSERT|DELETE> Records After <date>" over the
    // number `count` (0..4000 on OK). Cancel: false, `count` untouched.
    virtual bool recordCount(CountMode mode, int selectedIndex, std::string_view date,
                             int& count) = 0;
};

// What the editor works on: the program's store and settings, the view's
// point array (the chart behind the editor may repaint while it is open,
// so the array always has room for lastIndex + 5 points), and the prompts.
struct DataEditorContext {
    RecordStore& store;
    PlotSettings& settings;
    PointArray& points;
    platform::MessageBoxes& boxes;
    platform::WaitCursor& cursor;
    // The dialogs' look: the program's 3D appearance when the editor opens.
    bool look3D = false;
};

// The ranges the two small dialogs check, and the longest date a record holds.
inline constexpr int kMaxRecordCount = 4000;
inline constexpr int kMinSpots = 0;
inline constexpr int kMaxSpots = 500;
inline constexpr double kMinFlux = 0.0;
inline constexpr double kMaxFlux = 999.0;
inline constexpr std::size_t kMaxTypedDateChars = 9;

// The entry dialog's checks of a typed date, beyond its length. The saved
// file separates its fields by blanks and takes a line starting with '!' for
// a comment, so a date with a blank (or other white space or control
// character) inside it, or one starting with '!', would not read back as
// typed. Blanks around the date are no part of it (a short date is shown
// with the blanks it is stored with). Empty text is a date (eight blanks).
inline constexpr const char* kDateBlankText = "The Date May Not Contain Blanks!";
inline constexpr const char* kDateCommentText = "The Date May Not Begin With \"!\"";
// A record holds nine bytes of date; letters outside plain ASCII take more.
inline constexpr const char* kDateTooLongText =
    "The Date May Not Be Longer Than 9 Plain Characters!";
// The date without the blanks around it.
std::string_view trimmedTypedDate(std::string_view typed);
// What is wrong with a typed date (UTF-8), or empty when it may be stored.
std::string typedDateProblem(std::string_view typed);

// The list line formats.
// The line the editor opens with: "%s   \t%3d\t%5.1lf".
std::string listLineAsRead(const SolarRecord& record);
// The line of an edited or added record: "%8s\t%3d\t%5.1lf".
std::string listLineAsTyped(std::string_view date, int spots, double flux);
// The line of an inserted placeholder.
inline constexpr std::string_view kPlaceholderLine = "xx/xx/xx    \t0\t0.0";
inline constexpr std::string_view kPlaceholderDate = "xx/xx/xx";

// The editor dialog's logic over its list. One exists while the editor is
// shown; it keeps the modified flag the Edit command looks at.
class DataEditor {
public:
    DataEditor(const DataEditorContext& context, EditorList& list, DataEditorPrompts& prompts);

    // Fills the list with every record and clears the modified flag; tells
    // the user when the list could not take them all.
    void fillList();
    // A double-click (or Enter) on a line: edits the selected record.
    void editSelected();
    // Button 114: appends one record.
    void add();
    // Button 124: inserts placeholder records after the selected one.
    void insert();
    // Button 125: deletes records after the selected one.
    void remove();

    bool modified() const { return modified_; }

private:
    bool selectedOrTell(int& selected);
    // The selected record and the count the user gives for it (the dialog
    // opens at 1); false when nothing is selected (after telling the user)
    // or the dialog is cancelled.
    bool askCount(DataEditorPrompts::CountMode mode, int& selected, int& count);
    // Makes room for records 0..newLastIndex in the store and the point
    // array; false after telling the user (nothing else changed).
    bool makeRoom(std::size_t growWhenAtMost, std::size_t growBy, int newLastIndex);
    void tellListFull(int added);

    DataEditorContext ctx_;
    EditorList& list_;
    DataEditorPrompts& prompts_;
    bool modified_ = false;
};

// The editor window: CDataEditorDlg.
class DataEditorWindow {
public:
    virtual ~DataEditorWindow() = default;
    // Shows the editor modally: makes its list and prompts, a DataEditor
    // over them and `context`, fills the list, runs until the editor closes
    // (Done, Escape or the close box alike) and returns its modified flag.
    virtual bool run(const DataEditorContext& context) = 0;
};

// The Edit command (menu 32787): runs the editor when the store holds at
// least two records and, when something was changed, marks the file
// changed, keeps CloseDays within lastIndex, recomputes the extremes and
// the averages, sets the scroll range and redraws the whole view. Closing
// without a confirmed operation changes and redraws nothing. Returns true
// when the editor ran. look3D is the dialogs' look.
bool editDataCommand(DataFileContext& file, DataEditorWindow& window, bool look3D = false);

}  // namespace plotter
