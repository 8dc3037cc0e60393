/*
 * Checks the process-wide profile objects: device and version data, the logon server address, the
 * daily package flag, the weapon list and the user record. Most expectations concern limits, such
 * as fixed-size text buffers, a 16-bit kind, a one-day period and a negative count. Because the
 * objects are singletons that outlive a test, several tests reset them first or put the usual
 * values back at the end.
 */
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/GameData.h"
#include "app/GlobalState.h"
#include "app/IPConfig.h"
#include "app/KelpCore.h"
#include "engine/base/Clock.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DeviceProfile, VersionsAndKindAfterInit) {
    DF* df = DF::shared();
    df->init(kGameKindId, kGamePlayers, kGameVersion, "捕鱼");
    EXPECT_EQ(df->GetGameKindID(), 890);
    EXPECT_EQ(df->GetPlazzKindID(), 890);
    EXPECT_EQ(df->GetPlazaVersion(), 0x06060003);
    EXPECT_EQ(df->GetFrameVersion(), 0x06060003);
    EXPECT_EQ(df->GetGameVersion(), 0x06060003);
    EXPECT_EQ(df->GetGamePlayer(), 4);
    EXPECT_EQ(df->GetDeviceType(), 0x10);
    EXPECT_STREQ(df->GetGameName(), "捕鱼");
    // The kind is used as a 16-bit value.
    df->init(0x10000 + 890, 4, kGameVersion, "x");
    // The argument was 65536 + 890 = 66426, and its low 16 bits are 890 again.
    EXPECT_EQ(df->GetGameKindID(), 890);
    // DF is shared by the whole process, so the usual name and version are put back for whatever
    // runs next.
    df->init(kGameKindId, kGamePlayers, kGameVersion, "捕鱼");
}

TEST(DeviceProfile, Md5IsLowerCaseHex) {
    EXPECT_STREQ(DF::MD5Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_STREQ(DF::MD5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const std::string digest = DF::MD5Encrypt("渔夫 password 123");
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// A host whose answers hit the edge cases: an id of 50 characters, longer than the buffer that
// receives it, and no package name at all. showMessage joins title and text with a bar so that one
// comparison covers both.
class FakeDeviceHelper : public IKelpDeviceHelper {
public:
    std::optional<std::string> getDeviceID() override { return deviceId; }
    std::optional<std::string> getDeviceName() override { return std::string("phone-name"); }
    std::optional<std::string> getPackageName() override { return std::nullopt; }  // the host lacks it
    std::optional<std::string> getVersion() override { return std::string("1.0.0"); }
    std::optional<std::string> getVersionCode() override { return std::string("7"); }
    void showMessage(const std::string& title, const std::string& text) override { shown = title + "|" + text; }
    std::string deviceId = std::string(50, 'm');
    std::string shown;
};

TEST(DeviceProfile, HostIdentityIsFetchedOnceAndBounded) {
    DF::shared()->resetHostIdentity();  // whatever ran before in this process fetched it already
    FakeDeviceHelper helper;
    KelpCore* core = KelpCore::getInstance();
    core->setDeviceHelper(&helper);
    core->initPlatform();
    EXPECT_EQ(core->getDeviceName(), "phone-name");
    // A value the host does not supply comes out as an empty string.
    EXPECT_EQ(core->getPackageName(), "");
    EXPECT_EQ(core->getVersionCode(), "7");
    core->Toast("hi");
    // Nothing stands before the bar because Toast passes an empty title.
    EXPECT_EQ(helper.shown, "|hi");

    // The 36-byte buffer keeps 35 characters and its terminator; later changes are not seen.
    EXPECT_EQ(std::string(DF::shared()->GetMachineID()), std::string(35, 'm'));
    helper.deviceId = "other";
    // A second initPlatform asks for nothing new as far as DF is concerned: the machine id keeps
    // its first value although the helper now answers "other".
    core->initPlatform();
    EXPECT_EQ(std::string(DF::shared()->GetMachineID()), std::string(35, 'm'));
    EXPECT_STREQ(DF::shared()->GetMobilePhone(), "phone-name");
    // The helper lives on this test's stack, so the core must let go of the pointer before the
    // test returns.
    core->setDeviceHelper(nullptr);
}

TEST(PlazaAddress, DefaultsAndTheUnterminatedThirtyTwoByteName) {
    IPConfig* ip = IPConfig::getInstance();
    EXPECT_EQ(ip->getLogonServerInfo(), ip);
    EXPECT_EQ(ip->logonServerHost(), ip->defaultServerHost);
    EXPECT_EQ(ip->logonServerPort, 8300);

    const std::string name32(32, 'h');
    ip->setLogonServerAddr(name32 + ".example.org");
    EXPECT_EQ(std::memcmp(ip->logonServerAddr, name32.data(), 32), 0);  // no room for a terminator
    // The address field is full and has no terminator, so reading it as a C string would run past
    // its end. logonServerHost has to stop after 32 bytes by itself; the rest of the long name is
    // dropped.
    EXPECT_EQ(ip->logonServerHost(), name32);
    ip->setLogonServerAddr("10.0.0.2");
    EXPECT_EQ(ip->logonServerHost(), "10.0.0.2");
    ip->setLogonServerAddr(ip->defaultServerHost);
}

class VipPackageTest : public app_test::FreshStoreTest {
protected:
    // The clock is declared before the scope that refers to it, so it is built first and destroyed
    // last.
    engine::ManualClock clock{1'700'000'000.0};
    engine::ScopedClock scoped{clock};
};

TEST_F(VipPackageTest, CountsAsShownForOneDayAfterAnyCallOfTheSetter) {
    GlobalState* state = GlobalState::getInstance();
    EXPECT_FALSE(state->isVipPackageShowed());
    state->setIsVipPackageShowed(false);  // the time is stored whatever the flag
    EXPECT_EQ(store().getStringForKey(kVipPackageTimeKey), "1700000000");
    EXPECT_TRUE(state->isVipPackageShowed());
    // The period is 86400 seconds from the stored time. At 86399 the package still counts as
    // shown, and one second later it does not.
    clock.advanceSeconds(86399);
    EXPECT_TRUE(state->isVipPackageShowed());
    clock.advanceSeconds(1);
    EXPECT_FALSE(state->isVipPackageShowed());
    EXPECT_EQ(state->vipPackageShowed, 0);
    // A time stamp in the future still counts as today.
    store().setStringForKey(kVipPackageTimeKey, "1800000000");
    // The clock stands at 1700086400 by now, so the elapsed time is negative and therefore still
    // below one day.
    EXPECT_TRUE(state->isVipPackageShowed());
}

TEST(WeaponList, ReplacedAndSortedByMultiple) {
    // The first number of an item is lv, the sort key, and the second is diamond. Sorting gives lv
    // 10, 10, 20, 50; the two tens can be told apart by their diamond values 1 and 9, which must
    // stay in input order.
    const CannonItem first[] = {{50, 5, 500}, {10, 1, 100}, {20, 2, 200}, {10, 9, 900}};
    GameData* data = GameData::getInstance();
    data->setWeaponUpgradeVector(first, 4);
    data->sortWeaponUpgradeVector();
    const auto& list = data->getWeaponUpgradeVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].lv, 10u);
    EXPECT_EQ(list[0].diamond, 1u);  // equal multiples keep their order
    EXPECT_EQ(list[1].diamond, 9u);
    EXPECT_EQ(list[3].lv, 50u);
    data->setWeaponUpgradeVector(first, 1);
    EXPECT_EQ(data->getWeaponUpgradeVector().size(), 1u);
    // A negative count empties the list, and nothing is read from the array.
    data->setWeaponUpgradeVector(first, -1);
    EXPECT_TRUE(data->getWeaponUpgradeVector().empty());
    GameData::destroyInstance();
    EXPECT_TRUE(GameData::getInstance()->getWeaponUpgradeVector().empty());
}

TEST(UserProfile, TheFirstInstanceIsTheProcessProfile) {
    CGlobalUserInfo* global = CGlobalUserInfo::m_pGlobalUserInfo;
    ASSERT_NE(global, nullptr);
    {
        // Neither constructing nor destroying a second object may move the global pointer. If the
        // constructor took it over, the pointer would dangle once this block ends.
        CGlobalUserInfo another;
        EXPECT_EQ(CGlobalUserInfo::m_pGlobalUserInfo, global);
    }
    EXPECT_EQ(CGlobalUserInfo::m_pGlobalUserInfo, global);
    global->GetGlobalUserData()->lUserScore = 123;
    copyUserText(global->GetGlobalUserData()->szNickName, std::string(40, 'n').c_str());
    // The 40 characters are cut to 31, which leaves the 32nd byte for the terminator.
    EXPECT_EQ(std::strlen(global->GetGlobalUserData()->szNickName), 31u);
    global->ResetUserInfoData();
    EXPECT_EQ(global->GetGlobalUserData()->lUserScore, 0);
    EXPECT_STREQ(global->GetGlobalUserData()->szNickName, "");
}

}  // namespace
