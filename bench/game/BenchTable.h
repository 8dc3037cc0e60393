// A seated fishing table for the game benchmarks, without a room session: the kernel, the game
// controller and its game scene on the generated assets, the table's rules of
// assets/fish_kinds.txt, and helpers that put fish, bullets and a local player on it.
#pragma once

#include <benchmark/benchmark.h>

#include "app/DF.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/logic/ClientKernelSink.h"
#include "game/protocol/GameRecords.h"
#include "game/scene/BulletNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameAnimations.h"
#include "game/scene/GameScene.h"
#include "game/scene/SeaLayers.h"
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"
#include "room/CClientUserItem.h"
#include "room/IClientKernel.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace kelp::benchtable {

inline void loadResources() {
    static bool loaded = false;
    engine::FileUtils::getInstance()->setSearchPaths({build::kGeneratedAssetsDir, build::kAuthoredAssetsDir});
    if (loaded) return;
    loaded = true;
    engine::NullAudioEngine::install();
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const auto& entry : engine::FileUtils::getInstance()->getValueVectorFromFile("resources.plist")) {
        const std::string name = entry.asString();
        const bool jpg = name == "ui/game_scene/game_background/game_background";
        frames->addSpriteFramesWithFile(name + ".plist", name + (jpg ? ".jpg" : ".png"));
    }
    // The sheets the logon scene adds and keeps: faces, badges, the rain's golds.
    for (const char* kept : {"ui/common/common/common", "ui/hall_scene/icon/icon", "ui/common/vip/vip",
                             "ui/common/face/face", "animations/gold2/gold2"})
        frames->addSpriteFramesWithFile(std::string(kept) + ".plist");
    loadGameAnimations();
    CPathManager::GetInstance()->SetFileSource(FolderFileSource(build::kGeneratedAssetsDir));
    CPathManager::GetInstance()->InitialisePath("path/");
}

// The table's rules with the fish boxes and multiples of assets/fish_kinds.txt.
inline CMD_S_GAME_CONFIG tableRules() {
    CMD_S_GAME_CONFIG config;
    std::ifstream table(std::string(build::kAuthoredAssetsDir) + "/fish_kinds.txt");
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int kind = -1, width = 0, height = 0, multiple = 0;
        std::string name;
        if (!(fields >> kind >> name >> width >> height >> multiple) || kind < 0 || kind >= kFishKinds) continue;
        config.fishBoxes[kind] = {width, height};
        config.nFishMultiple[kind] = multiple;
    }
    config.nAutoFireInterval = 300;
    return config;
}

template <typename Record>
inline void deliver(ClientKernelSink* game, const Record& record) {
    auto bytes = WriteRecord(record);
    game->OnEventGameMessage(Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
}

// A fish whose hit tests run in full but never report a hit, so that the sea stays as it is from
// frame to frame (the steady state) while the collision pass does all of its work.
class UnhitFish : public CFishNode {
public:
    static UnhitFish* create() { return engine::createAutoreleased<UnhitFish>(); }
    static inline uint64_t tests = 0;
    bool BulletHitTest(CBullet* bullet) override {
        ++tests;
        benchmark::DoNotOptimize(CFishNode::BulletHitTest(bullet));
        return false;
    }
};

// A seated table without a room session: the kernel, the controller and its game scene.
class BenchTable {
public:
    BenchTable() {
        loadResources();
        engine::Director::getInstance()->reset();
        DF::shared()->gameType = 1;
        game()->CloseGameClient();
        kernel_ = IClientKernel::create();
        kernel_->SetClientKernelSink(game());
        game()->SetupGameClient();
        for (int i = 0; i < 30; ++i) engine::Director::getInstance()->tick(0.025f);  // the fade in
        game()->OnEventSceneMessage(0, false, nullptr, 0);
        deliver(game(), tableRules());
    }
    ~BenchTable() {
        game()->CloseGameClient();
        engine::Director::getInstance()->reset();
        while (IClientKernel::get()) IClientKernel::destory();
    }
    static ClientKernelSink* game() { return ClientKernelSink::GetInstance(); }
    GameScene* scene() const { return game()->GetGameScene(); }

    // The local player sits on `chair` with these coins; its cannon fires at `multiple`.
    void seatLocalPlayer(uint16_t chair, int64_t coins, int32_t multiple) {
        constexpr uint32_t kLocalUser = 77;
        kernel_->GetUserAttribute()->dwUserID = kLocalUser;
        CClientUserItem me;
        tagUserInfo* info = me.GetUserInfo();
        info->dwUserID = kLocalUser;
        info->wTableID = 0;
        info->wChairID = chair;
        info->cbUserStatus = US_SIT;
        info->lScore = coins;
        kernel_->OnGFUserEnter(&me);
        deliver(game(), CMD_S_CANNON_SET{chair, 2, multiple});
    }

    // Fish on the small, big and huge paths, somewhere along them.
    void addFish(uint32_t id, bool unhit, std::mt19937& random) {
        CMD_S_CREATE_FISH r;
        r.dwFishID = id;
        r.dwFishKind = random() % 27;
        r.nPathType = static_cast<int32_t>(random() % 3);
        r.nPathIndex = static_cast<int32_t>(random() % 62);
        r.fTravelled = static_cast<float>(random() % 1200);
        r.nMultiple = static_cast<int32_t>(r.dwFishKind) + 2;
        if (!unhit) {
            deliver(game(), r);
            return;
        }
        UnhitFish* fish = UnhitFish::create();
        scene()->getFishLayer()->addChild(fish);
        fish->SetId(r.dwFishID);
        fish->SetKind(static_cast<uint16_t>(r.dwFishKind));
        fish->SetPathType(r.nPathType);
        fish->SetPathIndex(r.nPathIndex);
        fish->SetTravelled(r.fTravelled);
        fish->SetGroup(-1);
        fish->SetMultiple(r.nMultiple);
        fish->onStartSwing();
        game()->GetFishManagerMap().AddEntity(fish);
    }
    CBulletNode* addBullet(uint32_t id, std::mt19937& random) {
        CBulletNode* bullet = CBulletNode::create();
        bullet->SetId(id);
        bullet->SetChairID(static_cast<uint16_t>(id % 4));
        bullet->SetKind(static_cast<uint16_t>(id % 10));
        bullet->setBarrelCount(2 + static_cast<int>(id % 3));
        bullet->SetPosition(static_cast<float>(random() % 1280), static_cast<float>(random() % 720));
        bullet->SetRotation(static_cast<float>(random() % 628) / 100.0f);
        bullet->onStartFlying();
        scene()->getBulletLayer()->addChild(bullet);
        game()->GetBulletManagerMap().AddEntity(bullet);
        return bullet;
    }

private:
    IClientKernel* kernel_ = nullptr;
};

}  // namespace kelp::benchtable
