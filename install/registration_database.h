#pragma once
// The registration database's counterpart: key-value pairs kept in a file
// of the user's configuration folder, and the desktop file associations
// that some of them describe.
//
// RegistrationFile keeps every pair in
// $XDG_CONFIG_HOME/heliox-install/registrations.list, one "key=value" line
// each, in the order the keys were first set; setting a key again (matched
// without regard to letter case, as registry keys are) replaces its value
// where it stands. In the file, '%', '=' and line ends in a key, and '%' and
// line ends in a value, are written as %XX.
//
// When the pairs give an extension a class (".dat" = "HLX.Data") and that
// class an open command ("HLX.Data\shell\open\command" = "/path/prog %1",
// its words quoted as joinQuotedWords writes them),
// the association is also registered with the desktop: a MIME type for the
// extension (a shared-mime-info package, after which update-mime-database
// runs when it is installed), a hidden desktop entry that opens the file
// (%1 becomes %f), and the default-application line in mimeapps.list. The
// class's own value, when set, is the type's description.
//
// Error contract: setValue reports whether the pair could be stored; a
// failed desktop association is not reported. No caller shows either.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "install/desktop_entry.h"

namespace install {

// Whatever takes the registration database's place.
class RegistrationDatabase {
public:
    virtual ~RegistrationDatabase() = default;
    // Sets the value of a key under the classes root, creating the key.
    virtual bool setValue(std::string_view keyName, std::string_view value) = 0;
    // Where to report what setting values makes from now on (null: nowhere).
    virtual void setRecorder(InstallRecorder*) {}
    // Between the two, values set are stored together by commit(), in one
    // write, rather than one write each; commit() says whether that worked.
    virtual void beginBatch() {}
    virtual bool commit() { return true; }
};

class RegistrationFile final : public RegistrationDatabase {
public:
    // Loads the pairs already stored, so that installs add up.
    explicit RegistrationFile(DesktopFolders folders = DesktopFolders::fromEnvironment());

    bool setValue(std::string_view keyName, std::string_view value) override;
    void setRecorder(InstallRecorder* recorder) override { recorder_ = recorder; }
    // In a batch the manifest's records are held too, and go out just before
    // the one write of the pairs; the associations are registered after it.
    void beginBatch() override;
    bool commit() override;

    // Undoing an installation's registrations. removeValue takes a key out
    // (true when it was there and the file could be written).
    bool removeValue(std::string_view keyName);
    // Puts back what a key held before an installation set it to installed:
    // previous again, or no key when there was none. A key that holds
    // something else by now is left alone.
    enum class Restore { Restored, AlreadyGone, ChangedSince, Failed };
    Restore restoreValue(std::string_view keyName, std::string_view installed,
                         const std::optional<std::string>& previous);
    // Takes a class's desktop association away: its MIME package (after
    // which the MIME database is updated, or removed when no package is left
    // and mimeFolderIsOurs), its opener entry and its default-application
    // line. True when something was removed.
    bool forgetAssociation(std::string_view className, bool mimeFolderIsOurs);
    std::string mimeFolder() const { return folders_.dataHome + "/mime"; }

    // A key's value, or null when there is no such key.
    const std::string* value(std::string_view keyName) const { return find(keyName); }
    // The pairs as stored (in a batch: as they will be).
    std::vector<std::pair<std::string, std::string>> pairs() const;
    std::string pairsFilePath() const;

    // The MIME type an association of this class gets
    // ("application/x-heliox-install-hlx.data" for HLX.Data).
    static std::string mimeTypeFor(std::string_view className);
    // Where the association's files go.
    std::string mimePackagePath(std::string_view className) const;
    std::string openerEntryPath(std::string_view className) const;
    std::string mimeAppsListPath() const;

private:
    const std::string* find(std::string_view keyName) const;
    void erase(std::string_view keyName);
    bool store();
    void registerAssociations();
    bool registerAssociation(const std::string& className, const std::vector<std::string>& extensions,
                             const std::string& command);

    bool writePairs();

    DesktopFolders folders_;
    // Pairs in the order first set; a removed one stays as a gap (no value)
    // until the next write, so that a removal costs no shifting. The index
    // finds a key by its lower-cased name.
    std::vector<std::pair<std::string, std::optional<std::string>>> pairs_;
    std::unordered_map<std::string, std::size_t> index_;
    bool batch_ = false;
    bool changedInBatch_ = false;
    InstallRecorder* recorder_ = nullptr;
};

// mimeapps.list text with "mimeType=entry" set in [Default Applications],
// every other line kept as it was.
std::string withDefaultApplication(std::string_view mimeAppsList, std::string_view mimeType,
                                   std::string_view desktopEntry);
// mimeapps.list text without the line "mimeType=desktopEntry" in [Default
// Applications] (a line naming another entry stays); a group left empty goes
// with the blank line before it, so that what withDefaultApplication added
// to a list is taken away again.
std::string withoutDefaultApplication(std::string_view mimeAppsList, std::string_view mimeType,
                                      std::string_view desktopEntry);

}  // namespace install
