/*
 * Brings widgets, actions, timers and a keyboard listener together in one scene. init paints a
 * texture in memory, registers its parts as named frames and then builds the widgets that look
 * those names up. What the user does comes back through lambdas and the table and edit box
 * callbacks, which report in the status label by way of show(). The moving pieces run beside this
 * on actions and scheduled functions.
 */
#include "platform/desktop/shell/DemoScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TableView.h"

#include <string>

namespace kelp::shell {

using namespace engine;

namespace {

// One texture of flat-coloured rectangles, registered as frames by name (again on every call).
void addDemoFrames() {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    struct Part {
        const char* name;
        int x, y, w, h;
        Color4B color;
    };
    const Part parts[] = {
        {"demo_button.png", 0, 0, 200, 60, {40, 150, 160, 255}},
        {"demo_button_down.png", 0, 60, 200, 60, {90, 200, 210, 255}},
        {"demo_button_off.png", 0, 120, 200, 60, {110, 110, 110, 255}},
        {"demo_bar.png", 0, 180, 300, 16, {60, 60, 80, 255}},
        {"demo_bar_fill.png", 0, 196, 300, 16, {240, 190, 60, 255}},
        {"demo_thumb.png", 200, 0, 36, 36, {250, 250, 250, 255}},
        {"demo_field.png", 0, 212, 300, 44, {250, 250, 245, 255}},
    };
    // The parts share one 512 × 512 image that starts fully transparent. Buttons, bars and field
    // are stacked from y 0 to 255, and the thumb sits to the right of the first button at x 200 to
    // 235. A new part has to fit inside the image and clear of the others, since the loops write
    // every pixel of its rectangle.
    Image image;
    image.width = image.height = 512;
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    for (const Part& p : parts) {
        for (int y = p.y; y < p.y + p.h; ++y) {
            for (int x = p.x; x < p.x + p.w; ++x) {
                // A darker one-pixel border so that edges show.
                const bool edge = x == p.x || y == p.y || x == p.x + p.w - 1 || y == p.y + p.h - 1;
                // Four bytes per pixel, row after row: x 200, y 1 starts at byte (1 × 512 + 200) ×
                // 4 = 2848.
                uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
                // Integer halving, so 255 becomes 127. Alpha is kept, which leaves the border as
                // opaque as the inside.
                px[0] = edge ? p.color.r / 2 : p.color.r;
                px[1] = edge ? p.color.g / 2 : p.color.g;
                px[2] = edge ? p.color.b / 2 : p.color.b;
                px[3] = p.color.a;
            }
        }
    }
    // The image is given up here, so the frames below take their rectangles from parts.
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    for (const Part& p : parts) {
        frames->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(static_cast<float>(p.x), static_cast<float>(p.y),
                                                         static_cast<float>(p.w), static_cast<float>(p.h))),
            p.name);
    }
}

Label* makeLabel(const std::string& text, float size, const Color3B& color = Color3B::WHITE) {
    Label* label = Label::create(text, "Droid Sans", size);
    label->setColor(color);
    return label;
}

// The scene serves as the table's data source and delegate and as the edit box's delegate, so
// their callbacks can reach status_ directly.
class DemoScene : public Scene, public TableViewDataSource, public TableViewDelegate, public EditBoxDelegate {
public:
    static DemoScene* create() { return createAutoreleased<DemoScene>(); }

    bool init() override {
        if (!Scene::init()) return false;
        // Comes before the widgets, which ask for these frames by name.
        addDemoFrames();
        // Order -10 keeps the background behind the fish layer at -5 and the widgets at the
        // default order.
        addChild(LayerColor::create(Color4B(18, 40, 70, 255)), -10);

        Label* title = makeLabel("Kelp 引擎演示 · engine demo", 40, Color3B(245, 254, 0));
        title->setPosition(640, 660);
        addChild(title);
        status_ = makeLabel("Esc: back key · click, drag, type", 24);
        status_->setPosition(640, 40);
        addChild(status_);

        Button* button = Button::create("demo_button.png", "demo_button_down.png", "demo_button_off.png");
        button->setPressedActionEnabled(true);
        button->setPosition(250, 520);
        Label* caption = makeLabel("按下 Press", 26, Color3B::BLACK);
        caption->setPosition(100, 30);
        button->addChild(caption, 1);
        // Counted up before it is shown, so the first press reads 1×.
        button->addClickEventListener([this](Ref*) { show("button pressed " + std::to_string(++presses_) + "×"); });
        addChild(button);

        Slider* slider = Slider::create("demo_bar.png", "demo_bar_fill.png", "demo_thumb.png");
        slider->setPosition(250, 400);
        slider->setPercent(40);
        // The event type is not looked at, so the text is refreshed whatever kind of slider event
        // arrives.
        slider->addEventListener([this, slider](Ref*, SliderEventType) {
            show("slider " + std::to_string(slider->getPercent()) + "%");
        });
        addChild(slider);

        // The field picture is a sprite of its own, added before the edit box at the same
        // position. It measures 300 × 44 against the box's 290 × 40, which leaves a rim of 5 at
        // the sides and 2 above and below when both are centred.
        Sprite* field = Sprite::createWithSpriteFrameName("demo_field.png");
        field->setPosition(250, 280);
        addChild(field);
        EditBox* box = EditBox::create({290, 40});
        box->setPosition(250, 280);
        box->setFontColor(Color3B(80, 80, 80));
        box->setPlaceholderFontColor(Color3B(160, 160, 160));
        box->setPlaceHolder("输入文字 type here");
        box->setMaxLength(16);
        box->setDelegate(this);
        addChild(box);

        table_ = TableView::create(this, {500, 520});
        table_->setDelegate(this);
        table_->setPosition(660, 90);
        addChild(table_);
        // Loaded once the delegate and the position are set; the rows come from cellAt on this
        // object.
        table_->reloadData();

        addSwimmingLife();

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode key, Event*) {
            // HostInput sends Escape for the phone's back key as well, so both give this text.
            if (key == KeyCode::Escape) show("back key");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }

    // Actions and timers at work: a fish crossing the sea for ever, a blinking marker, a coin every
    // 0.5 s that hops, flies to the corner fading and removes itself, and a line in the log each second.
    void addSwimmingLife() {
        Layer* fishLayer = Layer::create();
        addChild(fishLayer, -5, std::string("FishLayer"));
        LayerColor* fish = LayerColor::create(Color4B(250, 140, 40, 255), 90, 36);
        fish->setPosition(-90, 590);
        fishLayer->addChild(fish, 0, 10);
        // From x -90 to 1280 is 1370 units in 6 s, about 228 a second. Place then puts the fish
        // back at the start; without it the second round would go from 1280 to 1280 and the fish
        // would stand still.
        fish->runAction(RepeatForever::create(
            Sequence::create(MoveTo::create(6.0f, {1280, 590}), Place::create({-90, 590}))));

        LayerColor* marker = LayerColor::create(Color4B(245, 254, 0, 255), 12, 12);
        marker->setPosition(1240, 670);
        addChild(marker, 5, 100);
        // Four blinks in 2 s make one every half second.
        marker->runAction(RepeatForever::create(Blink::create(2.0f, 4)));

        Layer* coinLayer = Layer::create();
        addChild(coinLayer, 6, std::string("FishCoinLayer"));
        coinLayer->schedule(
            [coinLayer](float) {
                LayerColor* coin = LayerColor::create(Color4B(255, 210, 40, 255), 18, 18);
                coin->setPosition(560, 560);
                coinLayer->addChild(coin, 2);
                // A coin lives 0.2 + 0.2 + 0.5 = 0.9 s and a new one comes every 0.5 s, so one or
                // two are in the layer at a time. Without RemoveSelf the faded coins would pile up
                // there, two more each second.
                coin->runAction(Sequence::create(MoveBy::create(0.2f, {0, 60}), MoveBy::create(0.2f, {0, -60}),
                                                 Spawn::create(MoveTo::create(0.5f, {20, 20}), FadeOut::create(0.5f)),
                                                 RemoveSelf::create()));
            },
            0.5f, "coin");
        schedule(
            [coinLayer](float) {
                // At the Director's 0.025 s interval 40 frames make a second, so frame 120 logs
                // second 3. With another interval this number would no longer be seconds.
                logInfo("demo second %llu: %zu coins flying",
                        static_cast<unsigned long long>(Director::getInstance()->getTotalFrames() / 40),
                        coinLayer->getChildrenCount());
            },
            1.0f, "second");
    }

    ~DemoScene() override {
        // The table can still exist after this part of the scene is gone, so its pointers back
        // here are cleared first. table_ is null when init stopped before making it.
        if (table_) {
            table_->setDataSource(nullptr);
            table_->setDelegate(nullptr);
        }
    }

    // The table: 40 rows of 500 × 64.
    std::size_t numberOfCells(TableView*) override { return 40; }
    Size cellSize(TableView*) override { return {500, 64}; }
    TableViewCell* cellAt(TableView* table, std::size_t index) override {
        // A cell that has scrolled away is used again with its children in place, found by tag 1
        // for the stripe and tag 2 for the text. Children are therefore built just for a new cell,
        // while whatever depends on the row is set below in both cases; a reused cell may still
        // show another row's text, colour or highlight.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            // 496 × 60 placed at 2, 2 in a 500 × 64 cell leaves a gap of 2 on every side, so 4
            // between neighbouring stripes.
            LayerColor* back = LayerColor::create(Color4B(), 496, 60);
            back->setPosition(2, 2);
            cell->addChild(back, 0, 1);
            Label* text = makeLabel("", 26);
            // Anchored at its left middle, so the text begins at x 20 whatever its length and sits
            // at half the row's height of 64.
            text->setAnchorPoint({0, 0.5f});
            text->setPosition(20, 32);
            cell->addChild(text, 1, 2);
        }
        const bool odd = index % 2 != 0;
        auto* back = cell->getChildByTag<LayerColor>(1);
        back->setColor(odd ? Color3B(50, 90, 130) : Color3B(40, 70, 110));
        // The stripe is made with a default Color4B, so its opacity is set here and does not
        // depend on that default.
        back->setOpacity(255);
        cell->getChildByTag<Label>(2)->setString("第 " + std::to_string(index + 1) + " 行 · row " + std::to_string(index + 1));
        return cell;
    }
    void cellTouched(TableView*, TableViewCell* cell) override {
        show("row " + std::to_string(cell->getIdx() + 1) + " touched");
    }
    void cellHighlighted(TableView*, TableViewCell* cell) override {
        cell->getChildByTag<LayerColor>(1)->setColor(Color3B(90, 150, 200));
    }
    void cellUnhighlighted(TableView*, TableViewCell* cell) override {
        // Has to use the same colours and odd test as cellAt, or a row would come out of a touch
        // in the wrong stripe.
        cell->getChildByTag<LayerColor>(1)->setColor(cell->getIdx() % 2 ? Color3B(50, 90, 130) : Color3B(40, 70, 110));
    }

    void editBoxReturn(EditBox* box) override { show("typed: " + box->getText()); }

private:
    // Uses status_ without a null test, so init makes that label before it registers the callbacks
    // that end up here.
    void show(const std::string& text) { status_->setString(text); }

    Label* status_ = nullptr;
    TableView* table_ = nullptr;
    int presses_ = 0;
};

}  // namespace

Scene* createDemoScene() { return DemoScene::create(); }

}  // namespace kelp::shell
