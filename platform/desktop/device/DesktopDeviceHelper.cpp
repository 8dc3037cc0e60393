/*
 * Answers questions about the device from local files, the host name and the build's constants.
 * The id is hashed from the machine id when that file has content; otherwise a stored random id is
 * used, or made and stored when there is none. The helpers read and trim those files, check the
 * stored id's form and write bytes as hex. An id or host name that cannot be obtained comes back
 * as an empty string.
 */
#include "platform/desktop/device/DesktopDeviceHelper.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "kelp/BuildSettings.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kelp {
namespace {

constexpr const char* kDeviceIdFile = "device-id";

std::string toHex(const unsigned char* bytes, std::size_t count) {
    std::string hex;
    char two[3];
    for (std::size_t i = 0; i < count; ++i) {
        // Zero padding keeps two digits per byte (10 becomes 0a), so 16 bytes give 32 characters.
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        hex += two;
    }
    return hex;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    // The cast matters because isspace is undefined for negative char values.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string content(256, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A file shorter than 256 bytes puts the stream in a failed state, but gcount still tells how
    // many bytes arrived; longer files are cut at 256.
    content.resize(static_cast<std::size_t>(in.gcount()));
    return trimmed(content);
}

bool isHexId(const std::string& text) {
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

std::string appSpecificDeviceId(const std::string& machineId, const std::string& packageName) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The package name is the key and the machine id the message, so another package name gives
    // another id on the same machine.
    if (HMAC(EVP_sha256(), packageName.data(), static_cast<int>(packageName.size()),
             reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), digest, &length) == nullptr)
        return {};
    // SHA-256 yields 32 bytes; the first 16 become the 32 digits.
    return toHex(digest, std::min<std::size_t>(length, 16));
}

DesktopDeviceHelper::DesktopDeviceHelper(std::string machineIdFile, std::string dataDirectory)
    : machineIdFile_(std::move(machineIdFile)), dataDirectory_(std::move(dataDirectory)) {}

std::optional<std::string> DesktopDeviceHelper::getDeviceID() {
    const std::string machineId = readSmallFile(machineIdFile_);
    if (!machineId.empty())
        return appSpecificDeviceId(machineId, build::kPackageName);

    // No machine id: a random id made once and kept in the data directory.
    std::string directory = dataDirectory_.empty() ? engine::FileUtils::getInstance()->getWritablePath() : dataDirectory_;
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    const std::string path = directory + kDeviceIdFile;
    const std::string stored = readSmallFile(path);
    // A missing, cut or altered file fails this check and a new id takes its place.
    if (isHexId(stored))
        return stored;
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1)
        return std::string();
    const std::string id = toHex(random, sizeof random);
    // When the write fails, the new id still serves this call, but it is not there for the next
    // one to read.
    if (!engine::FileUtils::getInstance()->writeStringToFile(id + "\n", path))
        engine::logWarn("device: could not keep the device id in %s", path.c_str());
    return id;
}

std::optional<std::string> DesktopDeviceHelper::getDeviceName() {
    char name[HOST_NAME_MAX + 1] = {};
    // One byte of the zeroed buffer is held back, so a name that fills the rest still ends in a
    // null.
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return std::string(name);
}

std::optional<std::string> DesktopDeviceHelper::getPackageName() {
    return std::string(build::kPackageName);
}

std::optional<std::string> DesktopDeviceHelper::getVersion() {
    return std::string(build::kVersionName);
}

std::optional<std::string> DesktopDeviceHelper::getVersionCode() {
    return std::to_string(build::kVersionCode);
}

void DesktopDeviceHelper::showMessage(const std::string& title, const std::string& text) {
    if (title.empty())
        engine::logInfo("message: %s", text.c_str());
    else
        engine::logInfo("message: %s: %s", title.c_str(), text.c_str());
}

}  // namespace kelp
