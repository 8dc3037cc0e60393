/*
 * A client connection that cuts the incoming byte stream into packets and hands each to a
 * callback. connect, sendRaw and close post their work to the strand, where the socket and the
 * buffers are used without a lock. Bytes sent early wait in outgoing_ until the connection opens;
 * from then on readMore and writeNext keep at most one read and one write pending, each handler
 * starting the next. Pending handlers own a share of the link, so it outlives them, and finish()
 * ends an open connection once.
 */
#include "Link.h"

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

namespace kelp::load {

// The methods call shared_from_this(), which needs an object already owned by a shared_ptr, so
// links are made here.
std::shared_ptr<Link> Link::make(asio::io_context& io, bool decipherPayload, OnPacket onPacket, OnClosed onClosed) {
    return std::shared_ptr<Link>(new Link(io, decipherPayload, std::move(onPacket), std::move(onClosed)));
}

Link::Link(asio::io_context& io, bool decipherPayload, OnPacket onPacket, OnClosed onClosed)
    : strand_(asio::make_strand(io)),
      socket_(strand_),
      decipherPayload_(decipherPayload),
      onPacket_(std::move(onPacket)),
      onClosed_(std::move(onClosed)) {}

// Reports the outcome through done, on the strand. A failed bind or connect gives done(false) and
// marks the link finished, without calling onClosed_.
void Link::connect(const asio::ip::address_v4& source, const asio::ip::tcp::endpoint& server,
                   std::function<void(bool)> done) {
    asio::post(strand_, [self = shared_from_this(), source, server, done = std::move(done)]() mutable {
        asio::error_code ec;
        self->socket_.open(asio::ip::tcp::v4(), ec);
        if (!ec) self->socket_.set_option(asio::socket_base::reuse_address(true), ec);
        // Port 0 lets the system pick the port; only the source address is fixed.
        if (!ec) self->socket_.bind(asio::ip::tcp::endpoint(source, 0), ec);
        if (ec) {
            self->finished_ = true;
            done(false);
            return;
        }
        self->socket_.async_connect(server, asio::bind_executor(self->strand_, [self, done](const asio::error_code& failed) {
            if (failed) {
                self->finished_ = true;
                asio::error_code ignored;
                self->socket_.close(ignored);
                done(false);
                return;
            }
            asio::error_code ignored;
            self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
            self->open_ = true;
            self->input_.resize(64 * 1024);
            // Runs before the first read starts, so the caller learns of the connection before any
            // packet arrives. The writeNext below sends what was queued while connecting.
            done(true);
            self->readMore();
            self->writeNext();
        }));
    });
}

// A packet that buildPacket rejects is dropped without notice and is not counted in sent_.
void Link::send(uint16_t main, uint16_t sub, Bytes payload) {
    Bytes packet(payload.size() + net::kHeaderSize);
    if (net::buildPacket(packet.data(), static_cast<int>(packet.size()), main, sub, payload.data(),
                         static_cast<int>(payload.size())) < 0)
        return;
    ++sent_;
    sendRaw(std::move(packet));
}

void Link::sendRaw(Bytes bytes) {
    asio::post(strand_, [self = shared_from_this(), bytes = std::move(bytes)] {
        if (self->finished_) return;
        self->outgoing_.insert(self->outgoing_.end(), bytes.begin(), bytes.end());
        self->writeNext();
    });
}

// Takes effect in a later step on the strand: packets already read by the running handler still
// reach onPacket_ after a callback has called close().
void Link::close() {
    asio::post(strand_, [self = shared_from_this()] { self->finish(); });
}

void Link::readMore() {
    if (finished_) return;
    if (input_.size() - inputUsed_ < 16 * 1024) input_.resize(inputUsed_ + 64 * 1024);
    socket_.async_read_some(
        asio::buffer(input_.data() + inputUsed_, input_.size() - inputUsed_),
        asio::bind_executor(strand_, [self = shared_from_this()](const asio::error_code& ec, size_t n) {
            if (self->finished_) return;
            if (ec) {
                self->finish();
                return;
            }
            self->inputUsed_ += n;
            size_t at = 0;
            while (self->inputUsed_ - at >= static_cast<size_t>(net::kHeaderSize)) {
                unsigned char* packet = self->input_.data() + at;
                const int size = QPCipher::getPackSize(packet, 0);
                // Without a valid size the start of the next packet cannot be found, so the
                // connection ends.
                if (!net::isValidPacketSize(size)) {
                    self->finish();
                    return;
                }
                // Leaves an incomplete packet before anything is deciphered. Deciphering works in
                // place, so doing it now would decipher the same bytes again after the next read.
                if (self->inputUsed_ - at < static_cast<size_t>(size)) break;
                // The header alone deciphers on its own: the cipher maps byte by byte.
                QPCipher::decryptBuffer(packet, 0, self->decipherPayload_ ? size : net::kHeaderSize);
                ++self->received_;
                const int main = QPCipher::getMainCommand(packet, 0);
                // Heartbeats are answered, as the game's socket engine does.
                if (main == net::kHeartbeatMain && QPCipher::getSubConmmand(packet, 0) == net::kHeartbeatSub)
                    self->send(net::kHeartbeatMain, net::kHeartbeatSub);
                // The payload pointer leads into input_ and holds only during the call, as the
                // buffer is shifted and reused afterwards.
                self->onPacket_(*self, static_cast<uint16_t>(QPCipher::getMainCommand(packet, 0)),
                                static_cast<uint16_t>(QPCipher::getSubConmmand(packet, 0)), packet + net::kHeaderSize,
                                size - net::kHeaderSize);
                if (self->finished_) return;
                at += static_cast<size_t>(size);
            }
            // Moves the incomplete rest to the front: with 100 bytes read and one packet of 64
            // handled, 36 bytes move and inputUsed_ becomes 36.
            std::copy(self->input_.begin() + static_cast<std::ptrdiff_t>(at),
                      self->input_.begin() + static_cast<std::ptrdiff_t>(self->inputUsed_), self->input_.begin());
            self->inputUsed_ -= at;
            self->readMore();
        }));
}

// Sends all that has gathered as one write. The swap leaves writing_ untouched while asio reads
// from it, and later sends collect in outgoing_ until the handler calls this again.
void Link::writeNext() {
    if (!open_ || finished_ || writing_in_flight_ || outgoing_.empty()) return;
    writing_.swap(outgoing_);
    writing_in_flight_ = true;
    asio::async_write(socket_, asio::buffer(writing_),
                      asio::bind_executor(strand_, [self = shared_from_this()](const asio::error_code& ec, size_t) {
                          self->writing_in_flight_ = false;
                          self->writing_.clear();
                          if (ec) {
                              self->finish();
                              return;
                          }
                          self->writeNext();
                      }));
}

// Further calls do nothing. finished_ is set before the socket closes, so the handlers of
// cancelled operations find it set and stop, and onClosed_ runs only for a link that had opened.
void Link::finish() {
    if (finished_) return;
    finished_ = true;
    const bool wasOpen = open_;
    open_ = false;
    asio::error_code ignored;
    socket_.close(ignored);
    if (wasOpen && onClosed_) onClosed_(*this);
}

}  // namespace kelp::load
