/*
 * Carries the chosen parts of the script into the desktop in two independent steps:
 * registerFileTypes hands key-value pairs to the registration database, and updateProgramManager
 * sends bracketed group and item commands to a started receiver. The small functions before them
 * build the command texts and expand macros; they hold no state. Receiver answers are dropped, so
 * one refused command does not stop the rest.
 */
#include "install/program_manager.h"

#include "install/desktop_entry.h"
#include "install/install_strings.h"
#include "platform/ascii_text.h"

namespace install {

namespace {

std::string bracketed(std::string_view name, std::string_view arguments) {
    // The 4 extra bytes are the two brackets and two parentheses, as in "[CreateGroup(Tools)]".
    std::string out;
    out.reserve(name.size() + arguments.size() + 4);
    out += '[';
    out += name;
    out += '(';
    out += arguments;
    out += ")]";
    return out;
}

}  // namespace

std::string expandedCommandLine(const CInstallApp& app, std::string_view commandLine) {
    // Splitting comes before expanding: a macro whose value is "C:\My Dir" fills one word, where
    // the opposite order would break it at the blank.
    std::vector<std::string> words = scriptWords(commandLine);
    for (std::string& word : words) word = app.expandMacros(word);
    return joinQuotedWords(words);
}

bool isCommandKey(std::string_view keyName) {
    constexpr std::string_view suffix = "\\command";
    // The strict comparison keeps the bare text "\command", with no key before it, from counting,
    // and keeps the subtraction from going below zero.
    return keyName.size() > suffix.size() &&
           platform::equalsIgnoringCase(keyName.substr(keyName.size() - suffix.size()), suffix);
}

std::string deleteGroupCommand(std::string_view group) { return bracketed("DeleteGroup", group); }

std::string createGroupCommand(std::string_view group) { return bracketed("CreateGroup", group); }

std::string showGroupCommand(std::string_view group, unsigned showCommand) {
    return bracketed("ShowGroup", std::string{group} + "," + std::to_string(showCommand));
}

std::string deleteItemCommand(std::string_view itemName) { return bracketed("DeleteItem", itemName); }

std::string addItemCommand(std::string_view commandLine, std::string_view itemName,
                           std::string_view iconPath, std::int16_t iconIndex,
                           std::string_view workDir) {
    const std::string index = std::to_string(static_cast<std::uint16_t>(iconIndex));
    std::string arguments;
    // Tested from the longest form down, because fields are told apart by position. With a working
    // directory, empty fields still keep their commas: command "a", no name, no icon, index 0 and
    // directory "d" give "a,,,0,30000,30000,d".
    if (!workDir.empty()) {
        arguments = std::string{commandLine} + "," + std::string{itemName} + "," +
                    std::string{iconPath} + "," + index + ",30000,30000," + std::string{workDir};
    } else if (!iconPath.empty()) {
        arguments = std::string{commandLine} + "," + std::string{itemName} + "," +
                    std::string{iconPath} + "," + index;
    } else if (!itemName.empty()) {
        arguments = std::string{commandLine} + "," + std::string{itemName};
    } else if (!commandLine.empty()) {
        arguments = std::string{commandLine};
    } else {
        // An empty result tells updateProgramManager to send nothing for this item.
        return {};
    }
    return bracketed("AddItem", arguments);
}

bool sendProgmanCommand(ProgramManager& receiver, std::string_view command) {
    return receiver.execute(command);
}

bool registerFileTypes(const CInstallApp& app, RegistrationDatabase& registry) {
    for (const SetupSection& part : app.sections) {
        if (!part.chosen) continue;
        for (const RegEntry& reg : part.regs)
            registry.setValue(reg.keyName, isCommandKey(reg.keyName) ? expandedCommandLine(app, reg.value)
                                                                     : app.expandMacros(reg.value));
    }
    return true;
}

bool updateProgramManager(const CInstallApp& app, ProgramManager& receiver,
                          platform::MessageBoxes& boxes) {
    if (!receiver.start()) {
        boxes.beep(platform::MB_ICONEXCLAMATION);
        boxes.show(kStrCannotLoadProgramManager, app.messageBoxTitle,
                   platform::MB_ICONEXCLAMATION | platform::MB_OK);
        return true;
    }
    for (const SetupSection& part : app.sections) {
        if (!part.chosen) continue;
        if (!part.deleteGroup.empty()) sendProgmanCommand(receiver, deleteGroupCommand(part.deleteGroup));
        // A part without a group ends the whole step, not only this part.
        if (part.addGroup.empty()) return true;
        // The group is created before it is shown and filled, and old items are deleted before new
        // ones are added, so an item named in both lists is deleted first and then written again.
        sendProgmanCommand(receiver, createGroupCommand(part.addGroup));
        sendProgmanCommand(receiver, showGroupCommand(part.addGroup, 1));
        for (const DeleteItemEntry& item : part.deleteItems)
            sendProgmanCommand(receiver, deleteItemCommand(item.itemName));
        for (const ItemEntry& item : part.addItems) {
            const std::string command =
                addItemCommand(expandedCommandLine(app, item.commandLine), item.itemName,
                               app.expandMacros(item.iconPath), item.iconIndex,
                               app.expandMacros(item.workDir));
            if (!command.empty()) sendProgmanCommand(receiver, command);
        }
    }
    return true;
}

}  // namespace install
