// Shared by the application-foundation tests: a temporary data and resource directory, and a
// fixture that points the engine's files and settings store at it and starts them fresh.
#pragma once

#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace app_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelp-app-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        path_ += '/';
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path target(path_ + relative);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
        return target.string();
    }

private:
    std::string path_;
};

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

    TempDir dir;
};

// A property-list document around `body`.
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

}  // namespace app_test
