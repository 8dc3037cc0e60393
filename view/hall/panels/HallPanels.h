// The hall's service panels that have no screen of their own yet, each made as a ServicePanel
// with its title and what it can show today: recharge (coins, diamonds), phone-credit exchange,
// noble gift, VIP, rankings, beginner gift, match description, PK search, the treasure map, and
// the personal panel that holds the player's backpack.
#pragma once

#include "view/hall/panels/ServicePanel.h"
#include "view/ui/sign/UIDaySign.h"

#include <string>

class MenuLayer;

namespace hallpanels {

ServicePanel* recharge();         // RechargeUI
ServicePanel* diamondRecharge();  // DiamondRecharge
ServicePanel* exchange();         // ExchangeNode
ServicePanel* rankings();         // UIRankMainNode
ServicePanel* beginnerGift();     // BeginBagNode
// SettingUI: the player's name and game id, and the backpack (UIBackPack).
ServicePanel* personal();
// NobleGiftNode; when it opened by itself after a login, closing it marks the package shown
// today and lets the daily sign-in follow ("SHOW_DAILY_SIGN").
ServicePanel* nobleGift(bool automatic);
// VipUI: the VIP level and the VIP daily reward, asked for through the menu's free-gold mission.
ServicePanel* vip(MenuLayer* menu);
// UIMatchDes: the match of that room and its prize or fee; signing up enters the match room.
ServicePanel* matchDescription(int roomIndex, const std::string& amountText);
// UIPkSearch: the PK room's stake; searching enters the PK room.
ServicePanel* pkSearch(int roomIndex);
// The treasure-map room (fishing room 4).
ServicePanel* treasureMap();

}  // namespace hallpanels

