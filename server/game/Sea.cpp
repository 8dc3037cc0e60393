/*
 * Advances the fish and the scene cycle by counted steps. Each step moves the fish, drops those at
 * the end of their path, then lets the current phase act: ordinary waves, warning, tide or
 * formation. Waves, launched fish and summoned fish all enter through release, which fills fish_
 * and groups_ and tells the listener. Lookups by id are binary searches, so fish must be appended
 * with rising ids. The waves and their timing draw from one random stream, so the order of draws
 * is part of the result for a seed.
 */
#include "server/game/Sea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kelp::server::game {
namespace {

// No step count reaches this, so a wave or scene end set to it does not come due.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr int32_t kSceneCount = 8;  // scenes 1 … 8, each with a background of its own

}  // namespace

// The counterpart of spawnOf: a record from a snapshot rebuilds the fish with its travelled
// distance and remaining delay. The ring is not part of the body; release stores it beside it.
void fishFromSpawn(CFish& body, const FishSpawn& spawn, const SeaAssets& assets) {
    body.SetId(spawn.dwFishID);
    body.SetKind(static_cast<uint16_t>(spawn.dwFishKind));
    body.SetPathType(spawn.nPathType);
    body.SetPathIndex(spawn.nPathIndex);
    body.SetOffest({spawn.fOffsetX, spawn.fOffsetY});
    body.SetDelay(spawn.fDelay);
    body.SetTravelled(spawn.fTravelled);
    body.SetGroup(spawn.nGroupID);
    body.SetSpeed(spawn.fSpeed);
    body.SetMultiple(spawn.nMultiple);
    body.SetPosition(kOffScreenX, kOffScreenY);
    body.SetBoxTable(&assets.boxes());
    body.CaclutePath(assets.paths());
}

Sea::Sea(const SeaAssets& assets, const SeaSettings& settings, uint32_t seed)
    : assets_(assets), settings_(settings), random_(seed), waves_(assets, random_) {
    scene_ = 1 + random_.below(kSceneCount);
}

uint64_t Sea::steps(double seconds) const {
    // Rounding matters because 0.025f is slightly more than 0.025: 1 second divides to just under
    // 40, which truncation would turn into 39 steps.
    return seconds <= 0.0 ? 0 : static_cast<uint64_t>(std::llround(seconds / kStepSeconds));
}

uint64_t Sea::later(const WavePace& pace) {
    if (!pace.on) return kNever;
    // Density shortens the waits: a drawn 10 seconds at density 2 becomes 5, which is 200 steps. A
    // density of 0 or less counts as 1.
    const double density = settings_.waveDensity > 0.0 ? settings_.waveDensity : 1.0;
    const double seconds =
        random_.real(static_cast<float>(pace.minSeconds), static_cast<float>(pace.maxSeconds)) / density;
    // At least one step ahead, so a wave with a tiny pace comes at most once a step.
    return step_ + std::max<uint64_t>(1, steps(seconds));
}

void Sea::start() {
    if (running_) return;
    // Must be set before the warm-up, as step does nothing on a stopped sea.
    running_ = true;
    step_ = 0;
    phase_ = Phase::Waves;
    // With no scene end the warm-up stays in ordinary waves, however long it is. The real scene
    // period starts after it.
    sceneEnd_ = kNever;
    beginWaves();
    silent_ = true;
    for (uint64_t n = steps(settings_.warmUpSeconds); n > 0; --n) step();
    silent_ = false;
    sceneEnd_ = step_ + steps(settings_.scenePeriodSeconds);
}

void Sea::stop() {
    running_ = false;
    // A sleeping table keeps nothing: not even the room its fish took.
    std::vector<Swimmer>().swap(fish_);
    std::vector<FishSpawn>().swap(pending_);
    groups_.clear();
}

void Sea::beginWaves() {
    const WaveMix& mix = settings_.waves;
    // First waits are fixed, with neither a random draw nor the density applied.
    auto first = [this](const WavePace& pace) { return pace.on ? step_ + steps(pace.firstSeconds) : kNever; };
    due_.school = first(mix.school);
    due_.medium = first(mix.medium);
    due_.group = first(mix.group);
    due_.large = first(mix.large);
    due_.special = first(mix.special);
    due_.boss = first(mix.boss);
}

void Sea::step() {
    if (!running_) return;
    ++step_;
    bool ended = false;
    for (Swimmer& swimmer : fish_) {
        swimmer.body.OnUpdate(kStepSeconds);
        ended = ended || swimmer.body.EndPath();
    }
    if (ended) {
        // The predicate runs exactly once per fish, so each one leaving is taken off its group's
        // count once. The others keep their order, which the searches by id need.
        std::erase_if(fish_, [this](Swimmer& swimmer) {
            if (!swimmer.body.EndPath()) return false;
            forget(swimmer);
            return true;
        });
    }

    // At most one phase change happens per step. Fish released here make their first move in the
    // next step.
    switch (phase_) {
        case Phase::Waves:
            if (step_ < sceneEnd_) {
                runWaves();
                break;
            }
            phase_ = Phase::Warning;
            phaseEnd_ = step_ + steps(settings_.tideWarningSeconds);
            if (listener_ && !silent_) listener_->onTideWarning(settings_.tideSeconds);
            break;
        // No waves run during the warning, but the fish already there swim on until the switch.
        case Phase::Warning:
            if (step_ >= phaseEnd_) switchScene();
            break;
        case Phase::Tide:
            if (step_ < phaseEnd_) break;
            pending_.clear();
            waves_.formation(ids_, pending_);
            release(pending_);
            phase_ = Phase::Formation;
            phaseEnd_ = step_ + steps(settings_.formationLimitSeconds);
            break;
        case Phase::Formation:
            // The formation is over when the sea is empty or its time limit has passed, whichever
            // comes first.
            if (!fish_.empty() && step_ < phaseEnd_) break;
            phase_ = Phase::Waves;
            beginWaves();
            break;
    }
}

void Sea::runWaves() {
    pending_.clear();
    // A full sea skips its turn; the next wave keeps its own time.
    const bool room = fish_.size() < static_cast<size_t>(std::max(settings_.maxFish, 0));
    const WaveMix& mix = settings_.waves;
    if (step_ >= due_.school) {
        if (room) waves_.school(ids_, pending_);
        due_.school = later(mix.school);
    }
    if (step_ >= due_.medium) {
        if (room) waves_.single(FishRole::Medium, ids_, pending_);
        due_.medium = later(mix.medium);
    }
    if (step_ >= due_.group) {
        if (room) waves_.group(ids_, pending_);
        due_.group = later(mix.group);
    }
    if (step_ >= due_.large) {
        if (room) waves_.single(FishRole::Large, ids_, pending_);
        due_.large = later(mix.large);
    }
    if (step_ >= due_.special) {
        if (room) waves_.single(FishRole::Special, ids_, pending_);
        due_.special = later(mix.special);
    }
    if (step_ >= due_.boss) {
        if (room) waves_.boss(ids_, pending_);
        due_.boss = later(mix.boss);
    }
    if (!pending_.empty()) release(pending_);
}

// A mark must come before its members, because storing it sets the group's count to 0. Adding fish
// can move fish_ in memory, so pointers from find do not outlive this call. The listener must not
// call summon while hearing of a spawn: summon clears pending_, which may be the list being
// walked.
void Sea::release(std::vector<FishSpawn>& spawns) {
    for (const FishSpawn& spawn : spawns) {
        if (FishCatalog::roleOf(static_cast<int>(spawn.dwFishKind)) == FishRole::GroupMark) {
            groups_[spawn.nGroupID] = Group{spawn, 0};
        } else {
            Swimmer& swimmer = fish_.emplace_back();
            fishFromSpawn(swimmer.body, spawn, assets_);
            swimmer.ring = spawn.dwRing;
            if (spawn.nGroupID >= 0) ++groups_[spawn.nGroupID].swimming;
        }
        if (listener_ && !silent_) listener_->onFishSpawned(spawn);
    }
}

// Call this while the swimmer still exists, once for each fish leaving. The group and its mark go
// with the last member: in a group of 3, at the third call.
void Sea::forget(const Swimmer& swimmer) {
    const int32_t group = swimmer.body.GetGroup();
    if (group < 0) return;
    auto it = groups_.find(group);
    if (it != groups_.end() && --it->second.swimming <= 0) groups_.erase(it);
}

void Sea::switchScene() {
    // Scene 3 leads to 4, and 8 wraps to 1.
    scene_ = scene_ % kSceneCount + 1;
    fish_.clear();
    // Fish and groups are emptied together, so no counts need to be kept by forget.
    groups_.clear();
    phase_ = Phase::Tide;
    phaseEnd_ = step_ + steps(settings_.tideSeconds);
    // The period runs from the switch, so tide and formation use up part of it: of 600 seconds, a
    // tide of 5 and a formation of 40 leave 555 for ordinary waves.
    sceneEnd_ = step_ + steps(settings_.scenePeriodSeconds);
    if (listener_ && !silent_) listener_->onSceneSwitched(scene_);
}

FishSpawn Sea::spawnOf(const Swimmer& swimmer) const {
    const CFish& body = swimmer.body;
    FishSpawn spawn;
    spawn.dwFishID = body.GetId();
    spawn.dwFishKind = body.GetKind();
    spawn.nPathIndex = body.GetPathIndex();
    spawn.nPathType = body.GetPathType();
    spawn.fOffsetX = body.GetOffest().x;
    spawn.fOffsetY = body.GetOffest().y;
    spawn.fDelay = body.GetDelay();
    spawn.fTravelled = body.GetTravelled();
    spawn.nGroupID = body.GetGroup();
    spawn.fSpeed = body.GetSpeed();
    spawn.nMultiple = body.GetMultiple();
    spawn.dwRing = swimmer.ring;
    return spawn;
}

void Sea::snapshot(std::vector<FishSpawn>& out) const {
    out.clear();
    std::vector<int32_t> told;  // groups whose mark is out
    for (const Swimmer& swimmer : fish_) {
        const int32_t group = swimmer.body.GetGroup();
        if (group >= 0 && std::find(told.begin(), told.end(), group) == told.end()) {
            // Noted at the first member met, so later members of the group do not repeat the mark.
            told.push_back(group);
            if (auto it = groups_.find(group); it != groups_.end()) out.push_back(it->second.mark);
        }
        out.push_back(spawnOf(swimmer));
    }
}

namespace {
// A template so that it serves both const and mutable lists. It finds the first id not below the
// key, so callers must still compare: among 3, 7 and 9, a search for 5 lands on 7.
template <typename Fish>
auto byId(Fish& fish, uint32_t id) {
    return std::lower_bound(fish.begin(), fish.end(), id,
                            [](const auto& swimmer, uint32_t key) { return swimmer.body.GetId() < key; });
}
}  // namespace

const CFish* Sea::find(uint32_t id) const {
    auto it = byId(fish_, id);
    return it != fish_.end() && it->body.GetId() == id ? &it->body : nullptr;
}

// The cast is allowed because this overload runs on a non-const sea.
CFish* Sea::find(uint32_t id) { return const_cast<CFish*>(std::as_const(*this).find(id)); }

bool Sea::ringed(uint32_t id) const {
    auto it = byId(fish_, id);
    return it != fish_.end() && it->body.GetId() == id && it->ring != 0;
}

const FishSpawn* Sea::groupMark(int32_t group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? nullptr : &it->second.mark;
}

// Ids are written back into the caller's list. Every spawn with a group number of 0 or more joins
// the same new group, whatever number it came with. On a stopped sea the list stays untouched.
void Sea::launch(std::vector<FishSpawn>& spawns) {
    if (!running_) return;
    const int32_t group = ids_.nextGroup;
    bool grouped = false;
    for (FishSpawn& spawn : spawns) {
        spawn.dwFishID = ids_.nextFish++;
        if (spawn.nGroupID >= 0) {
            spawn.nGroupID = group;
            grouped = true;
        }
    }
    // A group number is used up only if some spawn needed it.
    if (grouped) ++ids_.nextGroup;
    release(spawns);
}

uint32_t Sea::summon(uint16_t kind) {
    if (!running_ || kind >= FishCatalog::kKinds || FishCatalog::roleOf(kind) == FishRole::GroupMark) return 0;
    pending_.clear();
    waves_.summoned(kind, ids_, pending_);
    // The wave maker may produce nothing for this kind, and 0 then tells the caller that no fish
    // came.
    if (pending_.empty()) return 0;
    const uint32_t id = pending_.front().dwFishID;
    release(pending_);
    return id;
}

void Sea::pauseFish(bool paused) {
    for (Swimmer& swimmer : fish_) swimmer.body.SetPaused(paused);
}

bool Sea::remove(uint32_t id) {
    auto it = byId(fish_, id);
    if (it == fish_.end() || it->body.GetId() != id) return false;
    // Before the erase, which destroys the swimmer and shifts those behind it, so earlier fish
    // pointers and indexes no longer hold. The listener is not told of removals.
    forget(*it);
    fish_.erase(it);
    return true;
}

}  // namespace kelp::server::game
