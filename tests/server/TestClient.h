// A small blocking client for the server tests, built on the shared codec: real sockets on
// 127.0.0.1, every wait bounded by a deadline, and request builders for the plaza records.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::server::test {

using Bytes = std::vector<unsigned char>;
using namespace std::chrono_literals;

struct Packet {
    uint16_t main = 0;
    uint16_t sub = 0;
    Bytes payload;
};

class TestClient {
public:
    TestClient() = default;
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // A receive buffer of `receiveBufferBytes` (0: the system's) makes a client that stops
    // reading fill the server's side quickly.
    bool connect(uint16_t port, int receiveBufferBytes = 0);
    // From another loopback address (127.0.0.0/8), so that one test can stand for many players'
    // addresses.
    bool connectFrom(const std::string& sourceAddress, uint16_t port);
    void close();

    // Builds, enciphers and writes one packet.
    bool send(uint16_t main, uint16_t sub, const Bytes& payload = {});
    bool sendRaw(const Bytes& bytes);
    // The next whole packet, deciphered; nothing when the deadline passes or the server closes.
    std::optional<Packet> receive(std::chrono::milliseconds deadline = 3000ms);
    // True when the server closes the connection (end of stream or reset) before the deadline;
    // packets arriving first are skipped.
    bool closedByServer(std::chrono::milliseconds deadline = 3000ms);

    // send + receive, for one-answer requests.
    std::optional<Packet> request(uint16_t main, uint16_t sub, const Bytes& payload = {});

private:
    bool open(uint16_t port, int receiveBufferBytes, const char* sourceAddress);
    // Reads until the packet being received holds `size` bytes or the deadline passes.
    bool readUpTo(size_t size, std::chrono::steady_clock::time_point until);
    int fd_ = -1;
    Bytes partial_;  // the packet being received
    bool eof_ = false;
};

std::string md5Hex(const std::string& text);

// Request records, field by field as the client writes them.
Bytes accountLogon(const std::string& account, const std::string& digest,
                   const std::string& machineId = "test-machine");
Bytes gameIdLogon(uint32_t gameId, const std::string& digest);
Bytes registration(const std::string& account, const std::string& digest,
                   const std::string& bankDigest = "", uint16_t face = 3);
Bytes visitorLogon(const std::string& machineId, uint8_t face = 1);
Bytes machineIdRecord(const std::string& machineId);
Bytes userIdRecord(uint32_t userId);
Bytes userIdAndValue(uint32_t userId, uint32_t value);
Bytes userIdAndByte(uint32_t userId, uint8_t value);
Bytes deviceUser(const std::string& machineId, uint32_t userId);
Bytes gameServerRequest(uint32_t gameType, uint32_t roomId, uint32_t userId);
// The room logon: the user id and the password text of the plaza's logon answer.
Bytes roomLogon(uint32_t userId, const std::string& passwordText);

// The account services' requests.
Bytes bankDeposit(uint32_t userId, int64_t amount);
Bytes bankWithdraw(uint32_t userId, int64_t amount, const std::string& loginDigest);
// 409: without a digest the state query (flag 0), with one its check (flag 1).
Bytes bankPasswordState(uint32_t userId, const std::string& digest = "");
Bytes bankPasswordChange(uint32_t userId, const std::string& current, const std::string& next);
Bytes bankPasswordSet(uint32_t userId, const std::string& digest);
Bytes itemGift(uint32_t userId, uint32_t itemId, uint32_t count, uint32_t targetGameId);

// Fields of the logon success record the tests look at.
struct LogonAnswer {
    uint16_t faceId = 0;
    uint32_t userId = 0;
    uint32_t gameId = 0;
    int64_t gold = 0;
    int64_t bank = 0;
    int64_t diamond = 0;
    uint32_t maxCannonMultiple = 0;
    std::string account;
    std::string password;
    std::string nickName;
};
std::optional<LogonAnswer> parseLogonSuccess(const Bytes& payload);

// A failure record: code and message.
std::pair<int32_t, std::string> parseLogonFailure(const Bytes& payload);

// A UTF-16 text field of `units` units at `offset` of an answer.
std::string textAt(const Bytes& bytes, size_t offset, int units);

// Little-endian reads from an answer.
uint32_t le32(const Bytes& bytes, size_t offset);
int64_t le64(const Bytes& bytes, size_t offset);

}  // namespace kelp::server::test
