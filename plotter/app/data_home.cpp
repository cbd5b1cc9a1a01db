/*
 * Finds the data folder and the installed sample chart, and moves the process into that folder.
 * The move changes how every relative path is resolved from then on, so the caller's data file
 * path is made absolute before it. Copying the sample comes last and is optional: if it fails, the
 * folder still counts as entered.
 */
#include "plotter/app/data_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace plotter::app {
namespace {

namespace fs = std::filesystem;

// Goes by the names alone. A folder that cannot be opened yields no entries and so counts as
// holding none.
bool holdsDataFile(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string suffix = entry.path().extension().string();
        for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (suffix == ".dat") return true;
    }
    return false;
}

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::string dataHomeFolder() { return platform::userDataFolder() + "/heliox"; }

std::string installedSamplePath() {
    std::error_code ec;
    // The link names the running program: /usr/bin/hlx202w leads, two levels up, to
    // /usr/share/heliox/sample.dat.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = program.parent_path().parent_path() / "share/heliox/sample.dat";
        if (isFile(beside)) return beside.string();
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
    // At the last entry end is the list's size, so start moves past it and the loop ends. Empty
    // and relative entries are skipped.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/' && isFile(fs::path(dir) / "heliox/sample.dat"))
            return (fs::path(dir) / "heliox/sample.dat").string();
        start = end + 1;
    }
    return {};
}

DataHome enterDataHome(const std::string& folder, const std::string& samplePath,
                       std::string& dataFilePath) {
    DataHome result;
    std::error_code ec;
    if (!dataFilePath.empty() && fs::path(dataFilePath).is_relative()) {
        const fs::path absolute = fs::absolute(dataFilePath, ec);
        if (!ec) dataFilePath = absolute.string();
    }
    // A folder that already exists is no error here.
    fs::create_directories(folder, ec);
    if (ec) {
        result.error = "could not make " + folder + ": " + ec.message();
        return result;
    }
    if (::chdir(folder.c_str()) != 0) {
        result.error = "could not enter " + folder + ": " + platform::errorText(errno);
        return result;
    }
    result.entered = true;
    // Any data file already there prevents the copy, so a later start does not bring the sample in
    // beside the user's own.
    if (!samplePath.empty() && !holdsDataFile(folder)) {
        std::string bytes;
        if (platform::readWholeFile(samplePath, bytes) &&
            platform::writeFileSafely(folder + "/GRAPH.DAT", bytes))
            result.sampleCopied = true;
    }
    return result;
}

}  // namespace plotter::app
