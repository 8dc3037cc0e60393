/*
 * Fills the global user data from the logon and refresh records. Both readers work on a copy of
 * the current data and assign it back at the end, so fields a record does not carry keep their
 * values. The logon record goes on after its fixed part with a list of tagged items, which
 * readExtensionItems applies to the same copy.
 */
#include "plaza/UserDataRecords.h"

#include "net/codec/PacketAide.h"
#include "plaza/GameRecords.h"

namespace kelp::plaza {
namespace {

// Items follow the fixed part up to the end of the record: data size (2), kind (2), data. An item
// of a kind this client does not know is skipped by its size; one that runs past the end of the
// record ends the list (nothing of it is kept).
void readExtensionItems(PacketAide& in, tagGlobalUserData& user) {
    // Fewer than 4 bytes cannot hold another item header, so a short tail is ignored.
    while (in.remaining() >= 4) {
        const int dataSize = static_cast<int>(in.read2Byte());
        const int kind = static_cast<int>(in.read2Byte());
        if (kind == kExtensionEnd) return;
        if (dataSize > in.remaining()) return;
        // The item gets a reader over its own bytes, and the outer one moves on before the item is
        // decoded. An early continue or an unknown kind therefore lands on the next header; a size
        // of 17 advances 4 + 17 = 21 bytes in all.
        PacketAide item(in.getBuffer() + in.getPosition(), 0, dataSize);
        in.skip(dataSize);
        if (kind == kExtensionFlags) {
            // One flag byte and eight 2-byte values, 17 bytes; a shorter item is passed over and
            // the earlier flags stay.
            if (!item.require(1 + 8 * 2)) continue;
            user.cbExtensionFlag = static_cast<uint8_t>(item.readByte());
            for (uint16_t& value : user.wExtensionValues) value = static_cast<uint16_t>(item.read2Byte());
        } else if (kind == kExtensionText) {
            storeText(user.szExtraText, item.readString(dataSize / 2));
        }
    }
}

}  // namespace

bool readLoginSuccess(const void* data, int size, tagGlobalUserData& user) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kLoginSuccessFixedSize)) return false;
    tagGlobalUserData u = user;
    u.wFaceID = static_cast<uint16_t>(in.read2Byte());
    u.dwUserID = in.read4Byte();
    u.dwGameID = in.read4Byte();
    for (uint32_t& value : u.dwReceived) value = in.read4Byte();
    u.lUserScore = in.read8Byte();
    u.lUserInsure = in.read8Byte();
    u.lUserDiamond = in.read8Byte();
    u.dwMaxCannonMultiple = in.read4Byte();
    u.dwUserLevel = in.read4Byte();
    u.lUserExperience = in.read8Byte();
    for (uint8_t& value : u.cbReceived) value = static_cast<uint8_t>(in.readByte());
    storeText(u.szAccounts, in.readString(kAccountUnits));
    storeText(u.szPassword, in.readString(kPasswordUnits));
    storeText(u.szNickName, in.readString(kNickNameUnits));
    in.skip(2 * 32);
    u.dwLevelProgress = in.read4Byte();
    u.dwVipLevel = in.read4Byte();
    u.dwPhoneBill = in.read4Byte();
    u.dwCannonType = in.read4Byte();
    u.dwAfterCannonType = in.read4Byte();
    u.dwGuideStage = in.read4Byte();
    u.dwAfterGuideStage = in.read4Byte();
    storeText(u.szUserText, in.readString(kUserTextUnits));
    // Consumes the last byte of the fixed part; without it the first item header would be read one
    // byte early.
    in.skip(1);
    if (!in.ok()) return false;
    // Runs after the last check, so a broken item list does not fail the logon; items read before
    // the break are kept.
    readExtensionItems(in, u);
    user = u;
    return true;
}

bool readUserRefresh(const void* data, int size, tagGlobalUserData& user) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kUserRefreshSize)) return false;
    tagGlobalUserData u = user;
    u.lUserScore = in.read8Byte();
    u.lUserDiamond = in.read8Byte();
    u.dwMaxCannonMultiple = in.read4Byte();
    u.dwUserLevel = in.read4Byte();
    u.lUserExperience = in.read8Byte();
    u.dwPhoneBill = in.read4Byte();
    u.dwVipLevel = in.read4Byte();
    u.dwLevelProgress = in.read4Byte();
    // The two cannon types come in the opposite order to the logon record, so the two readers
    // cannot share this sequence.
    u.dwAfterCannonType = in.read4Byte();
    u.dwCannonType = in.read4Byte();
    storeText(u.szUserText, in.readString(kUserTextUnits));
    if (!in.ok()) return false;
    user = u;
    return true;
}

}  // namespace kelp::plaza
