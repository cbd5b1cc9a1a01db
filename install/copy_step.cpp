#include "install/copy_step.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "install/install_strings.h"
#include "install/szdd_expander.h"

namespace install {

namespace {

// Sums the way the original 32-bit arithmetic did, wrapping instead of
// overflowing.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO in its place from
// hanging the installer; it does not affect regular files.
int openSource(const std::string& path, struct stat& info) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Opens the target for writing, creating it or cutting it to zero length.
// The cut comes only after checking that the target is a regular file other
// than the source, so that copying a file onto itself cannot empty it.
int openTarget(const std::string& path, const struct stat& source) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    struct stat info {};
    bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                  !(info.st_dev == source.st_dev && info.st_ino == source.st_ino) && ::ftruncate(fd, 0) == 0;
    if (!usable) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The source's permission bits make an installed program executable; the
    // owner keeps write permission so that a read-only medium does not leave
    // files that a second installation could not replace. A file system that
    // keeps no permissions is no reason to fail the copy.
    (void)::fchmod(fd, (source.st_mode & 0777) | S_IWUSR);
    return fd;
}

}  // namespace

void CCopyDlg::create() {
    if (created_) return;
    window_.create(*this);
    created_ = true;
}

void CCopyDlg::destroy() {
    if (!created_) return;
    created_ = false;
    window_.destroy();
}

void CCopyDlg::setFileNames(std::string_view source, std::string_view target) {
    if (created_) window_.showFileNames(source, target);
}

void CCopyDlg::setTotal(std::int32_t total) {
    totalToCopy_ = total;
    bytesDone_ = 0;
    computedPosition_ = 0;
    if (created_) window_.setBarPosition(0);
}

void CCopyDlg::addProgress(std::int32_t done) {
    bytesDone_ = done;
    computedPosition_ = positionFor(totalToCopy_, done);
    if (created_) window_.setBarPosition(computedPosition_);
}

std::int16_t CCopyDlg::positionFor(std::int32_t total, std::int32_t done) {
    std::int32_t per = total / 100;
    if (per == 0) return 0;
    // In 64 bits, so that the one quotient that overflows 32 bits
    // (INT32_MIN / -1) wraps like the rest instead of trapping.
    auto quotient = static_cast<std::int64_t>(done) / per;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(quotient));
}

int CopyStep::stopBox(const std::string& text, unsigned buttons) {
    boxes_.beep(platform::MB_ICONHAND);
    return boxes_.show(text, app_.messageBoxTitle, platform::MB_ICONSTOP | buttons);
}

bool CopyStep::copyAllFiles() {
    app_.currentDisk = 1;
    CCopyDlg dialog(window_);  // its destructor destroys the window on every way out
    std::int32_t total = app_.chosenTotal();
    if (total > 0) dialog.create();
    dialog.setTotal(total);

    for (const SetupSection& section : app_.sections) {
        if (!makeDirectory(app_.expandMacros(section.directory))) return false;
        if (!section.chosen) continue;
        for (const FileEntry& file : section.files) {
            std::string source = app_.expandMacros(file.sourcePath);
            std::string target = app_.expandMacros(file.targetPath);
            dialog.setFileNames(source, target);
            window_.pumpMessages();
            if (!dialog.continueFlag() || !copyOneFile(source, target)) return false;
            window_.pumpMessages();
            if (!dialog.continueFlag()) return false;
            dialog.addProgress(wrappingAdd(dialog.bytesDone(), file.size));
        }
    }
    return true;
}

bool CopyStep::makeDirectory(std::string_view text) {
    std::string path(text);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (::mkdir(path.c_str(), 0777) != 0) {
            stopBox(formatString1(kStrCannotCreateDirectory, path));
            return false;
        }
        if (recorder_ != nullptr) recorder_->madeDirectory(path);
    }
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        stopBox(formatString1(kStrCannotAccessDirectory, path));
        return false;
    }
    return true;
}

bool CopyStep::copyOneFile(const std::string& source, const std::string& target) {
    struct stat sourceInfo {};
    int sourceFd = openSource(source, sourceInfo);
    while (sourceFd < 0) {
        char prompt[64];
        std::snprintf(prompt, sizeof prompt, kStrInsertDisk, static_cast<int>(app_.currentDisk));
        if (stopBox(prompt, platform::MB_OKCANCEL) != platform::IDOK) return false;
        sourceFd = openSource(source, sourceInfo);
    }

    int targetFd = openTarget(target, sourceInfo);
    if (targetFd < 0) {
        ::close(sourceFd);
        stopBox(formatString1(kStrCannotCreateFile, target));
        return false;
    }

    ExpandStatus status = copyOrExpandFile(sourceFd, targetFd);
    ::close(sourceFd);
    // Some file systems report a failed write only when the file is closed.
    if (::close(targetFd) != 0 && status == ExpandStatus::Ok && errno != EINTR) {
        status = (errno == ENOSPC || errno == EDQUOT) ? ExpandStatus::DiskFull : ExpandStatus::WriteError;
    }
    // Written, whole or in part: either way it is ours to undo.
    if (recorder_ != nullptr) recorder_->wroteFile(target);

    if (status == ExpandStatus::Ok) return true;
    stopBox(formatString1(status == ExpandStatus::DiskFull ? kStrInsufficientSpace : kStrErrorWriting, target));
    return false;
}

}  // namespace install
