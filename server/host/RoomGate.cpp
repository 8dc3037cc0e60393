/*
 * Each connection gets a handler of its own that knows one packet, the room logon, and answers it
 * with a logon failure before it asks for the connection to close.
 */
#include "server/host/RoomGate.h"

#include "server/core/Session.h"
#include "server/plaza/PlazaRecords.h"

namespace kelp::server {
namespace {

constexpr uint16_t kMainLogon = 1;
constexpr uint16_t kSubRoomLogon = 1;
constexpr uint16_t kSubLogonFailure = 101;
constexpr int kRoomLogonSize = 150;

class GateConnection : public PacketHandler {
public:
    Verdict onPacket(Session& s, uint16_t main, uint16_t sub, const unsigned char*, int size) override {
        // The size must match exactly: a logon of 149 or 151 bytes is refused here and gets no
        // answer.
        if (main != kMainLogon || sub != kSubRoomLogon || size != kRoomLogonSize) return Verdict::Refuse;
        auto answer = plaza::logonFailure(1, "房间暂未开放，请稍后再来！");
        s.send(kMainLogon, kSubLogonFailure, answer.data(), static_cast<int>(answer.size()));
        s.log("request 1/1 room logon -> refused, no room server");
        s.closeAfterSend("room closed");
        return Verdict::Accept;
    }
};

}  // namespace

std::unique_ptr<PacketHandler> RoomGate::makeHandler() { return std::make_unique<GateConnection>(); }

}  // namespace kelp::server
