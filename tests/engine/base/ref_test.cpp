/*
 * Checks the reference counting rules: who owns an object after creation, when the autorelease
 * pool gives its reference up, and how RefPtr takes part. Tracked counts its living instances, so
 * destruction is seen directly.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Tracked : Ref {
    static inline int alive = 0;
    // When set, the destructor passes this object to the pool, which lets a test add to the pool
    // while it is being drained.
    Ref* autoreleaseOnDeath = nullptr;
    Tracked() { ++alive; }
    ~Tracked() override {
        --alive;
        if (autoreleaseOnDeath) autoreleaseOnDeath->autorelease();
    }
    bool init(bool ok) { return ok; }
};
}  // namespace

TEST(Ref, PoolReleasesOnceAndRetainedObjectsSurvive) {
    auto* kept = createAutoreleased<Tracked>(true);
    auto* dropped = createAutoreleased<Tracked>(true);
    // Now two references exist, the pool's and the test's. Clearing the pool takes one away, which
    // destroys dropped but leaves kept with a count of 1.
    kept->retain();
    EXPECT_EQ(Tracked::alive, 2);
    AutoreleasePool::current().clear();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Tracked::alive, 0);
    (void)dropped;
}

TEST(Ref, FailedInitDeletesAndReturnsNull) {
    EXPECT_EQ(createAutoreleased<Tracked>(false), nullptr);
    EXPECT_EQ(Tracked::alive, 0);
    // The failed object must not stay in the pool either, or a later drain would release freed
    // memory.
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

TEST(Ref, ObjectAutoreleasedDuringDrainWaitsForTheNextDrain) {
    auto* late = new Tracked();
    auto* first = createAutoreleased<Tracked>(true);
    // The drain destroys first, whose destructor then adds late to the same pool. The late object
    // must be kept for the next drain, neither lost nor released in this one.
    first->autoreleaseOnDeath = late;
    AutoreleasePool::current().clear();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_TRUE(AutoreleasePool::current().contains(late));
    AutoreleasePool::current().clear();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, RefPtrHoldsAReference) {
    RefPtr<Tracked> p;
    {
        auto* t = new Tracked();
        p = t;
        // Gives up the reference from new, so the pointer's own reference is all that keeps the
        // object alive after the block.
        t->release();
    }
    EXPECT_EQ(Tracked::alive, 1);
    RefPtr<Tracked> copy = p;
    EXPECT_EQ(p->getReferenceCount(), 2u);
    p.reset();
    copy = nullptr;
    EXPECT_EQ(Tracked::alive, 0);
}
