/*
 * Exercises the key-value store against real files in a temporary directory: typed values read
 * back from disk, replacement of the file on a write, damaged content and a write that fails. The
 * fixture points the writable path at the directory, and destroying the store's singleton stands
 * for a restart, because the next store() call has to load from disk again. Whatever a test wants
 * the store to find must therefore be on disk between restart() and that next call.
 */
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "tests/support/TempDir.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is set before any instance is dropped, so the first store() of the test is
        // created with this directory.
        FileUtils::getInstance()->setWritablePath(dir.file("data"));
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    UserDefault& store() { return *UserDefault::getInstance(); }
    void restart() { UserDefault::destroyInstance(); }
    std::string file() const { return dir.file("data/UserDefault.xml"); }

    // Destroyed with the fixture object, after TearDown() has already dropped the store that
    // writes into it.
    testsupport::TempDir dir;
};

TEST_F(UserDefaultTest, EveryTypeSurvivesARestart) {
    store().setStringForKey("name", "渔夫 & <co>");
    store().setIntegerForKey("count", -3);
    // Neither 0.1f nor 1/3 is exact in binary or short in decimal. The checks below use plain
    // equality, so the file must carry enough digits to give back the same bits.
    store().setFloatForKey("music", 0.1f);
    store().setDoubleForKey("ratio", 1.0 / 3.0);
    store().setBoolForKey("on", true);
    store().setStringForKey("gone", "x");
    // Set and then deleted before the restart, so the deletion itself has to reach the file.
    store().deleteValueForKey("gone");

    restart();
    EXPECT_EQ(store().getFilePath(), file());
    EXPECT_EQ(store().getStringForKey("name"), "渔夫 & <co>");
    EXPECT_EQ(store().getIntegerForKey("count"), -3);
    EXPECT_EQ(store().getFloatForKey("music"), 0.1f);
    EXPECT_EQ(store().getDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_TRUE(store().getBoolForKey("on"));
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_EQ(store().getStringForKey("gone", "default"), "default");
    EXPECT_EQ(store().getFloatForKey("sound", 1.0f), 1.0f);
    // Reads convert leniently between kinds.
    EXPECT_EQ(store().getStringForKey("count"), "-3");
    EXPECT_EQ(store().getIntegerForKey("on"), 1);
}

TEST_F(UserDefaultTest, AWriteReplacesTheFileInsteadOfRewritingIt) {
    store().setIntegerForKey("version", 1);
    // A reader that opened the old file keeps a whole old document while the new one is written.
    const std::string held = dir.file("held.xml");
    // A hard link gives the first file's inode a second name. Rewriting in place would change what
    // is read through it, while a new file put under the old name leaves it alone.
    ASSERT_EQ(::link(file().c_str(), held.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file().c_str(), &before), 0);

    store().setStringForKey("long", std::string(100000, 'x'));

    struct stat after {};
    ASSERT_EQ(::stat(file().c_str(), &after), 0);
    // The link keeps the first inode in use, so its number cannot be handed out again and a
    // different number proves a new file.
    EXPECT_NE(before.st_ino, after.st_ino);
    engine::Value old;
    ASSERT_TRUE(engine::plist::parse(FileUtils::getInstance()->getStringFromFile(held), old));
    EXPECT_EQ(engine::valueAt(old.asValueMap(), "version").asInt(), 1);
    EXPECT_TRUE(engine::valueAt(old.asValueMap(), "long").isNull());

    size_t entries = 0;
    // The held link lies beside the data folder, not in it, so it is not counted.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.file("data"))) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary left behind
}

TEST_F(UserDefaultTest, ADamagedFileGivesDefaultsAndIsKeptAside) {
    // The explicit length 8 keeps the zero bytes inside the noise, which would otherwise end the
    // string early. The last case is well-formed, but its root is an array.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>music</key><real>0.5"},
        {"binary noise", std::string("\x89PNG\0\0\xff\xfe", 8)},
        {"empty", ""},
        {"not a dictionary", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
    };
    for (const auto& [name, content] : cases) {
        restart();
        dir.write("data/UserDefault.xml", content);

        engine::ScopedLogCapture log;
        EXPECT_EQ(store().getFloatForKey("music", 1.0f), 1.0f) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_FALSE(std::filesystem::exists(file())) << name;
        // The copy has the same name in each pass, so a later case must replace the copy of the
        // one before.
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(file() + ".damaged"), content) << name;

        // The store works normally from there on.
        store().setFloatForKey("music", 0.25f);
        restart();
        EXPECT_EQ(store().getFloatForKey("music", 1.0f), 0.25f) << name;
        std::filesystem::remove(file());
    }
}

TEST_F(UserDefaultTest, AFailedWriteKeepsTheValueAndIsRetriedByFlush) {
    // A folder where the data directory should be makes every write fail.
    FileUtils::getInstance()->setWritablePath(dir.file("blocked"));
    // A regular file takes the directory's name, so nothing can be created below it.
    dir.write("blocked", "a file, not a folder");
    restart();

    engine::ScopedLogCapture log;
    store().setIntegerForKey("coins", 5);
    EXPECT_EQ(store().getIntegerForKey("coins"), 5);
    EXPECT_FALSE(store().flush());
    EXPECT_GE(log.lines().size(), 1u);

    std::filesystem::remove(dir.file("blocked"));
    // With the obstacle gone, flush() has to write the value still held in memory. The restart
    // then proves that it came from disk.
    EXPECT_TRUE(store().flush());
    restart();
    EXPECT_EQ(store().getIntegerForKey("coins"), 5);
}

}  // namespace
