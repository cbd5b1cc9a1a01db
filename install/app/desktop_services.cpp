#include "install/app/desktop_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process.h"

namespace install {

bool spawnDetached(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    return platform::startProgram(arguments, workingDirectory);
}

void XdgOpener::open(const std::string& path, const std::string& workingDirectory) {
    if (path.empty()) return;
    // A program is run, as opening a program does; anything else goes to the
    // desktop's opener, which picks the program for the document.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0) {
        spawnDetached({path}, workingDirectory);
        return;
    }
    spawnDetached({"xdg-open", path}, workingDirectory);
}

void DesktopSession::restartDesktop() {
    const char* session = std::getenv("XDG_SESSION_ID");
    if (session == nullptr || *session == '\0') return;
    spawnDetached({"loginctl", "terminate-session", session}, {});
}

void DesktopSession::restartMachine() { spawnDetached({"systemctl", "reboot"}, {}); }

}  // namespace install
