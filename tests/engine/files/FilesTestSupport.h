// Helpers for the files, storage, resources and audio tests: a temporary directory removed at the
// end of the test, and a capture of the diagnostic lines reported meanwhile.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/Diagnostic.h"

namespace kelp_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelp-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        path_ += '/';
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, with a trailing '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + relative; }

    // Writes a file below the directory, making its folders.
    std::string write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path target(file(relative));
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
        return target.string();
    }

private:
    std::string path_;
};

class LogCapture {
public:
    LogCapture() {
        engine::diag::setSink([this](const std::string& text) { lines.push_back(text); });
    }
    ~LogCapture() { engine::diag::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

}  // namespace kelp_test
