/*
 * Holds the game's profile and hands out the device identity as fixed-size C strings. The first
 * request for the machine id or the phone copies it from KelpCore and sets a flag, so later
 * changes there show only after resetHostIdentity(). A separate helper turns text into MD5 hex
 * digits.
 */
#include "app/DF.h"

#include "app/KelpCore.h"
#include "engine/base/Log.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Copies `text` into a fixed buffer, always leaving a terminator.
void copyBounded(char* buffer, std::size_t size, const std::string& text) {
    // Zeroing the whole buffer supplies the terminator: a 40-character id in the 36-byte field
    // keeps its first 35 characters. The size must be at least 1, or size - 1 would wrap around.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

DF* DF::shared() {
    static DF instance;
    return &instance;
}

void DF::init(int kindId, int players, int version, const char* name) {
    gameKindID = kindId;
    gamePlayer = players;
    gameVersion = static_cast<uint32_t>(version);
    gameName = name != nullptr ? name : "";
}

const char* DF::GetMachineID() {
    if (!machineIdFetched_) {
        // The flag records the attempt, not the result, so an empty answer is kept as well.
        // KelpCore::initPlatform() has to run before the first call for the host's id to be seen.
        machineIdFetched_ = true;
        copyBounded(szMachineID, sizeof szMachineID, KelpCore::getInstance()->getDeviceID());
        engine::logInfo("===================== szMachineID : %s", szMachineID);
    }
    return szMachineID;
}

const char* DF::GetMobilePhone() {
    if (!phoneFetched_) {
        phoneFetched_ = true;
        copyBounded(szPhone, sizeof szPhone, KelpCore::getInstance()->getDeviceName());
        engine::logInfo("===================== szPhone : %s", szPhone);
    }
    return szPhone;
}

void DF::resetHostIdentity() {
    machineIdFetched_ = false;
    phoneFetched_ = false;
    std::memset(szMachineID, 0, sizeof szMachineID);
    std::memset(szPhone, 0, sizeof szPhone);
}

const char* DF::MD5Encrypt(const char* text) {
    static char hex[2 * 16 + 1];
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const char* input = text != nullptr ? text : "";
    // Cleared first, so a failed digest returns an empty string and not the previous caller's
    // hash.
    hex[0] = '\0';
    if (EVP_Digest(input, std::strlen(input), digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
        return hex;
    // Byte i writes two digits at 2 * i and a terminator that the next byte overwrites. The last
    // one, i = 15, fills positions 30 and 31 and ends the string at 32, the buffer's final slot.
    for (unsigned i = 0; i < length; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}
