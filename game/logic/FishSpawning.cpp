// Fish coming and going: spawn records and the groups they announce, the pause of a freeze, the
// clearing of groups and of the table, and the scene-switch records of a tide.
#include "game/logic/ClientKernelSink.h"

#include "engine/base/Log.h"
#include "game/scene/BulletNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/SeaLayers.h"

namespace kelp {

namespace {

// What tagging a member does for each announcing kind: its special value and how many members
// are tagged before the group's entry is dropped.
struct GroupRule {
    int32_t special;
    int32_t members;
};
// Count starts at 0 and the first tagged fish brings it to 1, so an electric group is dropped
// after a single member.
constexpr GroupRule kElectric{5, 1};
constexpr GroupRule kTriple{3, 3};
constexpr GroupRule kQuad{4, 4};

// Marks a fish whose group was announced earlier; a fish of an unannounced group is left as it is.
// For a triple, count goes 1, 2, 3: three fish get special 3 and the announcing id, the third
// erases the entry, and a fourth fish of that group stays plain. The erase comes last because it
// invalidates the iterator.
void tagMember(std::map<int32_t, GroupFirstIdSet>& groups, GroupRule rule, CFishNode* fish, int32_t group) {
    if (groups.empty()) return;
    auto it = groups.find(group);
    if (it == groups.end()) return;
    fish->setSpecial(rule.special);
    fish->setSpecialGroup(it->second.firstFishId);
    if (++it->second.count >= rule.members) groups.erase(it);
}

// The checks run in order and a later match replaces an earlier one, nothing is multiplied. A kind
// 32 fish with multiple 60 goes from 1.5 to 0.8, while a kind 5 fish with multiple 50 keeps 1.5.
float scaleOf(const CMD_S_CREATE_FISH& r) {
    const uint32_t kind = r.dwFishKind & 0xFFFF;
    float scale = 1.0f;
    if (r.nMultiple > 49) scale = 1.5f;
    if (kind == 31) scale = 1.3f;
    if (kind == 15 || kind == 16) scale = 1.3f;
    if (kind == 32) scale = 0.8f;
    return scale;
}

}  // namespace

// Any kind other than the triple and quad ones gets the electric map, so the result is a valid
// reference for every argument.
const std::map<int32_t, GroupFirstIdSet>& ClientKernelSink::groupMap(uint32_t announcingKind) const {
    if (announcingKind == kGroupKindTriple) return groups27_;
    if (announcingKind == kGroupKindQuad) return groups28_;
    return groups36_;
}

bool ClientKernelSink::OnCreateFish(const void* data, int size) {
    CMD_S_CREATE_FISH r;
    if (!ReadRecord(data, size, r)) return false;
    // A repeated id is accepted but ignored before it can announce a group or create a second
    // node.
    if (fish_.GetEntity(r.dwFishID)) return true;  // the server must use fresh ids

    // Kinds 27, 28 and 36 announce a group; its first announcement stays.
    const int32_t firstId = static_cast<int32_t>(r.dwFishID);
    // An announcement creates no fish: it only stores its own id with a count of 0 for tagMember.
    // The comma expression drops the result of try_emplace, so a repeated group id still returns
    // true.
    if (r.dwFishKind == kGroupKindTriple) return groups27_.try_emplace(r.nGroupID, GroupFirstIdSet{firstId, 0}), true;
    if (r.dwFishKind == kGroupKindQuad) return groups28_.try_emplace(r.nGroupID, GroupFirstIdSet{firstId, 0}), true;
    if (r.dwFishKind == kGroupKindElectric) return groups36_.try_emplace(r.nGroupID, GroupFirstIdSet{firstId, 0}), true;

    CFishNode* fish = CFishNode::create();
    fishLayer_->addChild(fish);
    fish->SetId(r.dwFishID);
    // Tagging comes after the group announcements have returned, so only real fish use up a
    // group's count. Each map is tried in turn, and a group id held by two maps is counted in
    // both.
    tagMember(groups36_, kElectric, fish, r.nGroupID);
    tagMember(groups27_, kTriple, fish, r.nGroupID);
    tagMember(groups28_, kQuad, fish, r.nGroupID);

    const uint16_t kind = static_cast<uint16_t>(r.dwFishKind & 0xFFFF);
    fish->SetKind(kind);
    fish->SetPathIndex(r.nPathIndex);
    fish->SetPathType(r.nPathType);
    fish->SetDelay(r.fDelay);
    fish->setRing(static_cast<int32_t>(r.dwRing));
    fish->SetOffest({r.fOffsetX, r.fOffsetY});
    fish->SetPosition(-2000.0f, -2000.0f);
    fish->SetGroup(r.nGroupID);
    fish->SetSpeed(r.fSpeed);
    fish->SetMultiple(r.nMultiple);
    fish->SetTravelled(r.fTravelled);
    if (IsBossKind(kind)) engine::logInfo("boss type:%d", static_cast<int>(kind));

    fish->onStartSwing();
    fish->setScale(scaleOf(r));
    // Registered only after its id and movement values are set, so the loops over fish_ meet a
    // complete fish.
    fish_.AddEntity(fish);
    if (IsBossKind(kind) && effects_) effects_->onShowBossAnim(kind);
    return true;
}

// Reaches the fish registered at this moment; one created afterwards does not get the flag from
// here.
void ClientKernelSink::PauseFish(bool paused) {
    for (auto& [id, fish] : fish_) fish->SetPaused(paused);
}

bool ClientKernelSink::onPauseFish(const void* data, int size) {
    CMD_S_PAUSE_FISH record;
    if (!ReadRecord(data, size, record)) return false;
    PauseFish(record.cbPause != 0);
    // Only the start of a freeze is animated; a record with cbPause 0 just releases the fish.
    if (record.cbPause != 0 && effects_) effects_->onShowIceAnim();
    return true;
}

void ClientKernelSink::onSetGroupFishVisible(int group, bool visible) {
    for (auto& [id, fish] : fish_)
        if (fish->GetGroup() == group) fish->setFishVisible(visible);
}

// Works in two passes: matching fish leave the registry first and are told to go afterwards, so
// nothing onRemove does to the registry can upset the iteration.
void ClientKernelSink::onClearFishByGroup(int group) {
    std::vector<CFishNode*> members;
    for (auto it = fish_.begin(); it != fish_.end();) {
        if (it->second->GetGroup() != group) {
            ++it;
            continue;
        }
        members.push_back(it->second);
        // The erased iterator is dead, so the loop goes on from the one erase returns.
        it = fish_.entities().erase(it);
    }
    for (CFishNode* fish : members) fish->onRemove();
}

void ClientKernelSink::onClearFish() {
    // Map and card fish swim on, no longer registered, so that nothing hits them.
    std::vector<CFishNode*> cleared;
    for (auto& [id, fish] : fish_) {
        if (fish->GetKind() == kMapFishKind || fish->GetKind() == kCardFishKind) continue;
        // Ids are appended and the list is not emptied here, so several clears add up.
        clearList_.push_back(id);
        cleared.push_back(fish);
    }
    // Empties the whole registry, including the map and card fish skipped above, which get no
    // onRemove.
    fish_.Clear();
    for (CFishNode* fish : cleared) fish->onRemove();
}

// Copies the pointers before emptying the registry, since onRemove runs when the bullets can no
// longer be found there.
void ClientKernelSink::onClearBullet() {
    std::vector<CBulletNode*> bullets;
    for (auto& [id, bullet] : bullets_) bullets.push_back(bullet);
    bullets_.Clear();
    for (CBulletNode* bullet : bullets) bullet->onRemove();
}

bool ClientKernelSink::OnSwitchScene(const void* data, int size) {
    CMD_S_SWITCH_SCENE record;
    engine::logInfo("OnSwitchScene...");
    // Logged before the size check, so a rejected record still leaves both sizes in the log.
    engine::logInfo("size1=%d,size2=%lu", size, static_cast<unsigned long>(CMD_S_SWITCH_SCENE::kRule.size));
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("switch scene*****************************");
    if (sceneManager_ == nullptr) return true;
    if (record.cbTide != 0)
        sceneManager_->onShowTideAnim(record.nSceneID);
    else
        sceneManager_->onShowScene(record.nSceneID);
    return true;
}

bool ClientKernelSink::onReadySwitchScenes(const void* data, int size) {
    CMD_S_READY_SWITCH_SCENE record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("scene Unit = %f", static_cast<double>(record.fSceneUnit));
    if (sceneManager_) {
        // The unit is set before the tips appear, so they start with the new value in place.
        sceneManager_->setSceneUnit(record.fSceneUnit);
        sceneManager_->onShowTideTips();
    }
    return true;
}

}  // namespace kelp
