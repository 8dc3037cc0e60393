// Which kind of connection a stream is: the logon records differ (a room logon is 150 bytes, the
// plaza's are not; the balancer is asked with an empty 3/4, the room's 3/4 is a stand-up), and so
// do many answers. A port option may fix the kind beforehand; a plaza port still turns out to be
// the balancer when the balancer is asked.
#pragma once

#include "tools/dump/DumpTypes.h"

namespace kelp::dump {

// The kind a single record shows; Unknown when it could travel on either (a heartbeat, a refusal).
ConnectionKind kindShownBy(Direction direction, int main, int sub, int size);

class ConnectionClassifier {
public:
    // `known`: the kind a port option gives, or Unknown.
    explicit ConnectionClassifier(ConnectionKind known = ConnectionKind::Unknown) : kind_(known) {}

    ConnectionKind kind() const { return kind_; }
    // Looks at one record (before it is decoded) and settles the kind when it is the first to tell.
    void observe(Direction direction, int main, int sub, int size);

private:
    ConnectionKind kind_;
    bool settled_ = false;
};

}  // namespace kelp::dump
