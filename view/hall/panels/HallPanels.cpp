/*
 * Builds each panel the same way: a title, a few lines and sometimes an action button, returned
 * unattached for the caller to place with showOn. Amounts are read while the panel is built, so
 * its lines do not follow later changes. Actions capture the panel as a plain pointer, which holds
 * because the button that stores the action is itself part of that panel.
 */
#include "view/hall/panels/HallPanels.h"

#include "app/CGlobalUserInfo.h"
#include "app/GlobalState.h"
#include "app/IPConfig.h"
#include "app/StringData.h"
#include "engine/events/NotificationCenter.h"
#include "plaza/GameRecords.h"
#include "plaza/RoomData.h"
#include "room/Launcher.h"
#include "view/hall/MenuLayer.h"
#include "view/ui/TextFormat.h"
#include "view/ui/backpack/UIBackPack.h"

namespace hallpanels {
namespace {

const std::string& text(const char* key) { return StringData::shared()->stringFromKey(key); }

tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }

ServicePanel* titled(const char* key) { return ServicePanel::create(text(key)); }

ServicePanel* comingSoon(const char* key) {
    ServicePanel* panel = titled(key);
    panel->addLine(text("panel_coming_soon"), 0, 30);
    return panel;
}

// A room entered from a panel: the panel goes first (the launcher replaces the hall).
void enter(ServicePanel* panel, GAME_TYPE type, int roomIndex) {
    // Closing can free the panel together with the button action that called this. The type and
    // room index are copies, so they are still valid for the launcher.
    panel->close();
    Launcher::getInstance()->onConnectToServer(type, roomIndex, false);
}

}  // namespace

ServicePanel* recharge() {
    ServicePanel* panel = titled("panel_recharge");
    panel->addLine(formatKey("recharge_notice", {IPConfig::getInstance()->rechargeAddr}), 20, 26);
    return panel;
}

ServicePanel* diamondRecharge() {
    ServicePanel* panel = titled("panel_diamond_recharge");
    panel->addLine(formatKey("recharge_notice", {IPConfig::getInstance()->rechargeAddr}), 20, 26);
    return panel;
}

ServicePanel* exchange() {
    ServicePanel* panel = titled("panel_exchange");
    panel->addLine(text("telephone_bill_txt") + num(user().dwPhoneBill), 20, 30);
    return panel;
}

ServicePanel* rankings() { return comingSoon("panel_rank"); }
ServicePanel* personal() {
    ServicePanel* panel = titled("panel_personal");
    const tagGlobalUserData& u = user();
    panel->addLine(kelp::plaza::fieldText(u.szNickName), 60, 30, -300);
    panel->addLine(formatKey("gameId_format", {num(u.dwGameID)}), 10, 26, -300);
    UIBackPack* backpack = UIBackPack::create();
    backpack->setPosition(-170, 0);
    // As a child of the body, the backpack is removed along with the panel.
    panel->body()->addChild(backpack, 1);
    return panel;
}

ServicePanel* beginnerGift() {
    ServicePanel* panel = titled("new_bag_title");
    panel->addLine(text("new_player_bag"), 20, 30);
    return panel;
}

ServicePanel* nobleGift(bool automatic) {
    ServicePanel* panel = titled("panel_noble_gift");
    panel->addLine(text("vip_tip1"), 20, 30);
    // Only an automatic opening gets the callback; closing a panel opened by hand neither marks
    // the package as shown nor brings up the sign-in. The flag is set before the post, so a later
    // automatic request takes the short way in UserInfoLayer.
    if (automatic) {
        panel->setOnClose([] {
            GlobalState::getInstance()->setIsVipPackageShowed(true);
            engine::NotificationCenter::getInstance()->postNotification(kShowDailySignNotify);
        });
    }
    return panel;
}

ServicePanel* vip(MenuLayer* menu) {
    ServicePanel* panel = titled("vip_tq_title");
    panel->addLine(formatKey("vip_level_format", {num(user().dwVipLevel)}), 80, 30);
    panel->addLine(text("vip_tip2"), 20, 26);
    // The menu is kept as a plain pointer, so it has to outlive the panel.
    panel->addAction("freegold_receive.png", 0, -120, [menu] {
        if (menu != nullptr) menu->requestVipReward();
    });
    return panel;
}

ServicePanel* matchDescription(int roomIndex, const std::string& amountText) {
    ServicePanel* panel = titled("panel_match_des");
    // Match rooms are in group 0 and PK rooms in group 2. roomIndex is the key in that map, not a
    // position in the list; for an unknown key the time line is simply left out.
    const auto& rooms = RoomData::getInstance()->rooms[0];
    if (auto room = rooms.find(roomIndex); room != rooms.end())
        panel->addLine(formatKey("match_time_interval", {num(room->second.matchTime1), num(room->second.matchTime2)}),
                       90, 26);
    panel->addLine(amountText, 30, 30);
    panel->addAction("freegold_receive.png", 0, -120, [panel, roomIndex] { enter(panel, GAME_TYPE_MATCH, roomIndex); });
    return panel;
}

ServicePanel* pkSearch(int roomIndex) {
    ServicePanel* panel = titled("panel_pk_search");
    const auto& rooms = RoomData::getInstance()->rooms[2];
    if (auto room = rooms.find(roomIndex); room != rooms.end())
        panel->addLine(formatRoomAmount(pkStakeText(room->second)), 40, 30);
    panel->addAction("freegold_receive.png", 0, -120, [panel, roomIndex] { enter(panel, GAME_TYPE_PK, roomIndex); });
    return panel;
}

ServicePanel* treasureMap() {
    ServicePanel* panel = titled("treasure_map_txt");
    panel->addLine(text("panel_treasure_map"), 30, 28);
    // The 4 is the fishing room's index, passed on to the launcher unchanged.
    panel->addAction("freegold_receive.png", 0, -120, [panel] { enter(panel, GAME_TYPE_FISHING, 4); });
    return panel;
}

}  // namespace hallpanels
