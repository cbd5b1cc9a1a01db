#include "plotter/core/data_file_guard.h"

#include <string_view>
#include <utility>

#include "platform/number_text.h"
#include "plotter/core/message_texts.h"

namespace plotter {

using platform::IDNO;
using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONSTOP;
using platform::MB_YESNOCANCEL;

namespace {

int recordCount(const RecordStore& store) { return store.empty() ? 0 : store.lastIndex + 1; }

int ask(DataFileContext& ctx) {
    return ctx.boxes.show(changedOnDiskQuestion(ctx.store, ctx.dataFilePath), kCaptionChangedOnDisk,
                          MB_ICONEXCLAMATION | MB_YESNOCANCEL);
}

}  // namespace

bool changedOnDisk(const RecordStore& store, const std::string& path) {
    if (!store.diskStamp.known) return false;
    const platform::FileStamp now = platform::fileStamp(path);
    if (!now.known) return false;
    // The same file under another spelling of its path counts too.
    const bool sameFile = now.device == store.diskStamp.device && now.inode == store.diskStamp.inode;
    if (store.diskPath != path && !sameFile) return false;
    return now != store.diskStamp;
}

std::string changedOnDiskQuestion(const RecordStore& store, const std::string& path) {
    // One text with its blanks filled in, rather than pieces joined: the
    // optimiser stores short joined pieces as overlapping fragments, which
    // read as misspelt words to a package checker.
    std::string text =
        "The Data File Has Been Changed On Disk Since It Was Read:\n@PATH@\n\n"
        "Yes:  Save This Window's @N@ Records Over It (The Version On Disk Is Lost)\n"
        "No:  Reload It From Disk (@LOST@)\n"
        "Cancel:  Neither";
    const std::string records = platform::formatInteger(recordCount(store));
    const std::string lost =
        store.fileChanged
            ? "This Window's Unsaved Changes To Its " + records + " Records Are Lost"
            : std::string("This Window Has No Unsaved Changes, So Nothing Of It Is Lost");
    for (const auto& [mark, value] : {std::pair<std::string_view, const std::string&>{"@N@", records},
                                      {"@LOST@", lost},
                                      {"@PATH@", path}}) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), value);
    }
    return text;
}

DataFileGuard::DataFileGuard(DataFileContext& ctx) : ctx_(ctx) {
    // The version on disk the user chose to save over.
    platform::FileStamp accepted;
    for (;;) {
        if (!lock_.acquire(ctx.dataFilePath, platform::lockWaitFromEnvironment())) {
            ctx.boxes.show(texts::cannotSaveDataFile(ctx.dataFilePath, lock_.error()),
                           texts::kCaptionSaveData, MB_ICONSTOP);
            return;
        }
        if (!changedOnDisk(ctx.store, ctx.dataFilePath)) break;
        const platform::FileStamp seen = platform::fileStamp(ctx.dataFilePath);
        if (accepted.known && seen == accepted) break;
        // Asked without the lock, so that no other writer waits on the user
        // (and gives up); once the lock is had again the file is checked
        // once more, and a version newer than the one the answer was for
        // is asked about again.
        lock_.release();
        const int answer = ask(ctx);
        if (answer == IDNO) reloadDataFile(ctx);
        if (answer != IDYES) return;
        accepted = seen;
    }
    mayWrite_ = true;
}

void DataFileGuard::written() {
    ctx_.store.diskPath = ctx_.dataFilePath;
    ctx_.store.diskStamp = platform::fileStamp(ctx_.dataFilePath);
    ctx_.store.declinedStamp = {};
}

void reloadDataFile(DataFileContext& ctx) {
    ctx.store.fileChanged = false;
    readDataFile(ctx);
    ctx.view.invalidateAll();
}

void checkDataFileOnActivation(DataFileContext& ctx) {
    RecordStore& store = ctx.store;
    if (!changedOnDisk(store, ctx.dataFilePath)) return;
    const platform::FileStamp now = platform::fileStamp(ctx.dataFilePath);
    if (now == store.declinedStamp) return;
    const int answer = ask(ctx);
    if (answer == IDNO) {
        reloadDataFile(ctx);
    } else if (answer == IDYES) {
        // The user has seen this version and chose to replace it: the save
        // does not ask again, unless the file changes once more meanwhile.
        store.diskStamp = now;
        saveDataFile(ctx);
    } else {
        store.declinedStamp = now;
    }
}

}  // namespace plotter
