// How the autoplayer touches the screen: taps, swipes and the back key, fed to the event
// dispatcher exactly as the desktop's mouse and escape key are, one gesture at a time. A swipe
// moves over a few frames, as a finger does.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace kelp::autoplay {

class Fingers {
public:
    // A tap at a point of the design area (y up).
    void tap(const engine::Vec2& point);
    // A tap on the middle of a node, wherever it is on screen.
    void tap(const engine::Node* node);
    // Down at `from`; the finger moves on each later frame and lifts at `to` after `frames`.
    void swipe(const engine::Vec2& from, const engine::Vec2& to, int frames = 4);
    void backKey();
    // Moves a swipe on; true while one is under way (no other gesture starts meanwhile).
    bool step();
    bool busy() const { return swipeFramesLeft_ > 0; }

    static engine::Vec2 middleOf(const engine::Node* node);

private:
    int nextId();

    int id_ = 100;
    int swipeId_ = 0;
    int swipeFrames_ = 0;
    int swipeFramesLeft_ = 0;
    engine::Vec2 swipeFrom_, swipeTo_;
};

}  // namespace kelp::autoplay
