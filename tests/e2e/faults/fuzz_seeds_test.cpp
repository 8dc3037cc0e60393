// Writes the seeds of the game-record fuzzers from a real session: the player enters a fishing
// room of kelp-server through the link, plays (taps on fish, cannon changes, a lock, a trip to the
// background and back, a tide), and what passed becomes, in the fuzzers' own input forms, the
// server's game records with the frames and the taps between them (fuzz/corpus/game_records) and
// the player's game records with pauses between them (fuzz/corpus/table_records). Not part of the
// suite's runs:
//   KELP_SEED_DIR=fuzz/corpus build/tests/e2e/faults/faults_tests
//     --gtest_also_run_disabled_tests --gtest_filter='FuzzSeeds.*'   (one command line)
#include "FaultsE2E.h"

#include "app/AppDelegate.h"
#include "engine/events/Touch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace e2e;
using namespace std::chrono_literals;
using Bytes = FaultyLink::Bytes;

namespace {

class FuzzSeeds : public FaultsE2E {
protected:
    void SetUp() override {
        tables.sea.scenePeriodSeconds = 2.0;
        tables.sea.tideWarningSeconds = 0.5;
        tables.sea.tideSeconds = 0.5f;
        FaultsE2E::SetUp();
    }

    static void append(Bytes& out, std::initializer_list<unsigned> bytes) {
        for (unsigned b : bytes) out.push_back(static_cast<unsigned char>(b));
    }
    static void appendWord(Bytes& out, size_t value) { append(out, {unsigned(value & 0xFF), unsigned((value >> 8) & 0xFF)}); }

    struct Tap {
        std::chrono::milliseconds at;
        float x, y;  // world point
    };
    // Taps the water at the first fish well in view, as a player aims.
    void tapAFish() {
        float x = 640, y = 360;
        for (auto& [id, fish] : game()->GetFishManagerMap())
            if (fish->GetX() > 100 && fish->GetX() < 1180 && fish->GetY() > 100 && fish->GetY() < 560) {
                x = fish->GetX();
                y = fish->GetY();
                break;
            }
        engine::Touch touch(1, engine::Vec2(x, 720 - y), 720.0f);
        if (table()->onTouchBegan(&touch, nullptr)) table()->onTouchEnded(&touch, nullptr);
        taps.push_back({std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - recordingSince), x, y});
    }

    // The client fuzzer's input: the server's game records and the player's taps, frames for the
    // time between them.
    Bytes clientSeed(const std::vector<FaultyLink::Passed>& session) const {
        Bytes seed{0x04};  // chair 0 of a fishing room
        std::chrono::milliseconds last{0};
        auto framesUntil = [&](std::chrono::milliseconds at) {
            for (auto frames = (at - last).count() / 25; frames > 0; frames -= 256)
                append(seed, {0xF0, unsigned(std::min<long long>(frames, 256) - 1)});
            last = std::max(last, at);
        };
        size_t tap = 0;
        for (const auto& p : session) {
            if (!p.toClient || p.main != 200 || p.sub < 100 || p.sub >= 100 + 0xF0) continue;
            for (; tap < taps.size() && taps[tap].at <= p.at; ++tap) {
                framesUntil(taps[tap].at);
                append(seed, {0xF1});
                appendWord(seed, static_cast<size_t>(taps[tap].x));
                appendWord(seed, static_cast<size_t>(taps[tap].y));
            }
            framesUntil(p.at);
            append(seed, {unsigned(p.sub - 100)});
            appendWord(seed, p.payload.size());
            seed.insert(seed.end(), p.payload.begin(), p.payload.end());
        }
        return seed;
    }
    // The server fuzzer's input: one player's game records, short pauses between them.
    static Bytes tableSeed(const std::vector<FaultyLink::Passed>& session) {
        Bytes seed{0x00};  // one player
        std::chrono::milliseconds last{0};
        for (const auto& p : session) {
            if (p.toClient || p.main != 200) continue;
            // A pause of at most 28 ms for each gap: the sea goes on meanwhile, and a run stays short.
            if (p.at > last) append(seed, {0xF0u | unsigned(std::min<long long>((p.at - last).count() / 4, 7))});
            last = p.at;
            append(seed, {0x00});
            appendWord(seed, static_cast<size_t>(p.sub));
            appendWord(seed, p.payload.size());
            seed.insert(seed.end(), p.payload.begin(), p.payload.end());
        }
        return seed;
    }
    static void write(const std::filesystem::path& file, const Bytes& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::chrono::steady_clock::time_point recordingSince;
    std::vector<Tap> taps;
};

TEST_F(FuzzSeeds, DISABLED_WriteTheGameRecordSeedsFromASession) {
    const char* folder = std::getenv("KELP_SEED_DIR");
    ASSERT_NE(folder, nullptr) << "KELP_SEED_DIR names the corpus folder";
    link->startRecording();
    recordingSince = std::chrono::steady_clock::now();
    enterThroughTheTablePanel();
    playFor(600ms);
    for (int i = 0; i < 40; ++i) {  // shots, and catches as their nets close on fish
        tapAFish();
        playFor(100ms);
    }
    playFor(600ms);
    for (bool up : {true, true, false}) {
        game()->ChanageCannon(up);
        playFor(150ms);
    }
    game()->ChangeCannonMin();
    if (!game()->GetFishManagerMap().empty()) game()->setLockFish(game()->GetFishManagerMap().begin()->second);
    playFor(300ms);
    auto* centre = engine::NotificationCenter::getInstance();
    centre->postNotification(kelp::kAppDidEnterBackground, nullptr);
    playFor(200ms);
    centre->postNotification(kelp::kAppDidEnterForeground, nullptr);  // the client asks for the sea again
    playFor(2500ms);  // the scene ends in a tide
    const auto session = link->recorded();
    write(std::filesystem::path(folder) / "game_records" / "session", clientSeed(session));
    write(std::filesystem::path(folder) / "table_records" / "session", tableSeed(session));
}

}  // namespace
