// --metrics: Prometheus' text format over HTTP with the series a team watches, counted from what
// the server really did.
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelp::server::test {
namespace {

// GET /metrics on 127.0.0.1:port: the body, empty when the deadline passes.
std::string scrape(uint16_t port) {
    // A failed connect or send falls through to the close with an empty reply, so the caller sees
    // an empty body and may try again.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // With HTTP/1.0 the server closes after its reply, so the end of the stream marks the end
        // of the body and no length has to be parsed.
        const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // Without MSG_NOSIGNAL, sending to a peer that has already closed would kill the test
        // process with SIGPIPE.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            const auto until = std::chrono::steady_clock::now() + 3s;
            while (std::chrono::steady_clock::now() < until) {
                pollfd p{fd, POLLIN, 0};
                // The short wait brings the loop back to its deadline check every 200 ms even when
                // nothing arrives.
                if (::poll(&p, 1, 200) <= 0) continue;
                char chunk[4096];
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                reply.append(chunk, static_cast<size_t>(n));
            }
        }
    }
    ::close(fd);
    const size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

using MetricsTest = ServerFixture;

TEST_F(MetricsTest, TheSeriesFollowWhatTheServerDid) {
    ServerOptions options = baseOptions();
    // Port 0 lets the system pick a free one, so tests running side by side do not collide;
    // metricsPort() tells which it was.
    options.metrics = MetricsEndpoint{"127.0.0.1", 0};
    startServer(std::move(options));
    ASSERT_NE(server_->metricsPort(), 0);
    RoomPlayer player = enterRoom("counted");

    std::string text;
    // The player gauge may lag behind the logon, so the page is fetched until it shows 1 or 5 s
    // have passed. The checks below all read that last page.
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        text = scrape(server_->metricsPort());
        if (text.find("kelp_room_players{room=\"match-0\"} 1") != std::string::npos) break;
    }
    EXPECT_NE(text.find("kelp_room_players{room=\"match-0\"} 1"), std::string::npos) << text;
    EXPECT_NE(text.find("kelp_room_tables_running{room=\"fishing-1\"} 0"), std::string::npos);
    EXPECT_NE(text.find("kelp_records_total{kind=\"1/3\",listener=\"plaza\"} 1"), std::string::npos)
        << "the registration";
    EXPECT_NE(text.find("kelp_records_total{kind=\"1/1\",listener=\"room\"} 1"), std::string::npos)
        << "the room logon";
    EXPECT_NE(text.find("kelp_database_commit_seconds_count"), std::string::npos);
    // A count above zero never starts with the digit 0, so finding this text would mean that no
    // commit was measured.
    EXPECT_EQ(text.find("kelp_database_commit_seconds_count 0"), std::string::npos) << "the registration committed";
    EXPECT_NE(text.find("kelp_shot_echo_seconds_bucket"), std::string::npos);
    EXPECT_NE(text.find("kelp_hash_queue_length 0"), std::string::npos);
}

TEST_F(MetricsTest, APortThatCannotBeHadStopsTheStart) {
    ServerOptions first = baseOptions();
    first.metrics = MetricsEndpoint{"127.0.0.1", 0};
    startServer(std::move(first));
    // The second server asks for the very port the first still holds. Its start must fail, and the
    // error must name the metrics endpoint.
    ServerOptions second = baseOptions();
    second.metrics = MetricsEndpoint{"127.0.0.1", server_->metricsPort()};
    KelpServer other;
    std::string error;
    EXPECT_FALSE(other.start(std::move(second), &error));
    EXPECT_NE(error.find("metrics"), std::string::npos) << error;
}

}  // namespace
}  // namespace kelp::server::test
