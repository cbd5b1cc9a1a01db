#include "install/copy_step.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "install/content_hash.h"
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

// The folder a target goes into, open, and the target's name in it. A
// target inside the destination is reached from the destination one level
// at a time without following a link, so that a link planted there (or a
// folder swapped for one) cannot send the copy elsewhere; a target outside
// it (the script may name any path) takes its folder as the system finds it.
int openTargetFolder(const std::string& destination, const std::string& target, std::string& leaf) {
    const std::size_t slash = target.rfind('/');
    leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return -1;
    const std::string prefix = destination.ends_with('/') ? destination : destination + "/";
    // A path that climbs out with ".." is outside the destination, whatever it starts with.
    const bool climbs = target.find("/../") != std::string::npos;
    if (destination.empty() || !target.starts_with(prefix) || climbs) {
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
        return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    int fd = ::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string_view rest = std::string_view{target}.substr(prefix.size());
    for (std::size_t next; fd >= 0 && (next = rest.find('/')) != std::string_view::npos; rest.remove_prefix(next + 1)) {
        const std::string part{rest.substr(0, next)};
        if (part.empty() || part == ".") continue;
        const int child = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    return fd;
}

// A name for the copy in progress beside the target, not in use.
std::string temporaryName(const std::string& leaf) {
    static unsigned counter = 0;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".heliox-part-%ld-%u", static_cast<long>(::getpid()), ++counter);
    return "." + leaf.substr(0, 200) + suffix;
}

// Checksums the bytes on their way to the target.
class Checksum final : public ByteObserver {
public:
    void wrote(const std::uint8_t* data, std::size_t size) override { hash.add(data, size); }
    ContentHash hash;
};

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
        // Recorded first: a run killed just after the mkdir still names it.
        if (recorder_ != nullptr) recorder_->madeDirectory(path);
        // Made in its parent as a copy's target would be: never through a
        // link planted inside the destination.
        std::string leaf;
        std::string_view trimmed = path;
        while (trimmed.size() > 1 && trimmed.ends_with('/')) trimmed.remove_suffix(1);
        const int parent = openTargetFolder(app_.destination, std::string{trimmed}, leaf);
        const bool made = parent >= 0 && ::mkdirat(parent, leaf.c_str(), 0777) == 0;
        if (parent >= 0) ::close(parent);
        if (!made) {
            stopBox(formatString1(kStrCannotCreateDirectory, path));
            return false;
        }
        // The destination's manifest can start as soon as the folder is there.
        if (recorder_ != nullptr) recorder_->commitRecords(false);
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
    const auto cannotCreate = [&](int folderFd) {
        if (folderFd >= 0) ::close(folderFd);
        ::close(sourceFd);
        stopBox(formatString1(kStrCannotCreateFile, target));
        return false;
    };

    // The copy goes to a new file beside the target and is renamed over it
    // once written: a link at the target is replaced, not written through,
    // and no file but our own ever has its contents or mode changed. The
    // source itself, a folder or a device in the target's place are refused.
    std::string leaf;
    const int folderFd = openTargetFolder(app_.destination, target, leaf);
    if (folderFd < 0) return cannotCreate(folderFd);
    struct stat existing {};
    if (::fstatat(folderFd, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        ((!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) ||
         (existing.st_dev == sourceInfo.st_dev && existing.st_ino == sourceInfo.st_ino)))
        return cannotCreate(folderFd);
    // A name that nothing has yet: a file planted under one would otherwise
    // be recorded as the copy's, and so removed by the uninstall.
    std::string temporary = temporaryName(leaf);
    for (int tries = 1; ::fstatat(folderFd, temporary.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0; ++tries) {
        if (tries == 1000) return cannotCreate(folderFd);
        temporary = temporaryName(leaf);
    }
    const std::string folderPath = target.substr(0, target.size() - leaf.size());
    // Recorded before it is made, so that a run killed now leaves nothing unnamed.
    if (recorder_ != nullptr) recorder_->startingFile(folderPath + temporary);
    if (recorder_ != nullptr) recorder_->commitRecords(false);
    const int targetFd =
        ::openat(folderFd, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (targetFd < 0) return cannotCreate(folderFd);
    // The source's permission bits make an installed program executable; the
    // owner keeps write permission so that a read-only medium does not leave
    // files that a second installation could not replace. A file system that
    // keeps no permissions is no reason to fail the copy.
    (void)::fchmod(targetFd, (sourceInfo.st_mode & 0777) | S_IWUSR);

    Checksum checksum;
    ExpandStatus status = copyOrExpandFile(sourceFd, targetFd, &checksum);
    ::close(sourceFd);
    // Some file systems report a failed write only when the file is closed.
    if (::close(targetFd) != 0 && status == ExpandStatus::Ok && errno != EINTR) {
        status = (errno == ENOSPC || errno == EDQUOT) ? ExpandStatus::DiskFull : ExpandStatus::WriteError;
    }
    // Written, whole or in part: either way it is ours to undo. The record
    // is on the disk before the file takes the target's name.
    if (recorder_ != nullptr) {
        recorder_->wroteFile(target, checksum.hash.size(), checksum.hash.hexDigest());
        recorder_->commitRecords(true);
    }
    const bool renamed = ::renameat(folderFd, temporary.c_str(), folderFd, leaf.c_str()) == 0;
    if (!renamed) ::unlinkat(folderFd, temporary.c_str(), 0);
    ::close(folderFd);
    if (!renamed) {
        stopBox(formatString1(kStrCannotCreateFile, target));
        return false;
    }

    if (status == ExpandStatus::Ok) return true;
    stopBox(formatString1(status == ExpandStatus::DiskFull ? kStrInsufficientSpace : kStrErrorWriting, target));
    return false;
}

}  // namespace install
