// Balancer, registration and logon by account, game id and visitor, the visitor password, and
// what the log may show.
#include "ServerFixture.h"
#include "net/codec/PacketAide.h"
#include "server/plaza/PlazaService.h"

#include <future>
#include <set>

namespace kelp::server::test {
namespace {

using LogonTest = ServerFixture;

// The request goes to the plaza's own port, so the right answer is the address this client has
// just used. After that one answer the server closes the connection.
TEST_F(LogonTest, BalancerAnswersThePlazaAddressThenCloses) {
    startServer();
    auto client = connected();
    auto answer = client->request(3, 4);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sub, 104);
    ASSERT_EQ(answer->payload.size(), 8u);
    // The record is 4 address bytes in written order, then the port as a 32-bit number with the
    // low byte first: port 9000 would be 28 23 00 00 in hex.
    EXPECT_EQ(Bytes(answer->payload.begin(), answer->payload.begin() + 4), (Bytes{127, 0, 0, 1}));
    EXPECT_EQ(le32(answer->payload, 4), port());
    EXPECT_TRUE(client->closedByServer());
}

// The same account logs on twice, by name and by game id, and each time on a new connection, since
// the server closes the one it has answered.
TEST_F(LogonTest, RegisteredAccountLogsOnAndGetsItsDigestBack) {
    startServer();
    LogonAnswer registered = registerAccount("bd123456", "secret");
    EXPECT_NE(registered.userId, 0u);
    EXPECT_GT(registered.gameId, 100000u);
    EXPECT_EQ(registered.account, "bd123456");
    EXPECT_EQ(registered.faceId, 3);

    auto client = connected();
    // Registration takes the typed password here, but the logon record carries its MD5 digest in
    // hex, which is what the server compares.
    ASSERT_TRUE(client->send(1, 2, accountLogon("bd123456", md5Hex("secret"))));
    auto success = client->receive();
    ASSERT_TRUE(success);
    ASSERT_EQ(success->sub, 100);
    EXPECT_EQ(success->payload.size(), 567u);
    auto answer = parseLogonSuccess(success->payload);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->userId, registered.userId);
    // The expected values come from the defaults of NewAccountGrant, so a changed grant does not
    // break this test.
    EXPECT_EQ(answer->gold, NewAccountGrant{}.gold);
    EXPECT_EQ(answer->maxCannonMultiple, NewAccountGrant{}.maxCannonMultiple);
    EXPECT_EQ(answer->nickName, "bd123456");
    // Later logons (room, bank) send this text back: the digest, never the typed password.
    EXPECT_EQ(answer->password, md5Hex("secret"));
    // The finish record follows the success record, and only after it does the server close.
    // Reading in another order would take one for the other.
    auto finish = client->receive();
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->sub, 102);
    EXPECT_EQ(finish->payload.size(), 4u);
    EXPECT_TRUE(client->closedByServer());

    // The temporary client lives until the end of the statement, long enough for the request to
    // get its answer.
    auto byGameId = connected()->request(1, 1, gameIdLogon(registered.gameId, md5Hex("secret")));
    ASSERT_TRUE(byGameId);
    EXPECT_EQ(byGameId->sub, 100);
}

// The account logon exactly as the shared protocol vectors put it on the wire (account
// bd123456, password "secret"), made independently of this server and its test client.
TEST_F(LogonTest, AcceptsTheSharedProtocolVectorOfAnAccountLogon) {
    const std::string wire =
        "018cf2000962f262c458d5d5621c1c5d62e06249625c629d629662b4625e621b6243625462646225628c62a762ec625d62e0"
        "6249625c629d629662b4625e621b6243625462646225628c62a762ec626262fc62a7629962d9626a628c62a7620462fc62ce"
        "623962d9629662a7626462a7624962496243629d62a76225628c625d62a7625d62ec625d621b62a762546264625e62b46243"
        "625d628c6249625462b462a762a762b4624362626264628c62e06249625c629d629662b46262626262626262626262626262"
        "626262626262626262626262626262626262626262626262626262626262626262626284d56262d56262";
    // Two hex digits make one byte, so 484 digits give the 242 bytes checked below. A digit lost
    // in editing the text would fail there and not as a puzzling logon refusal.
    Bytes packet;
    for (size_t i = 0; i < wire.size(); i += 2) packet.push_back(static_cast<unsigned char>(std::stoi(wire.substr(i, 2), nullptr, 16)));
    ASSERT_EQ(packet.size(), 242u);
    startServer();
    // The vector only logs on, so its account must be registered first, with the same name and
    // password.
    LogonAnswer registered = registerAccount("bd123456", "secret");
    auto client = connected();
    // The bytes go out as they stand. The test client's own record building has no part in it, so
    // a mistake shared by client and server would show here.
    ASSERT_TRUE(client->sendRaw(packet));
    auto answer = client->receive();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->sub, 100);
    EXPECT_EQ(parseLogonSuccess(answer->payload)->userId, registered.userId);
}

// Each row is one request on a connection of its own, because a refusal ends the connection. The
// account registered first gives the wrong password and the taken name something to run into.
TEST_F(LogonTest, RefusalsComeAsFailureRecordsWithChineseTexts) {
    startServer();
    registerAccount("taken", "right");
    struct Case {
        // The code is compared exactly, the text only as a piece of the message, so the rest of
        // the wording may change. The first field names the row in a failure.
        const char* what;
        uint16_t sub;
        Bytes record;
        int32_t code;
        const char* text;
    };
    // A wrong password, an unknown account and an unknown game id share code 1 and one text, so
    // the answer does not tell which accounts exist. Code 3 covers both bad names, and there only
    // the text tells them apart. The empty password is sent as empty text, since the digest of an
    // empty password would still be 32 characters long.
    const Case cases[] = {
        {"wrong password", 2, accountLogon("taken", md5Hex("wrong")), 1, "帐号或密码错误"},
        {"unknown account", 2, accountLogon("nobody", md5Hex("right")), 1, "帐号或密码错误"},
        {"unknown game id", 1, gameIdLogon(999999, md5Hex("right")), 1, "帐号或密码错误"},
        {"name taken", 3, registration("taken", md5Hex("other")), 2, "此帐号已被注册"},
        {"empty name", 3, registration("", md5Hex("other")), 3, "帐号长度"},
        {"visitors' name prefix", 3, registration("guest_1234", md5Hex("other")), 3, "系统保留"},
        {"empty password", 3, registration("fresh", ""), 4, "密码不能为空"},
        {"visitor without machine", 5, visitorLogon(""), 7, "无法识别您的设备"},
    };
    for (const auto& c : cases) {
        auto client = connected();
        auto answer = client->request(1, c.sub, c.record);
        ASSERT_TRUE(answer) << c.what;
        ASSERT_EQ(answer->sub, 101) << c.what;
        auto [code, message] = parseLogonFailure(answer->payload);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_NE(message.find(c.text), std::string::npos) << c.what << ": " << message;
        EXPECT_TRUE(client->closedByServer()) << c.what;
    }
    // The refused registration left the first account as it was.
    auto again = connected()->request(1, 2, accountLogon("taken", md5Hex("right")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sub, 100);
}

// Visitors never register: the first logon from a machine makes the account and later ones must
// find it again, with the same password text. These requests run one after another; the race is
// tested separately below.
TEST_F(LogonTest, OneVisitorAccountPerMachine) {
    startServer();
    auto first = connected()->request(1, 5, visitorLogon("machine-A"));
    auto second = connected()->request(1, 5, visitorLogon("machine-A"));
    auto other = connected()->request(1, 5, visitorLogon("machine-B"));
    ASSERT_TRUE(first && second && other);
    ASSERT_EQ(first->sub, 100);
    ASSERT_EQ(second->sub, 100);
    ASSERT_EQ(other->sub, 100);
    auto a = *parseLogonSuccess(first->payload);
    auto b = *parseLogonSuccess(second->payload);
    auto c = *parseLogonSuccess(other->payload);
    EXPECT_EQ(a.userId, b.userId);
    EXPECT_EQ(a.password, b.password);
    EXPECT_NE(a.userId, c.userId);
    EXPECT_NE(a.password, c.password);
    EXPECT_EQ(a.password.size(), 32u);

    // The visitor password request returns what the logon gave, and nothing for a stranger.
    auto known = connected()->request(3, 105, machineIdRecord("machine-A"));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->sub, 106);
    ASSERT_EQ(known->payload.size(), 66u);
    // The 66 bytes hold 33 units of two bytes each: 32 characters of password and the terminator.
    auto in = PacketAide::reader(known->payload.data(), 66);
    EXPECT_EQ(in.readString(33), a.password);
    auto unknown = connected()->request(3, 105, machineIdRecord("machine-Z"));
    ASSERT_TRUE(unknown);
    // A machine without an account still gets a record of full size, with every byte zero, and no
    // account is reported for it.
    EXPECT_EQ(unknown->payload, Bytes(66, 0));
}

TEST_F(LogonTest, FirstLogonsOfOneMachineRacingStillMakeOneAccount) {
    startServer();
    std::vector<std::unique_ptr<TestClient>> clients;
    // All four requests are sent before any answer is read, so they can be in work at the same
    // time. Waiting for each answer in turn would only repeat the test above.
    for (int i = 0; i < 4; ++i) {
        clients.push_back(connected());
        ASSERT_TRUE(clients.back()->send(1, 5, visitorLogon("racing-machine")));
    }
    std::set<uint32_t> users;
    for (auto& client : clients) {
        auto answer = client->receive();
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->sub, 100);
        users.insert(parseLogonSuccess(answer->payload)->userId);
    }
    // The set drops duplicates, so size 1 means that all four logons were given the same user id.
    // A lookup and a creation that could interleave would leave two or more.
    EXPECT_EQ(users.size(), 1u);
}

// The room server checks the password text that the logon answer gave the client.
TEST_F(LogonTest, PasswordTextOfTheLogonAnswerVerifiesTheUser) {
    startServer();
    LogonAnswer registered = registerAccount("roomgoer", "pw");
    auto visitor = connected()->request(1, 5, visitorLogon("room-machine"));
    ASSERT_TRUE(visitor);
    LogonAnswer guest = *parseLogonSuccess(visitor->payload);
    // The plaza is reached only through its loop, and the verdict comes by callback, possibly
    // after the posted function has returned. The callback therefore shares ownership of the
    // promise, and the test thread waits on its future. An empty account means refused.
    auto verify = [&](uint32_t userId, const std::string& text) {
        auto result = std::make_shared<std::promise<std::optional<Account>>>();
        server_->runOnLoop([&](plaza::PlazaService& plaza) {
            plaza.verifyUser(userId, text, "127.0.0.1", nullptr,
                             [result](plaza::PlazaService::Verified, std::optional<Account> a) {
                                 result->set_value(std::move(a));
                             });
        });
        auto future = result->get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        return future.get();
    };
    auto account = verify(registered.userId, registered.password);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->account, "roomgoer");
    EXPECT_TRUE(verify(guest.userId, guest.password));
    // The text must belong to that very user: a wrong digest, another user's valid password and a
    // valid password under an unknown id are all refused.
    EXPECT_FALSE(verify(registered.userId, md5Hex("other")));
    EXPECT_FALSE(verify(registered.userId, guest.password));
    EXPECT_FALSE(verify(987654, registered.password));
}

TEST_F(LogonTest, LogNeverShowsPasswordsOrTheirDigests) {
    startServer();
    registerAccount("quiet", "hunter2");
    connected()->request(1, 2, accountLogon("quiet", md5Hex("hunter2")));
    connected()->request(1, 2, accountLogon("quiet", md5Hex("wrong")));
    auto visitor = connected()->request(1, 5, visitorLogon("quiet-machine"));
    ASSERT_TRUE(visitor);
    std::string visitorPassword = parseLogonSuccess(visitor->payload)->password;
    // The log is read after the stop, so lines written while shutting down are searched too.
    server_->stop();
    auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    // A log without the logon line would pass the searches below for nothing, so the test also
    // demands that the request was logged with its account name.
    bool sawRequest = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(md5Hex("hunter2")), std::string::npos) << line;
        EXPECT_EQ(line.find(md5Hex("wrong")), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find(visitorPassword), std::string::npos) << line;
        sawRequest = sawRequest || line.find("request 1/2 account logon 'quiet'") != std::string::npos;
    }
    EXPECT_TRUE(sawRequest);
}

}  // namespace
}  // namespace kelp::server::test
