/*
 * Lays out a logo, a progress bar and a tip around its own centre, so the parent decides where the
 * group stands. The tip is picked once while building; afterwards only the bar changes, through
 * the percentage methods, which look it up by tag.
 */
#include "view/table/LoadingLayer.h"

#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/base/Clock.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/TextFormat.h"

#include <cstdlib>

LoadingLayer* LoadingLayer::create() { return engine::createAutoreleased<LoadingLayer>(); }

bool LoadingLayer::init() {
    if (!Node::init()) return false;
    sheets_.add("ui/hall_scene/loading/loading.plist");
    sheets_.keepShared();
    engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("registered_logo.png");
    logo->setPosition(0, 200);
    addChild(logo);
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("bg_progress_bar0.png");
    frame->setPosition(0, -200);
    addChild(frame);
    // Shares the frame's position, so the filling lies exactly over it.
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("bg_progress_bar1.png"));
    bar->setType(engine::ProgressTimer::Type::Bar);
    // The fixed point is the left edge and only the width changes: at 25 the left quarter of the
    // picture shows.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(0, -200);
    addChild(bar, 1, kProgressTag);

    // Seeds the process-wide generator, so later lrand48() calls elsewhere also follow from this
    // seed.
    srand48(static_cast<long>(engine::currentClock().wallSeconds()));
    // Text that is not a number gives 0. With a count of 5 the keys run from "tip_0" to "tip_4".
    const int tips = std::atoi(StringData::shared()->stringFromKey("tip_count").c_str());
    // A table without tips shows none (rather than dividing by zero).
    if (tips > 0) tip_ = StringData::shared()->stringFromKey(numbered("tip_%d", lrand48() % tips));
    engine::Label* label = engine::Label::create(tip_, kUiFontName, 20, engine::Size(500, 100),
                                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setPosition(0, -250);
    addChild(label, 1);
    SoundManager::shared()->stopMusic();
    return true;
}

// Usable only after init has added the bar, as the lookup is not checked.
void LoadingLayer::setPercentage(float percent) { getChildByTag<engine::ProgressTimer>(kProgressTag)->setPercentage(percent); }

float LoadingLayer::getPercentage() const { return getChildByTag<engine::ProgressTimer>(kProgressTag)->getPercentage(); }
