// The client kernel behind a seated local user: seat mapping, the frame records and the users of
// the table.
#include "SessionFixture.h"
#include "net/codec/PacketAide.h"

using namespace roomtest;

namespace {

// The tests here drive a kernel through a session that is already logged on. seatedAt() logs on
// with a table mate present and then delivers a status record for the local user, and that record
// brings the kernel into being. The tests then feed records through the fake engine or call the
// kernel directly, and read the outcome from the recording sinks, the engine's list of sent
// packets and IClientKernel::get(). A kernel pointer taken earlier must not be used once the game
// has closed, so such tests ask get() again.
class Kernel : public SessionTest {
protected:
    // Logged on and seated at table 5, chair `chair`, with a table mate on chair 0.
    IClientKernel* seatedAt(uint16_t chair, uint8_t myStatus = US_SIT) {
        // The mate enters before the local user sits, so the new kernel finds someone at its
        // table.
        logOn({user(2, "mate", 5, 0, US_PLAYING)});
        status(kMe, 5, chair, myStatus);
        return IClientKernel::get();
    }
    // The record is three 2-byte words followed by the text at two bytes a character: "hello"
    // gives 6 + 5 * 2 = 16 bytes. The declared length is a separate argument so that it can
    // disagree with the real one.
    Bytes actionMessage(uint16_t flags, const std::string& ascii, uint16_t declaredUnits) {
        Bytes out(6 + ascii.size() * 2);
        PacketAide w(out.data(), 0, static_cast<int>(out.size()));
        w.write2Byte(flags);
        w.write2Byte(declaredUnits);
        w.write2Byte(0);
        w.writeString(ascii, static_cast<int>(ascii.size()));
        return out;
    }
};

}  // namespace

TEST_F(Kernel, SeatsMapToViewsAroundTheLocalChair) {
    IClientKernel* kernel = seatedAt(3);
    ASSERT_NE(kernel, nullptr);
    // The local chair always lands on view 2 and the others follow in order: with chair 3 local,
    // view = (chair + 3) % 4, so chair 0 gives 3 and chair 3 gives 2.
    const uint16_t expected[4] = {3, 0, 1, 2};
    for (uint16_t chair = 0; chair < 4; ++chair) EXPECT_EQ(kernel->SwitchViewChairID(chair), expected[chair]);
    EXPECT_EQ(kernel->SwitchViewChairID(INVALID_CHAIR), INVALID_CHAIR);

    kernel->GetUserAttribute()->dwUserID = 0;
    EXPECT_EQ(kernel->SwitchViewChairID(1), INVALID_CHAIR) << "before the user attribute is set";
}

TEST_F(Kernel, AReadyRequestIsAnsweredOnlyUpToSeated) {
    struct Case {
        uint8_t status;
        int answers;
    } cases[] = {{US_SIT, 1}, {US_READY, 0}};
    for (const auto& c : cases) {
        seatedAt(1, c.status);
        ASSERT_NE(IClientKernel::get(), nullptr);
        // The count is compared as a difference, so packets from the first round do not disturb
        // the second.
        const int before = engine->count(100, 2);
        ASSERT_TRUE(engine->deliver(100, 2, {}));
        EXPECT_EQ(engine->count(100, 2) - before, c.answers) << "status " << int(c.status);
        // A live session refuses a new connect, so the cut is what lets the next round log on.
        session->IntermitConnect(true);
    }
}

TEST_F(Kernel, GameOptionAndSceneReachTheGame) {
    // This must be set before seating, because the sink's setup runs while the kernel is being
    // created.
    game.setupResult = true;
    seatedAt(1);
    ASSERT_EQ(engine->count(100, 1), 1) << "a sink that returns true lets the kernel send the option";
    const Sent& option = engine->sent.back();
    ASSERT_EQ(option.payload.size(), 9u);
    EXPECT_EQ(option.payload[0], 0);

    // A refused record also closes the connection, which is why the test seats the user again
    // before the valid one.
    EXPECT_FALSE(engine->deliver(100, 100, Bytes{1})) << "a short status record";
    seatedAt(1);
    ASSERT_TRUE(engine->deliver(100, 100, Bytes{100, 1}));
    EXPECT_EQ(IClientKernel::get()->GetGameStatus(), 100);
    EXPECT_TRUE(IClientKernel::get()->IsAllowLookon());
    ASSERT_TRUE(engine->deliver(100, 101, Bytes(20, 0)));
    EXPECT_EQ(game.scenes, 1);
}

TEST_F(Kernel, OnlyAnActionMessageWithTheCloseFlagEndsTheGame) {
    seatedAt(1);
    ASSERT_TRUE(engine->deliver(100, 201, actionMessage(0x001, "hello", 5)));
    EXPECT_NE(IClientKernel::get(), nullptr);
    EXPECT_EQ(game.closes, 0);

    // The declared length runs past the record: read only what is there.
    ASSERT_TRUE(engine->deliver(100, 201, actionMessage(0x200, "bye", 400)));
    // Three characters take 6 bytes, while 400 declared units would need 800. The record still
    // counts, and its 0x200 flag closes the game.
    EXPECT_EQ(IClientKernel::get(), nullptr);
    EXPECT_EQ(game.closes, 1);
    EXPECT_EQ(DF::shared()->intermitCode, 0u);
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_ServiceIng) << "the session stays";
    EXPECT_EQ(engine->count(3, 4), 1) << "the local user stands up, forced";
    EXPECT_EQ(engine->sent.back().payload.back(), 1);
}

TEST_F(Kernel, LeavingTheTableRemovesOneUserOrResetsTheGame) {
    IClientKernel* kernel = seatedAt(1);
    ASSERT_NE(kernel, nullptr);
    game.users.clear();
    // The call goes straight to the kernel and bypasses the session, whose own list keeps user 2.
    // The lookup further down depends on that.
    kernel->OnGFUserStatus(2, {INVALID_TABLE, INVALID_CHAIR, US_FREE});
    EXPECT_EQ(game.users, std::vector<std::string>{"leave 0"});
    EXPECT_EQ(kernel->GetTableUserItem(0), nullptr);
    EXPECT_NE(kernel->GetMeUserItem(), nullptr);

    // The mate is put back so that the reset has another user to drop as well.
    kernel->OnGFUserEnter(session->SearchUserByUserID(2));
    game.users.clear();
    kernel->OnGFUserStatus(kMe, {INVALID_TABLE, INVALID_CHAIR, US_FREE});
    EXPECT_TRUE(game.users.empty()) << "no leave reports for a reset";
    EXPECT_EQ(game.resets, 1);
    EXPECT_EQ(kernel->GetMeUserItem(), nullptr);
    EXPECT_EQ(kernel->GetTableUserItem(0), nullptr);
    EXPECT_TRUE(kernel->IsLookonMode());
}

TEST_F(Kernel, IntermitWithACodeCutsTheSession) {
    seatedAt(1);
    IClientKernel::get()->Intermit(2);
    EXPECT_EQ(IClientKernel::get(), nullptr);
    EXPECT_EQ(DF::shared()->intermitCode, 2u);
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_NetworkDown);
    EXPECT_EQ(sink.closes.back(), text("network_time_out_hall"));
}

TEST_F(Kernel, GameRecordsWithoutASinkAreRefused) {
    IClientKernel* kernel = seatedAt(1);
    kernel->SetClientKernelSink(nullptr);
    // The refusal reaches the engine as a failed delivery, and that takes the whole session down.
    EXPECT_FALSE(engine->deliver(200, 101, Bytes(48, 0)));
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_NetworkDown);
}
