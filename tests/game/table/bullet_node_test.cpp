// Bullets, nets and bomb shells on screen: the nets a bullet opens by its cannon's barrels, the
// bullet drawn where its flight takes it, and a shell that blasts on its target (reporting it) or
// at the edge of the area, ending its owner's bomb state when the blast has played.
#include "TableFixture.h"

#include "engine/resources/AnimationCache.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/scene/BulletNode.h"
#include "game/scene/SeaLayers.h"

using namespace kelp;
using tabletest::Bytes;

namespace {

// Seats the player first, because bullets and shells fly as children of the scene's bullet layer
// and move when the Director ticks.
class Bullets : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        sitAt(0);
    }
    // Launches bomb 1005 as a shell from a point in world coordinates, with the angle in radians
    // and 0 pointing up the screen. The target may be the id of a fish that does not exist.
    CBombBulletNode* shell(SPoint at, float angle, uint32_t target, int chair = 0) {
        CBombBulletNode* bomb = CBombBulletNode::create();
        bomb->SetId(2000001);
        bomb->SetPosition(at.x, at.y);
        bomb->SetRotation(angle);
        scene()->getBulletLayer()->addChild(bomb, BulletLayer::kBombShellZ);
        bomb->onStartFlying(1005, target, chair);
        return bomb;
    }
};

TEST_F(Bullets, NetsByBarrels) {
    struct Case {
        int barrels;
        std::vector<engine::Vec2> places;
    };
    // Three nets form an equilateral triangle with sides of 80 about the centre: the top one is 80
    // / √3 = 46.188 away and the lower two are half of that, 23.094, below it. One barrel opens
    // the same two nets as two barrels do.
    const Case cases[] = {
        {3, {{-40, -23.094f}, {40, -23.094f}, {0, 46.188f}}},
        {4, {{-40, -40}, {40, -40}, {-40, 40}, {40, 40}}},
        {2, {{-40, 0}, {40, 0}}},
        {1, {{-40, 0}, {40, 0}}},
    };
    for (const Case& c : cases) {
        NetNode* net = NetNode::create();
        net->setNodeFrame(7, c.barrels);
        // A net node holds a sprite for each of its kNets tags whatever the barrel count, so the
        // spare ones are hidden, not absent.
        for (int tag = 0; tag < NetNode::kNets; ++tag) {
            auto* sprite = net->getChildByTag<engine::Sprite>(tag);
            const bool shown = tag < static_cast<int>(c.places.size());
            EXPECT_EQ(sprite->isVisible(), shown) << c.barrels << " barrels, net " << tag;
            if (!shown) continue;
            EXPECT_EQ(sprite->getPosition(), c.places[static_cast<size_t>(tag)]);
            EXPECT_EQ(sprite->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("net_7.png"));
        }
    }
}

TEST_F(Bullets, ABulletIsDrawnWhereItFliesAndItsNetOpensOnce) {
    CBulletNode* bullet = CBulletNode::create();
    bullet->SetId(1000001);
    bullet->SetKind(3);
    bullet->setBarrelCount(4);
    bullet->SetPosition(640, 400);
    bullet->SetRotation(0.0f);  // straight up the screen
    scene()->getBulletLayer()->addChild(bullet);
    bullet->onStartFlying();
    EXPECT_EQ(bullet->bulletSprite()->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bullet_bullet3_4.png"));
    // World y grows downwards, so flying up for 0.1 s takes the bullet from 400 to 300.
    tick(0.1f);
    EXPECT_NEAR(bullet->GetY(), 300.0f, 1e-3f) << "1 000 units a second";
    EXPECT_EQ(bullet->getPosition(), BulletScreenPoint(bullet->GetX(), bullet->GetY()));
    bullet->CaseNetEx();
    EXPECT_FALSE(bullet->isFlying());
    EXPECT_TRUE(bullet->CanRemove());
    EXPECT_FALSE(bullet->bulletSprite()->isVisible());
    EXPECT_TRUE(bullet->net()->getChildByTag(3)->isVisible());
    EXPECT_FLOAT_EQ(bullet->net()->getScale(), 0.8f);
    const float y = bullet->GetY();
    bullet->CaseNetEx();  // once only
    tick(0.1f);
    EXPECT_EQ(bullet->GetY(), y) << "a netted bullet stops";
    // Half a second after its net opened the bullet has taken itself off the layer, so the pointer
    // must not be used after this tick.
    tick(0.4f);
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 0u);
}

TEST_F(Bullets, AShellBlastsOnItsTargetAndReportsIt) {
    CMD_S_CREATE_FISH r = tabletest::fishRecord(9, 20, -1, 150);
    // 800 units along its path the fish is under way, and the tick below gives it its place before
    // that is read.
    r.fTravelled = 800.0f;
    ASSERT_TRUE(deliver(r));
    tick(0.025f);
    CFishNode* target = fish(9);
    ASSERT_NE(target, nullptr);
    scene()->setBombArmed(1005);
    // Starting the shell on the fish itself makes the very next frame a hit.
    CBombBulletNode* bomb = shell({target->GetX(), target->GetY()}, 0.0f, 9);
    tick(0.025f);
    EXPECT_FALSE(bomb->isFlying());
    const auto requests = sent(SUB_C_CATCH_FISH);
    ASSERT_EQ(requests.size(), 1u);
    CMD_C_CATCH_FISH request;
    ASSERT_TRUE(ReadRecord(requests[0].data(), static_cast<int>(requests[0].size()), request));
    EXPECT_EQ(request.dwBulletID, 2000001u);
    EXPECT_EQ(request.dwFishIDs[0], 9u);
    // Fish ids beyond the one hit stay zero in the request.
    EXPECT_EQ(request.dwFishIDs[1], 0u);
    // The bomb stays armed while the blast plays, so the wait is the animation's own length and
    // two frames more.
    tick(engine::AnimationCache::getInstance()->getAnimation("bomb2")->getDuration() + 0.05f);
    EXPECT_EQ(scene()->getBombArmed(), 0) << "the blast ended the bomb";
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 0u);
}

TEST_F(Bullets, AShellWhoseTargetIsGoneBlastsAtTheEdge) {
    CBombBulletNode* bomb = shell({640, 100}, 0.0f, 77);  // straight up, 100 units from the edge
    // At 500 units a second the shell has covered 87.5 units here and is at y 12.5, still inside.
    // Two more frames take it to -12.5, past the edge, where it blasts without a catch request.
    tick(0.175f);
    EXPECT_TRUE(bomb->isFlying());
    tick(0.05f);
    EXPECT_FALSE(bomb->isFlying()) << "out of the area after 0.2 s at 500 units a second";
    EXPECT_TRUE(sent(SUB_C_CATCH_FISH).empty());
}

}  // namespace
