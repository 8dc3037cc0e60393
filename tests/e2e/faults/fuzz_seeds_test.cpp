// Writes the seeds of the game-record fuzzers from a real session: the player enters a fishing
// room of kelp-server through the link, plays (cannon changes, a lock, a trip to the background
// and back, a tide), and what passed becomes, in the fuzzers' own input forms, the server's game
// records with the frames between them (fuzz/corpus/game_records) and the player's game records
// with the pauses between them (fuzz/corpus/table_records). Not part of the suite's runs:
//   KELP_SEED_DIR=fuzz/corpus build/tests/e2e/faults/faults_tests \
//     --gtest_also_run_disabled_tests --gtest_filter='FuzzSeeds.*'
#include "FaultsE2E.h"

#include "app/AppDelegate.h"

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

    // The client fuzzer's input: the server's game records, frames for the time between them.
    static Bytes clientSeed(const std::vector<FaultyLink::Passed>& session) {
        Bytes seed{0x04};  // chair 0 of a fishing room
        std::chrono::milliseconds last{0};
        for (const auto& p : session) {
            if (!p.toClient || p.main != 200 || p.sub < 100 || p.sub >= 100 + 0xF0) continue;
            for (auto frames = (p.at - last).count() / 25; frames > 0; frames -= 256)
                append(seed, {0xF0, unsigned(std::min<long long>(frames, 256) - 1)});
            last = p.at;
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
            // A pause of at most 31 ms for each gap: the sea goes on meanwhile, and a run stays short.
            if (p.at > last) append(seed, {0x80u | unsigned(std::min<long long>((p.at - last).count(), 31))});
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
};

TEST_F(FuzzSeeds, DISABLED_WriteTheGameRecordSeedsFromASession) {
    const char* folder = std::getenv("KELP_SEED_DIR");
    ASSERT_NE(folder, nullptr) << "KELP_SEED_DIR names the corpus folder";
    link->startRecording();
    enterThroughTheTablePanel();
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
