// The entry text: held in place up to 23 bytes and on the heap beyond, the
// same text either way through copies, moves and assignments.

#include "install/entry_text.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace install {
namespace {

TEST(EntryText, KeepsEveryTextAcrossCopiesMovesAndAssignments) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "", "a", std::string(15, 'x'), "%I\\DATA00001.DA_", std::string(22, 'y'),
        std::string(23, 'z'), std::string(24, 'w'), std::string(255, 'v'), "a\0b"s,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        EntryText held(text);
        EXPECT_EQ(held, text);
        EXPECT_EQ(held.size(), text.size());

        EntryText copy(held);
        EntryText moved(std::move(held));
        EXPECT_EQ(copy, text);
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(held.empty());  // a moved-from text is empty

        // Assigned over texts of both kinds, and onto itself.
        for (const std::string& other : texts) {
            EntryText target(other);
            target = copy;
            EXPECT_EQ(target, text);
            target = EntryText(other);
            EXPECT_EQ(target, other);
        }
        EntryText& self = copy;
        copy = self;
        EXPECT_EQ(copy, text);
    }
}

TEST(EntryText, ComparesWithEveryKindOfText) {
    const EntryText shortText("%O\\A.EXE");
    const EntryText longText("%O\\A FOLDER\\WITH A LONG NAME.EXE");
    EXPECT_EQ(shortText, "%O\\A.EXE");
    EXPECT_EQ(shortText, std::string("%O\\A.EXE"));
    EXPECT_EQ(shortText, std::string_view("%O\\A.EXE"));
    EXPECT_EQ(longText, EntryText(std::string("%O\\A FOLDER\\WITH A LONG NAME.EXE")));
    EXPECT_NE(shortText, longText);
    EXPECT_NE(shortText, "%O\\A.EX");
    // In a vector that grows, the texts move as they are.
    std::vector<EntryText> many;
    for (int i = 0; i < 100; ++i) many.emplace_back(std::string(static_cast<std::size_t>(i), 'q'));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(many[static_cast<std::size_t>(i)].size(), static_cast<std::size_t>(i));
}

}  // namespace
}  // namespace install
