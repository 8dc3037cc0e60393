#include "plaza/GameRecords.h"

#include <cstdio>
#include <cstring>

#include "app/DF.h"

namespace kelp::plaza {

void writeDeviceHeader(PacketAide& out) {
    DF* profile = DF::shared();
    out.writeByte(static_cast<unsigned>(profile->GetDeviceType()));
    out.write2Byte(static_cast<unsigned>(profile->GetPlazzKindID()));
    out.write4Byte(static_cast<unsigned>(profile->GetPlazaVersion()));
    out.writeString(profile->GetMachineID(), kMachineIdUnits);
    out.writeString(profile->GetMobilePhone(), kPhoneUnits);
}

void writeDeviceUser(PacketAide& out, uint32_t userId) {
    DF* profile = DF::shared();
    out.writeString(profile->GetMachineID(), kMachineIdUnits);
    out.writeString(profile->GetMobilePhone(), kPhoneUnits);
    out.write4Byte(userId);
}

std::string readIPv4(PacketAide& in) {
    unsigned parts[4];
    for (unsigned& part : parts) part = in.readByte();
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

void storeText(char* field, std::size_t size, const std::string& text) {
    if (size == 0) return;
    std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    // Never end inside a character: back off over continuation bytes of a cut sequence.
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), length);
}

std::string fieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace kelp::plaza
