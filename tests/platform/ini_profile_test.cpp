/*
 * Checks reading and writing of INI text at two levels: a document held in memory, and the profile
 * calls that work on a file by path. Tables of small texts drive the document tests: each is
 * parsed, looked up or changed, and compared down to its line ends. The number parser behind
 * lenient integers has its own table. The fixture then takes the same rules through real files in
 * a temporary folder, where defaults, buffer sizes and failed reads or writes come in.
 */
#include "platform/ini_profile.h"

#include <sys/stat.h>

#include <climits>
#include <optional>

#include <gtest/gtest.h>

#include "platform/safe_file.h"
#include "temp_folder.h"

namespace platform {
namespace {

// One lookup in one small document. An expected empty string and an expected nothing are different
// results.
struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;  // nothing: the caller's default
};

// CR LF, LF and a lone CR each end a line, so the row with mixed endings splits into four lines
// and k falls in section s. Letter case is ignored for ASCII only: \xC4 and \xE4 are one letter's
// two cases in Latin-1, yet the last row expects no match.
const ReadCase readCases[] = {
    {"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
    {"lf endings", "[s]\nk=v\nj=w\n", "s", "j", "w"},
    {"lone cr endings", "[s]\rk=v\rj=w", "s", "j", "w"},
    {"mixed endings", "[a]\r\nx=1\r[s]\nk=v", "s", "k", "v"},
    {"last line without end", "[s]\r\nk=v", "s", "k", "v"},
    {"blanks trimmed", "  [ s ]  \r\n \t k \t=  v w \t\r\n", "s", "k", "v w"},
    {"section case", "[Solar_Data]\r\nk=v\r\n", "SOLAR_DATA", "k", "v"},
    {"key case", "[s]\r\nCloseDays=90\r\n", "s", "CLOSEDAYS", "90"},
    {"comment never returned", "[s]\r\n;k=v\r\n", "s", ";k", std::nullopt},
    {"comment with blanks before", "[s]\r\n  ; k=v\r\nk=w\r\n", "s", "k", "w"},
    {"no end-of-line comments", "[s]\r\nk=v ;x\r\n", "s", "k", "v ;x"},
    {"section to the last bracket", "[a]b]\r\nk=v\r\n", "a]b", "k", "v"},
    {"text after the bracket ignored", "[s] junk\r\nk=v\r\n", "s", "k", "v"},
    {"double quotes removed", "[s]\r\nk=\"a b\"\r\n", "s", "k", "a b"},
    {"single quotes removed", "[s]\r\nk='a b'\r\n", "s", "k", "a b"},
    {"only one pair removed", "[s]\r\nk=\"\"x\"\"\r\n", "s", "k", "\"x\""},
    {"lone quote kept", "[s]\r\nk=\"abc\r\n", "s", "k", "\"abc"},
    {"mismatched quotes kept", "[s]\r\nk=\"abc'\r\n", "s", "k", "\"abc'"},
    {"line without equals", "[s]\r\nk\r\n", "s", "k", std::nullopt},
    {"empty value is not the default", "[s]\r\nk=\r\n", "s", "k", ""},
    {"value with equals", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
    {"first key wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
    {"first section wins", "[s]\r\nk=1\r\n[S]\r\nk=2\r\n", "s", "k", "1"},
    {"later same section never searched", "[s]\r\na=1\r\n[t]\r\n[s]\r\nk=2\r\n", "s", "k",
     std::nullopt},
    {"key in another section", "[a]\r\nk=1\r\n[s]\r\nj=2\r\n", "s", "k", std::nullopt},
    {"key before any section", "k=1\r\n[s]\r\n", "s", "k", std::nullopt},
    {"missing section", "[a]\r\nk=1\r\n", "s", "k", std::nullopt},
    {"empty text", "", "s", "k", std::nullopt},
    {"bracket without close is no section", "[s\r\nk=1\r\n", "s", "k", std::nullopt},
    {"non-ASCII names compare exactly", "[\xC4]\r\nk=1\r\n", "\xE4", "k", std::nullopt},
};

TEST(IniDocumentTest, ReadsValuesByTheProfileRules) {
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.name);
        // Both sides compare as optionals, so "k=" has to give an empty string while a bare "k"
        // has to give nothing at all.
        EXPECT_EQ(IniDocument::parse(c.text).value(c.section, c.key), c.expected);
    }
}

// The profile calls return C strings, so a value ends at its first NUL;
// the line itself, and so the document's text, keeps every byte.
TEST(IniDocumentTest, AValueEndsAtItsFirstNul) {
    using namespace std::string_literals;
    // The texts are std::string with the s suffix, which carries the length; a plain C string
    // would already end at the \0 and the parser would never see the bytes after it.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"[s]\r\nk=ab\0cd\r\n"s, "ab"},
        {"[s]\r\nk=\"ab\0cd\"\r\n"s, "ab"},  // the quotes go first, as a pair
        {"[s]\r\nk=\"ab\0cd\r\n"s, "\"ab"},
        {"[s]\r\nk=ab \0 cd\r\n"s, "ab "},
        {"[s]\r\nk=\0\r\n"s, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const IniDocument doc = IniDocument::parse(c.text);
        // Blanks are trimmed from the ends of the whole value before it is cut, so "ab \0 cd"
        // keeps the blank before the NUL and gives "ab ". Cutting first would lose it.
        EXPECT_EQ(doc.value("s", "k"), c.expected);
        EXPECT_EQ(doc.valueView("s", "k"), c.expected);
        EXPECT_EQ(doc.text(), c.text);
    }
}

// A cursor only saves the search: keys taken in any order, repeated, in
// other sections or missing read as they read without it.
TEST(IniDocumentTest, ACursorGivesWhatALookUpGives) {
    // The text is full of traps for a remembered position: K1 repeats k1, and [A] and the second
    // [a] are the same section as the first by name, so their k3 and k4 must never be found.
    const IniDocument doc = IniDocument::parse(
        "[a]\r\nk1=1\r\nK1=dup\r\nk2=2\r\n[b]\r\nk1=b1\r\n[A]\r\nk3=never\r\nk3\r\n[a]\r\nk4=no\r\n");
    IniDocument::Cursor cursor;
    // The reads go forward, step back, change section, ask for missing names and return to a, so
    // the cursor is often left at a place that does not suit the next read.
    const std::pair<const char*, const char*> reads[] = {
        {"a", "k1"}, {"a", "K1"}, {"a", "k2"}, {"A", "k3"}, {"b", "k1"}, {"a", "k2"},
        {"a", "k4"}, {"B", "K1"}, {"c", "k1"}, {"a", "k1"}, {"a", "k2"}, {"a", "k3"},
    };
    for (const auto& [section, key] : reads) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        // One cursor lives through all the reads, while the lookup without it starts afresh each
        // time and serves as the reference.
        EXPECT_EQ(doc.valueView(section, key, &cursor), doc.valueView(section, key));
    }
}

// One setValue call, with the whole document before and after it, so that a change to any other
// line shows.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// Added lines end in CR LF whatever the rest of the file uses, while a replaced line keeps its own
// end. So "[s]\nk=1" with j=2 added becomes "[s]\nk=1\r\nj=2\r\n": the unfinished last line is
// closed with CR LF too.
const WriteCase writeCases[] = {
    {"new document", "", "SOLAR_DATA", "CloseDays", "90", "[SOLAR_DATA]\r\nCloseDays=90\r\n"},
    {"replaced in place, spelling of the file kept", "[s]\r\na=1\r\n  Key = old \r\nb=2\r\n", "S",
     "KEY", "new", "[s]\r\na=1\r\nKey=new\r\nb=2\r\n"},
    {"replaced line keeps its LF end", "[s]\nk=1\nj=2\n", "s", "k", "9", "[s]\nk=9\nj=2\n"},
    {"key appended after the last key, before blanks and the next section",
     "[s]\r\na=1\r\n\r\n[t]\r\nx=1\r\n", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n\r\n[t]\r\nx=1\r\n"},
    {"comment leading into the next section stays there", "[s]\r\na=1\r\n; about t\r\n[t]\r\n", "s",
     "b", "2", "[s]\r\na=1\r\nb=2\r\n; about t\r\n[t]\r\n"},
    {"comment inside the section is passed", "[s]\r\n;c\r\na=1\r\n", "s", "b", "2",
     "[s]\r\n;c\r\na=1\r\nb=2\r\n"},
    {"line without equals counts as content", "[s]\r\nnoise\r\n", "s", "b", "2",
     "[s]\r\nnoise\r\nb=2\r\n"},
    {"empty section gets the key after its header", "[s]\r\n[t]\r\n", "s", "k", "v",
     "[s]\r\nk=v\r\n[t]\r\n"},
    {"last line without end gets one", "[s]\nk=1", "s", "j", "2", "[s]\nk=1\r\nj=2\r\n"},
    {"header as last line without end", "[s]", "s", "k", "v", "[s]\r\nk=v\r\n"},
    {"section appended after a blank line", "[a]\r\nx=1\r\n", "s", "k", "v",
     "[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
    {"no second blank line before a new section", "[a]\r\nx=1\r\n\r\n", "s", "k", "v",
     "[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
    {"section appended to text without end", "; hi", "s", "k", "v", "; hi\r\n\r\n[s]\r\nk=v\r\n"},
    {"only the first same-named section is written", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "s", "k", "3",
     "[s]\r\na=1\r\nk=3\r\n[s]\r\nk=2\r\n"},
    {"commented-out key is not replaced", "[s]\r\n;k=1\r\n", "s", "k", "2",
     "[s]\r\n;k=1\r\nk=2\r\n"},
    {"empty value", "[s]\r\nk=1\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
};

TEST(IniDocumentTest, WritesChangeOnlyTheLineConcerned) {
    for (const WriteCase& c : writeCases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::parse(c.before);
        ASSERT_TRUE(doc.setValue(c.section, c.key, c.value));
        EXPECT_EQ(doc.text(), c.after);
        EXPECT_EQ(doc.value(c.section, c.key), c.value);  // the lookup index follows the change
        // Parsing the written text anew shows that the value is really in the bytes, and not just
        // in the state of the document that was changed.
        EXPECT_EQ(IniDocument::parse(doc.text()).value(c.section, c.key), c.value);
    }
}

TEST(IniDocumentTest, TextOfAnUnchangedDocumentIsTheInput) {
    // Holds blanks around the equals sign, a lone CR directly before a CR LF, an empty line and a
    // last line without an end. Tidying any of these on the way through would alter a file nobody
    // edited.
    const char* text = "; top\r\n[s]\nk = \"v\" \r\r\n\n[t]\rx";
    EXPECT_EQ(IniDocument::parse(text).text(), text);
}

TEST(IniDocumentTest, RefusesLinesThatWouldNotReadBack) {
    const char* before = "[s]\r\nk=1\r\n";
    struct Bad {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would read back as something else: "a=b=1" is key a with value "b=1", ";k=1"
    // is a comment, " [t]=1" opens section t, and a line break in any part splits the line in two.
    for (const Bad& b : {Bad{"s", "k", "1\r\nj=2"}, Bad{"s", "k\n", "1"}, Bad{"s\r", "k", "1"},
                         Bad{"s", "a=b", "1"}, Bad{"s", ";k", "1"}, Bad{"s", " [t]", "1"}}) {
        SCOPED_TRACE(std::string(b.section) + "/" + b.key + "/" + b.value);
        IniDocument doc = IniDocument::parse(before);
        EXPECT_FALSE(doc.setValue(b.section, b.key, b.value));
        // A refusal must come before any edit, so the old value of k is still there.
        EXPECT_EQ(doc.text(), before);
    }
}

TEST(ParseLenientLongTest, TakesTheLeadingDigits) {
    struct Case {
        const char* text;
        long expected;
    };
    // Blanks and tabs are skipped, then one sign, then digits up to the first other character.
    // "0x1F" therefore stops at the x with 0, " - 5" has no digit right after its sign, and a line
    // feed is not skipped. Too many digits give the nearest limit instead of wrapping round.
    const Case cases[] = {
        {"42", 42},
        {"42A", 42},
        {"  \t-17x", -17},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {" - 5", 0},
        {"0x1F", 0},
        {"\n5", 0},
        {"007", 7},
        {"99999999999999999999999", LONG_MAX},
        {"-99999999999999999999999", LONG_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLenientLong(c.text), c.expected);
    }
    // The limits themselves must read exactly. LONG_MIN is the delicate one: its magnitude is one
    // more than LONG_MAX, so it does not fit in a positive long that is negated at the end.
    EXPECT_EQ(parseLenientLong(std::to_string(LONG_MAX)), LONG_MAX);
    EXPECT_EQ(parseLenientLong(std::to_string(LONG_MIN)), LONG_MIN);
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder, and path
// names a file that does not exist until a test writes it. The folder must stay declared before
// path, whose initializer uses it.
class ProfileFileTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    std::string path = folder.file("heliox.ini");

    // A failed ASSERT leaves only this helper; the test that called it runs on.
    void put(const std::string& text) { ASSERT_TRUE(writeFileSafely(path, text)); }
    // ASSERT macros need a function returning void, hence EXPECT here; a failed read is reported
    // and the text comes back empty.
    std::string contents() {
        std::string text;
        EXPECT_TRUE(readWholeFile(path, text));
        return text;
    }
};

TEST_F(ProfileFileTest, MissingFileGivesTheDefaults) {
    EXPECT_EQ(getProfileString(path, "s", "k", "dflt", 256), "dflt");
    EXPECT_EQ(getProfileInt(path, "s", "k", -3), -3);
    // Reading must not create the file as a side effect.
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(ProfileFileTest, StringsAreCutToTheBuffer) {
    const std::string longValue(300, 'x');
    put("[s]\r\nk=" + longValue + "\r\n");
    // The size counts the closing NUL of a C string, so 256 leaves room for 255 characters and the
    // full 300 need 301. Sizes 1 and 0 both give an empty string.
    EXPECT_EQ(getProfileString(path, "s", "k", "", 256), std::string(255, 'x'));
    // The caller's default is cut by the same rule as a value from the file.
    EXPECT_EQ(getProfileString(path, "s", "missing", longValue, 256), std::string(255, 'x'));
    EXPECT_EQ(getProfileString(path, "s", "k", "", 1), "");
    EXPECT_EQ(getProfileString(path, "s", "k", "", 0), "");
    EXPECT_EQ(getProfileString(path, "s", "k", "", 301), longValue);
}

// The default stands in for a missing or empty value, and quotes around nothing count as empty.
// Text without digits is a value all the same: "abc" gives 0, not the default 5.
TEST_F(ProfileFileTest, IntegersFallBackOnlyWhenMissingOrEmpty) {
    put("[s]\r\nempty=\r\nquotedEmpty=\"\"\r\nletters=abc\r\nmixed=42A\r\nneg= -7\r\n");
    EXPECT_EQ(getProfileInt(path, "s", "empty", 5), 5);
    EXPECT_EQ(getProfileInt(path, "s", "quotedEmpty", 5), 5);
    EXPECT_EQ(getProfileInt(path, "s", "letters", 5), 0);
    EXPECT_EQ(getProfileInt(path, "s", "mixed", 5), 42);
    EXPECT_EQ(getProfileInt(path, "s", "neg", 5), -7);
    EXPECT_EQ(getProfileInt(path, "s", "none", 5), 5);
}

TEST_F(ProfileFileTest, WritingCreatesTheFileAndKeepsOtherLines) {
    std::string error;
    ASSERT_TRUE(writeProfileString(path, "SOLAR_DATA", "CloseDays", "90", &error)) << error;
    EXPECT_EQ(contents(), "[SOLAR_DATA]\r\nCloseDays=90\r\n");
    ASSERT_TRUE(writeProfileString(path, "solar_data", "AvgInt", "27"));
    // The line is found regardless of case and replaced where it stands, so the file keeps the
    // spelling CloseDays and the order of its keys.
    ASSERT_TRUE(writeProfileString(path, "SOLAR_DATA", "closedays", "120"));
    EXPECT_EQ(contents(), "[SOLAR_DATA]\r\nCloseDays=120\r\nAvgInt=27\r\n");
    EXPECT_EQ(getProfileInt(path, "Solar_Data", "CLOSEDAYS", 0), 120);
    // Only the INI file may be left in the folder, with no temporary file beside it.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"heliox.ini"});
}

TEST_F(ProfileFileTest, ForeignLineEndsSurviveAWrite) {
    // Three kinds of trouble for a writer that normalizes: LF ends, a lone CR after [a], and
    // sections that have nothing to do with the write.
    put("; mine\n[a]\rx=1\n[SOLAR_DATA]\nk=1\n");
    ASSERT_TRUE(writeProfileString(path, "SOLAR_DATA", "k", "2"));
    EXPECT_EQ(contents(), "; mine\n[a]\rx=1\n[SOLAR_DATA]\nk=2\n");
}

TEST_F(ProfileFileTest, MissingFolderFailsWithoutCreatingAnything) {
    const std::string inMissing = folder.file("no/such/heliox.ini");
    std::string error;
    EXPECT_FALSE(writeProfileString(inMissing, "s", "k", "v", &error));
    EXPECT_FALSE(error.empty());
    // The missing folders are not made on the way.
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(ProfileFileTest, UnreadableFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    put("[s]\r\nk=1\r\n");
    // Mode 0200 allows writing but not reading. Setting a key needs the old lines first, so taking
    // the failed read for a missing file would replace k=1 with a document holding j alone.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    std::string error;
    EXPECT_FALSE(writeProfileString(path, "s", "j", "2", &error));
    EXPECT_FALSE(error.empty());
    // Reading is allowed again so that contents() can look at the file.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(contents(), "[s]\r\nk=1\r\n");
}

}  // namespace
}  // namespace platform
