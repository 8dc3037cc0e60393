/*
 * Turns resource names into paths and moves whole files between disk and memory. The read methods
 * that take a resource name go through fullPathForFilename() and then readWholeFile(); the write
 * methods take a path and end in writeAtomically(). Property-list methods are a layer on top,
 * converting between bytes and Value with plist::parse() and plist::write(). mutex_ guards the
 * search paths and the writable path, and is held just long enough to copy or change them, not
 * during file access.
 */
#include "engine/files/FileUtils.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"

namespace engine {

namespace {

std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// An empty path stays empty rather than becoming "/", so an empty search path means the working
// directory and not the file system root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, and the choice then falls to HOME and last to a
    // directory under the working directory.
    if (xdg != nullptr && *xdg == '/') return withTrailingSlash(xdg) + "kelp/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return withTrailingSlash(home) + ".local/share/kelp/";
    return "./kelp-data/";
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a failure as false instead of throwing. Directories give
    // false too, so a search path holding a directory of the wanted name is passed over.
    return std::filesystem::is_regular_file(path, error);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t chunk[64 * 1024];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.insert(out.end(), chunk, chunk + count);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and
    // after an error the part already read is dropped.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

bool writeAtomically(const std::string& path, const void* data, size_t size) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target(path);
    // The error is not checked here because a directory that could not be made shows up as a
    // failed fopen below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);

    // A name of our own beside the target: same file system, so the rename is atomic.
    static std::atomic<unsigned> sequence{0};
    // The process id separates processes and the counter separates calls within one, so two
    // writers of the same target do not share a temporary file. For save.plist in process 412 the
    // first name is save.plist.tmp-412-0.
    const std::string temporary =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sequence.fetch_add(1));
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        logWarn("FileUtils: cannot write %s", path.c_str());
        return false;
    }
    // Empty content skips fwrite, since the data pointer of an empty vector may be null; the
    // result is still a valid empty file.
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // In these three lines the call stands to the left of `&& ok`, so it runs even after an
    // earlier step failed. Swapping the operands would skip fclose on a failed write and leak the
    // handle.
    ok = std::fflush(file) == 0 && ok;
    // The data is forced to disk before the rename, so that a crash does not leave the target's
    // name on content that was still unwritten.
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        // Reached after a failed write or a failed rename; in both cases the old target is
        // untouched and just the temporary file has to go.
        std::remove(temporary.c_str());
        logWarn("FileUtils: cannot write %s", path.c_str());
    }
    return ok;
}

}  // namespace

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

FileUtils* FileUtils::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new FileUtils());
    return instance.get();
}

// Pointers handed out by earlier getInstance() calls dangle after this.
void FileUtils::destroyInstance() { instanceSlot().reset(); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const auto& path : paths) searchPaths_.push_back(withTrailingSlash(path));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string normalised = withTrailingSlash(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), normalised);
    } else {
        searchPaths_.push_back(normalised);
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
    // Works on a copy so that the disk checks run without the lock. getSearchPaths() takes mutex_
    // itself and the mutex is not recursive, so this method must not be called with it held.
    const std::vector<std::string> paths = getSearchPaths();
    if (paths.empty()) return isRegularFile(filename) ? filename : std::string();
    // With paths "a/" and "b/", the name "x.png" is tried as a/x.png and then b/x.png; the first
    // regular file wins, so an earlier path overrides a later one.
    for (const auto& directory : paths) {
        std::string candidate = directory + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::readBytes(const std::string& filename, std::vector<uint8_t>& out) const {
    out.clear();
    const std::string path = fullPathForFilename(filename);
    return !path.empty() && readWholeFile(path, out);
}

bool FileUtils::readFileAtPath(const std::string& path, std::vector<uint8_t>& out) { return readWholeFile(path, out); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> bytes;
    // The result can be ignored because a failed read leaves `bytes` empty.
    readBytes(filename, bytes);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<uint8_t> bytes;
    // A missing file and an empty one both give an empty string here; callers that must tell them
    // apart need readBytes().
    if (!readBytes(filename, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) const {
    return writeAtomically(path, content.data(), content.size());
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    return writeAtomically(path, data.data(), data.size());
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = directory.empty() ? defaultWritablePath() : withTrailingSlash(directory);
}

Value FileUtils::getValueFromFile(const std::string& filename) const {
    std::vector<uint8_t> bytes;
    if (!readBytes(filename, bytes)) {
        logWarn("FileUtils: property list %s not found", filename.c_str());
        return {};
    }
    Value value;
    std::string error;
    // The view points into `bytes`, which has to outlive the parse.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!plist::parse(text, value, &error)) {
        logWarn("FileUtils: property list %s is malformed (%s)", filename.c_str(), error.c_str());
        return {};
    }
    return value;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    Value value = getValueFromFile(filename);
    if (value.type() != Value::Type::Map) {
        // A null value means getValueFromFile() has already logged the reason, so a second line is
        // written just for a root of the wrong kind.
        if (!value.isNull()) logWarn("FileUtils: property list %s is not a dictionary", filename.c_str());
        return {};
    }
    return std::move(value.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    Value value = getValueFromFile(filename);
    if (value.type() != Value::Type::Vector) {
        if (!value.isNull()) logWarn("FileUtils: property list %s is not an array", filename.c_str());
        return {};
    }
    return std::move(value.asValueVector());
}

bool FileUtils::writeValueToFile(const Value& value, const std::string& path) const {
    return writeStringToFile(plist::write(value), path);
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) const {
    return writeValueToFile(Value(map), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& path) const {
    return writeValueToFile(Value(vector), path);
}

}  // namespace engine
