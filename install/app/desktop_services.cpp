#include "install/app/desktop_services.h"

#include <spawn.h>
#include <sys/types.h>

#include <cstdlib>

extern char** environ;

namespace install {

bool spawnDetached(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    if (arguments.empty()) return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child outlives the installer's short remaining life; it is not waited for.
    return error == 0;
}

void XdgOpener::open(const std::string& path, const std::string& workingDirectory) {
    if (path.empty()) return;
    spawnDetached({"xdg-open", path}, workingDirectory);
}

void DesktopSession::restartDesktop() {
    const char* session = std::getenv("XDG_SESSION_ID");
    if (session == nullptr || *session == '\0') return;
    spawnDetached({"loginctl", "terminate-session", session}, {});
}

void DesktopSession::restartMachine() { spawnDetached({"systemctl", "reboot"}, {}); }

}  // namespace install
