// A command line from the script, sent through the group and registration
// steps to the desktop receivers, must come back out of the written Exec key
// as exactly the words the script meant, whatever the destination holds.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/desktop_menu.h"
#include "install/program_manager.h"
#include "install/registration_database.h"
#include "platform/scripted_message_boxes.h"
#include "desktop_exec.h"
#include "sandbox.h"

namespace install {
namespace {

using testing::execOf;
using testing::parseExec;

// {O} in an intended word stands for the destination.
std::vector<std::string> withDestination(std::vector<std::string> words, const std::string& destination) {
    for (std::string& word : words)
        for (std::size_t at; (at = word.find("{O}")) != std::string::npos;) word.replace(at, 3, destination);
    return words;
}

struct CommandCase {
    const char* scriptText;
    std::vector<std::string> asItem;          // the words the menu item runs
    std::vector<std::string> asOpenCommand;   // the words the file association runs
};

TEST(ExecRoundTrip, EveryWordSurvivesWhateverTheDestinationHolds) {
    const std::vector<std::string> destinations = {"/d", "/d d", "/d  d", "/50%", "/q\"uote $HOME `x`", "/a,b"};
    const std::vector<CommandCase> commands = {
        {"%O/prog", {"{O}/prog"}, {"{O}/prog"}},
        {"%O/prog %O/file", {"{O}/prog", "{O}/file"}, {"{O}/prog", "{O}/file"}},
        {"xdg-open %O/doc.html", {"xdg-open", "{O}/doc.html"}, {"xdg-open", "{O}/doc.html"}},
        {"\"%O/prog\" %%1", {"{O}/prog", "%1"}, {"{O}/prog", "/the file"}},
    };
    for (const std::string& destination : destinations) {
        for (const CommandCase& command : commands) {
            SCOPED_TRACE("destination [" + destination + "], command line [" + command.scriptText + "]");
            testing::Sandbox sandbox;
            CInstallApp app;
            app.destination = destination;
            SetupSection part;
            part.addGroup = "Tools";
            part.addItems.push_back(parseItemEntry(std::string{command.scriptText} + ",Item"));
            part.regs = {parseRegEntry(".tst,Test.File"),
                         parseRegEntry(std::string{"Test.File\\shell\\open\\command,"} + command.scriptText)};
            part.chosen = true;
            app.sections.push_back(part);

            DesktopMenu menu;
            platform::ScriptedMessageBoxes boxes;
            updateProgramManager(app, menu, boxes);
            const std::string item = testing::Sandbox::read(menu.itemEntryPath("Tools", "Item"));
            EXPECT_EQ(parseExec(execOf(item), "/the file"), withDestination(command.asItem, destination))
                << item;

            RegistrationFile registry;
            registerFileTypes(app, registry);
            const std::string opener = testing::Sandbox::read(registry.openerEntryPath("Test.File"));
            EXPECT_EQ(parseExec(execOf(opener), "/the file"), withDestination(command.asOpenCommand, destination))
                << opener;
        }
    }
}

TEST(ExecRoundTrip, QuotedWordsReadBackAsTheyWereJoined) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"plain"},
        {"a b", "", "  two  blanks  "},
        {"q\"uote", "back\\slash", "$dollar", "`tick`", "100%", "comma,here", "tab\there"},
    };
    for (const auto& words : cases) {
        const std::string line = joinQuotedWords(words);
        SCOPED_TRACE(line);
        EXPECT_EQ(splitQuotedWords(line), words);
    }
    // A script writes quotes but no escapes: its backslashes are separators.
    EXPECT_EQ(scriptWords("\"C:\\My Apps\\prog\"  a\\b \"\""),
              (std::vector<std::string>{"C:\\My Apps\\prog", "a\\b", ""}));
}

}  // namespace
}  // namespace install
