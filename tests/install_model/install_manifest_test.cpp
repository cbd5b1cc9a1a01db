// The manifest: what the writer puts in the file, what the reader accepts,
// and records that wait until the destination folder exists.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/content_hash.h"
#include "install/desktop_menu.h"
#include "install/install_manifest.h"
#include "install/registration_database.h"
#include "install/sha256.h"
#include "install/uninstaller.h"
#include "platform/safe_file.h"
#include "sandbox.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

namespace fs = std::filesystem;

// Checks the manifest from both ends: the text InstallManifest leaves on disk is compared byte for
// byte, then the same text goes through parseManifest and must give back the fields as they were
// before escaping. The SHA-256 functions come first because file records carry their digests. The
// tests that touch the disk each work in their own TempDir, and the order of steps in them
// matters, since a record can be reported before its folder exists. The reading helper drops the
// result of the read, so a failed read shows up only as a mismatch in the comparison after it.
std::string readText(const std::string& path) {
    std::string text;
    platform::readWholeFile(path, text);
    return text;
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // This message is 56 bytes long. With the padding byte and the 8-byte length it needs 65
    // bytes, one more than a 64-byte block, so the padding has to spill into a second block.
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Across block boundaries, added in uneven pieces.
    const std::string million(1'000'000, 'a');
    // 4093 is 63 blocks of 64 bytes plus 61, so the pieces do not line up with the blocks and a
    // partly filled block must carry over from one add to the next. The last piece is shorter,
    // 1308 bytes, because substr stops at the end of the string.
    Sha256 pieces;
    for (std::size_t at = 0; at < million.size(); at += 4093) pieces.add(std::string_view{million}.substr(at, 4093));
    EXPECT_EQ(pieces.hexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, OfAFileIsOfItsBytesAndOnlyOfARegularFile) {
    testsupport::TempDir root;
    const std::string path = root.file("big.bin");
    std::string bytes;
    // The numbers vary, so a block read twice or out of order changes the digest. The last append
    // may pass 200000, which is why the size is compared with bytes.size() and not with the limit.
    for (int i = 0; bytes.size() < 200000; ++i) bytes += std::to_string(i * 7919) + ';';
    ASSERT_TRUE(platform::writeFileSafely(path, bytes));
    std::uint64_t size = 1;
    std::string digest;
    ASSERT_TRUE(fileSha256(path, size, digest));
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(digest, sha256Hex(bytes));

    // A marker no digest could equal: a failed call must leave the caller's digest as it was.
    digest = "unchanged";
    EXPECT_FALSE(fileSha256(root.file("missing"), size, digest));
    EXPECT_FALSE(fileSha256(root.file(""), size, digest));  // a folder
    EXPECT_EQ(digest, "unchanged");
}

TEST(InstallManifest, RecordsWaitForTheFolderAndGoOutInOrder) {
    testing::Sandbox root;
    const std::string destination = root.path("My Apps");
    const std::string path = manifestPath(destination);
    EXPECT_EQ(path, destination + "/" + std::string{kManifestName});
    const std::string digest = contentHashHex("abc");
    {
        InstallManifest manifest(path);
        manifest.madeDirectory(destination);  // reported just before the folder is there
        EXPECT_FALSE(manifest.allWritten());
        fs::create_directory(destination);
        manifest.startingFile(destination + "/.prog.part");
        EXPECT_TRUE(manifest.allWritten());
        manifest.wroteFile(destination + "/prog", 3, digest);
        manifest.madeMenuGroup("Tools\twith a tab");
        manifest.madeMenuItem("Tools", "100% sure\n", "[Desktop Entry]\nExec=x\n");
        manifest.setRegistration(".dat", "HLX.Data", std::nullopt);
        manifest.setRegistration("HLX.Data", "new", std::string{"old"});
        manifest.madeAssociation("HLX.Data");
        manifest.madeSharedFile(root.path("mimeapps.list"));
    }
    const std::string text = readText(path);
    // The header, the id (token, device, inode, time), the records in the
    // order they came, and among them the folders for the record of the
    // installation, written when the manifest started.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], kManifestHeader);
    struct stat folder {};
    ASSERT_EQ(::stat(destination.c_str(), &folder), 0);
    EXPECT_TRUE(lines[1].starts_with("id\t")) << lines[1];
    EXPECT_NE(lines[1].find("\t" + std::to_string(folder.st_dev) + "\t" + std::to_string(folder.st_ino) + "\t"),
              std::string::npos);
    std::string records;
    std::vector<std::string> recordFolders;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].starts_with("dir\t" + root.dataHome())) recordFolders.push_back(lines[i]);
        else records += lines[i] + "\n";
    }
    // The sandbox has no data folder yet.
    EXPECT_EQ(recordFolders, (std::vector<std::string>{"dir\t" + root.dataHome(), "dir\t" + root.dataHome() + "/heliox",
                                                       "dir\t" + root.dataHome() + "/heliox/installs"}));
    std::string error;
    int version = 0;
    const auto parsed = parseManifest(text, error, &version);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(version, 2);
    ASSERT_EQ(parsed->size(), 13u);
    EXPECT_EQ((*parsed)[1], (ManifestRecord{"dir", {destination}}));
    EXPECT_EQ((*parsed)[6], (ManifestRecord{"file", {"3", digest, destination + "/prog"}}));
    EXPECT_EQ((*parsed)[8], (ManifestRecord{"item", {"Tools", "100% sure\n", "[Desktop Entry]\nExec=x\n"}}));
    // The record of the installation names the folder, and the folders that
    // were about to be made when it was kept (those for the record, then the
    // destination); and the manifest is trusted.
    const TrustedManifest trusted = readTrustedManifest(destination);
    EXPECT_EQ(trusted.refusal, "");
    std::string folders;
    for (const std::string& line : recordFolders) folders += line + "\n";
    EXPECT_EQ(readText(installsFolder() + "/" + trusted.token),
              std::string{kTokenFileHeader} + "\n" + destination + "\n" + folders + "dir\t" + destination + "\n");

    // A second installation into the same folder adds to the manifest.
    {
        InstallManifest again(path);
        again.madeMenuGroup("More");
    }
    EXPECT_EQ(readText(path), text + "group\tMore\n");
}

// An installation never appends to a manifest it did not write: a planted
// one, or one whose record of the installation is missing, is moved aside.
TEST(InstallManifest, AManifestNotOursIsMovedAsideNotContinued) {
    testing::Sandbox root;
    const std::string destination = root.path("dest");
    const std::string planted = std::string{kManifestHeaderV1} + "\nfile\t4\t" + sha256Hex("mine") + "\t" +
                                root.path("home/.bashrc") + "\n";
    root.write("dest/" + std::string{kManifestName}, planted);
    std::vector<std::string> notices;
    {
        InstallManifest manifest(manifestPath(destination));
        manifest.setNotice([&](const std::string& text) { notices.push_back(text); });
        manifest.madeMenuGroup("Tools");
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("moved"), std::string::npos) << notices[0];
    EXPECT_EQ(readText(manifestPath(destination) + std::string{kSetAsideSuffix}), planted);
    const std::string ours = readText(manifestPath(destination));
    EXPECT_EQ(ours.find(".bashrc"), std::string::npos);
    EXPECT_NE(ours.find("\ngroup\tTools\n"), std::string::npos);

    // Its record of the installation gone, ours is no longer trusted either.
    const TrustedManifest trusted = readTrustedManifest(destination);
    ASSERT_EQ(trusted.refusal, "");
    fs::remove(installsFolder() + "/" + trusted.token);
    EXPECT_NE(readTrustedManifest(destination).refusal.find("no installation of this user"), std::string::npos);
    {
        InstallManifest manifest(manifestPath(destination));
        manifest.madeMenuGroup("Other");
    }
    // Set aside beside the first one, which stays as it was.
    EXPECT_EQ(readText(manifestPath(destination) + std::string{kSetAsideSuffix} + ".2"), ours);
    EXPECT_EQ(readText(manifestPath(destination) + std::string{kSetAsideSuffix}), planted);
}

// Killed between starting the manifest and keeping the record of it, an
// installation leaves a manifest without its token: followed only while all
// it names is the folder itself, the folders for the record and copies in
// progress under the copy step's own names.
TEST(InstallManifest, WithoutItsTokenOnlyAHarmlessManifestIsFollowed) {
    testing::Sandbox root;
    const std::string destination = root.path("dest");
    {
        InstallManifest manifest(manifestPath(destination));
        manifest.madeDirectory(destination);
        fs::create_directory(destination);
        manifest.startingFile(destination + "/.prog.heliox-part-1-1");
    }
    const TrustedManifest trusted = readTrustedManifest(destination);
    ASSERT_EQ(trusted.refusal, "");
    ASSERT_TRUE(fs::remove(installsFolder() + "/" + trusted.token));
    EXPECT_EQ(readTrustedManifest(destination).refusal, "");

    const std::string text = readText(manifestPath(destination));
    for (const std::string& extra : {"part\t" + destination + "/prog\n", "dir\t" + root.path("home") + "\n",
                                     "file\t3\t" + contentHashHex("abc") + "\t" + destination + "/prog\n"}) {
        SCOPED_TRACE(extra);
        root.write("dest/" + std::string{kManifestName}, text + extra);
        EXPECT_NE(readTrustedManifest(destination).refusal, "");
    }

    // An installation into the folder continues it and keeps the record again.
    root.write("dest/" + std::string{kManifestName}, text);
    {
        InstallManifest manifest(manifestPath(destination));
        manifest.madeMenuGroup("Tools");
    }
    EXPECT_TRUE(fs::exists(installsFolder() + "/" + trusted.token));
    EXPECT_EQ(readTrustedManifest(destination).refusal, "");
    EXPECT_TRUE(readText(manifestPath(destination)).ends_with("group\tTools\n"));
}

// Everything under root, a file with its bytes.
std::map<std::string, std::string> treeUnder(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[entry.path().string()] = entry.is_directory() ? "folder" : readText(entry.path().string());
    return tree;
}

// Before its destination folder exists an installation has no manifest to
// name it in: it keeps the record of the installation first, naming that
// folder and the ones for the record. Stopped at any moment of it as a kill
// stops it (no destructor runs), the uninstall of the folder then leaves
// nothing that the installation made; one that could not make the folder
// takes its record back itself.
TEST(InstallManifest, KilledBeforeItsManifestStartedNothingIsLeftAfterTheUninstall) {
    enum class Stop { RecordKept, FolderMade, RecordStillWaiting, FolderNotMade };
    for (const Stop stop : {Stop::RecordKept, Stop::FolderMade, Stop::RecordStillWaiting, Stop::FolderNotMade}) {
        SCOPED_TRACE(static_cast<int>(stop));
        testing::Sandbox root;
        const auto before = treeUnder(root.root());
        const std::string destination = root.path(stop == Stop::FolderNotMade ? "missing/dest" : "dest");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            {
                InstallManifest manifest(manifestPath(destination));
                manifest.madeDirectory(destination);
                // A missing parent fails the folder, and the run ends as a failed one does.
                if (::mkdir(destination.c_str(), 0777) == 0) ::_exit(stop == Stop::FolderNotMade ? 3 : 0);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        if (stop == Stop::RecordKept || stop == Stop::RecordStillWaiting) fs::remove(destination);  // killed before the mkdir
        EXPECT_FALSE(fs::exists(manifestPath(destination)));
        if (stop == Stop::RecordStillWaiting) {
            // Killed with the record written beside the first folder for it
            // and some of those folders made, before it was moved into place.
            const std::vector<fs::path> records{fs::directory_iterator{installsFolder()}, {}};
            ASSERT_EQ(records.size(), 1u);
            fs::rename(records[0], root.path(std::string{kWaitingRecordPrefix} + records[0].filename().string()));
            fs::remove(installsFolder());
        }
        if (stop != Stop::FolderNotMade) {
            EXPECT_NE(treeUnder(root.root()), before);
        }

        DesktopMenu menu;
        RegistrationFile registry;
        const UninstallReport report = uninstall(destination, menu, registry);
        if (stop != Stop::FolderNotMade) {
            EXPECT_TRUE(report.complete()) << uninstallReportText(report);
        }
        EXPECT_EQ(treeUnder(root.root()), before) << uninstallReportText(report);
    }
}

// Such a record is followed only while it is the user's own, names the
// folder being uninstalled and nothing but it and the folders for the
// record; a later installation into the folder takes it over.
TEST(InstallManifest, ARecordWithoutAManifestIsFollowedOnlyForWhatItCouldHaveMade) {
    testing::Sandbox root;
    const std::string destination = root.path("dest");
    const std::string elsewhere = root.path("home/Documents");
    fs::create_directories(elsewhere);
    const std::string installs = installsFolder();
    fs::create_directories(installs);
    fs::permissions(installs, fs::perms::owner_all, fs::perm_options::replace);
    const std::string token(32, 'a');
    const std::string record = installs + "/" + token;
    const auto undo = [&] {
        DesktopMenu menu;
        RegistrationFile registry;
        return uninstall(destination, menu, registry);
    };
    for (const std::string& text :
         {std::string{kTokenFileHeader} + "\n" + destination + "\ndir\t" + elsewhere + "\n",
          std::string{kTokenFileHeader} + "\n" + elsewhere + "\ndir\t" + elsewhere + "\n",
          std::string{kTokenFileHeader} + "\n" + destination + "\n",
          std::string{kTokenFileHeaderV1} + "\n" + destination + "\ndir\t" + destination + "\n"}) {
        SCOPED_TRACE(text);
        root.write("data/heliox/installs/" + token, text);
        fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        EXPECT_NE(undo().refused, "");
        EXPECT_TRUE(fs::exists(elsewhere));
        EXPECT_TRUE(fs::exists(record));
    }
    fs::create_directory(destination);
    root.write("data/heliox/installs/" + token, std::string{kTokenFileHeader} + "\n" + destination + "\ndir\t" +
                                                    destination + "\n");
    fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write,
                    fs::perm_options::replace);
    EXPECT_NE(undo().refused, "");
    EXPECT_TRUE(fs::exists(destination));

    // An installation into the folder (there now, so not made by it) takes
    // over the record: its manifest names the folder, and one uninstall
    // takes away both.
    fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    {
        InstallManifest manifest(manifestPath(destination));
        manifest.madeMenuGroup("Tools");
    }
    EXPECT_FALSE(fs::exists(record));
    EXPECT_NE(readText(manifestPath(destination)).find("\ndir\t" + destination + "\n"), std::string::npos);
    const UninstallReport report = undo();
    EXPECT_TRUE(report.complete()) << uninstallReportText(report);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(fs::exists(elsewhere));

    // A record of version 1, as earlier installers kept it, still vouches for its manifest.
    fs::create_directory(destination);
    {
        InstallManifest manifest(manifestPath(destination));
        manifest.madeMenuGroup("Tools");
    }
    const TrustedManifest trusted = readTrustedManifest(destination);
    ASSERT_EQ(trusted.refusal, "");
    root.write("data/heliox/installs/" + trusted.token, std::string{kTokenFileHeaderV1} + "\n" + destination + "\n");
    fs::permissions(installs + "/" + trusted.token, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    EXPECT_EQ(readTrustedManifest(destination).refusal, "");
}

TEST(InstallManifest, ReaderRefusesWhatTheWriterDoesNotWrite) {
    // Version 1, as earlier installers wrote it, is still read.
    const std::string header = std::string{kManifestHeaderV1} + "\n";
    const std::string digest(64, 'a');
    const std::string v2 = std::string{kManifestHeader} + "\nid\t" + std::string(32, 'c') + "\t64769\t1234\t1700000000\n";
    const struct {
        const char* name;
        std::string text;
        bool accepted;
        std::size_t records;
    } rows[] = {
        {"empty", "", false, 0},
        {"another file", "[Desktop Entry]\n", false, 0},
        {"header alone", header, true, 0},
        {"unfinished last line is ignored", header + "dir\t/a\ndir\t/b", true, 1},
        {"unknown kind", header + "rm\t-rf\n", false, 0},
        {"too few fields", header + "item\tTools\n", false, 0},
        {"too many fields", header + "dir\t/a\t/b\n", false, 0},
        {"size not a number", header + "file\t12x\t" + digest + "\t/a\n", false, 0},
        {"short checksum", header + "file\t12\tabc\t/a\n", false, 0},
        {"bad escape", header + "dir\t/a%G1\n", false, 0},
        {"good file record", header + "file\t12\t" + digest + "\t/a b\n", true, 1},
        {"v1 has no temporary files", header + "part\t/a\n", false, 0},
        {"v2 without its id", std::string{kManifestHeader} + "\ndir\t/a\n", false, 0},
        {"v2 header alone", std::string{kManifestHeader} + "\n", false, 0},
        {"v2 id alone", v2, true, 1},
        {"v2 second id", v2 + v2.substr(v2.find('\n') + 1), false, 0},
        {"v2 short token", std::string{kManifestHeader} + "\nid\tabc\t1\t2\t3\n", false, 0},
        {"v2 file with XXH3", v2 + "file\t12\t" + std::string(32, 'b') + "\t/a\n", true, 2},
        {"v2 file with SHA-256", v2 + "file\t12\t" + digest + "\t/a\n", false, 0},
        {"v2 part and regowner", v2 + "part\t/a\nregowner\tk\t" + std::string(32, 'd') + "\n", true, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        const auto records = parseManifest(row.text, error);
        EXPECT_EQ(records.has_value(), row.accepted) << error;
        if (records) EXPECT_EQ(records->size(), row.records);
        else EXPECT_FALSE(error.empty());
    }
}

// A pipe put where the manifest goes has no reader: the installation must
// not wait for one. Run in a child, so that a hang fails the test instead of
// stopping the suite.
TEST(InstallManifest, APipeInItsPlaceIsLeftAloneWithoutWaiting) {
    testsupport::TempDir root;
    const std::string destination = root.file("dest");
    fs::create_directory(destination);
    const std::string path = manifestPath(destination);
    // Opening a FIFO for writing normally blocks until some process opens it for reading, and here
    // none does.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so no destructors run in it; otherwise its copy of the
    // TempDir would remove the folder the parent still uses. Exit code 3 means the manifest
    // claimed its records were written.
    if (child == 0) {
        {
            InstallManifest manifest(path);
            manifest.madeDirectory(destination);
            manifest.madeMenuGroup("Tools");
            ::_exit(manifest.allWritten() ? 3 : 0);
        }
    }
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so this polls up to 500
    // times at 10 ms, about five seconds.
    for (int waited = 0; waited < 500 && done == 0; ++waited) {
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is killed and reaped before FAIL, because FAIL returns from the test at once.
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "writing the manifest waited for a reader of the pipe";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "records claimed written into a pipe";
    // The pipe must not have been replaced by a regular file either.
    EXPECT_TRUE(fs::is_fifo(path));
}

}  // namespace
}  // namespace install
