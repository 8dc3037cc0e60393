// Pieces that several plaza records share: the device header and the device-and-user record the
// logon and evaluation requests carry (written from this device's profile, read back by the
// protocol dump), the IPv4 address of the balancer and game-server answers, and storing received
// texts into the fixed char fields of the user data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/codec/PacketAide.h"

namespace kelp::plaza {

// Text widths in UTF-16 units.
inline constexpr int kMachineIdUnits = 33;
inline constexpr int kPhoneUnits = 12;
inline constexpr int kPasswordUnits = 33;
inline constexpr int kAccountUnits = 32;
inline constexpr int kNickNameUnits = 32;
inline constexpr int kUserTextUnits = 102;

// Device type, plaza kind and version, machine id and phone: 97 bytes.
inline constexpr int kDeviceHeaderSize = 1 + 2 + 4 + 2 * kMachineIdUnits + 2 * kPhoneUnits;
// Machine id, phone and user id: 94 bytes.
inline constexpr int kDeviceUserSize = 2 * kMachineIdUnits + 2 * kPhoneUnits + 4;
// The constant the logon records carry after their own fields.
inline constexpr unsigned kLogonRecordConstant = 1000;

// Device type, plaza kind, plaza version, machine id, phone.
struct DeviceHeader {
    uint8_t deviceType = 0;
    uint16_t plazaKind = 0;
    uint32_t plazaVersion = 0;
    std::string machineId;
    std::string phone;
    bool operator==(const DeviceHeader&) const = default;
};

// Machine id, phone, user id.
struct DeviceUser {
    std::string machineId;
    std::string phone;
    uint32_t userId = 0;
    bool operator==(const DeviceUser&) const = default;
};

// This device's header, from the profile.
DeviceHeader thisDeviceHeader();
void writeDeviceHeader(PacketAide& out, const DeviceHeader& header);
void writeDeviceHeader(PacketAide& out);
// False when the header does not fit in what is left of `in`.
bool readDeviceHeader(PacketAide& in, DeviceHeader& out);

void writeDeviceUser(PacketAide& out, const DeviceUser& record);
// This device's machine id and phone with the user id.
void writeDeviceUser(PacketAide& out, uint32_t userId);
// The whole record of exactly kDeviceUserSize bytes.
bool readDeviceUser(const void* data, int size, DeviceUser& out);

// Four address bytes, first part first, as "a.b.c.d" with each byte unsigned (0 to 255).
std::string readIPv4(PacketAide& in);

// Copies UTF-8 text into a fixed char field, cut at a character boundary so that a terminator
// always fits (later readers of the profile rely on it).
void storeText(char* field, std::size_t size, const std::string& text);
template <std::size_t N>
void storeText(char (&field)[N], const std::string& text) {
    storeText(field, N, text);
}

// The text of a fixed char field, which may fill it without a terminator.
std::string fieldText(const char* field, std::size_t size);
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    return fieldText(field, N);
}

}  // namespace kelp::plaza
