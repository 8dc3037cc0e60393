/*
 * Turns request payloads into structs and answer values into byte vectors. A parser first compares
 * the payload size with the record's size, then reads the fields in order through a PacketAide and
 * passes reader and result to finished. An answer with several fields is written into a Record
 * created with its full byte count and then taken out. Sizes and field order live in separate
 * places, so a changed field needs its size constant changed as well. The functions keep no state
 * between calls.
 */
#include "server/plaza/PlazaRecords.h"

#include "net/codec/PacketAide.h"
#include "net/codec/TextField.h"
#include "server/plaza/PlazaCommands.h"
#include "server/plaza/RecordParts.h"

namespace kelp::server::plaza {
namespace {

PacketAide readerFor(const unsigned char* data, int size) { return PacketAide::reader(data, size); }

// Consumes the first 97 bytes of the account, game id and registration records, so it has to run
// before their other fields are read. The reads are the layout: swapping two of them shifts or
// mixes up the values.
DeviceHeader readDevice(PacketAide& in) {
    DeviceHeader d;
    d.deviceType = static_cast<uint8_t>(in.readByte());
    d.plazaKind = static_cast<uint16_t>(in.read2Byte());
    d.plazaVersion = in.read4Byte();
    d.machineId = in.readString(kMachineIdUnits);
    d.phone = in.readString(kPhoneUnits);
    return d;
}

}  // namespace

std::optional<AccountLogon> parseAccountLogon(const unsigned char* data, int size) {
    // An exact match is required, so 233 or 235 bytes are refused as well. PlazaService answers an
    // empty result with Verdict::Refuse.
    if (size != kAccountLogonSize) return std::nullopt;
    auto in = readerFor(data, size);
    AccountLogon r;
    r.device = readDevice(in);
    r.passwordDigest = in.readString(kPasswordUnits);
    r.account = in.readString(kAccountUnits);
    // Read only to move past it; the value is not compared.
    in.read4Byte();  // constant 1000
    r.flags = static_cast<uint8_t>(in.readByte());
    in.read2Byte();
    return finished(in, std::move(r));
}

std::optional<GameIdLogon> parseGameIdLogon(const unsigned char* data, int size) {
    if (size != kGameIdLogonSize) return std::nullopt;
    auto in = readerFor(data, size);
    GameIdLogon r;
    r.device = readDevice(in);
    r.gameId = in.read4Byte();
    r.passwordDigest = in.readString(kPasswordUnits);
    r.flags = static_cast<uint8_t>(in.readByte());
    return finished(in, std::move(r));
}

std::optional<Registration> parseRegistration(const unsigned char* data, int size) {
    if (size != kRegisterSize) return std::nullopt;
    auto in = readerFor(data, size);
    Registration r;
    r.device = readDevice(in);
    r.passwordDigest = in.readString(kPasswordUnits);
    // May be empty: onRegister then stores no bank password hash.
    r.bankPasswordDigest = in.readString(kPasswordUnits);
    r.faceId = static_cast<uint16_t>(in.read2Byte());
    r.gender = static_cast<uint8_t>(in.readByte());
    r.account = in.readString(kAccountUnits);
    r.nickName = in.readString(kNickNameUnits);
    // Jumps 134 bytes, from offset 360 to 494, where the flags byte stands; the last four bytes
    // then complete the 499.
    in.skip(64 + 38 + 32);  // the three further registration texts
    r.flags = static_cast<uint8_t>(in.readByte());
    in.read4Byte();  // constant 1000
    return finished(in, std::move(r));
}

std::optional<VisitorLogon> parseVisitorLogon(const unsigned char* data, int size) {
    if (size != kVisitorLogonSize) return std::nullopt;
    auto in = readerFor(data, size);
    VisitorLogon r;
    r.machineId = in.readString(kMachineIdUnits);
    r.phone = in.readString(kPhoneUnits);
    // The face is a single byte here but two bytes in a registration.
    r.faceId = static_cast<uint8_t>(in.readByte());
    r.flags = static_cast<uint8_t>(in.readByte());
    in.read4Byte();  // constant 1000
    return finished(in, std::move(r));
}

std::optional<DeviceUser> parseDeviceUser(const unsigned char* data, int size) {
    if (size != kDeviceUserSize) return std::nullopt;
    auto in = readerFor(data, size);
    DeviceUser r;
    r.machineId = in.readString(kMachineIdUnits);
    r.phone = in.readString(kPhoneUnits);
    r.userId = in.read4Byte();
    return finished(in, std::move(r));
}

std::optional<GameServerRequest> parseGameServerRequest(const unsigned char* data, int size) {
    if (size != kGameServerRequestSize) return std::nullopt;
    auto in = readerFor(data, size);
    GameServerRequest r;
    r.gameType = in.read4Byte();
    r.roomId = in.read4Byte();
    r.userId = in.read4Byte();
    return finished(in, r);
}

// An empty id in a record of the right size is still a result, distinct from nullopt, so
// onVisitorPassword tests for it separately.
std::optional<std::string> parseMachineId(const unsigned char* data, int size) {
    if (size != kMachineIdSize) return std::nullopt;
    auto in = readerFor(data, size);
    std::string id = in.readString(kMachineIdUnits);
    return finished(in, std::move(id));
}

std::optional<uint32_t> parseUserId(const unsigned char* data, int size) {
    if (size != kUserIdSize) return std::nullopt;
    auto in = readerFor(data, size);
    uint32_t id = in.read4Byte();
    return finished(in, id);
}

// What the second value means depends on the sub command, so range checks are left to the code
// that uses it.
std::optional<std::pair<uint32_t, uint32_t>> parseUserIdAndValue(const unsigned char* data, int size) {
    if (size != kUserIdAndValueSize) return std::nullopt;
    auto in = readerFor(data, size);
    uint32_t id = in.read4Byte();
    uint32_t value = in.read4Byte();
    return finished(in, std::make_pair(id, value));
}

std::optional<std::pair<uint32_t, uint8_t>> parseUserIdAndByte(const unsigned char* data, int size) {
    if (size != kShareDoneSize) return std::nullopt;
    auto in = readerFor(data, size);
    uint32_t id = in.read4Byte();
    auto value = static_cast<uint8_t>(in.readByte());
    return finished(in, std::make_pair(id, value));
}

Bytes balancerAnswer(const uint8_t address[4], uint32_t port) {
    Record r(8);
    for (int i = 0; i < 4; ++i) r.out().writeByte(address[i]);
    r.out().write4Byte(port);
    return r.take();
}

Bytes logonSuccess(const Account& a, const std::string& passwordText) {
    // The writes below add up to 567 bytes: 72 before the first text, 258 for four texts, 28 for
    // seven numbers, 204 for the user text and 5 for the closing byte and the empty item.
    Record r(kLogonSuccessSize);
    PacketAide& out = r.out();
    out.write2Byte(a.faceId);
    out.write4Byte(a.userId);
    out.write4Byte(a.gameId);
    // These 20 zero bytes hold their place in the layout; without them gold and all later fields
    // would move forward.
    for (int i = 0; i < 5; ++i) out.write4Byte(0);
    out.write8Byte(a.gold);
    out.write8Byte(a.bank);
    out.write8Byte(a.diamond);
    out.write4Byte(a.maxCannonMultiple);
    out.write4Byte(a.level);
    out.write8Byte(a.experience);
    out.writeByte(a.gender);
    out.writeByte(0);
    out.writeString(a.account, kAccountUnits);
    out.writeString(passwordText, kPasswordUnits);
    out.writeString(a.nickName, kNickNameUnits);
    out.writeString("", 32);
    out.write4Byte(a.levelProgress);
    out.write4Byte(a.vipLevel);
    out.write4Byte(a.phoneBill);
    out.write4Byte(a.cannonType);
    out.write4Byte(0);
    out.write4Byte(a.guideStage);
    out.write4Byte(0);
    out.writeString(a.userText, kUserTextUnits);
    out.writeByte(0);
    // One extension item of kind 0 ends the list.
    out.write2Byte(0);
    out.write2Byte(0);
    return r.take();
}

Bytes logonFailure(int32_t code, const std::string& message) {
    // This text has no fixed width: the record is cut to the message. The wrong-credentials text
    // has 14 units, which gives 4 + 28 = 32 bytes.
    int units = utf16Units(message);
    Record r(4 + 2 * units);
    r.out().write4Byte(static_cast<uint32_t>(code));
    r.out().writeString(message, units);
    return r.take();
}

// Parentheses matter: this is four zero bytes, while braces would make the two bytes 4 and 0.
Bytes logonFinish() { return Bytes(4, 0); }

Bytes visitorPassword(const std::string& password) {
    // An empty password still fills the whole 66-byte record, so the answer has the same size for
    // known and unknown machines.
    Record r(kMachineIdSize);
    r.out().writeString(password, kPasswordUnits);
    return r.take();
}

Bytes userRefresh(const Account& a) {
    Record r(kUserRefreshSize);
    PacketAide& out = r.out();
    out.write8Byte(a.gold);
    out.write8Byte(a.diamond);
    out.write4Byte(a.maxCannonMultiple);
    out.write4Byte(a.level);
    out.write8Byte(a.experience);
    out.write4Byte(a.phoneBill);
    out.write4Byte(a.vipLevel);
    out.write4Byte(a.levelProgress);
    out.write4Byte(0);  // the value stored after the cannon style
    out.write4Byte(a.cannonType);
    out.writeString(a.userText, kUserTextUnits);
    return r.take();
}

Bytes roomEntry(const RoomInfo& room) {
    Record r(kRoomEntrySize);
    // The array order is the wire order, and nine values of 4 bytes give the 36 of kRoomEntrySize.
    const int32_t values[9] = {room.roomId,   room.enterScore,  room.roomType,
                               room.matchKind, room.amount,     room.onlineCount,
                               room.minCannonMultiple, room.matchTime1, room.matchTime2};
    for (int32_t v : values) r.out().write4Byte(static_cast<uint32_t>(v));
    return r.take();
}

Bytes gameServerAnswer(const uint8_t address[4], uint32_t port, uint32_t serverId) {
    Record r(12);
    for (int i = 0; i < 4; ++i) r.out().writeByte(address[i]);
    // The port takes four bytes although ports fit in two; onGameServer passes 0 when it has none.
    r.out().write4Byte(port);
    r.out().write4Byte(serverId);
    return r.take();
}

Bytes broadcastMessage(uint8_t red, uint8_t green, uint8_t blue, const std::string& text) {
    Record r(kBroadcastMessageSize);
    r.out().writeByte(red);
    r.out().writeByte(green);
    r.out().writeByte(blue);
    r.out().writeString(text, kBroadcastUnits);
    return r.take();
}

// Braces make a vector holding the flag; parentheses would make one of that many zero bytes. The
// same holds for evaluateState.
Bytes redPacketSignal(uint8_t flag) { return Bytes{flag}; }

Bytes threeValues(int32_t a, int32_t b, int32_t c) {
    Record r(12);
    r.out().write4Byte(static_cast<uint32_t>(a));
    r.out().write4Byte(static_cast<uint32_t>(b));
    r.out().write4Byte(static_cast<uint32_t>(c));
    return r.take();
}

Bytes oneValue(int32_t value) {
    Record r(4);
    r.out().write4Byte(static_cast<uint32_t>(value));
    return r.take();
}

Bytes exchangeAnswer(uint8_t result, int64_t value, int32_t x, int32_t y) {
    // Fields are packed without padding: 1 + 8 + 4 + 4 = 17.
    Record r(17);
    r.out().writeByte(result);
    r.out().write8Byte(value);
    r.out().write4Byte(static_cast<uint32_t>(x));
    r.out().write4Byte(static_cast<uint32_t>(y));
    return r.take();
}

Bytes resultAndGold(uint8_t result, int64_t gold) {
    Record r(9);
    r.out().writeByte(result);
    r.out().write8Byte(gold);
    return r.take();
}

Bytes shareTimes(uint16_t times) {
    Record r(2);
    r.out().write2Byte(times);
    return r.take();
}

// The four values are written whatever count is, so the caller must supply an array of four and
// the record is always 20 bytes.
Bytes shareInfo(int32_t count, const int32_t values[4]) {
    Record r(20);
    r.out().write4Byte(static_cast<uint32_t>(count));
    for (int i = 0; i < 4; ++i) r.out().write4Byte(static_cast<uint32_t>(values[i]));
    return r.take();
}

Bytes evaluateReward(uint8_t flag, int32_t gold) {
    Record r(6);
    r.out().writeByte(flag);
    r.out().writeByte(flag);
    r.out().write4Byte(static_cast<uint32_t>(gold));
    return r.take();
}

Bytes evaluateState(uint8_t state) { return Bytes{state}; }

}  // namespace kelp::server::plaza
