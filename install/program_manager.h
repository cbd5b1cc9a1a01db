#pragma once
// Tying the installed parts into the desktop: the registration step and the
// program group step, and the command texts they send.
//
// Both steps talk to receivers behind interfaces: ProgramManager takes the
// group and item commands in Program Manager's execute syntax, and
// RegistrationDatabase the key-value pairs. DesktopMenu and
// RegistrationFile are this system's receivers; tests use recording fakes.
//
// Error contract: neither step fails. The only failure shown is the
// receiver that cannot be started ("Cannot load Program Manager!"); a
// command that the receiver refuses is not reported and the next is sent.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_app.h"
#include "install/install_recorder.h"
#include "install/registration_database.h"
#include "platform/message_box.h"

namespace install {

// Whatever takes Program Manager's place.
class ProgramManager {
public:
    virtual ~ProgramManager() = default;
    // Makes the receiver ready (starting Program Manager); false when it cannot be.
    virtual bool start() = 0;
    // Carries out one command text; false when it was not carried out.
    virtual bool execute(std::string_view command) = 0;
    // Where to report what the commands make from now on (null: nowhere).
    virtual void setRecorder(InstallRecorder*) {}
};

// The command texts. The receiver is ours and takes text of any length, so
// no command is cut or refused for being longer than 255 characters.
std::string deleteGroupCommand(std::string_view group);
std::string createGroupCommand(std::string_view group);
std::string showGroupCommand(std::string_view group, unsigned showCommand);
std::string deleteItemCommand(std::string_view itemName);
// The first form that applies to the expanded fields: full when workDir is
// given, with icon when iconPath is, with name when itemName is, bare when
// commandLine is; nothing (empty text) when all are empty. The index is
// written as an unsigned 16-bit number, so -1 gives 65535.
std::string addItemCommand(std::string_view commandLine, std::string_view itemName,
                           std::string_view iconPath, std::int16_t iconIndex,
                           std::string_view workDir);

// A command line as the add-item command and an open-command registration
// carry it: the script's text split into words first (quotes written in the
// script honoured), the macros replaced in each word, and the words joined
// with joinQuotedWords. A macro's value thus stays one word, blanks, quotes
// and all.
std::string expandedCommandLine(const CInstallApp& app, std::string_view commandLine);

// Whether a registration key holds a command line ("...\shell\open\command"
// and the like, in any letter case); its value is expanded word by word.
bool isCommandKey(std::string_view keyName);

// Hands one command to the receiver; true when it was carried out. No caller
// looks at the answer.
bool sendProgmanCommand(ProgramManager& receiver, std::string_view command);

// Every chosen part's Reg entries, in order, with the values expanded (a
// command key's value with expandedCommandLine). Always true.
bool registerFileTypes(const CInstallApp& app, RegistrationDatabase& registry);

// Deletes and creates the chosen parts' groups and items. When the receiver
// cannot be started, beeps, shows "Cannot load Program Manager!" and sends
// nothing. The first chosen part without AddGroup ends the whole step (its
// DeleteGroup is still sent). Always true.
bool updateProgramManager(const CInstallApp& app, ProgramManager& receiver,
                          platform::MessageBoxes& boxes);

}  // namespace install
