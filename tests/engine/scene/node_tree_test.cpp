/*
 * Builds small trees and checks child order, lookup, the rule of one parent and no loops,
 * ownership and the lifecycle callbacks. A node from create starts with a reference held by the
 * autorelease pool, and its parent takes another. That is why several tests tick once before they
 * remove a node: the frame drains the pool, and the removal can then destroy the node at once.
 * JournalNode writes the callbacks down so that their order can be compared.
 */
#include "engine/scene/Node.h"

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "tests/engine/scene/DirectorFixture.h"

#include <algorithm>

using namespace engine;
using enginetest::DirectorFixture;
using enginetest::JournalNode;

using NodeTree = DirectorFixture;

namespace {
// Tags stand in for the nodes, so an expected order can be written as a list of numbers.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}
}  // namespace

TEST_F(NodeTree, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 5, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 5, 3);
    parent->addChild(Node::create(), 0, 4);
    // By z this is -1 (tag 2), 0 (tag 4), then the two at 5 in the order they were added, 1 before
    // 3.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 4, 1, 3}));
    // A reordered child goes after the others of its new z.
    parent->reorderChild(parent->getChildByTag(1), 5);
    parent->getChildByTag(4)->setLocalZOrder(10);
    // Tag 1 was given the z it already had and still moved behind 3; tag 4 went from 0 to 10 and
    // is now last.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 3, 1, 4}));
}

TEST_F(NodeTree, LookupByTagAndNameAndTypedLookup) {
    Node* parent = Node::create();
    Node* named = Node::create();
    parent->addChild(named, 0, std::string("MANULAYER_NAME"));
    parent->addChild(Scene::create(), 0, 100);
    EXPECT_EQ(parent->getChildByName("MANULAYER_NAME"), named);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    EXPECT_NE(parent->getChildByTag<Scene>(100), nullptr);
    // named carries kInvalidTag because it was added by name, yet asking for a Scene with that tag
    // finds nothing.
    EXPECT_EQ(parent->getChildByTag<Scene>(Node::kInvalidTag), nullptr);
    EXPECT_EQ(named->getTag(), Node::kInvalidTag);
    parent->removeChildByTag(100);
    parent->removeChildByName("MANULAYER_NAME");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTree, AChildHasOneParentAndTheTreeNeverLoops) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    Node* other = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    struct Case {
        Node* parent;
        Node* child;
        const char* says;
    };
    // The ancestor rule covers the node itself, its parent and nodes further up. In the last case
    // middle has a parent and is also leaf's ancestor; the single log line names the ancestor, so
    // that check decides first.
    for (const Case& c : {Case{other, leaf, "already has a parent"}, Case{leaf, leaf, "one of its ancestors"},
                          Case{leaf, root, "one of its ancestors"}, Case{middle, root, "one of its ancestors"},
                          Case{leaf, middle, "one of its ancestors"}}) {
        ScopedLogCapture log;
        c.parent->addChild(c.child, 0, 7);
        EXPECT_EQ(log.lines().size(), 1u) << c.says;
        EXPECT_EQ(log.count(c.says), 1) << c.says;
    }
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(middle->getParent(), root);
    EXPECT_EQ(leaf->getParent(), middle);
    EXPECT_EQ(leaf->getChildrenCount(), 0u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(leaf->getTag(), Node::kInvalidTag);  // a refused child keeps what it had
    scene->addChild(root);
    EXPECT_EQ(leaf->getScene(), scene);
}

TEST_F(NodeTree, ParentsOwnTheirChildren) {
    std::vector<std::string> journal;
    auto* child = JournalNode::create("child", &journal);
    scene->addChild(child);
    ticks(1);  // the pool lets go; the parent still holds it
    // The reference left is the scene's. Removing the child drops it and destroys the node, after
    // which child must not be used.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->removeFromParent();
    EXPECT_EQ(journal.back(), "child.destroyed");
}

TEST_F(NodeTree, LifecycleCallbacksComeInOrder) {
    std::vector<std::string> journal;
    auto* parent = JournalNode::create("parent", &journal);
    parent->addChild(JournalNode::create("child", &journal));
    scene->addChild(parent);
    // Each phase runs over the whole subtree, children first, before the next one begins; the
    // removal below follows the same pattern with its three phases.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.enter", "parent.enter", "child.enterDone", "parent.enterDone"}));
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());

    ticks(1);  // the autorelease pool lets go: the tree owns both now
    journal.clear();
    parent->removeFromParent();
    // Destruction goes the other way round: the parent dies first, and its end releases the child.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.exitStart", "parent.exitStart", "child.exit", "parent.exit",
                                                 "child.cleanup", "parent.cleanup", "parent.destroyed",
                                                 "child.destroyed"}));
}

TEST_F(NodeTree, RemovingWithoutCleanupKeepsActionsForLater) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    // Without this reference the node would be destroyed during the ticks below, when neither the
    // scene nor the pool holds it any more.
    node->retain();
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    ticks(4);  // off the screen: paused
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    ticks(4);
    // 4 ticks are 0.1 s of a 1 s move over 100, so x is 10; the time spent off the screen is not
    // made up.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    node->removeFromParent();  // with cleanup
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();
}

TEST_F(NodeTree, ExitCallbacksMayRemoveSiblings) {
    // A child that removes its sibling while the parent leaves the screen.
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            Node::onExit();
            // Takes a child out while the parent is still going through its children to make them
            // exit.
            if (victim) victim->removeFromParent();
        }
    };
    std::vector<std::string> journal;
    auto* parent = Node::create();
    auto* remover = new Remover();
    auto* victim = JournalNode::create("victim", &journal);
    remover->victim = victim;
    // The remover is added first with the same z, so its exit comes before the victim's turn.
    parent->addChild(remover);
    parent->addChild(victim);
    // The reference from new is given up once the parent has its own, which leaves the tree as the
    // owner.
    remover->release();
    scene->addChild(parent);
    ticks(1);  // the pool lets go: the parent holds the victim alone
    // After the tick the scene holds the parent's last reference, so without this one the removal
    // would destroy it before the checks below.
    RefPtr<Node> keepParent(parent);
    journal.clear();
    parent->removeFromParent();
    // The victim left in the middle of its parent's exit: it exited once and went.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim.exit"), 1);
    EXPECT_EQ(journal.back(), "victim.destroyed");
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0], remover);
}

TEST_F(NodeTree, DescribesItsTree) {
    Node* root = Node::create();
    Node* child = Node::create();
    child->setPosition(10, 20);
    child->setVisible(false);
    root->addChild(child, 3, 7);
    child->addChild(Node::create(), 0, std::string("leaf"));
    // Each level is indented by two more spaces. A tag or a name is written only where the node
    // has one, and hidden only where it is invisible.
    EXPECT_EQ(root->describeTree(),
              "Node z=0 pos=(0, 0)\n"
              "  Node tag=7 z=3 pos=(10, 20) hidden\n"
              "    Node name=\"leaf\" z=0 pos=(0, 0)\n");
}
