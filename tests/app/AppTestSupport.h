// Shared by the application-foundation tests: a fixture that points the engine's files and
// settings store at a temporary data and resource directory and starts them fresh.
#pragma once

#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace app_test {

// Resources are looked up in <temp>/res/, settings live in <temp>/data/.
class FreshStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "data");
        engine::FileUtils::getInstance()->setSearchPaths({dir.path() + "res"});
        engine::UserDefault::destroyInstance();
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    // Drops the settings store so that the next use reloads it from its file.
    void restartStore() { engine::UserDefault::destroyInstance(); }
    engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

    testsupport::TempDir dir{"kelp-app"};
};

// A property-list document around `body`.
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

}  // namespace app_test
