// The engine demo (`kelp --demo`): one scene that puts the widgets on screen — a button, a
// slider, an edit box and a scrolling table — drawn from pictures made in memory, so that it runs
// without the game's assets. It shows the shell's input and pacing at work.
#pragma once

namespace engine {
class Scene;
}

namespace kelp::shell {

engine::Scene* createDemoScene();

}  // namespace kelp::shell
