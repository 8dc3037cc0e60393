/*
 * Tests how touches, keys and custom events reach their listeners. Touches are offered to negative
 * fixed priorities first, then to the scene graph from front to back, then to positive ones. A
 * listener that returns true from onTouchBegan claims the touch and receives its later phases, and
 * if it also swallows, those behind it are not asked. The tests feed the dispatcher directly and
 * compare the recorded calls with the expected order. Several change nodes or listeners in
 * mid-dispatch, where removals count at once and additions wait until the dispatch is over.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "tests/engine/scene/DirectorFixture.h"

using namespace engine;
using enginetest::DirectorFixture;

class TouchRouting : public DirectorFixture {
protected:
    std::vector<std::string> calls;
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // A listener on `node` that records "<label>.<phase>" and claims touches when `claims`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& label, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // Captures by value, so each callback owns a copy of the label and stays valid after this
        // helper returns. Tests may replace single callbacks afterwards.
        l->onTouchBegan = [=, this](Touch*, Event*) {
            calls.push_back(label + ".began");
            return claims;
        };
        l->onTouchMoved = [=, this](Touch*, Event*) { calls.push_back(label + ".moved"); };
        l->onTouchEnded = [=, this](Touch*, Event*) { calls.push_back(label + ".ended"); };
        l->onTouchCancelled = [=, this](Touch*, Event*) { calls.push_back(label + ".cancelled"); };
        // Without a node the listener is returned unregistered, and the caller adds it with a
        // fixed priority.
        if (node)
            dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    Node* child(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
};

TEST_F(TouchRouting, FrontMostNodeFirstAndSwallowingStopsDelivery) {
    Node* back = child(scene, 0);
    Node* front = child(scene, 10);
    Node* frontChild = child(front, -1);  // drawn before its parent, so behind it
    Node* top = child(scene, 10);         // same z, added later: in front
    listen(back, "back", true, false);
    // Set to swallow but declining: swallowing works only together with a claim, so the touch
    // still goes on to back.
    listen(frontChild, "frontChild", false, true);
    listen(front, "front", true, false);
    listen(top, "top", false, false);
    dispatcher()->tapAt(0, {100, 100});
    // All four are asked, but only the two that claimed the touch hear its end, in the same order
    // from front to back.
    EXPECT_EQ(calls, (std::vector<std::string>{"top.began", "front.began", "frontChild.began", "back.began",
                                               "front.ended", "back.ended"}));

    calls.clear();
    Node* shield = child(scene, 20);
    // This one claims and swallows in front of everything else, so the four nodes behind it are
    // not even asked.
    listen(shield, "shield", true, true);
    dispatcher()->tapAt(0, {100, 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"shield.began", "shield.ended"}));
}

TEST_F(TouchRouting, TheOrderFollowsTheSceneAsItChangesBetweenTouches) {
    Node* a = child(scene, 0);
    Node* b = child(scene, 1);
    listen(a, "a", false, false);
    listen(b, "b", false, false);
    // No listener here claims a touch, so one tap records exactly the order in which they were
    // asked.
    auto began = [this] {
        calls.clear();
        dispatcher()->tapAt(0, {100, 100});
        return calls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(began(), (Calls{"b.began", "a.began"}));

    a->setLocalZOrder(2);  // reordered in place
    EXPECT_EQ(began(), (Calls{"a.began", "b.began"}));

    Node* holder = Node::create();  // built off the screen, then shown in front
    Node* d = child(holder, 0);
    listen(d, "d", false, false);
    // The listener of d is registered, but its node is not in the running scene yet and so hears
    // nothing.
    EXPECT_EQ(began(), (Calls{"a.began", "b.began"}));
    scene->addChild(holder, 5);
    EXPECT_EQ(began(), (Calls{"d.began", "a.began", "b.began"}));

    holder->removeFromParent();
    // Held by hand while it has no parent. Removing without cleanup keeps its listener registered,
    // so it is heard again once it is under b.
    a->retain();
    a->removeFromParentAndCleanup(false);
    // A negative z draws a child before its parent, which puts a behind b and turns the order
    // round once more.
    b->addChild(a, -1);  // now drawn before b
    a->release();
    EXPECT_EQ(began(), (Calls{"b.began", "a.began"}));

    Scene* next = Scene::create();  // a new scene: the old one's listeners go quiet
    Node* e = child(next, 0);
    listen(e, "e", false, false);
    director->replaceScene(next);
    // The replacement takes effect with a tick, not at the call, so the tap has to come after it.
    ticks(1);
    EXPECT_EQ(began(), (Calls{"e.began"}));
}

TEST_F(TouchRouting, AClaimedTouchGetsItsMovesAndEnd) {
    Node* a = child(scene, 0);
    Node* b = child(scene, 1);
    listen(a, "a", true, true);
    listen(b, "b", false, true);  // declines: hears only the beginning
    // Being in front, b is asked first. It declines, so its swallow flag has no effect and a gets
    // to claim the touch.
    dispatcher()->handleTouchBegan(1, {10, 700});
    dispatcher()->handleTouchMoved(1, {20, 690});
    dispatcher()->handleTouchMoved(2, {20, 690});  // a touch that never began
    dispatcher()->handleTouchCancelled(1, {20, 690});
    // The cancel has already ended the claim, so this late end must not produce a second closing
    // call.
    dispatcher()->handleTouchEnded(1, {20, 690});  // already over
    EXPECT_EQ(calls, (std::vector<std::string>{"b.began", "a.began", "a.moved", "a.cancelled"}));
}

TEST_F(TouchRouting, HiddenExitedAndPausedNodesHearNothing) {
    Node* parent = child(scene, 0);
    Node* inner = child(parent, 0);
    Node* gone = child(scene, 0);
    Node* paused = child(scene, 0);
    Node* detached = Node::create();
    listen(inner, "inner", true, false);
    listen(gone, "gone", true, false);
    listen(paused, "paused", true, false);
    listen(detached, "detached", true, false);
    // Only the parent is hidden, yet the listener sits on its child: visibility is judged along
    // the whole chain of parents.
    parent->setVisible(false);
    gone->retain();
    // Leaves the scene but keeps its listener, which must work again after addChild without being
    // registered anew.
    gone->removeFromParentAndCleanup(false);
    paused->pause();
    dispatcher()->tapAt(0, {1, 1});
    EXPECT_TRUE(calls.empty());

    parent->setVisible(true);
    scene->addChild(gone);
    gone->release();
    paused->resume();
    dispatcher()->tapAt(0, {1, 1});
    // Three nodes have returned, each with a began and an ended. The detached node was never added
    // to the scene and stays silent.
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(TouchRouting, ANodeHiddenMidTouchHearsNoMoreOfIt) {
    Node* n = child(scene, 0);
    listen(n, "n", true, true);
    dispatcher()->handleTouchBegan(0, {5, 5});
    n->setVisible(false);
    // The end goes unheard because the node is hidden, yet it must still close the claim on finger
    // 0.
    dispatcher()->handleTouchEnded(0, {5, 5});
    n->setVisible(true);
    // The old claim is gone: a new touch with the same id starts clean.
    dispatcher()->handleTouchBegan(0, {5, 5});
    dispatcher()->handleTouchEnded(0, {5, 5});
    EXPECT_EQ(calls, (std::vector<std::string>{"n.began", "n.began", "n.ended"}));
}

TEST_F(TouchRouting, FixedPrioritiesSurroundTheSceneGraph) {
    listen(child(scene, 0), "graph", false, false);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "p5", false, false), 5);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "m1", false, false), -1);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "m9", false, false), -9);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "p1", false, false), 1);
    ScopedLogCapture log;
    // Zero stands for the scene graph itself, so a fixed priority of 0 is refused with a log line
    // and this listener is never called.
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "zero", false, false), 0);
    EXPECT_EQ(log.count("reserved"), 1);
    dispatcher()->tapAt(0, {0, 0});
    // Lower numbers come first within each group: -9 and -1 before the graph, 1 and 5 after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"m9.began", "m1.began", "graph.began", "p1.began", "p5.began"}));
}

TEST_F(TouchRouting, ListenersMayChangeDuringDispatch) {
    Node* a = child(scene, 2);
    Node* b = child(scene, 1);
    Node* c = child(scene, 0);
    auto* la = listen(a, "a", false, false);
    auto* lb = listen(b, "b", false, false);
    listen(c, "c", false, false);
    // Runs while the dispatcher is going through its listeners. The one on b is removed before its
    // turn and must be skipped, and the one added here must wait for the next touch.
    la->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("a.began");
        dispatcher()->removeEventListener(lb);
        listen(scene, "late", false, false);
        return false;
    };
    dispatcher()->tapAt(0, {0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"a.began", "c.began"}));
    calls.clear();
    dispatcher()->tapAt(0, {0, 0});
    // The callback adds another late listener during this tap as well, but only the one from the
    // first tap is heard. It comes last because the scene lies behind its children.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.began", "c.began", "late.began"}));
}

TEST_F(TouchRouting, ANodeMayRemoveItselfFromItsTouchCallback) {
    Node* button = child(scene, 0);
    auto* l = listen(button, "button", true, true);
    l->onTouchEnded = [&](Touch*, Event*) {
        calls.push_back("button.ended");
        button->removeFromParent();
    };
    // The frame lets the pool drop its reference. Removal in the callback then takes away the
    // scene's, the last one of the button's owners, while its own listener is still being called.
    ticks(1);  // only the scene holds the button now
    dispatcher()->tapAt(0, {0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"button.began", "button.ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The listener has to leave with its node, or the dispatcher would keep an entry for a node
    // that is gone.
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

TEST_F(TouchRouting, TouchLocationsInBothFrames) {
    Node* n = child(scene, 0);
    n->setPosition(100, 100);
    auto* l = listen(n, "n", true, false);
    std::vector<Vec2> seen;
    l->onTouchBegan = [&](Touch* t, Event* e) {
        // View coordinates count y from the top and scene coordinates from the bottom: with a
        // height of 720, 620 becomes 100. Relative to the node at (100, 100) the touch is then at
        // (200, 0).
        seen = {t->getLocation(), t->getLocationInView(), n->convertTouchToNodeSpace(t)};
        EXPECT_EQ(e->getCurrentTarget(), n);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getDelta()); };
    dispatcher()->handleTouchBegan(3, {300, 620});
    // In scene coordinates the finger goes from (300, 100) to (310, 120), so the delta is (10, 20)
    // although y fell in the view.
    dispatcher()->handleTouchMoved(3, {310, 600});
    EXPECT_EQ(seen, (std::vector<Vec2>{{300, 100}, {300, 620}, {200, 0}, {10, 20}}));
}

TEST_F(TouchRouting, NothingIsDeliveredWhileDisabled) {
    listen(child(scene, 0), "n", true, false);
    dispatcher()->setEnabled(false);
    dispatcher()->tapAt(0, {0, 0});
    EXPECT_TRUE(calls.empty());
}

TEST_F(TouchRouting, ATouchWhoseEndWasLostDuringATransitionLeavesNoClaim) {
    // The fixed-priority listener claims finger 0; its lift comes while delivery is off (a scene
    // fade). When finger 0 comes down again and the listener declines it, it hears nothing more.
    auto* l = listen(nullptr, "f", true, false);
    dispatcher()->addEventListenerWithFixedPriority(l, 5);
    dispatcher()->handleTouchBegan(0, {10, 10});
    dispatcher()->setEnabled(false);
    dispatcher()->handleTouchEnded(0, {10, 10});
    dispatcher()->setEnabled(true);
    // From now on the listener declines. Any further move or end it hears could only come from the
    // old claim on finger 0.
    l->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("f.began");
        return false;
    };
    calls.clear();
    // The new beginning must discard what is left of the earlier touch before the listener
    // answers.
    dispatcher()->handleTouchBegan(0, {20, 20});
    dispatcher()->handleTouchMoved(0, {30, 30});
    dispatcher()->handleTouchEnded(0, {30, 30});
    EXPECT_EQ(calls, (std::vector<std::string>{"f.began"}));
    EXPECT_FALSE(l->hasClaimed(0));
}

TEST_F(TouchRouting, AListenerAddedDuringDispatchGoesWithItsNode) {
    // A tap opens a panel (its button registers a listener while the tap is being delivered) and
    // closes it again at once: the button's listener must go with the button, and pausing a node
    // must reach a listener still waiting to be added.
    Node* opener = child(scene, 0);
    EventListenerTouchOneByOne* waiting = nullptr;
    auto* l = listen(opener, "opener", true, false);
    l->onTouchBegan = [&](Touch*, Event*) {
        Node* panel = new Node();
        scene->addChild(panel);
        // With the creation reference gone, removeFromParent destroys the panel immediately and
        // not at the next pool drain. Its listener is still waiting to be added at that moment and
        // must be dropped.
        panel->release();  // the scene holds it alone
        listen(panel, "panel", true, false);
        panel->removeFromParent();  // gone at once, while the tap is still being delivered
        Node* paused = child(scene, 0);
        waiting = listen(paused, "paused", true, false);
        // The pause arrives before the listener has joined the active ones, and it has to be
        // remembered when the listener does.
        paused->pause();
        return true;
    };
    dispatcher()->tapAt(0, {10, 10});
    EXPECT_TRUE(waiting->isPaused());
    // Replaced so that a second tap opens nothing new. This version records no beginning, which is
    // why only the end shows up below.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    EXPECT_EQ(dispatcher()->listenerCount(), 2u);  // the opener's and the paused node's
    calls.clear();
    dispatcher()->tapAt(1, {10, 10});
    EXPECT_EQ(calls, (std::vector<std::string>{"opener.ended"}));  // the paused node hears nothing
}

using KeysAndCustomEvents = DirectorFixture;

TEST_F(KeysAndCustomEvents, BackKeysReachKeyboardListenersInOrder) {
    auto* d = director->getEventDispatcher();
    std::vector<int> codes;
    auto* first = EventListenerKeyboard::create();
    first->onKeyPressed = [&](KeyCode k, Event* e) {
        codes.push_back(static_cast<int>(k));
        // Stopping propagation keeps the key from second, which comes later: a fixed priority of
        // -1 precedes the scene graph.
        if (k == KeyCode::Backspace) e->stopPropagation();
    };
    auto* second = EventListenerKeyboard::create();
    second->onKeyPressed = [&](KeyCode k, Event*) { codes.push_back(100 + static_cast<int>(k)); };
    second->onKeyReleased = [&](KeyCode k, Event*) { codes.push_back(200 + static_cast<int>(k)); };
    d->addEventListenerWithFixedPriority(first, -1);
    d->addEventListenerWithSceneGraphPriority(second, scene);
    d->dispatchKey(KeyCode::Escape, true);
    d->dispatchKey(KeyCode::Backspace, true);
    d->dispatchKey(KeyCode::Escape, false);
    // Escape gives 6 from first and 106 from second. Backspace gives 7 and stops there. The
    // release gives 206 alone, as first has no release callback.
    EXPECT_EQ(codes, (std::vector<int>{6, 106, 7, 206}));
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
}

TEST_F(KeysAndCustomEvents, CustomEventsByName) {
    auto* d = director->getEventDispatcher();
    int hits = 0;
    void* seen = nullptr;
    d->addCustomEventListener("texture_loaded", [&](EventCustom* e) {
        ++hits;
        seen = e->getUserData();
    });
    // Adds 100 so that a call under the wrong name would show in the count.
    d->addCustomEventListener("other", [&](EventCustom*) { hits += 100; });
    int payload = 0;
    d->dispatchCustomEvent("texture_loaded", &payload);
    EXPECT_EQ(hits, 1);
    // The payload arrives as the same pointer, so the sender's object has to stay alive during the
    // dispatch.
    EXPECT_EQ(seen, &payload);
    d->removeCustomEventListeners("texture_loaded");
    // Nobody listens to this name any more, and dispatching it is simply without effect.
    d->dispatchCustomEvent("texture_loaded");
    EXPECT_EQ(hits, 1);
}
