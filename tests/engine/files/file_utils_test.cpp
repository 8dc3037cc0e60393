/*
 * Checks file lookup, reading, writing and the choice of writable folder against real files in a
 * temporary directory. Tests lay out fixture files, point the FileUtils singleton at them through
 * its search paths, and compare what comes back. Search paths and the writable path are state of
 * that singleton, so it is destroyed after each test, and also within a test that needs the
 * defaults worked out again.
 */
#include "engine/files/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using engine::FileUtils;
using testsupport::TempDir;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void TearDown() override { FileUtils::destroyInstance(); }
    // Fetched on every call, not stored, because one test destroys the instance midway and a kept
    // reference would dangle.
    FileUtils& files() { return *FileUtils::getInstance(); }
    TempDir dir;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    dir.write("first/both.txt", "from first");
    dir.write("second/both.txt", "from second");
    dir.write("second/only.txt", "only in second");

    // One folder is given without a trailing slash and one with it; both must join to the file
    // name with a single separator.
    files().setSearchPaths({dir.file("first"), dir.file("second/")});
    EXPECT_EQ(files().fullPathForFilename("both.txt"), dir.file("first/both.txt"));
    EXPECT_EQ(files().getStringFromFile("both.txt"), "from first");
    EXPECT_EQ(files().fullPathForFilename("only.txt"), dir.file("second/only.txt"));

    // The folder is already listed second; adding it at the front makes its copy of both.txt win.
    files().addSearchPath(dir.file("second"), /*front=*/true);
    EXPECT_EQ(files().getStringFromFile("both.txt"), "from second");

    EXPECT_EQ(files().fullPathForFilename("nowhere.txt"), "");
    EXPECT_FALSE(files().isFileExist("nowhere.txt"));
    EXPECT_FALSE(files().isFileExist("first"));  // a folder is not a file
}

TEST_F(FileUtilsTest, AbsoluteNamesBypassTheSearchPaths) {
    const std::string absolute = dir.write("elsewhere/a.txt", "x");
    // This folder is never created, so a hit can only come from the absolute name itself.
    files().setSearchPaths({dir.file("empty")});
    EXPECT_EQ(files().fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files().fullPathForFilename(dir.file("elsewhere/missing.txt")), "");
}

TEST_F(FileUtilsTest, ReadsBytesExactlyAndMissingFilesGiveNothing) {
    // The explicit length keeps all 6 bytes; without it the string would end at the embedded zero,
    // after "a".
    const std::string content("a\0b\r\n\xff", 6);
    files().setSearchPaths({dir.path()});
    dir.write("bin.dat", content);

    const std::vector<uint8_t> bytes = files().getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    EXPECT_EQ(files().getStringFromFile("bin.dat"), content);

    // Filled beforehand, so the check below proves that a failed read empties the buffer.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_FALSE(files().readBytes("missing.dat", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(files().getStringFromFile("missing.dat"), "");
}

TEST_F(FileUtilsTest, WritesReplaceTheFileWholeAndLeaveNoTemporaries) {
    const std::string target = dir.file("made/on/demand.txt");
    ASSERT_TRUE(files().writeStringToFile("first version", target));
    // Shorter than the first content, so any bytes left over from it would show after "v2".
    ASSERT_TRUE(files().writeDataToFile({'v', '2'}, target));

    files().setSearchPaths({dir.path()});
    EXPECT_EQ(files().getStringFromFile("made/on/demand.txt"), "v2");
    // Only demand.txt may remain; a leftover temporary file would make the count 2.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.file("made/on"))) ++entries;
    EXPECT_EQ(entries, 1u);

    engine::ScopedLogCapture log;
    EXPECT_FALSE(files().writeStringToFile("x", dir.file("made")));  // a folder is in the way
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(FileUtilsTest, WritablePathDefaultsToTheXdgDataHome) {
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-data");
    testsupport::ScopedEnv home("HOME", "/home/player");
    // The environment has just changed, so the old instance is dropped and the next call to
    // files() builds one that sees the new values.
    FileUtils::destroyInstance();
    EXPECT_EQ(files().getWritablePath(), "/tmp/xdg-data/kelp/");

    xdg.set(nullptr);
    FileUtils::destroyInstance();
    EXPECT_EQ(files().getWritablePath(), "/home/player/.local/share/kelp/");

    // An explicit path replaces the default and gains a trailing slash.
    files().setWritablePath(dir.file("data"));
    EXPECT_EQ(files().getWritablePath(), dir.file("data/"));
}

}  // namespace
