// Feeds a sequence of arbitrary client records to an in-process kelp-server (fresh for every
// input: in-memory database, cheapest password hash, fixed seed and clock) over loopback, on one
// plaza connection and up to three connections to a fishing room, so that a sequence can
// register, log on, enter the room and sit down before the records that need that state. ASan
// watches every reader; after the records every connection must be closed by the server within a
// deadline once we stop sending (a paused or stuck session is a fault), and a fresh plaza
// connection and a fresh room connection must still be answered, and no account's money may be
// below zero.
//
// Input: records [connection][main lo][main hi][sub lo][sub hi][size lo][size hi][payload...],
// the size cut to what is left. Connection % 4: 0 the plaza, 1-3 a room connection. A plaza
// record goes on a new connection once the previous one has finished (as the client's missions
// do), or on the same one while bit 4 of its connection byte is set and the server has not closed
// it (a subscription, then free-gold requests). A record for the room first lets the plaza
// connection finish, so that what the plaza did (an account made) is there when the room looks.
// A room connection closed by the server is opened again by its next record. A record whose
// connection byte has its five high bits set goes with a wrong check code: the server must close
// that connection by itself.
#include "fuzz/support/FuzzServer.h"
#include "fuzz/support/LoopbackClient.h"
#include "net/codec/PacketFormat.h"
#include "server/core/PasswordHash.h"
#include "server/host/KelpServer.h"
#include "server/plaza/PlazaService.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace kelp::server;
using Connection = fuzzsupport::LoopbackClient;

constexpr const char* kName = "server_records";

[[noreturn]] void fail(const char* what) { fuzzsupport::fail(kName, what); }

// The room list must come whole: room entries, then its end mark.
void checkPlazaAnswers(uint16_t port) {
    Connection probe;
    if (!probe.connect(port)) fail("the plaza takes no new connection");
    if (!probe.send(3, 6, nullptr, 0)) fail("the plaza refused the room list request");
    uint16_t main = 0, sub = 0;
    do {
        if (!probe.receive(&main, &sub)) fail("the plaza did not send the room list");
    } while (main == 3 && sub == 7);
    if (main != 3 || sub != 910) fail("the room list ended with something else");
}

// A room logon with a password nobody was given must be refused with the logon failure.
void checkRoomAnswers(uint16_t port) {
    Connection probe;
    if (!probe.connect(port)) fail("the room takes no new connection");
    unsigned char logon[150] = {};
    logon[12] = 1;  // user 1
    if (!probe.send(1, 1, logon, sizeof logon)) fail("the room refused a logon");
    uint16_t main = 0, sub = 0;
    if (!probe.receive(&main, &sub) || main != 1 || sub != 101) fail("the room did not refuse a bad logon");
}

// Whatever the records did (bank moves, attachments, gifts, sign-ins), no account holds less than
// nothing of any money.
void checkMoney(KelpServer& server) {
    int64_t negative = -1;
    server.runOnLoop([&](plaza::PlazaService& plaza) {
        auto query = plaza.accounts().database().prepare(
            "SELECT COUNT(*) FROM accounts WHERE gold < 0 OR bank < 0 OR diamond < 0 OR phone_bill < 0");
        if (query.step() == Statement::Step::Row) negative = query.columnInt(0);
    });
    if (negative != 0) fail("an account's money went below zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ServerOptions options = fuzzsupport::fuzzServerOptions();
    // Room answers are read only at the end: a queue limit not far above what a logon beside two
    // other players sends lets a sequence overflow a player's queue in the middle of a request
    // now and then (answers piling up faster than they are written), so that dropping a slow
    // reader is fuzzed too.
    options.roomLimits.maxQueuedBytes = 3000;
    KelpServer server;
    std::string error;
    if (!server.start(std::move(options), &error)) fail(error.c_str());
    const uint16_t plazaPort = server.plazaPort();
    const uint16_t roomPort = server.roomPort(1, 0);
    if (roomPort == 0) fail("no fishing room 0");

    Connection plaza;
    Connection rooms[3];
    size_t at = 0;
    while (at + 7 <= size) {
        const uint8_t target = data[at] % 4;
        const bool samePlazaConnection = (data[at] & 4) != 0;
        const bool wrongCheckCode = (data[at] & 0xF8) == 0xF8;
        const uint16_t main = static_cast<uint16_t>(data[at + 1] | (data[at + 2] << 8));
        const uint16_t sub = static_cast<uint16_t>(data[at + 3] | (data[at + 4] << 8));
        size_t length = static_cast<size_t>(data[at + 5] | (data[at + 6] << 8));
        at += 7;
        if (length > size - at) length = size - at;
        if (length > static_cast<size_t>(kelp::net::kMaxPayloadSize)) length = kelp::net::kMaxPayloadSize;
        const unsigned char* payload = data + at;
        at += length;

        Connection* connection = &plaza;
        uint16_t port = plazaPort;
        if (target == 0 && !samePlazaConnection) plaza.finish(kName);
        if (target != 0) {
            plaza.finish(kName);
            connection = &rooms[target - 1];
            port = roomPort;
        }
        if (!connection->stillOpen() && !connection->connect(port)) fail("the server takes no new connection");
        if (!connection->send(main, sub, payload, static_cast<int>(length), wrongCheckCode)) {
            connection->drop();
        } else if (wrongCheckCode) {
            connection->finish(kName, false);
        }
    }
    plaza.finish(kName);
    for (Connection& room : rooms) room.finish(kName);

    checkPlazaAnswers(plazaPort);
    checkRoomAnswers(roomPort);
    checkMoney(server);
    server.stop();
    return 0;
}
