/*
 * Checks the delivery rules of the notification center: order, refusal of duplicates, removal,
 * changes made while a post is running, sender filtering and the lifetime of the posted object.
 * Most tests register lambdas that append to one shared list, post by name, then compare the list
 * with the expected sequence, so a missing, extra or misplaced call shows up. The center is a
 * singleton, destroyed after every test so that registrations do not carry over.
 */
#include "engine/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
struct Payload : Ref {
    int value = 0;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // The lambdas capture the fixture and test locals by reference, so they must not stay
    // registered beyond the test.
    void TearDown() override { NotificationCenter::destroyInstance(); }
    NotificationCenter& nc = *NotificationCenter::getInstance();
    std::vector<std::string> calls;
    // Only the addresses serve, as observer identities; the values are never read.
    int a = 0, b = 0, c = 0;  // observer targets
};
}  // namespace

TEST_F(NotificationCenterTest, DeliversByNameInOrderWithTheObject) {
    Payload payload;
    payload.value = 42;
    nc.addObserver(&a, "UPDATE_SCORE_NOTIFY", [&](Ref* o) {
        calls.push_back("a" + std::to_string(static_cast<Payload*>(o)->value));
    });
    nc.addObserver(&b, "UPDATE_SCORE_NOTIFY", [&](Ref*) { calls.push_back("b"); });
    nc.addObserver(&c, "OTHER", [&](Ref*) { calls.push_back("c"); });
    // Target and name match the first registration, so this one is refused and "dup" never reaches
    // the list.
    EXPECT_FALSE(nc.addObserver(&a, "UPDATE_SCORE_NOTIFY", [&](Ref*) { calls.push_back("dup"); }));

    nc.postNotification("UPDATE_SCORE_NOTIFY", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"a42", "b"}));
    EXPECT_EQ(payload.getReferenceCount(), 1u);  // the post's own reference is given back
}

TEST_F(NotificationCenterTest, RemovalByNameAndByTarget) {
    nc.addObserver(&a, "X", [&](Ref*) { calls.push_back("aX"); });
    nc.addObserver(&a, "Y", [&](Ref*) { calls.push_back("aY"); });
    nc.addObserver(&b, "X", [&](Ref*) { calls.push_back("bX"); });
    nc.removeObserver(&a, "X");
    EXPECT_FALSE(nc.hasObserver(&a, "X"));
    EXPECT_TRUE(nc.hasObserver(&a, "Y"));
    nc.postNotification("X");
    // The X registration went earlier, so only Y is left to count.
    EXPECT_EQ(nc.removeAllObservers(&a), 1);
    nc.postNotification("Y");
    EXPECT_EQ(calls, (std::vector<std::string>{"bX"}));
    EXPECT_EQ(nc.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, ObserversChangedDuringDeliveryAreSafe) {
    // a removes itself and b, and adds c: b is skipped, c first hears the next post.
    nc.addObserver(&a, "N", [&](Ref*) {
        calls.push_back("a");
        // The callback goes on using its captures after removing itself, so it relies on the
        // callable outliving its own registration.
        nc.removeAllObservers(&a);
        nc.removeObserver(&b, "N");
        nc.addObserver(&c, "N", [&](Ref*) { calls.push_back("c"); });
    });
    nc.addObserver(&b, "N", [&](Ref*) { calls.push_back("b"); });
    nc.postNotification("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    nc.postNotification("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationCenterTest, NestedPostAndReAddDuringDelivery) {
    nc.addObserver(&a, "OUTER", [&](Ref*) {
        calls.push_back("outer");
        // The nested post finishes before this call returns, which puts "inner" ahead of anything
        // the outer callback does next.
        nc.postNotification("INNER");
        // Removing and re-adding the same key mid-delivery leaves one live observer.
        nc.removeObserver(&a, "OUTER");
        // The replacement misses the post in progress. The second OUTER post reaches it alone, and
        // as it posts no INNER, only "outer2" is added.
        nc.addObserver(&a, "OUTER", [&](Ref*) { calls.push_back("outer2"); });
    });
    nc.addObserver(&b, "INNER", [&](Ref*) { calls.push_back("inner"); });
    nc.postNotification("OUTER");
    nc.postNotification("OUTER");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "outer2"}));
    EXPECT_EQ(nc.observerCount(), 2u);
}

TEST_F(NotificationCenterTest, SenderFilterAndMemberFunctions) {
    struct Screen {
        int heard = 0;
        void onNotify(Ref*) { ++heard; }
    } screen;
    Payload mine, other;
    nc.addObserver(&screen, &Screen::onNotify, "FROM", &mine);
    nc.postNotification("FROM", &other);
    nc.postNotification("FROM", &mine);
    nc.postNotification("FROM");
    // The post from other is filtered out; the one from mine and the one without an object both
    // count.
    EXPECT_EQ(screen.heard, 2);
}

TEST_F(NotificationCenterTest, ObjectSurvivesAnObserverThatDropsIt) {
    auto* payload = new Payload();
    bool deletedTooEarly = false;
    nc.addObserver(&a, "N", [&](Ref* o) { o->release(); });  // the sender's last reference
    // The first observer gave up the creator's reference, so only the one held by the post keeps
    // the count above zero here.
    nc.addObserver(&b, "N", [&](Ref* o) { deletedTooEarly = o->getReferenceCount() == 0; });
    nc.postNotification("N", payload);
    EXPECT_FALSE(deletedTooEarly);
}
