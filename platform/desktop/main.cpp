// The `kelp` program: the game on the desktop. Until the game's screens exist it runs the engine
// demo: a scene with a swimming fish, a blinking marker and coins that fly off and remove
// themselves, ticked frame by frame; it prints what its timers see and the node tree at the end.
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace engine;

struct Options {
    long frames = 120;
};

void printUsage() {
    std::puts("usage: kelp [--frames N]\n"
              "  --frames N   run N frames of 0.025 s (default 120), then exit");
}

// Returns false when the command line is wrong; other game options are accepted and ignored here.
bool parseOptions(int argc, char** argv, Options& options, bool& showHelp) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            showHelp = true;
            return true;
        }
        if (std::strcmp(argv[i], "--frames") == 0) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || n < 0) return false;
            options.frames = n;
        }
    }
    return true;
}

Scene* buildDemoScene() {
    Scene* scene = Scene::create();
    LayerColor* sea = LayerColor::create(Color4B(0, 40, 90, 255));
    scene->addChild(sea, -20, 1);

    Layer* fishLayer = Layer::create();
    scene->addChild(fishLayer, 0, std::string("FishLayer"));
    Node* fish = Node::create();
    fish->setContentSize({120, 60});
    fish->setAnchorPoint({0.5f, 0.5f});
    fish->setPosition(-60, 360);
    fish->setRotation(90);
    fishLayer->addChild(fish, 0, 10);
    fish->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(1.0f, {1340, 360}), Place::create({-60, 360}))));

    Node* marker = Node::create();
    marker->setPosition(640, 360);
    scene->addChild(marker, 500, 100);
    marker->runAction(Blink::create(6.0f, 12));

    Layer* coinLayer = Layer::create();
    scene->addChild(coinLayer, 110, std::string("FishCoinLayer"));
    // Every 0.5 s a coin hops up and flies to the cannon, fading, then removes itself.
    coinLayer->schedule(
        [coinLayer](float) {
            Node* coin = Node::create();
            coin->setPosition(640, 400);
            coinLayer->addChild(coin, 2);
            coin->runAction(Sequence::create(MoveBy::create(0.2f, {0, -100}), MoveBy::create(0.2f, {0, 100}),
                                             Spawn::create(MoveTo::create(0.5f, {320, 40}), FadeOut::create(0.5f)),
                                             RemoveSelf::create()));
        },
        0.5f, "coin");
    scene->schedule(
        [coinLayer](float) {
            logInfo("second %llu: %zu coins flying",
                    static_cast<unsigned long long>(Director::getInstance()->getTotalFrames() / 40),
                    coinLayer->getChildrenCount());
        },
        1.0f, "second");
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool showHelp = false;
    if (!parseOptions(argc, argv, options, showHelp)) {
        printUsage();
        return 2;
    }
    if (showHelp) {
        printUsage();
        return 0;
    }
    Director* director = Director::getInstance();
    director->runWithScene(buildDemoScene());
    const float dt = static_cast<float>(director->getAnimationInterval());
    for (long frame = 0; frame < options.frames; ++frame) director->tick(dt);

    std::printf("after %llu frames:\n%s", static_cast<unsigned long long>(director->getTotalFrames()),
                director->getRunningScene() ? director->getRunningScene()->describeTree().c_str() : "(no scene)\n");
    director->reset();
    return 0;
}
