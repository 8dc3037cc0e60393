// FileUtils: the process's file access. Resolves relative resource names through an ordered list
// of search paths, reads whole files as text or bytes, writes files (atomically), knows the
// writable data directory, and reads and writes property lists into engine::Value.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    // The process-wide instance, created on first use.
    static FileUtils* getInstance();
    // Drops the instance (tests); the next getInstance() starts fresh.
    static void destroyInstance();

    // Search paths are tried in order; an empty list means names are taken relative to the
    // working directory. A path without a trailing '/' gets one.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The full path of a resource: an absolute name that exists is itself; a relative one is the
    // first search path under which it exists. Empty when the file is nowhere.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    static bool isAbsolutePath(const std::string& path);

    // Whole-file reads by resource name (resolved as above). A missing file gives false / empty.
    bool readBytes(const std::string& filename, std::vector<uint8_t>& out) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Reads a file by its path as given, without the search paths (safe on any thread).
    static bool readFileAtPath(const std::string& path, std::vector<uint8_t>& out);

    // Writes by path (relative paths are taken from the working directory). The content goes to a
    // temporary file that is renamed over the target, so a reader never sees half a file.
    // Missing parent directories are made.
    bool writeStringToFile(const std::string& content, const std::string& path) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;

    // The writable data directory (settings, logs, databases), with a trailing '/'. The host sets
    // it; by default it is $XDG_DATA_HOME/kelp/ or ~/.local/share/kelp/. It is not created here.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& directory);

    // Property lists. A missing or malformed file gives an empty value and one log line; the map
    // and vector readers also give an empty result when the root is of the other kind.
    Value getValueFromFile(const std::string& filename) const;
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    bool writeValueToFile(const Value& value, const std::string& path) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& path) const;
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& path) const;

private:
    FileUtils();

    mutable std::mutex mutex_;  // the resource loader's worker thread reads files too
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
