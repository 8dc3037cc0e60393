/*
 * Converts the pieces shared by plaza records between structs and bytes, and moves text in and out
 * of fixed char fields. Each reader takes the fields in the order its writer puts them, and texts
 * fill a fixed number of UTF-16 units, so a record's size does not depend on its contents. The
 * overloads without a record take this device's values from the DF profile.
 */
#include "plaza/GameRecords.h"

#include <cstdio>
#include <cstring>

#include "app/DF.h"

namespace kelp::plaza {

// The casts cut the profile's numbers to the field widths; a plaza kind above 65535 would lose its
// upper bits.
DeviceHeader thisDeviceHeader() {
    DF* profile = DF::shared();
    DeviceHeader header;
    header.deviceType = static_cast<uint8_t>(profile->GetDeviceType());
    header.plazaKind = static_cast<uint16_t>(profile->GetPlazzKindID());
    header.plazaVersion = static_cast<uint32_t>(profile->GetPlazaVersion());
    header.machineId = profile->GetMachineID();
    header.phone = profile->GetMobilePhone();
    return header;
}

void writeDeviceHeader(PacketAide& out, const DeviceHeader& header) {
    out.writeByte(header.deviceType);
    out.write2Byte(header.plazaKind);
    out.write4Byte(header.plazaVersion);
    out.writeString(header.machineId, kMachineIdUnits);
    out.writeString(header.phone, kPhoneUnits);
}

void writeDeviceHeader(PacketAide& out) {
    writeDeviceHeader(out, thisDeviceHeader());
}

bool readDeviceHeader(PacketAide& in, DeviceHeader& out) {
    // Checking all 97 bytes first leaves `out` untouched when the input is too short.
    if (!in.require(kDeviceHeaderSize)) return false;
    out.deviceType = static_cast<uint8_t>(in.readByte());
    out.plazaKind = static_cast<uint16_t>(in.read2Byte());
    out.plazaVersion = in.read4Byte();
    out.machineId = in.readString(kMachineIdUnits);
    out.phone = in.readString(kPhoneUnits);
    return in.ok();
}

void writeDeviceUser(PacketAide& out, const DeviceUser& record) {
    out.writeString(record.machineId, kMachineIdUnits);
    out.writeString(record.phone, kPhoneUnits);
    out.write4Byte(record.userId);
}

void writeDeviceUser(PacketAide& out, uint32_t userId) {
    DF* profile = DF::shared();
    writeDeviceUser(out, DeviceUser{profile->GetMachineID(), profile->GetMobilePhone(), userId});
}

bool readDeviceUser(const void* data, int size, DeviceUser& out) {
    // This record stands alone, so a longer input is refused as well as a shorter one, unlike the
    // header, which other fields may follow.
    if (size != kDeviceUserSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.machineId = in.readString(kMachineIdUnits);
    out.phone = in.readString(kPhoneUnits);
    out.userId = in.read4Byte();
    return in.ok();
}

// Does not report a short input; a caller that needs to know asks in.ok() afterwards.
std::string readIPv4(PacketAide& in) {
    unsigned parts[4];
    for (unsigned& part : parts) part = in.readByte();
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

void storeText(char* field, std::size_t size, const std::string& text) {
    if (size == 0) return;
    // One byte is kept for the terminator. For a field of 4 and the text "abé" (4 bytes) the
    // length starts at 3, which points at the second byte of "é"; it drops to 2, and "ab" is
    // stored.
    std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    // Never end inside a character: back off over continuation bytes of a cut sequence.
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    // Clearing the whole field supplies the terminator and removes the rest of a longer earlier
    // text.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), length);
}

std::string fieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace kelp::plaza
