#pragma once
// The user's own folders, as the freedesktop base-directory rules name them.
// An environment variable counts only when it holds an absolute path.

#include <string>

namespace platform {

// $HOME, else the password database's home folder; "" when neither gives a
// folder other than "/".
std::string homeFolder();

// $XDG_DATA_HOME, else the home folder's ".local/share".
std::string userDataFolder();

// $XDG_CACHE_HOME, else the home folder's ".cache".
std::string userCacheFolder();

// $XDG_CONFIG_HOME, else the home folder's ".config".
std::string userConfigFolder();

}  // namespace platform
