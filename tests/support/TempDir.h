// A fresh directory under the system's temporary folder for one test, removed with everything in
// it when the object goes. Its name is unique (mkdtemp), so tests and suites running side by side
// never share one.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "kelp-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, with a trailing '/'.
    const std::string& path() const { return path_; }
    // The same without it, for path arithmetic.
    std::filesystem::path root() const { return root_; }
    std::string file(const std::string& relative) const { return path_ + relative; }
    // Writes a file below the directory, making its folders; returns its full path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path root_;
    std::string path_;
};

}  // namespace testsupport
