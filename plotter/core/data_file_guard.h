#pragma once
// What keeps two writers of one data file from losing each other's work:
// the file's lock for the whole of a save, and the question when the file
// changed on disk since the records were read (another program saved over
// it: hlxdata update, a second window).
//
// The question, as editors ask it, with Yes, No and Cancel:
//   Yes     save the window's records over the file (the version on disk
//           is lost);
//   No      reload the file (the window's own changes, which the question
//           names, are lost);
//   Cancel  neither.

#include "platform/file_lock.h"
#include "plotter/core/data_file.h"

namespace plotter {

inline constexpr const char* kCaptionChangedOnDisk = "File Changed On Disk";

// The file path names differs from the version the store was read from or
// last saved to. False for a file that is gone, and for a store that did
// not come from that path (or from the same file by another path).
bool changedOnDisk(const RecordStore& store, const std::string& path);

// The text of the question for the store and path.
std::string changedOnDiskQuestion(const RecordStore& store, const std::string& path);

// Holds the data file's lock for a save (waiting as platform::FileLock and
// HLX_LOCK_WAIT say) and asks the question when the file changed on disk.
// No box is shown with the lock held: the question is asked without it and
// the file checked again once it is had.
// mayWrite() is false when the lock was not had (the user has been told,
// "Could Not Save Data File" with the reason), the user cancelled, or chose
// to reload (done, the view repainted).
class DataFileGuard {
public:
    explicit DataFileGuard(DataFileContext& ctx);
    bool mayWrite() const { return mayWrite_; }
    // Lets go of the lock before a box that waits for the user.
    void release() { lock_.release(); }
    // After a successful write: the store now stands for the new file.
    void written();

private:
    DataFileContext& ctx_;
    platform::FileLock lock_;
    bool mayWrite_ = false;
};

// Reads the file again after the user chose to lose the window's changes:
// no question about saving them first.
void reloadDataFile(DataFileContext& ctx);

// When the window comes back to the front: asks the question once for each
// new version of the file on disk. Yes saves at once; Cancel keeps the
// window as it is, and a later save asks again.
void checkDataFileOnActivation(DataFileContext& ctx);

}  // namespace plotter
