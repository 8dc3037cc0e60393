/*
 * Exercises the queue that carries notifications to the main thread: postNotify stores an item,
 * and post hands the stored items to the NotificationCenter, where the fixture's observers write
 * them into one list. Comparing that list shows both what was delivered and in which order. Queue,
 * center and hooks are process-wide, so each test has to leave them empty for the next.
 */
#include "app/MTData.h"
#include "app/MTNotification.h"
#include "engine/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class NotificationPumpTest : public ::testing::Test {
protected:
    // The hooks are cleared before the purge because purge calls the destroy hook, and a test's
    // hook may refer to a local variable that no longer exists. The observers capture the fixture
    // itself and must go before it does.
    void TearDown() override {
        MTNotification::setSocketQueueHooks(nullptr, nullptr);
        MTNotification::purge();
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        engine::AutoreleasePool::current().clear();
    }
    // Records every delivery of `name` as "name:num1".
    void listen(const std::string& name) {
        engine::NotificationCenter::getInstance()->addObserver(this, name, [this, name](engine::Ref* object) {
            auto* data = dynamic_cast<MTData*>(object);
            heard.push_back(name + ":" + (data ? std::to_string(data->num1) : "-"));
        });
    }
    std::vector<std::string> heard;
};

TEST_F(NotificationPumpTest, DeliversNothingBeforeThePumpThenEverythingInOrder) {
    listen("A");
    listen("B");
    MTNotification* pump = MTNotification::shared();
    pump->postNotify("A", MTData::create(1));
    pump->postNotify("B");
    pump->postNotify("A", MTData::create(2));
    // Drops the references that create left in the pool. If the queue did not hold its own, the
    // items would be destroyed here, before post reads them.
    engine::AutoreleasePool::current().clear();  // the pump keeps its own references
    EXPECT_TRUE(heard.empty());
    pump->post(1.0f / 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"A:1", "B:-", "A:2"}));
    pump->post(1.0f / 60);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(NotificationPumpTest, SocketEventsAreDrainedFirst) {
    listen("A");
    MTNotification::setSocketQueueHooks([this] { heard.push_back("socket"); }, nullptr);
    MTNotification::shared()->postNotify("A");
    MTNotification::shared()->post(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"socket", "A:-"}));
}

TEST_F(NotificationPumpTest, AHandlerQueueingMoreIsDeliveredOnTheNextPump) {
    MTNotification* pump = MTNotification::shared();
    engine::NotificationCenter::getInstance()->addObserver(this, "first", [&](engine::Ref*) {
        heard.push_back("first");
        // This runs while post is delivering. The new item must wait for the next post, so a
        // handler that queues again cannot keep one call running for ever.
        pump->postNotify("second");
    });
    listen("second");
    pump->postNotify("first");
    pump->post(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    pump->post(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second:-"}));
}

TEST_F(NotificationPumpTest, NotificationsFromOtherThreadsArriveInTheirOrder) {
    listen("n");
    MTNotification* pump = MTNotification::shared();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([pump, t] {
            // Thread t posts the values t * 200 to t * 200 + 199, so a value names both its thread
            // and its place. The poster does not release what make returned, since that reference
            // goes over to the queue.
            for (int i = 0; i < kEach; ++i)
                pump->postNotifyAdopting("n", MTData::make(static_cast<unsigned long>(t * kEach + i)));
        });
    // Pump while the posters run, as the main thread's timer would; they all finish, so this ends.
    while (heard.size() < static_cast<std::size_t>(kThreads * kEach)) {
        pump->post(0);
        std::this_thread::yield();
    }
    for (std::thread& poster : posters)
        poster.join();
    pump->post(0);
    EXPECT_EQ(pump->pendingCount(), 0u);
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(kThreads * kEach));
    // Each thread's notifications keep the order it posted them in.
    std::vector<int> next(kThreads, 0);
    for (const std::string& entry : heard) {
        // An entry such as "n:437" gives 437 after the two leading characters: thread 437 / 200 =
        // 2, item 437 % 200 = 37. The threads may interleave freely, so the order is checked per
        // thread.
        const int value = std::stoi(entry.substr(2));
        const int thread = value / kEach;
        EXPECT_EQ(value % kEach, next[thread]++);
    }
}

TEST_F(NotificationPumpTest, PurgeDestroysTheSocketQueueAndUndeliveredItems) {
    bool destroyed = false;
    MTNotification::setSocketQueueHooks(nullptr, [&] { destroyed = true; });
    MTData* kept = MTData::make(5);
    MTNotification::shared()->postNotify("never", kept);
    // One reference belongs to this test, from make, and one to the queue. The purge must give
    // back just the queue's, which leaves the last one to the release below.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    MTNotification::purge();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

}  // namespace
