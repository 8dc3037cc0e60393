#include "server/store/ServerKey.h"

#include "server/store/Database.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelp::server {
namespace {

constexpr size_t kKeyBytes = 32;

std::string randomHex(size_t bytes) {
    static const char digits[] = "0123456789abcdef";
    unsigned char raw[64];
    if (bytes > sizeof raw || RAND_bytes(raw, static_cast<int>(bytes)) != 1) return {};
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        out.push_back(digits[raw[i] >> 4]);
        out.push_back(digits[raw[i] & 15]);
    }
    OPENSSL_cleanse(raw, sizeof raw);
    return out;
}

bool isKey(const std::string& text) {
    if (text.size() != 2 * kKeyBytes) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return {};
}

// The key an older server kept in the database's meta table, if any.
std::string keyInDatabase(Database& db) {
    auto read = db.prepare("SELECT value FROM meta WHERE key = 'secret'");
    if (read.step() != Statement::Step::Row) return {};
    return read.columnText(0);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads the key file, refusing one that anybody but its owner may read or change.
std::string readKeyFile(const std::string& keyFile, std::string* error) {
    int fd = ::open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(error, "cannot open the key file " + keyFile + ": " + std::strerror(errno));
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(error, "the key file " + keyFile + " is not a regular file");
    }
    if ((info.st_mode & 077) != 0) {
        ::close(fd);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return fail(error, "the key file " + keyFile + " may be read by others (mode " + mode + "); it must be 0600");
    }
    char buffer[2 * kKeyBytes + 2] = {};
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    std::string key(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    OPENSSL_cleanse(buffer, sizeof buffer);
    if (!isKey(key)) return fail(error, "the key file " + keyFile + " does not hold a key");
    return key;
}

// Writes a new key file that only its owner may read: a temporary file made with mode 0600 and
// synced, then linked into place, so a crash never leaves a torn key and a key another start
// wrote meanwhile is never replaced. False when the file exists already.
bool writeKeyFile(const std::string& keyFile, const std::string& key, std::string* error) {
    const std::string temporary = keyFile + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot create the key file " + keyFile + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = key + "\n";
    bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                   ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        if (error) *error = "cannot write the key file " + keyFile;
        return false;
    }
    const bool linked = ::link(temporary.c_str(), keyFile.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (!linked) {
        if (error) *error = "cannot create the key file " + keyFile + ": " + std::strerror(linkError);
        return false;
    }
    int folder = ::open(folderOf(keyFile).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

std::string keyFileFor(const std::string& databasePath) {
    if (databasePath.empty() || databasePath == ":memory:") return {};
    return databasePath + ".key";
}

std::string loadServerKey(Database& db, const std::string& keyFile, std::string* error) {
    if (keyFile.empty()) {
        std::string key = randomHex(kKeyBytes);
        return key.empty() ? fail(error, "cannot make a key") : key;
    }
    std::string key;
    if (::access(keyFile.c_str(), F_OK) == 0) {
        key = readKeyFile(keyFile, error);
        if (key.empty()) return {};
    } else {
        // First start with a key file: an older server's key moves out of the database.
        std::string previous = keyInDatabase(db);
        key = isKey(previous) ? previous : randomHex(kKeyBytes);
        if (key.empty()) return fail(error, "cannot make a key");
        std::string why;
        if (!writeKeyFile(keyFile, key, &why)) {
            // Another start made it meanwhile: that one holds.
            if (::access(keyFile.c_str(), F_OK) != 0) return fail(error, why);
            key = readKeyFile(keyFile, error);
            if (key.empty()) return {};
        }
    }
    // The database alone must not derive the visitors' passwords: the old key is overwritten
    // where it was stored, and the journal that still holds it is folded back and emptied.
    if (!keyInDatabase(db).empty()) {
        db.exec("PRAGMA secure_delete = ON");
        auto forget = db.prepare("DELETE FROM meta WHERE key = 'secret'");
        if (!forget.run()) return fail(error, "cannot remove the old key from the database: " + db.lastError());
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    return key;
}

}  // namespace kelp::server
