/*
 * Checks how position, anchor, scale and rotation turn into world coordinates and back, first for
 * one node and then through parents. Further tests cover layers, opacity and colour passed down
 * the tree, visibility, and nodes with a scale of 0. World y points up. None of these nodes is
 * added to the running scene or ticked; the results are right as soon as a property is set.
 */
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

#include "tests/engine/scene/DirectorFixture.h"

using namespace engine;
using NodeGeometry = enginetest::DirectorFixture;

namespace {
// Rotation brings in rounding, so points are compared within 0.001 and not exactly.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "y";
}
}  // namespace

TEST_F(NodeGeometry, PlacementFollowsAnchorScaleAndClockwiseRotation) {
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(640, 360);
    // The middle of the node lies on (640, 360), so its corner is half the size away: 640 - 50 =
    // 590 and 360 - 25 = 335. The AR calls measure from the anchor instead of the corner.
    expectNear(node->convertToWorldSpace({0, 0}), {590, 335});
    expectNear(node->convertToWorldSpaceAR({0, 0}), {640, 360});

    node->setScale(2, 3);
    // The far corner is (50, 25) from the anchor; scaled by (2, 3) that is (100, 75), which gives
    // (740, 435).
    expectNear(node->convertToWorldSpace({100, 50}), {740, 435});

    // Clockwise: the local +x axis points down the screen after 90°.
    node->setScale(1);
    node->setRotation(90);
    expectNear(node->convertToWorldSpaceAR({10, 0}), {640, 350});
    expectNear(node->convertToNodeSpaceAR({640, 350}), {10, 0});
    // A quarter turn swaps the sides: the 100 x 50 node now covers 50 x 100 around (640, 360),
    // starting at (615, 310).
    Rect box = node->getBoundingBox();
    expectNear(box.origin, {615, 310});
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

TEST_F(NodeGeometry, ParentTransformsCompose) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(-90);  // counter-clockwise
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    // The parent scales (10, 0) to (20, 0), turns it to (0, 20) and adds (100, 100). One step
    // along the child's x axis therefore adds 2 to world y.
    expectNear(child->convertToWorldSpace({0, 0}), {100, 120});
    expectNear(child->convertToWorldSpace({1, 0}), {100, 122});
    Vec2 world(123.5f, 77.25f);
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(world)), world);
}

TEST_F(NodeGeometry, ScenesAndLayersPlaceTheirCornerAtThePosition) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    layer->setPosition(640, 360);
    Node* child = Node::create();
    layer->addChild(child);
    expectNear(child->convertToWorldSpace({0, 0}), {640, 360});
    // Scaling still happens about the centre.
    layer->setPosition(0, 0);
    layer->setScale(0.5f);
    // The centre (640, 360) stays put and the corner moves halfway towards it.
    expectNear(child->convertToWorldSpace({0, 0}), {320, 180});

    // The alpha of the colour becomes the opacity, and without a size the layer covers the whole
    // design area.
    LayerColor* shield = LayerColor::create(Color4B(0, 0, 0, 100));
    EXPECT_EQ(shield->getOpacity(), 100);
    EXPECT_EQ(shield->getContentSize(), Size(1280, 720));
    LayerColor* small = LayerColor::create(Color4B(10, 20, 30, 255), 200, 100);
    EXPECT_EQ(small->getDisplayedColor4B(), Color4B(10, 20, 30, 255));
    EXPECT_EQ(small->getContentSize(), Size(200, 100));
}

TEST_F(NodeGeometry, OpacityAndColourCascadeWhereEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // off by default
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is 64 in whole numbers. The child's own colour was never set, so the
    // parent's comes through unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    // The chain stops at a parent that does not cascade.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    child->setCascadeOpacityEnabled(true);
    // The grandchild's 255 is scaled by the child's displayed 64, not by the 128 set on it, so the
    // parent's share is carried down too.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

TEST_F(NodeGeometry, VisibilityInTree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_TRUE(child->isVisibleInTree());
    parent->setVisible(false);
    // isVisible reads the node's own flag, while isVisibleInTree takes the parent's into account
    // as well.
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST_F(NodeGeometry, ANodeSqueezedToNothingContainsNoPoint) {
    // A panel waiting at scale 0 holds a button in its bottom-left corner: no world point may
    // land inside the button (an identity fallback would put (10, 10) in it).
    Node* panel = Node::create();
    panel->setPosition(640, 360);
    Node* button = Node::create();
    button->setContentSize({100, 100});
    panel->addChild(button);
    const Rect inside(0, 0, 100, 100);
    // One zero factor is enough to make the transform impossible to invert, so each axis is tried
    // alone as well as both together.
    for (Vec2 scale : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)}) {
        panel->setScale(scale.x, scale.y);
        // At scale 1 the point (690, 410) is the middle of the button, (50, 50), and the last
        // check finds it there again.
        for (Vec2 p : {Vec2(10, 10), Vec2(640, 360), Vec2(690, 410)})
            EXPECT_FALSE(inside.containsPoint(button->convertToNodeSpace(p))) << scale.x << "," << scale.y;
    }
    panel->setScale(1);
    EXPECT_TRUE(inside.containsPoint(button->convertToNodeSpace({690, 410})));
}
