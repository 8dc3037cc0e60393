#include "engine/ui/ScrollView.h"

#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// A 300 × 200 view at (100, 100) onto 300 × 1000 of content, resting at its top.
class ScrollViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = ScrollView::create({300, 200});
        view->setContainerSize({300, 1000});
        view->setPosition(100, 100);
        scene->addChild(view);
        top = view->minContainerOffset().y;
        view->setContentOffset({0, top});
    }
    // Up by 150 over three frames, `movesPerFrame` moves in each; `stillFrames` without moves
    // before the release; then the slide runs out. Returns how far the content went.
    float flick(int movesPerFrame, int stillFrames) {
        view->setContentOffset({0, top});
        Vec2 at(250, 150);
        down(at);
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < movesPerFrame; ++i) {
                at.y += 50.0f / movesPerFrame;
                move(at);
            }
            ticks(1);
        }
        ticks(stillFrames);
        up(at);
        ticks(400);
        return view->getContentOffset().y - top;
    }

    ScrollView* view = nullptr;
    float top = 0;
};

TEST_F(ScrollViewTest, TheSlideFollowsTheSpeedOfWholeFrames) {
    const float oneMove = flick(1, 0);
    const float manyMoves = flick(10, 0);
    EXPECT_GT(oneMove, 250);  // it slid on well past the 150 dragged
    EXPECT_NEAR(manyMoves, oneMove, 0.5f);
    EXPECT_FLOAT_EQ(flick(1, 6), 150);  // held still before letting go: no slide
}

}  // namespace
