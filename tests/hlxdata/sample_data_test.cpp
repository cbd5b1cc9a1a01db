// The bundled sample file is the importer's output for a fixed range of the
// published data; this test makes it again and compares byte for byte.

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/safe_file.h"
#include "plotter/hlxdata/hlxdata_command.h"
#include "tests/platform/temp_folder.h"

namespace hlxdata {
namespace {

TEST(SampleData, CommittedFileIsWhatTheImporterMakes) {
    const std::string shared = HLX_SHARED_DATA_DIR;
    if (!std::filesystem::is_directory(shared)) GTEST_SKIP() << "no published data at " << shared;

    platform::testing::TempFolder folder;
    std::string made = folder.file("sample.dat");
    std::ostringstream out, err;
    int status = runHlxdata({"import", "--sunspots", shared + "/SN_d_tot_V2.0.csv", "--flux",
                             shared + "/fluxtable.txt", "--from", "2004-10-28", "--to",
                             "2017-03-14", "-o", made},
                            out, err);
    ASSERT_EQ(status, 0) << err.str();

    std::string expected, actual;
    ASSERT_TRUE(platform::readWholeFile(HLX_SAMPLE_DATA_FILE, expected));
    ASSERT_TRUE(platform::readWholeFile(made, actual));
    EXPECT_TRUE(actual == expected)
        << "data/sample.dat is out of date; make it again with the command in README.md";
}

}  // namespace
}  // namespace hlxdata
