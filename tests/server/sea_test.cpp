// The sea of one table, stepped by hand: the same seed gives the same sea, waves keep to their
// path sets and groups to their marks, the scene cycle runs warning → tide → formation → waves,
// a late joiner's copy of the fish swims exactly like the sea's own, and a stopped sea is empty.
#include "SeaTestSupport.h"

#include <algorithm>
#include <map>
#include <set>

namespace kelp::server::test {
namespace {

using game::FishCatalog;
using game::FishRole;
using game::FishSpawn;
using game::Sea;
using game::SeaSettings;

// Turns seconds into step counts; 10 seconds are 400 steps.
constexpr uint64_t kStepsPerSecond = 40;

// Runs a new sea for a fixed number of steps and returns what its listener heard. The recorder is
// attached before the start, so an event raised while starting would be in the result as well.
std::vector<SeaEvent> run(uint32_t seed, const SeaSettings& settings, uint64_t steps) {
    Sea sea(seaAssets(), settings, seed);
    SeaRecorder recorder(sea);
    sea.setListener(&recorder);
    sea.start();
    for (uint64_t i = 0; i < steps; ++i) sea.step();
    return recorder.events;
}

// Shortens the time between scene changes so that a test reaches them within a few simulated
// minutes; the other settings keep their defaults.
SeaSettings shortScenes(double period) {
    SeaSettings settings;
    settings.scenePeriodSeconds = period;
    return settings;
}

bool isMark(uint32_t kind) { return FishCatalog::roleOf(static_cast<int>(kind)) == FishRole::GroupMark; }

TEST(Sea, TheSameSeedGivesTheSameSea) {
    const SeaSettings settings = shortScenes(60.0);
    const uint64_t threeMinutes = 180 * kStepsPerSecond;
    // Three scene periods of 60 seconds, long enough for the compared events to include scene
    // switches and not just ordinary waves, which the check for a Switch event confirms.
    const auto first = run(11, settings, threeMinutes);
    EXPECT_EQ(first, run(11, settings, threeMinutes));
    EXPECT_NE(first, run(12, settings, threeMinutes));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const SeaEvent& e) { return e.kind == SeaEvent::Switch; }));
    EXPECT_NE(game::SeaRandom::tableSeed(5, 0), game::SeaRandom::tableSeed(5, 1));
    EXPECT_NE(game::SeaRandom::tableSeed(5, 0), game::SeaRandom::tableSeed(6, 0));
}

// Walks one long recording and consumes it in blocks: a whole formation, a mark with its members,
// or a single fish. Each block moves both the index and the last seen id to its own end, so the
// rising-id check carries on across blocks.
TEST(Sea, WavesKeepToTheirPathSetsAndGroupsFollowTheirMarks) {
    const auto events = run(3, shortScenes(120.0), 420 * kStepsPerSecond);
    const FishCatalog& kinds = seaAssets().kinds();
    const std::set<int32_t> waveTypes{0, 1, 2, 3, 11};
    std::set<FishRole> roles;
    std::set<int32_t> groups;
    uint32_t lastId = 0;
    bool formation = false;  // between a switch and the next warning
    for (size_t i = 0; i < events.size(); ++i) {
        const SeaEvent& e = events[i];
        if (e.kind != SeaEvent::Spawn) {
            // A warning clears the flag and a switch sets it, as these are the events other than
            // spawns that the recording holds here.
            formation = e.kind == SeaEvent::Switch;
            continue;
        }
        const FishSpawn& f = e.spawn;
        SCOPED_TRACE(testing::Message() << "fish " << f.dwFishID << " kind " << f.dwFishKind << " at step " << e.step);
        EXPECT_GT(f.dwFishID, lastId) << "fish ids are unique per table";
        lastId = f.dwFishID;
        ASSERT_LT(f.dwFishKind, 42u);
        EXPECT_EQ(f.nMultiple, kinds.multiple(static_cast<int>(f.dwFishKind)));
        EXPECT_EQ(f.dwRing, f.dwFishKind == FishCatalog::kRingKind ? 1u : 0u);
        const FishRole role = FishCatalog::roleOf(static_cast<int>(f.dwFishKind));
        roles.insert(role);
        // Looking back one event is in range because the flag can only be set after an earlier
        // event. It picks out the first fish after a switch, where the formation begins.
        if (formation && events[i - 1].kind == SeaEvent::Switch) {
            // The formation: one fish on every path of one formation set, all in the same step.
            const int32_t type = f.nPathType;
            EXPECT_TRUE(type >= 8 && type <= 10);
            size_t n = 0;
            // Counts the spawns of this one step. The fish at position n must swim path n and have
            // the first id plus n, so the fourth one has path index 3 and id first + 3.
            while (i + n < events.size() && events[i + n].kind == SeaEvent::Spawn && events[i + n].step == e.step) {
                EXPECT_EQ(events[i + n].spawn.nPathType, type);
                EXPECT_EQ(events[i + n].spawn.nPathIndex, static_cast<int32_t>(n));
                EXPECT_EQ(events[i + n].spawn.dwFishID, f.dwFishID + n);
                ++n;
            }
            EXPECT_EQ(n, seaAssets().paths().Set(type).size());
            lastId = events[i + n - 1].spawn.dwFishID;
            // Stops on the last fish of the formation, since the loop's own increment moves past
            // it.
            i += n - 1;
            continue;
        }
        EXPECT_TRUE(waveTypes.count(f.nPathType)) << "path type " << f.nPathType;
        if (role == FishRole::Boss) {
            // Bosses use only two of the wave path types, a tighter rule than the set checked
            // above.
            EXPECT_TRUE(f.nPathType == 2 || f.nPathType == 11);
        }
        if (!isMark(f.dwFishKind)) {
            // A group id of -1 marks a fish that swims alone; members of a group never get here,
            // because their mark's block consumes them.
            EXPECT_EQ(f.nGroupID, -1);
            continue;
        }
        // A mark: its members follow at once with the ids after it, in the same group.
        EXPECT_TRUE(groups.insert(f.nGroupID).second) << "group ids are unique";
        const int members = FishCatalog::groupSize(static_cast<uint16_t>(f.dwFishKind));
        // The last member's index must exist before the loop reads it. With five members and the
        // mark at index 10, the recording needs at least 16 events.
        ASSERT_LE(i + members, events.size() - 1);
        for (int m = 1; m <= members; ++m) {
            const FishSpawn& member = events[i + m].spawn;
            EXPECT_EQ(member.dwFishID, f.dwFishID + static_cast<uint32_t>(m));
            EXPECT_EQ(member.nGroupID, f.nGroupID);
            EXPECT_FALSE(isMark(member.dwFishKind));
            EXPECT_EQ(member.nPathIndex, f.nPathIndex);
        }
        lastId = f.dwFishID + static_cast<uint32_t>(members);
        // Skips the members already checked; the loop's increment then lands on the first event
        // after the group.
        i += static_cast<size_t>(members);
    }
    for (FishRole role : {FishRole::Small, FishRole::Medium, FishRole::Large, FishRole::Special, FishRole::Boss,
                          FishRole::GroupMark})
        EXPECT_TRUE(roles.count(role)) << "role " << static_cast<int>(role) << " never swam";
    std::set<uint32_t> marks;
    for (const SeaEvent& e : events)
        if (e.kind == SeaEvent::Spawn && isMark(e.spawn.dwFishKind)) marks.insert(e.spawn.dwFishKind);
    EXPECT_EQ(marks, (std::set<uint32_t>{27, 28, 36}));
}

// Follows one scene cycle phase by phase, comparing step counts. Every later time is built on an
// earlier one, so the phases must be waited for in the order the sea runs them.
TEST(Sea, ASceneEndsWithWarningTideAndFormation) {
    SeaSettings settings = shortScenes(10.0);
    Sea sea(seaAssets(), settings, 5);
    SeaRecorder recorder(sea);
    sea.setListener(&recorder);
    sea.start();
    const uint64_t begun = sea.steps();
    // The warm-up happens inside the start and counts as steps, so the first 320 are already gone
    // when the test begins to step.
    EXPECT_EQ(begun, 8 * kStepsPerSecond) << "warmed up";
    EXPECT_GT(sea.fishCount(), 10u) << "a new sea already has fish on their way";
    EXPECT_TRUE(recorder.events.empty()) << "warming up is silent";
    const int32_t firstScene = sea.scene();

    auto stepUntil = [&](Sea::Phase phase) {
        // Gives up after 200 simulated seconds, so a phase that never comes leads to a failed step
        // check instead of an endless loop. If the sea is already in the phase, no step is taken.
        for (int i = 0; i < 200 * 40 && sea.phase() != phase; ++i) sea.step();
        return sea.steps();
    };
    const uint64_t warned = stepUntil(Sea::Phase::Warning);
    // The period is counted from the end of the warm-up: 320 + 400 puts the warning at step 720.
    EXPECT_EQ(warned, begun + 10 * kStepsPerSecond);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back(), (SeaEvent{SeaEvent::Warning, warned, {}, 5.0f}));

    const size_t before = recorder.events.size();
    const uint64_t switched = stepUntil(Sea::Phase::Tide);
    // Four seconds of warning are 160 steps, so the tide begins at step 880.
    EXPECT_EQ(switched, warned + 4 * kStepsPerSecond);
    ASSERT_EQ(recorder.events.size(), before + 1) << "no fish during the warning";
    // Scenes are numbered 1 to 8 and wrap round: after 3 comes 4, after 8 comes 1.
    EXPECT_EQ(recorder.events.back(), (SeaEvent{SeaEvent::Switch, switched, {}, 0.0f, firstScene % 8 + 1}));
    EXPECT_EQ(sea.scene(), firstScene % 8 + 1);
    EXPECT_EQ(sea.fishCount(), 0u) << "the tide takes every fish";
    std::vector<FishSpawn> snapshot;
    sea.snapshot(snapshot);
    EXPECT_TRUE(snapshot.empty());

    const uint64_t formed = stepUntil(Sea::Phase::Formation);
    // The tide lasts five seconds, which puts the formation at step 880 + 200 = 1080.
    EXPECT_EQ(formed, switched + 5 * kStepsPerSecond);
    ASSERT_GT(recorder.events.size(), before + 1 + 100);
    // The count taken at the warning is also the index of the switch event, so the index after it
    // is the first fish of the formation.
    EXPECT_EQ(recorder.events[before + 1].step, formed) << "nothing swims during the tide";
    const size_t formation = sea.fishCount();
    EXPECT_GE(formation, 182u);

    // Ordinary waves come back once the formation has crossed the screen, and the next
    // warning one period after the switch at the earliest.
    const uint64_t waves = stepUntil(Sea::Phase::Waves);
    EXPECT_GT(waves, formed + 10 * kStepsPerSecond);
    // With the formation at step 1080, ordinary waves must return after step 1480 and no later
    // than step 2681.
    EXPECT_LE(waves, formed + 40 * kStepsPerSecond + 1);
    EXPECT_EQ(recorder.events.back().step, formed) << "no other fish while the formation swims";
    EXPECT_GE(stepUntil(Sea::Phase::Warning), switched + 10 * kStepsPerSecond);
}

// Compares positions for exact equality, which holds only if the record carries everything that
// shapes a fish's movement and both sides advance by the same time step.
TEST(Sea, ALateJoinersFishSwimExactlyLikeTheSeas) {
    Sea sea(seaAssets(), SeaSettings{}, 9);
    sea.start();
    for (int i = 0; i < 30 * 40; ++i) sea.step();
    std::vector<FishSpawn> snapshot;
    sea.snapshot(snapshot);
    ASSERT_GT(snapshot.size(), 20u);

    // The joiner builds its fish from the records as the client does and steps them with the sea.
    std::map<uint32_t, CFish> copies;
    std::set<int32_t> marked;
    // The snapshot must list fish by rising id. As a mark has a lower id than its members, this
    // order also brings the mark first.
    uint32_t lastId = 0;
    bool delayed = false, under = false;
    for (const FishSpawn& f : snapshot) {
        EXPECT_GT(f.dwFishID, lastId);
        lastId = f.dwFishID;
        if (isMark(f.dwFishKind)) {
            marked.insert(f.nGroupID);
            // Marks get no copy; just their group ids are kept, to check the members that follow.
            continue;
        }
        if (f.nGroupID >= 0) {
            EXPECT_TRUE(marked.count(f.nGroupID)) << "a member comes after its mark";
        }
        // These two flags make sure the comparison covers both cases: fish that still have a delay
        // to wait out and fish that have already covered part of their path.
        delayed = delayed || f.fDelay > 0.0f;
        under = under || f.fTravelled > 0.0f;
        CFish& copy = copies[f.dwFishID];
        copy.SetId(f.dwFishID);
        copy.SetKind(static_cast<uint16_t>(f.dwFishKind));
        copy.SetPathType(f.nPathType);
        copy.SetPathIndex(f.nPathIndex);
        copy.SetOffest({f.fOffsetX, f.fOffsetY});
        copy.SetDelay(f.fDelay);
        copy.SetTravelled(f.fTravelled);
        copy.SetSpeed(f.fSpeed);
        copy.SetPosition(-2000.0f, -2000.0f);
        // The path is computed after the record's fields are set, so that it can draw on the path
        // type and index given above.
        copy.CaclutePath(seaAssets().paths());
        ASSERT_NE(sea.find(f.dwFishID), nullptr);
        EXPECT_FALSE(sea.find(f.dwFishID)->EndPath()) << "the sea forgets fish whose path ended";
    }
    EXPECT_TRUE(delayed) << "the snapshot has fish still waiting for their start";
    EXPECT_TRUE(under) << "and fish on their way";

    size_t ended = 0;
    for (int i = 0; i < 10 * 40; ++i) {
        // The sea steps first and then each copy is updated once, so both have had the same number
        // of updates when they are compared.
        sea.step();
        for (auto& [id, copy] : copies) {
            copy.OnUpdate(Sea::kStepSeconds);
            const CFish* own = sea.find(id);
            if (!own) {
                // A fish the sea has dropped in this step must have a copy that finished its path
                // in the same step; otherwise the joiner would still show a fish the sea no longer
                // has.
                EXPECT_TRUE(copy.EndPath()) << "fish " << id << " left the sea before its copy ended";
                continue;
            }
            ASSERT_EQ(own->GetX(), copy.GetX()) << "fish " << id << " at step " << i;
            ASSERT_EQ(own->GetY(), copy.GetY());
            ASSERT_EQ(own->GetRotation(), copy.GetRotation());
        }
        // Finished copies are removed after the loop, because erasing the current entry inside it
        // would invalidate the iterator. The count proves that the path-end case was really met.
        std::erase_if(copies, [&](const auto& entry) {
            if (sea.find(entry.first)) return false;
            ++ended;
            return true;
        });
    }
    EXPECT_GT(ended, 0u) << "some fish reached the end of their paths";
}

TEST(Sea, TheWaveMixSetsWhichSortsComeAndWhen) {
    SeaSettings settings;
    // Without a warm-up the step count starts at zero and the first boss is heard by the listener,
    // since spawns during warming up are not reported.
    settings.warmUpSeconds = 0;
    for (game::WavePace* pace : {&settings.waves.school, &settings.waves.medium, &settings.waves.group,
                                 &settings.waves.large, &settings.waves.special})
        pace->on = false;
    // Bosses are the one sort left on. Two equal values for the interval make it steady, so the
    // exact steps can be listed.
    settings.waves.boss = {true, 1.0, 2.0, 2.0};
    std::vector<uint64_t> steps;
    // Ten seconds are 400 steps; the sixth boss would come at step 440, so exactly five are
    // expected.
    for (const SeaEvent& e : run(9, settings, 10 * kStepsPerSecond)) {
        ASSERT_EQ(e.kind, SeaEvent::Spawn);
        EXPECT_EQ(FishCatalog::roleOf(static_cast<int>(e.spawn.dwFishKind)), FishRole::Boss) << e.spawn.dwFishKind;
        steps.push_back(e.step);
    }
    // The first after one second, then one every two.
    EXPECT_EQ(steps, (std::vector<uint64_t>{40, 120, 200, 280, 360}));
}

TEST(Sea, AFullSeaSkipsWavesAndAStoppedSeaIsEmpty) {
    SeaSettings settings;
    settings.maxFish = 12;
    Sea sea(seaAssets(), settings, 4);
    SeaRecorder recorder(sea);
    sea.setListener(&recorder);
    sea.start();
    // Keeps the peak over all steps, since fish that leave could hide a brief excess by the end.
    // The allowed peak is the limit of 12 plus 16 for waves begun in time, 28 in all.
    size_t most = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        sea.step();
        most = std::max(most, sea.fishCount());
    }
    // A wave begun below the limit may carry the sea over it by at most one of each sort.
    EXPECT_LE(most, 12u + 6 + 2 + 5 + 1 + 1 + 1);

    sea.stop();
    EXPECT_FALSE(sea.running());
    EXPECT_EQ(sea.fishCount(), 0u);
    const size_t told = recorder.events.size();
    const uint64_t steps = sea.steps();
    // Stepping a stopped sea must change nothing: the step counter stands still and the listener
    // hears no more.
    for (int i = 0; i < 100; ++i) sea.step();
    EXPECT_EQ(sea.steps(), steps);
    EXPECT_EQ(recorder.events.size(), told);

    // Started again, it is a fresh sea that goes on numbering its fish.
    const uint32_t lastId = recorder.events.back().spawn.dwFishID;
    // The restart warms up without telling the listener, so the new fish are read from a snapshot
    // rather than from the recorder.
    sea.start();
    std::vector<FishSpawn> snapshot;
    sea.snapshot(snapshot);
    ASSERT_FALSE(snapshot.empty());
    // The snapshot runs by rising id, so if its first fish is above the last recorded id, the
    // others are too.
    EXPECT_GT(snapshot.front().dwFishID, lastId);
}

}  // namespace
}  // namespace kelp::server::test
