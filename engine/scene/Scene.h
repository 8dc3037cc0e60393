// Scene: the root of a node tree that the Director runs. It covers the design area: its size is
// the window size and its bottom-left corner sits at its position.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
