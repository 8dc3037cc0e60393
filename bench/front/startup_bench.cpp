// How long the player waits, on the real code with the embedded development server and the
// generated pictures: from the start of the game to the logon scene's first frame (drawn and
// rasterised), and from a tap on a fishing room to the first frame of the table (the chair is
// tapped as soon as the table list shows). Frames come every 0.025 s of real time as in the
// game, so the answers of the server and the decoding of pictures take the frames they take in
// play. The table counts as on screen once the game's fade into it has ended. The entry is also
// split into its stages (ms after the tap): loading scene up, game sheets loaded, table list shown,
// seated. The texture loads of each span are also
// measured on their own ("textures_ms"): the logon scene's sheets, and the game's sheets that the
// launcher loads on the first entry of a process (a later entry skips them: "LaterEntry").
// Run on one core with `taskset -c 0 build/bench/front/bench_front`.
#include <benchmark/benchmark.h>

#include "app/FrontEnd.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "view/fishing/FishCardNode.h"
#include "game/scene/GameScene.h"
#include "platform/desktop/autoplay/Fingers.h"
#include "platform/desktop/game/GameStartup.h"
#include "room/IServerItem.h"
#include "room/Launcher.h"
#include "view/fishing/FishingLayer.h"
#include "view/hall/HallScene.h"
#include "view/hall/panels/ServicePanel.h"
#include "view/logon/LogonScene.h"
#include "view/table/LoadingScene.h"
#include "view/table/TableNode.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

engine::Director* director() { return engine::Director::getInstance(); }

// One frame as the shell makes it: at its time (every 0.025 s), ticked, drawn headless.
void frame(engine::Renderer& renderer) {
    static Clock::time_point next = Clock::now();
    const auto now = Clock::now();
    if (next > now) std::this_thread::sleep_for(next - now);
    next = std::max(next, now) + 25ms;
    director()->tick(0.025f);
    renderer.drawScene(director()->getRunningScene());
}

// Frames until the condition holds (false after 20 s of real time).
bool framesUntil(engine::Renderer& renderer, const std::function<bool()>& done) {
    const auto until = Clock::now() + 20s;
    while (!done()) {
        if (Clock::now() > until) return false;
        frame(renderer);
    }
    return true;
}

std::string freshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelp-bench-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data())) + "/";
}

// The game started as `kelp --headless` starts it.
struct Game {
    std::string dataDir = freshDataDir();
    std::unique_ptr<kelp::GameStartup> startup;
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(engine::RenderBackend::Headless);

    // Fresh caches and singletons, as in a new process.
    static void forgetEverything() {
        director()->reset();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        StringData::purge();
        SoundManager::purge();
        Launcher::destroyInstance();
        engine::UserDefault::destroyInstance();  // the settings of the next data folder
        GlobelDef::isFirst_Baidu_Login = 0;  // the host login starts by itself again
    }
    void start() {
        kelp::shell::ShellOptions options;
        options.dataDir = dataDir;
        options.headless = true;
        options.user = "4242";
        startup = std::make_unique<kelp::GameStartup>(options);
        std::string error;
        if (!startup->prepare(&error)) std::abort();
        startup->callbacks().start();
    }
    ~Game() {
        startup.reset();
        director()->reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
};

void BM_StartToLogonFirstFrame(benchmark::State& state) {
    engine::NullAudioEngine::install();
    for (auto _ : state) {
        state.PauseTiming();
        Game::forgetEverything();
        auto game = std::make_unique<Game>();
        state.ResumeTiming();
        game->start();
        frame(*game->renderer);
        game->renderer->frame();  // the pixels
        benchmark::DoNotOptimize(dynamic_cast<LogonScene*>(director()->getRunningScene()));
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToLogonFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pictures the logon scene's first frame needs, decoded into empty caches.
void BM_LogonTextures(benchmark::State& state) {
    const std::string data = freshDataDir();
    for (auto _ : state) {
        state.PauseTiming();
        Game::forgetEverything();
        Game game;  // search paths and data folder only: not started
        kelp::shell::ShellOptions options;
        options.dataDir = game.dataDir;
        options.server = kelp::shell::ServerAddress{"127.0.0.1", 1};
        kelp::GameStartup paths(options);
        std::string error;
        paths.prepare(&error);
        state.ResumeTiming();
        for (const char* plist : {"ui/common/common/common.plist", "ui/hall_scene/notice/notice.plist",
                                  "ui/hall_scene/background/background.plist", "ui/hall_scene/icon/icon.plist",
                                  "ui/common/vip/vip.plist", "ui/common/face/face.plist", "animations/gold2/gold2.plist",
                                  "ui/hall_scene/registered/registered.plist",
                                  "animations/login_loading/login_loading.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    }
}
BENCHMARK(BM_LogonTextures)->Unit(benchmark::kMillisecond)->Iterations(5);

// Signed in and looking at the fishing-room carousel, room 0 in the middle.
bool toCarousel(Game& game, kelp::autoplay::Fingers& fingers) {
    engine::Renderer& r = *game.renderer;
    if (!framesUntil(r, [] { return dynamic_cast<HallScene*>(director()->getRunningScene()) != nullptr; })) return false;
    auto* hall = static_cast<HallScene*>(director()->getRunningScene());
    // The beginner gift of a new player goes first.
    framesUntil(r, [&] {
        for (engine::Node* child : hall->getChildren())
            if (auto* panel = dynamic_cast<ServicePanel*>(child)) {
                fingers.tap(panel->body()->getChildByTag(ServicePanel::kCloseTag));
                return false;
            }
        return true;
    });
    if (!framesUntil(r, [&] { return hall->modeButton(HallScene::kModeFishing)->getOpacity() == 255; })) return false;
    fingers.tap(hall->modeButton(HallScene::kModeFishing));
    return framesUntil(r, [&] {
        auto* carousel = dynamic_cast<FishingLayer*>(hall->openPanel());
        return carousel && carousel->canSwipe();
    });
}

engine::Button* freeChair(TableNode* list) {
    for (engine::TableViewCell* cell : list->tableView()->getShownCells())
        for (engine::Node* table : cell->getChildren())
            for (int chair = 0; chair < 4; ++chair)
                if (auto* b = table->getChildByTag<engine::Button>(TableNode::kEmptyChairTag + chair)) return b;
    return nullptr;
}

// At the table: the game's scene runs (the fade into it has ended).
bool atTheTable() {
    auto* table = dynamic_cast<kelp::GameScene*>(director()->getRunningScene());
    return table != nullptr && table->isRunning();
}

// One entry from the carousel: the tap on the middle card, the chair tapped when the list shows,
// and the first frame at the table. Adds the time the game's sheets took to `textures`.
struct Phases {
    double loading = 0, loaded = 0, listed = 0, seated = 0;
};
Phases g_phases;

const char* enterRoom(Game& game, kelp::autoplay::Fingers& fingers, double& textures) {
    const auto tapped = Clock::now();
    engine::Renderer& r = *game.renderer;
    auto* hall = static_cast<HallScene*>(director()->getRunningScene());
    auto* carousel = static_cast<FishingLayer*>(hall->openPanel());
    fingers.tap(carousel->convertToWorldSpace(carousel->centreCard()->getPosition()));
    // The game's sheets load while the loading scene is up, from its first frame.
    std::optional<Clock::time_point> loadingSince;
    bool loaded = Launcher::getInstance()->resourcesLoaded();
    const bool listed = framesUntil(r, [&] {
        if (!loadingSince && dynamic_cast<LoadingScene*>(director()->getRunningScene())) {
            loadingSince = Clock::now();
            g_phases.loading += msSince(tapped);
        }
        if (!loaded && Launcher::getInstance()->resourcesLoaded()) {
            loaded = true;
            g_phases.loaded += msSince(tapped);
            if (loadingSince) textures += msSince(*loadingSince);
        }
        auto* loading = dynamic_cast<LoadingScene*>(director()->getRunningScene());
        return loading && loading->tableNode() && loading->tableNode()->isVisible() &&
               freeChair(loading->tableNode()) != nullptr;
    });
    if (!listed) return "the table list never showed";
    g_phases.listed += msSince(tapped);
    fingers.tap(freeChair(static_cast<LoadingScene*>(director()->getRunningScene())->tableNode()));
    if (!framesUntil(r, [] {
            IServerItem* session = IServerItem::get();
            IClientUserItem* me = session ? session->GetMeUserItem() : nullptr;
            return atTheTable() || (me && me->GetTableID() != 0xFFFF);
        }))
        return "never sat down";
    g_phases.seated += msSince(tapped);
    if (!framesUntil(r, atTheTable)) return "never got to the table";
    frame(r);
    r.frame();
    return nullptr;
}

// Back in the hall, looking at the carousel again.
bool leaveRoom(Game& game, kelp::autoplay::Fingers& fingers) {
    if (IServerItem* session = IServerItem::get()) session->IntermitConnect(true);
    return framesUntil(*game.renderer, [] { return dynamic_cast<HallScene*>(director()->getRunningScene()) != nullptr; }) &&
           toCarousel(game, fingers);
}

void tapRoomToTable(benchmark::State& state, bool firstEntry) {
    engine::NullAudioEngine::install();
    Game::forgetEverything();
    Game game;
    game.start();
    kelp::autoplay::Fingers fingers;
    double textures = 0;
    if (!toCarousel(game, fingers)) {
        state.SkipWithError("never reached the carousel");
        return;
    }
    if (!firstEntry) {
        // An entry before the measured ones loads the game's sheets for the process.
        double ignored = 0;
        if (const char* failed = enterRoom(game, fingers, ignored); failed || !leaveRoom(game, fingers)) {
            state.SkipWithError(failed ? failed : "never got back to the carousel");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (firstEntry) Launcher::getInstance()->intermit();  // the game's sheets load again
        state.ResumeTiming();
        if (const char* failed = enterRoom(game, fingers, textures)) {
            state.SkipWithError(failed);
            return;
        }
        state.PauseTiming();
        const bool back = leaveRoom(game, fingers);
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError("never got back to the carousel");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["textures_ms"] = benchmark::Counter(textures / n);
    state.counters["loading_ms"] = benchmark::Counter(g_phases.loading / n);
    state.counters["loaded_ms"] = benchmark::Counter(g_phases.loaded / n);
    state.counters["listed_ms"] = benchmark::Counter(g_phases.listed / n);
    state.counters["seated_ms"] = benchmark::Counter(g_phases.seated / n);
    g_phases = {};
}

void BM_TapRoomToTableFirstFrame_FirstEntry(benchmark::State& state) { tapRoomToTable(state, true); }
void BM_TapRoomToTableFirstFrame_LaterEntry(benchmark::State& state) { tapRoomToTable(state, false); }
BENCHMARK(BM_TapRoomToTableFirstFrame_FirstEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TapRoomToTableFirstFrame_LaterEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
