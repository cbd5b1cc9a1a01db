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
#include "sandbox.h"

namespace install {
namespace {

// The Exec key's value read by the Desktop Entry rules: the string escapes
// first, then the quoting, then the field codes, with %f standing for file.
// Empty when the value breaks the rules (a reserved character outside
// quotes, an unterminated quote, an unknown field code).
std::optional<std::vector<std::string>> parseExec(std::string_view value, const std::string& file) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        if (next == 's') text += ' ';
        else if (next == 'n') text += '\n';
        else if (next == 't') text += '\t';
        else if (next == 'r') text += '\r';
        else if (next == '\\') text += '\\';
        else return std::nullopt;
    }

    struct Word {
        std::string text;
        bool quoted = false;
    };
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        Word word;
        if (text[i] == '"') {
            word.quoted = true;
            for (++i;; ++i) {
                if (i == text.size()) return std::nullopt;
                if (text[i] == '"') break;
                if (text[i] == '\\') {
                    if (i + 1 == text.size() || std::string_view{"\"`$\\"}.find(text[i + 1]) == std::string_view::npos)
                        return std::nullopt;
                    ++i;
                } else if (std::string_view{"`$"}.find(text[i]) != std::string_view::npos) {
                    return std::nullopt;  // must be escaped inside quotes
                }
                word.text += text[i];
            }
            ++i;
            if (i < text.size() && text[i] != ' ') return std::nullopt;
        } else {
            for (; i < text.size() && text[i] != ' '; ++i) {
                if (std::string_view{"\t\n\"'\\><~|&;$*?#()`"}.find(text[i]) != std::string_view::npos)
                    return std::nullopt;
                word.text += text[i];
            }
        }
        words.push_back(std::move(word));
    }

    std::vector<std::string> arguments;
    for (const Word& word : words) {
        if (!word.quoted && word.text == "%f") {
            arguments.push_back(file);
            continue;
        }
        std::string argument;
        for (std::size_t j = 0; j < word.text.size(); ++j) {
            if (word.text[j] != '%') {
                argument += word.text[j];
            } else if (j + 1 < word.text.size() && word.text[j + 1] == '%') {
                argument += '%';
                ++j;
            } else {
                return std::nullopt;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string execOf(const std::string& entry) {
    const std::size_t start = entry.find("\nExec=");
    if (start == std::string::npos) return "<no Exec>";
    const std::size_t end = entry.find('\n', start + 1);
    return entry.substr(start + 6, end - start - 6);
}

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
    const std::vector<std::string> destinations = {"/d", "/d d", "/d  d", "/50%", "/q\"uote $HOME `x`"};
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
