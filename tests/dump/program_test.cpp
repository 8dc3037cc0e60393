// The kelp-dump program: a capture printed as text or JSON lines, clear failures with their exit
// status, and the live proxy relaying a connection unchanged until SIGTERM ends it cleanly.
#include "DumpTestSupport.h"

#include "tests/support/LoopbackPeer.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>

// POSIX leaves this declaration to the program; it lets the child inherit the test's environment.
extern char** environ;

using namespace dumptest;

namespace {

constexpr auto C2S = Direction::ClientToServer;

// kelp-dump running with its standard output and error on pipes.
struct Spawned {
    // The value -1 stands for a child that did not start; finish() then skips the wait and returns
    // -1.
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// The arguments are taken by value because posix_spawn wants pointers to writable characters, and
// these point into the strings of this copy.
Spawned spawnDump(std::vector<std::string> args) {
    Spawned s;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return s;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child gives up the read ends. If it kept them, it would be a reader of its own pipes,
    // and its writes would not fail once the test had closed its side.
    for (int fd : {out[0], err[0]}) posix_spawn_file_actions_addclose(&actions, fd);
    args.insert(args.begin(), KELP_DUMP_PATH);
    std::vector<char*> argv;
    // The pointers are taken only after the program path is inserted, since the insertion moves
    // the strings and would leave earlier pointers stale.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number rather than -1 and leaves the pid unspecified on
    // failure, so the pid is set back to -1 here.
    if (posix_spawn(&s.pid, KELP_DUMP_PATH, &actions, nullptr, argv.data(), environ) != 0) s.pid = -1;
    // Once the child is started the parent also closes its write ends. While it held them, a read
    // to the end of the stream would see no end and would run into its deadline.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    s.out = out[0];
    s.err = err[0];
    return s;
}

// Reads until `marker` has been seen (empty: until the end of the stream) or the deadline passes.
std::string readUntil(int fd, const std::string& marker, int deadlineMs = 5000) {
    std::string text;
    // One deadline covers the whole call, so output that trickles in cannot extend it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // The search runs over all the text so far, so a marker split between two reads is still
    // found. The result may hold bytes beyond the marker, which a later call will not see again.
    while (marker.empty() || text.find(marker) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // A timeout and a poll error both end the loop; the caller gets what was read and has to
        // judge whether it is enough.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

int finish(Spawned& s) {
    ::close(s.out);
    ::close(s.err);
    int status = 0;
    // Only a normal exit yields a status. A child killed by a signal gives -1, so a test that
    // expects 0 also shows that the program ended by itself.
    if (s.pid > 0 && ::waitpid(s.pid, &status, 0) == s.pid && WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun runDump(std::vector<std::string> args) {
    Spawned s = spawnDump(std::move(args));
    ProgramRun run;
    // Both streams are read before finish(), which closes the pipes.
    run.out = readUntil(s.out, "");
    run.err = readUntil(s.err, "");
    run.status = finish(s);
    return run;
}

std::vector<Json> jsonLines(const std::string& out) {
    std::vector<Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        try {
            lines.push_back(Json::parse(line));
        } catch (const std::exception&) {
            // A bad line is recorded as a failure and left out, so the remaining lines are still
            // parsed and a later count comes up short.
            ADD_FAILURE() << "not a JSON line: " << line;
        }
    }
    return lines;
}

}  // namespace

TEST(DumpProgram, PrintsACaptureAsTextOrJsonLinesAndFailsClearly) {
    CaptureBuilder capture;
    Conversation tcp(capture, Endpoint{"127.0.0.1", 40001}, Endpoint{"127.0.0.1", 9300});
    tcp.handshake();
    // Three packets share one segment; the last, 201/3 with a single byte, is there to be reported
    // as unknown.
    tcp.send(C2S, concat({roomLogon(5), fire(7), packet(201, 3, Bytes{0xFF})}));
    tcp.finish();
    testsupport::TempDir dir("kelp-dump-program");
    const std::string path = dir.file("room.pcap");
    ASSERT_TRUE(capture.save(path));

    const ProgramRun json = runDump({"--json", path});
    EXPECT_EQ(json.status, 0) << json.err;
    const auto parsed = jsonLines(json.out);
    ASSERT_EQ(parsed.size(), 5u);  // open, three records, close
    EXPECT_EQ(parsed[1]["name"], "SUB_GR_LOGON_USERID");
    EXPECT_EQ(parsed[2]["fields"]["dwBulletID"], 7);
    EXPECT_EQ(parsed[3]["status"], "unknown");
    EXPECT_EQ(json.out.find("pw-text"), std::string::npos);

    const ProgramRun text = runDump({path});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("#1 room c>s 200/501 CMD_C_FIRE wChairID=0 fAngle=0.0 dwBulletID=7"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("201/3 UNKNOWN size=1 hex=ff"), std::string::npos) << text.out;

    const ProgramRun missing = runDump({dir.file("none.pcap")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.pcap"), std::string::npos);
    const ProgramRun notCapture = runDump({dir.write("text.pcap", "not a capture\n")});
    EXPECT_EQ(notCapture.status, 1);
    // The capture path is a good one here, so status 2 comes from the option alone, while an
    // unreadable file gives 1.
    const ProgramRun wrong = runDump({"--seconds", "3", path});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--seconds is for --proxy"), std::string::npos);
}

TEST(DumpProgram, TheProxyRelaysUnchangedAndEndsCleanlyOnSigterm) {
    testsupport::LoopbackPeer target;
    const std::string targetText = "127.0.0.1:" + std::to_string(target.port());
    // Port 0 lets the system pick a free port, which the banner then tells. Naming the target's
    // port as the room's is what makes the records' kind "room".
    Spawned dump = spawnDump({"--json", "--room-port", std::to_string(target.port()), "--proxy", "127.0.0.1:0",
                              targetText, "--seconds", "30"});
    ASSERT_GT(dump.pid, 0);
    const std::string banner = readUntil(dump.err, "\n");
    const std::string prefix = "proxy listening on 127.0.0.1:";
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    ASSERT_EQ(banner.rfind(prefix, 0), 0u) << banner;
    // stoi stops at the first character that is not a digit, so the target named after the port
    // does no harm.
    const int port = std::stoi(banner.substr(prefix.size()));
    EXPECT_NE(banner.find("-> " + targetText), std::string::npos);

    // A client through the proxy: what each side sends arrives as it was sent.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    testsupport::PeerConnection client(fd);
    const Bytes up = concat({packet(400, 1), fire(77)});
    ASSERT_TRUE(client.sendBytes(up));
    testsupport::PeerConnection server = target.accept();
    ASSERT_TRUE(server.valid());
    EXPECT_EQ(server.read(up.size()), up);
    const Bytes down = packet(400, 1);
    // The server answers only after the client's bytes have arrived, which fixes the order of the
    // records checked by index below.
    ASSERT_TRUE(server.sendBytes(down));
    EXPECT_EQ(client.read(down.size()), down);

    // Each record shows once it has passed; SIGTERM closes what is open and ends the program.
    const std::string shown = readUntil(dump.out, "\"dir\":\"s>c\"");
    ASSERT_NE(shown.find("CMD_C_FIRE"), std::string::npos) << shown;
    ASSERT_EQ(::kill(dump.pid, SIGTERM), 0);
    // Both connections are still open when the signal is sent, so the close that follows is the
    // proxy's own.
    const std::string rest = readUntil(dump.out, "");
    EXPECT_EQ(finish(dump), 0);
    // The first read may have stopped in the middle of a line, so the two parts are joined before
    // they are parsed.
    const auto lines = jsonLines(shown + rest);
    ASSERT_EQ(lines.size(), 5u) << shown + rest;
    EXPECT_EQ(lines[0]["event"], "open");
    EXPECT_EQ(lines[1]["name"], "HEARTBEAT");
    EXPECT_EQ(lines[2]["fields"]["dwBulletID"], 77);
    EXPECT_EQ(lines[2]["kind"], "room");
    EXPECT_EQ(lines[3]["dir"], "s>c");
    EXPECT_EQ(lines[4]["event"], "close");
    EXPECT_EQ(lines[4]["reason"], "proxy stopped");
}
