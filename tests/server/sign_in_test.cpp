// Daily sign-in: one a calendar day of the server's zone, the month grid and its rewards, the run
// of days and the seven-day box.
#include "ServerFixture.h"
#include "server/plaza/PlazaService.h"

namespace kelp::server::test {
namespace {

// Plays a player's sign-ins through requests to the running server while the test moves its clock.
// Request 930 asks for the state, 932 signs for today and 934 opens the seven-day box; each answer
// comes under the next number. Gold is checked in the account store as well as in the answers.
// After a change of day the player logs on again before the next request.
class SignInTest : public ServerFixture {
protected:
    void SetUp() override {
        startServer();
        user_ = registerAccount("signer", "pw");
    }
    // box is the grid box open for signing today, counted from 1, or 0 once today is signed.
    struct Info {
        int32_t run, monthDays, box;
        bool operator==(const Info&) const = default;
    };
    Info info() {
        auto answer = connected()->request(3, 930, userIdRecord(user_.userId));
        // ASSERT cannot be used in a function that returns a value, so a bad answer is recorded
        // here and the next line returns zeros before any field is read.
        EXPECT_TRUE(answer && answer->sub == 931 && answer->payload.size() == 12);
        if (!answer || answer->payload.size() != 12) return {};
        return {static_cast<int32_t>(le32(answer->payload, 0)), static_cast<int32_t>(le32(answer->payload, 4)),
                static_cast<int32_t>(le32(answer->payload, 8))};
    }
    // result starts at -1 so that a failed request is not taken for a success, which is 0.
    struct Ack {
        int32_t result = -1, gold = 0, run = 0, monthDays = 0;
    };
    // Signing and the seven-day box share one answer layout, so the request number is the only
    // difference.
    Ack sign(uint16_t sub = 932) {
        auto answer = connected()->request(3, sub, userIdRecord(user_.userId));
        EXPECT_TRUE(answer && answer->sub == sub + 1 && answer->payload.size() == 272);
        if (!answer || answer->payload.size() != 272) return {};
        const Bytes& p = answer->payload;
        return {static_cast<int32_t>(le32(p, 0)), static_cast<int32_t>(le32(p, 4)), static_cast<int32_t>(le32(p, 264)),
                static_cast<int32_t>(le32(p, 268))};
    }
    // A new day: the logon of yesterday still holds for 12 hours, so log on again.
    void nextDay() {
        advanceDays(1);
        logOn("signer", "pw");
    }
    int64_t gold() {
        int64_t g = 0;
        server_->runOnLoop([&](plaza::PlazaService& plaza) { g = plaza.accounts().findByUserId(user_.userId)->gold; });
        return g;
    }
    LogonAnswer user_;
};

TEST_F(SignInTest, OnceADayWithTheRewardOfItsBox) {
    EXPECT_EQ(info(), (Info{0, 0, 1}));
    Ack first = sign();
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.gold, 3000);
    EXPECT_EQ(first.run, 1);
    EXPECT_EQ(first.monthDays, 1);
    EXPECT_EQ(sign().result, 1) << "twice in a day";
    EXPECT_EQ(info(), (Info{1, 1, 0}));
    EXPECT_EQ(gold(), NewAccountGrant{}.gold + 3000);

    // The column of the box sets the reward: 3000, 5000, 8000, 10000, 30000, then again.
    const int32_t expected[] = {5000, 8000, 10000, 30000, 3000};
    // These are boxes 2 to 6; the sixth falls in the first column again and pays 3000.
    for (int32_t reward : expected) {
        nextDay();
        EXPECT_EQ(sign().gold, reward);
    }
    EXPECT_EQ(info(), (Info{6, 6, 0}));
}

TEST_F(SignInTest, TheDayTurnsAtMidnightOfTheServersZone) {
    *now_ = 1714579199;  // 2024-05-01 23:59:59 at UTC+8
    EXPECT_EQ(sign().result, 0);
    *now_ += 1;
    // One second later it is the next day: box 2 is open and the run of 1 still stands.
    logOn("signer", "pw");
    EXPECT_EQ(info(), (Info{1, 1, 2}));
    EXPECT_EQ(sign().run, 2);
}

TEST_F(SignInTest, AMissedDayEndsTheRunAndANewMonthStartsTheGrid) {
    *now_ = 1716955200;  // 2024-05-29 12:00 at UTC+8
    logOn("signer", "pw");
    EXPECT_EQ(sign().result, 0);
    nextDay();
    EXPECT_EQ(sign().run, 2);
    // Passes over the 31st without signing.
    advanceDays(1);
    nextDay();  // 2024-06-01: the 31st was missed
    EXPECT_EQ(info(), (Info{0, 0, 1}));
    Ack june = sign();
    EXPECT_EQ(june.run, 1);
    EXPECT_EQ(june.monthDays, 1);
    EXPECT_EQ(june.gold, 3000);
}

TEST_F(SignInTest, TheSevenDayBoxNeedsARunOfSeven) {
    for (int day = 0; day < 6; ++day) {
        // The first sign-in is on the day the test starts, so six sign-ins need five changes of
        // day.
        if (day > 0) nextDay();
        sign();
    }
    EXPECT_EQ(sign(934).result, 3) << "six days";
    nextDay();
    sign();
    const int64_t before = gold();
    Ack box = sign(934);
    EXPECT_EQ(box.result, 0);
    EXPECT_EQ(box.gold, plaza::SignInRules{}.sevenDayGold);
    EXPECT_EQ(box.run, 0) << "the run starts again";
    // Opening the box ends the run but leaves the days signed this month.
    EXPECT_EQ(box.monthDays, 7);
    EXPECT_EQ(gold(), before + box.gold);
    EXPECT_EQ(sign(934).result, 3);
    nextDay();
    // Counting begins at 1 again and does not go on to 8.
    EXPECT_EQ(sign().run, 1);
}

}  // namespace
}  // namespace kelp::server::test
