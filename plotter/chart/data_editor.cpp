#include "plotter/chart/data_editor.h"

#include <algorithm>
#include <cstdint>

#include "platform/ansi_text.h"
#include "platform/number_text.h"
#include "plotter/core/message_texts.h"

namespace plotter {

using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONSTOP;

namespace {

constexpr const char* kListFullText = "ListBox Would Not Hold Entire Data File!\n";
constexpr const char* kListFullCaption = "Listbox Limits!";
constexpr const char* kNoSelectionText = "Select Record in List Box First!";
constexpr const char* kNoSelectionCaption = "No Record Selected";

// The list's lines and the count dialog show this much of a line's start.
constexpr std::size_t kDateColumnChars = 8;
// Add grows the block by this much when it is full: room for 30 records.
constexpr std::size_t kAddGrowthBytes = 720;

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

// "%3d\t%5.1lf", the columns every line format ends with.
void appendNumbers(std::string& out, int spots, double flux) {
    appendPadded(out, platform::formatInteger(spots), 3);
    out += '\t';
    appendPadded(out, platform::formatFixed(flux, 1), 5);
}

// The date an edit or add stores: the typed text right-aligned to eight
// characters ("%8s"), without the blanks typed around it, cut to what a
// record holds.
std::string storedDate(std::string_view typed) {
    std::string date;
    appendPadded(date, trimmedTypedDate(typed).substr(0, kMaxTypedDateChars), kDateColumnChars);
    return date;
}

// The start of a line that the count dialog shows: kDateColumnChars bytes,
// as a date is measured, and the rest of a UTF-8 letter begun within them,
// which would otherwise show as a broken character.
std::string_view dateColumn(std::string_view line) {
    if (line.size() <= kDateColumnChars || !platform::isValidUtf8(line))
        return line.substr(0, kDateColumnChars);
    std::size_t end = kDateColumnChars;
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    return line.substr(0, end);
}

std::size_t bytesFor(int records) {
    return static_cast<std::size_t>(std::max(records, 0)) * kRecordBytes;
}

}  // namespace

std::string_view trimmedTypedDate(std::string_view typed) {
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return typed.substr(first, typed.find_last_not_of(' ') - first + 1);
}

std::string typedDateProblem(std::string_view typed) {
    const std::string_view date = trimmedTypedDate(typed);
    const bool blankOrControl = std::any_of(date.begin(), date.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f;
    });
    if (blankOrControl) return kDateBlankText;
    if (!date.empty() && date.front() == '!') return kDateCommentText;
    if (date.size() > kMaxTypedDateChars) return kDateTooLongText;
    return {};
}

std::string listLineAsRead(const SolarRecord& record) {
    std::string line(record.dateText());
    line += "   \t";
    appendNumbers(line, record.spots, record.flux);
    return line;
}

std::string listLineAsTyped(std::string_view date, int spots, double flux) {
    std::string line;
    appendPadded(line, date, kDateColumnChars);
    line += '\t';
    appendNumbers(line, spots, flux);
    return line;
}

DataEditor::DataEditor(const DataEditorContext& context, EditorList& list,
                       DataEditorPrompts& prompts)
    : ctx_(context), list_(list), prompts_(prompts) {}

void DataEditor::fillList() {
    const RecordStore& store = ctx_.store;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::max(store.lastIndex + 1, 0)));
    SolarRecord record;
    for (int i = 0; i <= store.lastIndex && store.readRecord(i, record); ++i)
        lines.push_back(listLineAsRead(record));
    const int held = list_.setLines(std::move(lines));
    if (held != store.lastIndex + 1) {
        ctx_.boxes.show(kListFullText + platform::formatInteger(held) + " Entries Read",
                        kListFullCaption, MB_ICONEXCLAMATION);
    }
    modified_ = false;
}

void DataEditor::editSelected() {
    const int i = list_.selection();
    SolarRecord record;
    if (i < 0 || !ctx_.store.readRecord(i, record)) return;

    RecordEntry entry{std::string(record.dateText()), record.spots, record.flux};
    if (!prompts_.recordEntry(DataEditorPrompts::EntryMode::Edit, entry)) return;

    const std::string date = storedDate(entry.date);
    const std::int16_t spots = platform::saturateToInt16(entry.spots);
    list_.replaceLine(i, listLineAsTyped(date, spots, entry.flux));
    list_.select(i);

    // The averaged values stay as they were until the averages run again.
    record.setDate(date);
    record.spots = spots;
    record.flux = entry.flux;
    ctx_.store.writeRecord(i, record);
    modified_ = true;
}

void DataEditor::add() {
    RecordEntry entry;
    if (!prompts_.recordEntry(DataEditorPrompts::EntryMode::Add, entry)) return;

    RecordStore& store = ctx_.store;
    const int n = store.lastIndex + 1;
    const std::string date = storedDate(entry.date);
    const std::int16_t spots = platform::saturateToInt16(entry.spots);
    // Line n must stand for record n, and lastIndex cannot pass kMaxRecords - 1.
    const int previousSelection = list_.selection();
    if (n >= kMaxRecords || list_.count() != n ||
        !list_.appendLine(listLineAsTyped(date, spots, entry.flux))) {
        tellListFull(0);
        return;
    }
    list_.select(n);

    if (!makeRoom(bytesFor(n + 1), kAddGrowthBytes, n)) {
        // No line may stay without a record behind it.
        list_.removeLines(n, 1);
        list_.select(previousSelection);
        return;
    }
    SolarRecord record;
    record.setDate(date);
    record.spots = spots;
    record.flux = entry.flux;
    store.writeRecord(n, record);
    store.lastIndex = static_cast<std::int16_t>(n);
    modified_ = true;
}

void DataEditor::insert() {
    int s = 0, asked = 0;
    if (!askCount(DataEditorPrompts::CountMode::Insert, s, asked)) return;

    RecordStore& store = ctx_.store;
    const int n = store.lastIndex + 1;
    // The count is tested after each line goes in, so 0 still inserts one.
    const int wanted = std::clamp(asked, 1, kMaxRecordCount);
    // Past kMaxRecords the store could not index its records: the list
    // counts as full there.
    const int room = std::max(kMaxRecords - n, 0);

    ctx_.cursor.showWait();
    const int k = list_.insertLines(s + 1, std::string(kPlaceholderLine), std::min(wanted, room));
    const bool roomMade = makeRoom(bytesFor(n + k), bytesFor(k), n + k - 1);
    if (!roomMade) {
        list_.removeLines(s + 1, k);
    } else {
        // From the last record down, so that nothing is overwritten before
        // it has been moved.
        SolarRecord record;
        for (int i = store.lastIndex; i > s && k > 0; --i) {
            store.readRecord(i, record);
            store.writeRecord(i + k, record);
        }
        SolarRecord placeholder;
        placeholder.setDate(kPlaceholderDate);
        for (int i = s + 1; i <= s + k; ++i) store.writeRecord(i, placeholder);
        store.lastIndex = static_cast<std::int16_t>(store.lastIndex + k);
        store.closeEnd = static_cast<std::int16_t>(store.closeEnd + k);
        modified_ = true;
    }
    ctx_.cursor.showArrow();
    if (roomMade && k < wanted) tellListFull(k);
}

void DataEditor::remove() {
    int s = 0, asked = 0;
    if (!askCount(DataEditorPrompts::CountMode::Delete, s, asked)) return;
    const int wanted = std::clamp(asked, 0, kMaxRecordCount);

    RecordStore& store = ctx_.store;
    PlotSettings& settings = ctx_.settings;
    platform::WaitCursorScope wait(ctx_.cursor);
    list_.removeLines(s + 1, wanted);

    // The selected record and those before it never move, so the store
    // never empties.
    const int j = std::clamp(store.lastIndex - s, 0, wanted);
    SolarRecord record;
    for (int i = s + 1 + j; i <= store.lastIndex && j > 0; ++i) {
        store.readRecord(i, record);
        store.writeRecord(i - j, record);
    }
    store.lastIndex = static_cast<std::int16_t>(store.lastIndex - j);

    // The chart behind the editor may repaint before it closes: the
    // close-up window must lie within the records at once.
    store.closeEnd = static_cast<std::int16_t>(store.closeEnd - j);
    if (store.lastIndex >= 1 && settings.CloseDays > store.lastIndex)
        settings.CloseDays = store.lastIndex;
    if (store.closeEnd < settings.CloseDays) store.closeEnd = settings.CloseDays;
    if (store.closeEnd > store.lastIndex) store.closeEnd = store.lastIndex;
    modified_ = true;
}

bool DataEditor::selectedOrTell(int& selected) {
    selected = list_.selection();
    if (selected >= 0 && selected < list_.count()) return true;
    ctx_.boxes.show(kNoSelectionText, kNoSelectionCaption, MB_ICONSTOP);
    return false;
}

bool DataEditor::askCount(DataEditorPrompts::CountMode mode, int& selected, int& count) {
    if (!selectedOrTell(selected)) return false;
    count = 1;
    return prompts_.recordCount(mode, selected, dateColumn(list_.line(selected)), count);
}

bool DataEditor::makeRoom(std::size_t growWhenAtMost, std::size_t growBy, int newLastIndex) {
    RecordStore& store = ctx_.store;
    if (store.capacityBytes() <= growWhenAtMost && !store.growTo(store.capacityBytes() + growBy)) {
        ctx_.cursor.showArrow();
        ctx_.boxes.show(texts::kNoMemory, texts::kCaptionGlobalAlloc, MB_ICONSTOP);
        return false;
    }
    // The store may keep the larger block: it is never shrunk, and lastIndex
    // is what counts.
    if (!ctx_.points.growTo(static_cast<std::size_t>(newLastIndex) + 5)) {
        ctx_.cursor.showArrow();
        ctx_.boxes.show(texts::kNoMemory, texts::kCaptionPointArray, MB_ICONSTOP);
        return false;
    }
    return true;
}

void DataEditor::tellListFull(int added) {
    ctx_.boxes.show(kListFullText + platform::formatInteger(added) + " Records Added",
                    kListFullCaption, MB_ICONEXCLAMATION);
}

bool editDataCommand(DataFileContext& file, DataEditorWindow& window, bool look3D) {
    RecordStore& store = file.store;
    if (store.empty() || store.lastIndex <= 0) return false;
    const DataEditorContext context{store,      file.settings, file.view.points(), file.boxes,
                                    file.cursor, look3D};
    if (!window.run(context)) return true;

    PlotSettings& settings = file.settings;
    store.fileChanged = true;
    if (settings.CloseDays > store.lastIndex && store.lastIndex >= 1)
        settings.CloseDays = store.lastIndex;
    recomputeExtremes(store);
    file.view.recordsChanged();
    // The thumb's range follows the number of records, as after a read.
    file.view.updateScrollBar(std::max(store.lastIndex - settings.CloseDays, 0));
    file.view.invalidateAll();
    return true;
}

}  // namespace plotter
