/*
 * Converts between the plaza's byte records and plain structs, field by field in wire order.
 * Writers append to the caller's PacketAide and report nothing, so the caller checks whether the
 * record fitted. Readers of requests demand the exact size, while readers of answers demand a
 * minimum and ignore extra bytes at the end. Where a record has both a writer and a reader, the
 * two must change together, along with its size constant. A reader that returns false may have
 * filled part of its output, so results count only after true.
 */
#include "plaza/PlazaRecords.h"

namespace kelp::plaza {

// ---- Logon requests ----

void writeGameIdLogon(PacketAide& out, const GameIdLogon& r) {
    writeDeviceHeader(out, r.device);
    out.write4Byte(r.gameId);
    out.writeString(r.passwordHash, kPasswordUnits);
    out.writeByte(r.flags);
}

void writeAccountLogon(PacketAide& out, const AccountLogon& r) {
    writeDeviceHeader(out, r.device);
    // The password hash goes before the account name; readAccountLogon relies on the same order.
    out.writeString(r.passwordHash, kPasswordUnits);
    out.writeString(r.account, kAccountUnits);
    out.write4Byte(r.constant);
    out.writeByte(r.flags);
    out.write2Byte(r.trailer);
}

void writeRegistration(PacketAide& out, const Registration& r) {
    writeDeviceHeader(out, r.device);
    out.writeString(r.passwordHash, kPasswordUnits);
    // Two hashes of equal width stand side by side, logon password first and bank password second.
    // Swapping them would keep the record's size, so no size check would notice.
    out.writeString(r.bankPasswordHash, kPasswordUnits);
    out.write2Byte(r.faceId);
    out.writeByte(r.gender);
    out.writeString(r.account, kAccountUnits);
    out.writeString(r.nickName, kNickNameUnits);
    out.writeString(r.text1, 32);
    out.writeString(r.text2, 19);
    out.writeString(r.text3, 16);
    out.writeByte(r.flags);
    out.write4Byte(r.constant);
}

void writeVisitorLogon(PacketAide& out, const VisitorLogon& r) {
    // Unlike the other three logon records, this one has no device header; the machine id and
    // phone are written directly.
    out.writeString(r.machineId, kMachineIdUnits);
    out.writeString(r.phone, kPhoneUnits);
    out.writeByte(r.faceId);
    out.writeByte(r.flags);
    out.write4Byte(r.constant);
}

bool readGameIdLogon(const void* data, int size, GameIdLogon& out) {
    // An exact match, so a record of another kind or a longer layout is refused before any field
    // is touched.
    if (size != kGameIdLogonSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    readDeviceHeader(in, out.device);
    out.gameId = in.read4Byte();
    out.passwordHash = in.readString(kPasswordUnits);
    out.flags = static_cast<uint8_t>(in.readByte());
    return in.ok();
}

bool readAccountLogon(const void* data, int size, AccountLogon& out) {
    if (size != kAccountLogonSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    readDeviceHeader(in, out.device);
    out.passwordHash = in.readString(kPasswordUnits);
    out.account = in.readString(kAccountUnits);
    out.constant = in.read4Byte();
    out.flags = static_cast<uint8_t>(in.readByte());
    out.trailer = static_cast<uint16_t>(in.read2Byte());
    return in.ok();
}

bool readRegistration(const void* data, int size, Registration& out) {
    if (size != kRegisterSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    readDeviceHeader(in, out.device);
    out.passwordHash = in.readString(kPasswordUnits);
    out.bankPasswordHash = in.readString(kPasswordUnits);
    out.faceId = static_cast<uint16_t>(in.read2Byte());
    out.gender = static_cast<uint8_t>(in.readByte());
    out.account = in.readString(kAccountUnits);
    out.nickName = in.readString(kNickNameUnits);
    out.text1 = in.readString(32);
    out.text2 = in.readString(19);
    out.text3 = in.readString(16);
    out.flags = static_cast<uint8_t>(in.readByte());
    out.constant = in.read4Byte();
    return in.ok();
}

bool readVisitorLogon(const void* data, int size, VisitorLogon& out) {
    if (size != kVisitorLogonSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.machineId = in.readString(kMachineIdUnits);
    out.phone = in.readString(kPhoneUnits);
    out.faceId = static_cast<uint8_t>(in.readByte());
    out.flags = static_cast<uint8_t>(in.readByte());
    out.constant = in.read4Byte();
    return in.ok();
}

// ---- Answers of the logon and server-list commands ----

bool readFailureRecord(const void* data, int size, int32_t& code, std::string& text) {
    // Must come before the subtraction below, which would go negative for a shorter record.
    if (size < 4) return false;
    PacketAide in = PacketAide::reader(data, size);
    code = static_cast<int32_t>(in.read4Byte());
    // The text has no length field and fills the rest of the record: 24 bytes give a 4-byte code
    // and 10 units of text, and 4 bytes give an empty text.
    text = in.readString((size - 4) / 2);
    return in.ok();
}

bool readBalancerAnswer(const void* data, int size, BalancerAnswer& out) {
    PacketAide in = PacketAide::reader(data, size);
    // Here and in the other answers the size is a minimum, so a server may append fields without
    // breaking this reader.
    if (!in.require(kBalancerAnswerSize)) return false;
    out.address = readIPv4(in);
    out.port = in.read4Byte();
    return in.ok();
}

void writeGameServerRequest(PacketAide& out, const GameServerRequest& r) {
    out.write4Byte(r.gameType);
    out.write4Byte(r.roomId);
    out.write4Byte(r.userId);
}

bool readGameServerRequest(const void* data, int size, GameServerRequest& out) {
    if (size != kGameServerRequestSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.gameType = in.read4Byte();
    out.roomId = in.read4Byte();
    out.userId = in.read4Byte();
    return in.ok();
}

bool readGameServerAnswer(const void* data, int size, GameServerAnswer& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kGameServerAnswerSize)) return false;
    // Starts like the balancer's answer, address then port, and adds the server id.
    out.address = readIPv4(in);
    out.port = in.read4Byte();
    out.serverId = in.read4Byte();
    return in.ok();
}

bool readRoomEntry(const void* data, int size, RoomInfo& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kRoomInfoSize)) return false;
    // Filled locally and copied at the end, so a failed read leaves the caller's room unchanged.
    RoomInfo info;
    // The list is the wire order of nine 4-byte values, 36 bytes in all. Reordering it would put
    // values into the wrong fields without any error.
    for (int32_t* field : {&info.roomID, &info.enterScore, &info.roomType, &info.matchKind, &info.amount,
                           &info.onlineCount, &info.minCannonMultiple, &info.matchTime1, &info.matchTime2})
        *field = static_cast<int32_t>(in.read4Byte());
    if (!in.ok()) return false;
    out = info;
    return true;
}

void writeMachineIdRequest(PacketAide& out, const std::string& machineId) {
    out.writeString(machineId, kMachineIdUnits);
}

bool readMachineIdRequest(const void* data, int size, std::string& machineId) {
    if (size != 2 * kMachineIdUnits) return false;
    PacketAide in = PacketAide::reader(data, size);
    machineId = in.readString(kMachineIdUnits);
    return in.ok();
}

bool readVisitorPassword(const void* data, int size, std::string& password) {
    PacketAide in = PacketAide::reader(data, size);
    // No size is demanded beforehand; the ok() test after the read decides, and the caller's
    // password changes only on success.
    std::string text = in.readString(kPasswordUnits);
    if (!in.ok()) return false;
    password = text;
    return true;
}

bool readEvaluateState(const void* data, int size, uint8_t& state) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(1)) return false;
    state = static_cast<uint8_t>(in.readByte());
    return true;
}

bool readEvaluateReward(const void* data, int size, EvaluateReward& out) {
    PacketAide in = PacketAide::reader(data, size);
    // Two flag bytes and a 4-byte amount. The amount is signed, so a negative one is passed on as
    // it came.
    if (!in.require(6)) return false;
    out.reviewFlag = static_cast<uint8_t>(in.readByte());
    out.freeGoldFlag = static_cast<uint8_t>(in.readByte());
    out.gold = static_cast<int32_t>(in.read4Byte());
    return in.ok();
}

// ---- Service requests and answers (main 300) ----

namespace {

// Bytes of value after the user id of each request that names the user; -1: not such a request.
int serviceValueBytes(int sub) {
    // A new request that names the user needs an entry here, or readServiceRequest refuses it.
    switch (sub) {
        case kSubReward:
        case kSubExchange:
        case kSubShareAward: return 4;
        case kSubShareDone: return 1;
        case kSubReceiveState:
        case kSubGenerateCode:
        case kSubReceiveAward:
        case kSubShareTimes:
        case kSubShareInfo:
        case kSubUserRefresh: return 0;
        default: return -1;
    }
}

}  // namespace

void writeServiceRequest(PacketAide& out, const ServiceRequest& r) {
    out.write4Byte(r.userId);
    // One byte keeps the low 8 bits, so 0x1FF goes out as 0xFF. A valueBytes other than 1 or 4
    // sends the user id alone.
    if (r.valueBytes == 1) out.writeByte(r.value & 0xFF);
    else if (r.valueBytes == 4) out.write4Byte(r.value);
}

bool readServiceRequest(int sub, const void* data, int size, ServiceRequest& out) {
    const int valueBytes = serviceValueBytes(sub);
    // The length follows from the sub command: 8 bytes for kSubReward, 5 for kSubShareDone, 4 for
    // kSubShareInfo. The negative test is needed because -1 would otherwise make a 3-byte packet
    // of an unknown command look right.
    if (valueBytes < 0 || size != 4 + valueBytes) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.userId = in.read4Byte();
    out.valueBytes = valueBytes;
    out.value = valueBytes == 1 ? in.readByte() : valueBytes == 4 ? in.read4Byte() : 0;
    return in.ok();
}

bool readRewardAnswer(const void* data, int size, RewardAnswer& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(12)) return false;
    out.a = static_cast<int32_t>(in.read4Byte());
    out.b = static_cast<int32_t>(in.read4Byte());
    out.c = static_cast<int32_t>(in.read4Byte());
    return in.ok();
}

bool readServiceValue(const void* data, int size, int32_t& value) {
    PacketAide in = PacketAide::reader(data, size);
    // On a short record the caller's value stays as it was.
    if (!in.require(4)) return false;
    value = static_cast<int32_t>(in.read4Byte());
    return true;
}

bool readExchangeAnswer(const void* data, int size, ExchangeAnswer& out) {
    PacketAide in = PacketAide::reader(data, size);
    // 17 bytes: result (1), value (8), then x and y (4 each).
    if (!in.require(17)) return false;
    out.result = static_cast<uint8_t>(in.readByte());
    out.value = in.read8Byte();
    out.x = static_cast<int32_t>(in.read4Byte());
    out.y = static_cast<int32_t>(in.read4Byte());
    return in.ok();
}

bool readResultAndGold(const void* data, int size, ResultAndGold& out) {
    PacketAide in = PacketAide::reader(data, size);
    // The gold is required whatever the result says, unlike in readShareDoneAnswer.
    if (!in.require(9)) return false;
    out.result = static_cast<uint8_t>(in.readByte());
    out.hasGold = true;
    out.gold = in.read8Byte();
    return in.ok();
}

bool readShareDoneAnswer(const void* data, int size, ResultAndGold& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(1)) return false;
    out.result = static_cast<uint8_t>(in.readByte());
    out.hasGold = false;
    out.gold = 0;
    // A non-zero result ends the record, and one byte is enough. With result 0 the 8 bytes of gold
    // must follow: 9 bytes succeed, while 5 bytes return false with hasGold still false.
    if (out.result != 0) return true;
    if (!in.require(8)) return false;
    out.hasGold = true;
    out.gold = in.read8Byte();
    return true;
}

bool readShareTimes(const void* data, int size, uint16_t& times) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(2)) return false;
    times = static_cast<uint16_t>(in.read2Byte());
    return true;
}

bool readShareInfo(const void* data, int size, ShareInfo& out) {
    PacketAide in = PacketAide::reader(data, size);
    // The count and four values of 4 bytes each, 20 in all. The count does not limit the loop
    // below, which fills the whole array, so it is for the caller to interpret.
    if (!in.require(4 + 4 * 4)) return false;
    out.count = static_cast<int32_t>(in.read4Byte());
    for (int32_t& value : out.values) value = static_cast<int32_t>(in.read4Byte());
    return in.ok();
}

bool readAnnouncement(const void* data, int size, Announcement& out) {
    PacketAide in = PacketAide::reader(data, size);
    // Three colour bytes, then a text field of fixed width at two bytes per unit; a short text
    // must still arrive padded to the full width.
    if (!in.require(3 + 2 * kBroadcastUnits)) return false;
    out.red = static_cast<uint8_t>(in.readByte());
    out.green = static_cast<uint8_t>(in.readByte());
    out.blue = static_cast<uint8_t>(in.readByte());
    out.text = in.readString(kBroadcastUnits);
    return in.ok();
}

bool readRedPacket(const void* data, int size, uint8_t& flag) {
    PacketAide in = PacketAide::reader(data, size);
    // One byte is enough; on an empty record the caller's flag is left alone.
    if (!in.require(1)) return false;
    flag = static_cast<uint8_t>(in.readByte());
    return true;
}

}  // namespace kelp::plaza
