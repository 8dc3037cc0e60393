// What a listener's connections speak: one handler object per connection, called on the event
// loop thread with every deciphered packet except heartbeats.
#pragma once

#include <cstdint>

namespace kelp::server {

class Session;

class PacketHandler {
public:
    enum class Verdict {
        Accept,   // handled; read the next packet
        Pending,  // answered later; reading pauses until Session::resume()
        Refuse,   // a record this server does not take: close the connection
    };

    virtual ~PacketHandler() = default;
    virtual void onOpen(Session&) {}
    virtual Verdict onPacket(Session& session, uint16_t main, uint16_t sub,
                             const unsigned char* payload, int size) = 0;
    // Once, when the connection is closed for any reason.
    virtual void onClose(Session&) {}
};

}  // namespace kelp::server
