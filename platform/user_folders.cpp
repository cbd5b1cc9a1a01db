/*
 * Works out the user's folders from environment variables, falling back on the password database
 * for the home folder. The data, cache and config lookups each try their own variable first and
 * build on homeFolder() only when that gives nothing.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

// Unset, empty and relative values all come back as an empty string, which callers take as the cue
// to fall back.
std::string absoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

}  // namespace

std::string homeFolder() {
    std::string home = absoluteEnvironmentPath("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
            home = entry->pw_dir;
    }
    // With "/" emptied, userCacheFolder() yields "/.cache" instead of "//.cache".
    if (home == "/") home.clear();
    return home;
}

std::string userDataFolder() {
    std::string folder = absoluteEnvironmentPath("XDG_DATA_HOME");
    return folder.empty() ? homeFolder() + "/.local/share" : folder;
}

std::string userCacheFolder() {
    std::string folder = absoluteEnvironmentPath("XDG_CACHE_HOME");
    return folder.empty() ? homeFolder() + "/.cache" : folder;
}

std::string userConfigFolder() {
    std::string folder = absoluteEnvironmentPath("XDG_CONFIG_HOME");
    return folder.empty() ? homeFolder() + "/.config" : folder;
}

}  // namespace platform
