#pragma once
// The desktop's counterparts of the shell's "open" and of ending Windows:
// the opener runs xdg-open on the path, the session control ends the desktop
// session or restarts the machine. Programs are started from an argument
// vector, never through a shell. Plain POSIX; no results are examined.

#include <string>
#include <vector>

#include "install/install_flow.h"

namespace install {

// Starts a program found on PATH with these arguments, in workingDirectory
// when that is not empty, and does not wait for it. False when it could not
// be started.
bool spawnDetached(const std::vector<std::string>& arguments, const std::string& workingDirectory);

// "xdg-open PATH" in the path's folder. An empty path opens nothing.
class XdgOpener final : public Opener {
public:
    void open(const std::string& path, const std::string& workingDirectory) override;
};

// An opener that opens nothing, for runs without a desktop.
class NoOpener final : public Opener {
public:
    void open(const std::string&, const std::string&) override {}
};

// Ends the desktop session ("loginctl terminate-session $XDG_SESSION_ID")
// or restarts the machine ("systemctl reboot").
class DesktopSession final : public SessionControl {
public:
    void restartDesktop() override;
    void restartMachine() override;
};

}  // namespace install
