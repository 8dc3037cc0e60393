/*
 * Drives a server through a blocking loopback socket and builds and parses the binary records its
 * packets carry. A builder fills a zeroed buffer of exact size through the codec's writer, `send`
 * frames it, and `receive` hands back a deciphered payload for the parsers and little-endian
 * readers. The socket, the bytes of the unfinished packet and the end-of-stream flag are the state
 * that connecting resets and that reading shares. A record has no field tags: the order of the
 * write calls alone fixes each offset, so reordering two calls changes the record.
 */
#include "TestClient.h"

#include "net/codec/PacketAide.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kelp::server::test {

TestClient::~TestClient() { close(); }

bool TestClient::connect(uint16_t port, int receiveBufferBytes) { return open(port, receiveBufferBytes, nullptr); }

bool TestClient::connectFrom(const std::string& sourceAddress, uint16_t port) {
    return open(port, 0, sourceAddress.c_str());
}

// Any earlier connection is closed first, so one client can be connected again. On every failure
// after the socket exists it is closed, leaving `fd_` at -1.
bool TestClient::open(uint16_t port, int receiveBufferBytes, const char* sourceAddress) {
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    // Set before connecting, because TCP settles its window scaling during the handshake.
    if (receiveBufferBytes > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    if (sourceAddress) {
        // The source port stays 0, so the system picks a free one; only the address is fixed.
        // Binding has to come before `connect`, which would otherwise choose the source address
        // itself.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (::inet_pton(AF_INET, sourceAddress, &source.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            close();
            return false;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close();
        return false;
    }
    // Turns off Nagle's algorithm, so that a small request is not held back waiting for earlier
    // data to be acknowledged.
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Cleared only once the new connection stands; `close` leaves the flag as it was.
    eof_ = false;
    partial_.clear();
    return true;
}

// May be called repeatedly: -1 marks a closed client, so the destructor does nothing after an
// explicit close. Dropping the partial packet keeps a later connection from starting in the middle
// of an old one.
void TestClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    partial_.clear();
}

// Loops because `send` may take only part of the bytes. Empty input succeeds without touching the
// socket.
bool TestClient::sendRaw(const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes writing to a closed connection an error return; without it SIGPIPE
        // would end the test process.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The buffer is the header plus the payload, so an empty payload gives a packet of the header
// alone. If `buildPacket` reports no positive size, nothing is written.
bool TestClient::send(uint16_t main, uint16_t sub, const Bytes& payload) {
    Bytes packet(payload.size() + net::kHeaderSize);
    int size = net::buildPacket(packet.data(), static_cast<int>(packet.size()), main, sub, payload.data(),
                                static_cast<int>(payload.size()));
    return size > 0 && sendRaw(packet);
}

// `size` is the total wanted in `partial_`, not an amount to add: with 8 bytes held and 20 wanted,
// 12 more are read. Bytes already there count, which lets `receive` call this first for the header
// and then for the whole packet.
bool TestClient::readUpTo(size_t size, std::chrono::steady_clock::time_point until) {
    while (partial_.size() < size) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than one millisecond left counts as expired.
        if (left.count() <= 0) return false;
        pollfd waiter{fd_, POLLIN, 0};
        if (::poll(&waiter, 1, static_cast<int>(left.count())) <= 0) return false;
        unsigned char chunk[4096];
        // Never asks for more than is missing, so the start of the next packet stays in the socket
        // and `partial_` holds one packet at most.
        ssize_t n = ::recv(fd_, chunk, std::min(sizeof chunk, size - partial_.size()), 0);
        // A reset counts as the end of the stream just as an orderly close does. EINTR and EAGAIN
        // only go round the loop again, still under the same deadline.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            eof_ = true;
            return false;
        }
        if (n > 0) partial_.insert(partial_.end(), chunk, chunk + n);
    }
    return true;
}

// The bytes of a packet that a deadline cut short stay for the next call, so that a short
// wait never loses the stream's framing.
std::optional<Packet> TestClient::receive(std::chrono::milliseconds deadline) {
    if (fd_ < 0) return std::nullopt;
    auto until = std::chrono::steady_clock::now() + deadline;
    if (!readUpTo(net::kHeaderSize, until)) return std::nullopt;
    // The size is read from the header before anything is deciphered, since it decides how many
    // bytes must arrive first.
    int size = QPCipher::getPackSize(partial_.data(), 0);
    if (!net::isValidPacketSize(size)) {
        partial_.clear();
        return std::nullopt;
    }
    // On a timeout the header and whatever followed it stay in `partial_`. The next call then
    // passes the header step at once, reads the same size and waits only for the rest.
    if (!readUpTo(static_cast<size_t>(size), until)) return std::nullopt;
    // A moved-from vector has no guaranteed content, so the clear below makes sure that the next
    // packet starts from nothing.
    Bytes packet = std::move(partial_);
    partial_.clear();
    // Works in place and must precede the command reads and the payload copy, which take their
    // bytes from the same buffer.
    net::decipherPacket(packet.data(), size);
    Packet result;
    result.main = static_cast<uint16_t>(QPCipher::getMainCommand(packet.data(), 0));
    result.sub = static_cast<uint16_t>(QPCipher::getSubConmmand(packet.data(), 0));
    result.payload.assign(packet.begin() + net::kHeaderSize, packet.end());
    return result;
}

// Each skipped packet uses up part of the one deadline, so a server that keeps sending cannot
// prolong the wait.
bool TestClient::closedByServer(std::chrono::milliseconds deadline) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // An empty result can also mean a timeout or an invalid size; `eof_` tells whether the
        // stream really ended.
        if (!receive(left)) return eof_;
    }
    return false;
}

// Takes the next packet as the answer without comparing its commands, so callers check `sub`
// themselves.
std::optional<Packet> TestClient::request(uint16_t main, uint16_t sub, const Bytes& payload) {
    if (!send(main, sub, payload)) return std::nullopt;
    return receive();
}

// Gives 32 lowercase digits for the 16 digest bytes, which leaves one unit spare in the 33-unit
// digest fields of the records.
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 15]);
    }
    return out;
}

namespace {

// A zeroed record written with the codec's writer; `size` must be exact.
class Writer {
public:
    // The sizes the builders pass are the sums of their fields, with a text field taking two bytes
    // per unit. `machineIdRecord`, for instance, is one text of 33 units, hence 66 bytes.
    explicit Writer(int size) : bytes_(static_cast<size_t>(size), 0), out(bytes_.data(), 0, size) {}
    Bytes done() { return bytes_; }

private:
    // Must stay declared before `out`: members are initialised in declaration order, and `out` is
    // built on this buffer's address.
    Bytes bytes_;

public:
    PacketAide out;
};

// Takes 97 bytes: 1 + 2 + 4 for the numbers, 66 and 24 for the two texts. A change here alters the
// size of every record that starts with it, namely `accountLogon`, `gameIdLogon` and
// `registration`.
void deviceHeader(PacketAide& out, const std::string& machineId) {
    out.writeByte(0x10);
    out.write2Byte(890);
    out.write4Byte(0x06060003);
    out.writeString(machineId, 33);
    out.writeString("kelp-desktop", 12);
}

}  // namespace

Bytes accountLogon(const std::string& account, const std::string& digest, const std::string& machineId) {
    // 97 bytes of device header, 66 + 64 of text and 4 + 1 + 2 of numbers make 234.
    Writer w(234);
    deviceHeader(w.out, machineId);
    w.out.writeString(digest, 33);
    w.out.writeString(account, 32);
    w.out.write4Byte(1000);
    w.out.writeByte(3);
    w.out.write2Byte(0);
    return w.done();
}

Bytes gameIdLogon(uint32_t gameId, const std::string& digest) {
    Writer w(168);
    deviceHeader(w.out, "test-machine");
    w.out.write4Byte(gameId);
    w.out.writeString(digest, 33);
    w.out.writeByte(3);
    return w.done();
}

Bytes registration(const std::string& account, const std::string& digest, const std::string& bankDigest,
                   uint16_t face) {
    // After the 97-byte header come 66 + 66 for the digests, 2 + 1, three texts of 64, then 38,
    // 32, 1 and 4, in total 499. The empty texts still take their full width.
    Writer w(499);
    deviceHeader(w.out, "test-machine");
    w.out.writeString(digest, 33);
    w.out.writeString(bankDigest, 33);
    w.out.write2Byte(face);
    w.out.writeByte(0);
    w.out.writeString(account, 32);
    w.out.writeString(account, 32);
    w.out.writeString("", 32);
    w.out.writeString("", 19);
    w.out.writeString("", 16);
    w.out.writeByte(3);
    w.out.write4Byte(1000);
    return w.done();
}

Bytes visitorLogon(const std::string& machineId, uint8_t face) {
    Writer w(96);
    w.out.writeString(machineId, 33);
    w.out.writeString("kelp-desktop", 12);
    w.out.writeByte(face);
    w.out.writeByte(3);
    w.out.write4Byte(1000);
    return w.done();
}

Bytes machineIdRecord(const std::string& machineId) {
    Writer w(66);
    w.out.writeString(machineId, 33);
    return w.done();
}

Bytes userIdRecord(uint32_t userId) {
    Writer w(4);
    w.out.write4Byte(userId);
    return w.done();
}

Bytes userIdAndValue(uint32_t userId, uint32_t value) {
    Writer w(8);
    w.out.write4Byte(userId);
    w.out.write4Byte(value);
    return w.done();
}

Bytes userIdAndByte(uint32_t userId, uint8_t value) {
    Writer w(5);
    w.out.write4Byte(userId);
    w.out.writeByte(value);
    return w.done();
}

Bytes deviceUser(const std::string& machineId, uint32_t userId) {
    Writer w(94);
    w.out.writeString(machineId, 33);
    w.out.writeString("kelp-desktop", 12);
    w.out.write4Byte(userId);
    return w.done();
}

Bytes roomLogon(uint32_t userId, const std::string& passwordText) {
    // Four numbers of 4 bytes put the user id at offset 12 and the password text at 16; two texts
    // of 66 and the final 2 bytes make 150.
    Writer w(150);
    w.out.write4Byte(0x06060003);
    w.out.write4Byte(0x06060003);
    w.out.write4Byte(0x06060003);
    w.out.write4Byte(userId);
    w.out.writeString(passwordText, 33);
    w.out.writeString("test-machine", 33);
    w.out.write2Byte(890);
    return w.done();
}

Bytes gameServerRequest(uint32_t gameType, uint32_t roomId, uint32_t userId) {
    Writer w(12);
    w.out.write4Byte(gameType);
    w.out.write4Byte(roomId);
    w.out.write4Byte(userId);
    return w.done();
}

// Fields are read strictly in order, and the skips step over parts that `LogonAnswer` does not
// keep. Gold therefore starts at 2 + 4 + 4 + 20 = 30 and the account text at 72.
std::optional<LogonAnswer> parseLogonSuccess(const Bytes& payload) {
    auto in = PacketAide::reader(payload.data(), static_cast<int>(payload.size()));
    LogonAnswer a;
    a.faceId = static_cast<uint16_t>(in.read2Byte());
    a.userId = in.read4Byte();
    a.gameId = in.read4Byte();
    in.skip(20);
    a.gold = in.read8Byte();
    a.bank = in.read8Byte();
    a.diamond = in.read8Byte();
    a.maxCannonMultiple = in.read4Byte();
    in.skip(4 + 8 + 2);
    a.account = in.readString(32);
    a.password = in.readString(33);
    a.nickName = in.readString(32);
    // One check after the last read stands for all of them, so a payload that is too short yields
    // nothing instead of a half-filled answer.
    if (!in.ok()) return std::nullopt;
    return a;
}

// The message has no length of its own; it is whatever follows the 4-byte code, so a payload of 24
// bytes holds 10 units.
std::pair<int32_t, std::string> parseLogonFailure(const Bytes& payload) {
    auto in = PacketAide::reader(payload.data(), static_cast<int>(payload.size()));
    auto code = static_cast<int32_t>(in.read4Byte());
    return {code, in.readString(static_cast<int>((payload.size() - 4) / 2))};
}

// Bytes past the end count as zero: 10 27 at the very end of the data reads as 0x2710, or 10000. A
// zero result therefore does not prove that the field was there, and callers check the size where
// that matters.
uint32_t le32(const Bytes& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && offset + i < bytes.size(); ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

int64_t le64(const Bytes& bytes, size_t offset) {
    uint64_t value = 0;
    // Each byte is widened before the shift, which goes up to 56 bits and would overflow an int.
    for (int i = 0; i < 8 && offset + i < bytes.size(); ++i) value |= uint64_t{bytes[offset + i]} << (8 * i);
    return static_cast<int64_t>(value);
}

Bytes bankDeposit(uint32_t userId, int64_t amount) {
    Writer w(78);
    w.out.write4Byte(userId);
    w.out.write8Byte(amount);
    w.out.writeString("test-machine", 33);
    return w.done();
}

Bytes bankWithdraw(uint32_t userId, int64_t amount, const std::string& loginDigest) {
    Writer w(144);
    w.out.write4Byte(userId);
    w.out.write8Byte(amount);
    w.out.writeString(loginDigest, 33);
    w.out.writeString("test-machine", 33);
    return w.done();
}

Bytes bankPasswordState(uint32_t userId, const std::string& digest) {
    Writer w(74);
    w.out.write4Byte(userId);
    w.out.write4Byte(digest.empty() ? 0 : 1);
    w.out.writeString(digest, 33);
    return w.done();
}

Bytes bankPasswordChange(uint32_t userId, const std::string& current, const std::string& next) {
    Writer w(136);
    w.out.write4Byte(userId);
    w.out.writeString(current, 33);
    w.out.writeString(next, 33);
    return w.done();
}

Bytes bankPasswordSet(uint32_t userId, const std::string& digest) {
    Writer w(70);
    w.out.write4Byte(userId);
    w.out.writeString(digest, 33);
    return w.done();
}

Bytes itemGift(uint32_t userId, uint32_t itemId, uint32_t count, uint32_t targetGameId) {
    Writer w(16);
    w.out.write4Byte(userId);
    w.out.write4Byte(itemId);
    w.out.write4Byte(count);
    w.out.write4Byte(targetGameId);
    return w.done();
}

// `offset` counts bytes while `units` counts two-byte characters.
std::string textAt(const Bytes& bytes, size_t offset, int units) {
    PacketAide in = PacketAide::reader(bytes.data(), static_cast<int>(bytes.size()));
    in.setPosition(static_cast<int>(offset));
    return in.readString(units);
}

}  // namespace kelp::server::test
