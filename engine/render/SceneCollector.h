// SceneCollector: walks a scene in drawing order and fills a DrawList — the traversal and
// batching half of a frame, independent of how the pixels are made. Drawable nodes draw
// themselves; colour layers are filled here.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/DrawTarget.h"

namespace engine {

class SceneCollector : public RenderVisitor {
public:
    // Empties `out` and fills it with the tree below `root` (root's parent space is the world).
    void collect(Node* root, DrawList& out);

    void visitNode(Node& node, const AffineTransform& nodeToWorld) override;
    DrawTarget& drawTarget() override { return *list_; }

private:
    DrawList* list_ = nullptr;
    DrawList unused_;  // the target when visited outside collect()
};

}  // namespace engine
