// Directory normalisation and the standard directories under both rule sets.

#include <gtest/gtest.h>

#include "install/install_app.h"

namespace install {
namespace {

// Feeds directories to CInstallApp and compares what it makes of them under Windows and POSIX
// rules. The tests fill in the rules and places by hand before calling, so the results do not
// depend on the machine; only the last test goes through the environment, and it puts the
// variables back. POSIX is the default rule set, which is why just the Windows cases set it.
struct Case {
    const char* text;
    const char* normalised;
};

TEST(NormaliseDirectory, WindowsRules) {
    CInstallApp app;
    app.rules = PathRules::Windows;
    app.places = SystemPlaces::forWindows();
    // Letters are raised to upper case, one trailing separator goes, and a missing drive is filled
    // in. "plot" becomes "C:PLOT" without a backslash, which Windows reads as relative to the
    // current directory of that drive. Empty text yields the bare drive letter.
    const Case cases[] = {
        {"c:\\apps\\plot\\", "C:\\APPS\\PLOT"},
        {"C:\\APPS\\PLOT", "C:\\APPS\\PLOT"},
        {"d:", "D:"},
        {"d:\\", "D:"},
        {"plot", "C:PLOT"},
        {"\\apps", "C:\\APPS"},
        {"", "C"},
        {"d:/apps/", "D:/APPS"},
        {"1:\\apps", "C:\\APPS"},  // a drive that is no letter gives way to the Windows drive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app.normaliseDirectory(c.text), c.normalised);
    }
    // The drive is the Windows directory's.
    app.places.windowsDirectory = "E:\\WIN31";
    EXPECT_EQ(app.normaliseDirectory("plot"), "E:PLOT");
    EXPECT_EQ(app.normaliseDirectory(""), "E");
}

TEST(NormaliseDirectory, PosixRules) {
    CInstallApp app;
    app.places.homeDirectory = "/home/ann";
    // Relative text is placed under the home directory. Trailing slashes go, but "/" must stay as
    // it is, or the root would turn into empty text.
    const Case cases[] = {
        {"/opt/Heliox/", "/opt/Heliox"},  // case kept, trailing slash gone
        {"/opt/Heliox", "/opt/Heliox"},
        {"/opt//", "/opt"},
        {"/", "/"},
        {"plot", "/home/ann/plot"},
        {"Apps/Plot/", "/home/ann/Apps/Plot"},
        {"", "/home/ann"},
        {"d:", "/home/ann/d:"},  // no drive letters here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app.normaliseDirectory(c.text), c.normalised);
    }
    // A home of "/" must not give "//plot" when the two are joined.
    app.places.homeDirectory = "/";
    EXPECT_EQ(app.normaliseDirectory("plot"), "/plot");
    EXPECT_EQ(app.normaliseDirectory(""), "/");
}

TEST(SetStandardDirectories, BothRuleSets) {
    CInstallApp posix;
    posix.programPath = "/media/ann/DISK1/install";
    posix.places = SystemPlaces{"/home/ann/.local/share/", "/home/ann/.local/lib", "/home/ann"};
    posix.setStandardDirectories();
    EXPECT_EQ(posix.sourceDir, "/media/ann/DISK1");
    EXPECT_EQ(posix.windowsDir, "/home/ann/.local/share");
    EXPECT_EQ(posix.systemDir, "/home/ann/.local/lib");
    // Dropping the program's name leaves nothing before the slash, so the root itself has to be
    // kept.
    posix.programPath = "/install";
    posix.setStandardDirectories();
    EXPECT_EQ(posix.sourceDir, "/");

    CInstallApp windows;
    windows.rules = PathRules::Windows;
    windows.places = SystemPlaces::forWindows();
    windows.programPath = "a:\\install.exe";
    windows.setStandardDirectories();
    // The source is "A:" without a backslash, so "%I\PLOT.EX_" below expands with exactly one
    // separator.
    EXPECT_EQ(windows.sourceDir, "A:");
    EXPECT_EQ(windows.windowsDir, "C:\\WINDOWS");
    EXPECT_EQ(windows.systemDir, "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(windows.expandMacros("%I\\PLOT.EX_"), "A:\\PLOT.EX_");
}

TEST(SystemPlaces, PosixPlacesFollowTheEnvironment) {
    // The values are copied into strings because setenv may invalidate what getenv returned. The
    // pointers are kept only to tell an unset variable from an empty one.
    const char* oldHome = std::getenv("HOME");
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const std::string savedData = oldData ? oldData : "";

    ::setenv("HOME", "/home/ann", 1);
    ::setenv("XDG_DATA_HOME", "/srv/ann-data", 1);
    SystemPlaces places = SystemPlaces::forPosix();
    EXPECT_EQ(places.homeDirectory, "/home/ann");
    EXPECT_EQ(places.windowsDirectory, "/srv/ann-data");
    EXPECT_EQ(places.systemDirectory, "/home/ann/.local/lib");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is ignored, and the default below the home directory applies.
    EXPECT_EQ(SystemPlaces::forPosix().windowsDirectory, "/home/ann/.local/share");

    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
    if (oldData) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace install
