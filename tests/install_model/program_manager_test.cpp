// The program group and registration steps: what is sent, in which order.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "install/install_strings.h"
#include "install/program_manager.h"
#include "platform/ini_profile.h"

namespace install {
namespace {

// Runs updateProgramManager and registerFileTypes against recorders that accept what they are
// given and keep it in order of arrival, so a test can compare whole sequences. The fixture's load
// turns script text into the app's sections, and run performs the group step and hands back the
// receiver's commands. The recorders live as long as the fixture, so a test that runs the step
// twice must clear them in between.
class RecordingProgramManager final : public ProgramManager {
public:
    bool starts = true;
    std::vector<std::string> commands;
    bool start() override { return starts; }
    bool execute(std::string_view command) override {
        // The command arrives as a view, so it is copied to outlive the caller's buffer.
        commands.emplace_back(command);
        return true;
    }
};

class RecordingRegistry final : public RegistrationDatabase {
public:
    std::vector<std::pair<std::string, std::string>> pairs;
    bool setValue(std::string_view key, std::string_view value) override {
        pairs.emplace_back(key, value);
        return true;
    }
};

class RecordingBoxes final : public platform::MessageBoxes {
public:
    // Boxes and beeps share one list, so their order relative to each other can be checked too.
    std::vector<std::string> events;
    int show(std::string_view text, std::string_view caption, unsigned style) override {
        events.push_back("show " + std::string{caption} + ": " + std::string{text} + " " +
                         std::to_string(style));
        return platform::IDOK;
    }
    void beep(unsigned iconStyle) override { events.push_back("beep " + std::to_string(iconStyle)); }
};

class ProgramGroups : public ::testing::Test {
protected:
    void load(const std::string& parts) {
        const auto script = platform::IniDocument::parse(parts);
        app.readSections(script);
        // The destination is set after the sections are read, so %O in the script must still be
        // unexpanded there and is filled in when the step runs.
        app.destination = "/opt/hlx";
        app.messageBoxTitle = "Heliox Setup";
    }
    std::vector<std::string> run() {
        // The step reports true even when the receiver cannot start, so this expectation holds for
        // that test as well.
        EXPECT_TRUE(updateProgramManager(app, receiver, boxes));
        return receiver.commands;
    }

    CInstallApp app;
    RecordingProgramManager receiver;
    RecordingBoxes boxes;
};

TEST(CommandTexts, AddItemFormsAndIconIndex) {
    // Trailing empty fields are left out, and without an icon its index goes too: the 7 in the
    // third row vanishes. A working directory comes last, so it forces the fields before it to be
    // written even when empty. The index is sent as an unsigned 16-bit number, which makes -1 into
    // 65535.
    const struct {
        const char* c;
        const char* name;
        const char* icon;
        std::int16_t index;
        const char* work;
        const char* command;
    } cases[] = {
        {"c", "n", "i", 2, "w", "[AddItem(c,n,i,2,30000,30000,w)]"},
        {"c", "n", "i", -1, "", "[AddItem(c,n,i,65535)]"},
        {"c", "n", "", 7, "", "[AddItem(c,n)]"},
        {"c", "", "", 0, "", "[AddItem(c)]"},
        {"", "", "", 0, "", ""},
        {"", "n", "", 0, "", "[AddItem(,n)]"},
        {"", "", "", 0, "w", "[AddItem(,,,0,30000,30000,w)]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(addItemCommand(c.c, c.name, c.icon, c.index, c.work), c.command);
    }
    EXPECT_EQ(deleteGroupCommand("Old"), "[DeleteGroup(Old)]");
    EXPECT_EQ(createGroupCommand("Heliox"), "[CreateGroup(Heliox)]");
    EXPECT_EQ(showGroupCommand("Heliox", 1), "[ShowGroup(Heliox,1)]");
    EXPECT_EQ(deleteItemCommand(""), "[DeleteItem()]");
    // Long fields are sent whole: the receiver takes any length.
    const std::string field(255, 'f');
    // The 28 fixed characters are "[AddItem(" with 9, six commas, the index 1, twice the five
    // digits of 30000, and ")]" with 2.
    EXPECT_EQ(addItemCommand(field, field, field, 1, field).size(), 4 * 255 + 28u);
}

TEST_F(ProgramGroups, FullPartInOrder) {
    // Deleting and adding the same group must happen in that order, so that it starts afresh. The
    // counts run one past the entries given: the missing DeleteItem2 still sends an empty command,
    // unlike the missing AddItem4. AddItem1 names an icon but no index, which counts as -1 and
    // goes out as 65535.
    load("[Parameters]\nSectionCount=1\nSection1=P\n"
         "[P]\nAddGroup=Heliox\nDeleteGroup=Heliox\nDeleteItemCount=2\nDeleteItem1=Old, Older\n"
         "AddItemCount=4\nAddItem1=%O/hlx202w,Plot,%O/plot.png\nAddItem2=%O/hlx202w\n"
         "AddItem3=%O/hlx202w,Plot,%O/plot.png,3,%O\n");
    EXPECT_EQ(run(), (std::vector<std::string>{
                         "[DeleteGroup(Heliox)]",
                         "[CreateGroup(Heliox)]",
                         "[ShowGroup(Heliox,1)]",
                         "[DeleteItem(Old, Older)]",
                         "[DeleteItem()]",
                         "[AddItem(/opt/hlx/hlx202w,Plot,/opt/hlx/plot.png,65535)]",
                         "[AddItem(/opt/hlx/hlx202w)]",
                         "[AddItem(/opt/hlx/hlx202w,Plot,/opt/hlx/plot.png,3,30000,30000,/opt/hlx)]",
                     }));  // the empty AddItem4 sends nothing
    EXPECT_TRUE(boxes.events.empty());
}

TEST_F(ProgramGroups, PartWithoutGroupEndsTheWholeStep) {
    // Part A has no AddGroup. Its DeleteGroup is still sent, but then the step stops, before A's
    // own items and before later parts. With A first, B is not reached; with B first, B is
    // complete.
    const struct {
        const char* order;
        std::vector<std::string> commands;
    } cases[] = {
        {"Section1=A\nSection2=B\n", {"[DeleteGroup(Gone)]"}},
        {"Section1=B\nSection2=A\n",
         {"[CreateGroup(Tools)]", "[ShowGroup(Tools,1)]", "[AddItem(/opt/hlx/t)]", "[DeleteGroup(Gone)]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // Both cases use the same fixture, so the sections and commands of the first must go
        // before the second is loaded.
        app.sections.clear();
        receiver.commands.clear();
        load(std::string{"[Parameters]\nSectionCount=2\n"} + c.order +
             "[A]\nDeleteGroup=Gone\nAddItemCount=1\nAddItem1=%O/a\n"
             "[B]\nAddGroup=Tools\nAddItemCount=1\nAddItem1=%O/t\n");
        EXPECT_EQ(run(), c.commands);
    }
}

TEST_F(ProgramGroups, UnchosenPartsSendAndRegisterNothing) {
    load("[Parameters]\nSectionCount=2\nSection1=Opt\nSection2=Main\n"
         "[Opt]\nIsOptional=1\nDeleteGroup=X\nAddGroup=X\nRegCount=1\nReg1=.x,X\n"
         "[Main]\nAddGroup=M\nRegCount=2\nReg1=.dat,HLX.Data\n");
    // Sections keep the order of the script's list, so the front one is Opt.
    app.sections.front().chosen = false;
    EXPECT_EQ(run(), (std::vector<std::string>{"[CreateGroup(M)]", "[ShowGroup(M,1)]"}));

    RecordingRegistry registry;
    EXPECT_TRUE(registerFileTypes(app, registry));
    // The missing Reg2 still sets a value: empty key, empty value.
    EXPECT_EQ(registry.pairs, (std::vector<std::pair<std::string, std::string>>{
                                  {".dat", "HLX.Data"}, {"", ""}}));
}

TEST_F(ProgramGroups, RegistrationValuesAreExpandedKeysAreNot) {
    // The entry splits at its comma. In the value %O is expanded and the percent sign of "%1"
    // disappears, leaving "1"; a script that wants to keep it writes "%%1". In the key, %O stays
    // as written.
    load("[Parameters]\nSectionCount=1\nSection1=P\n"
         "[P]\nRegCount=1\nReg1=%O\\shell,%O/hlx202w %1\n");
    RecordingRegistry registry;
    EXPECT_TRUE(registerFileTypes(app, registry));
    EXPECT_EQ(registry.pairs, (std::vector<std::pair<std::string, std::string>>{
                                  {"%O\\shell", "/opt/hlx/hlx202w 1"}}));
}

TEST_F(ProgramGroups, ReceiverThatCannotStartGetsNothing) {
    load("[Parameters]\nSectionCount=1\nSection1=P\n[P]\nAddGroup=G\n");
    receiver.starts = false;
    EXPECT_TRUE(run().empty());
    const std::string style = std::to_string(platform::MB_ICONEXCLAMATION | platform::MB_OK);
    // The beep comes before the box and gets the icon style alone, while the box gets icon and
    // button together.
    EXPECT_EQ(boxes.events, (std::vector<std::string>{
                                "beep " + std::to_string(platform::MB_ICONEXCLAMATION),
                                "show Heliox Setup: Cannot load Program Manager! " + style,
                            }));
}

}  // namespace
}  // namespace install
