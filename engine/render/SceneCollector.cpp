/*
 * Fills a DrawList by letting the tree visit itself: collect points list_ at the caller's list,
 * and visitNode draws what a visited node shows into it.
 */
#include "engine/render/SceneCollector.h"

#include "engine/scene/Layer.h"

namespace engine {

void SceneCollector::collect(Node* root, DrawList& out) {
    out.clear();
    if (!root) return;
    list_ = &out;
    root->visit(*this, AffineTransform::identity());
    // Later visits must not write through a pointer to the caller's list, which may be gone by
    // then.
    list_ = &unused_;
    unused_.clear();
}

void SceneCollector::visitNode(Node& node, const AffineTransform& nodeToWorld) {
    if (!list_) list_ = &unused_;
    if (auto* drawable = dynamic_cast<Drawable*>(&node)) {
        drawable->draw(*list_, nodeToWorld);
        return;
    }
    if (auto* layer = dynamic_cast<LayerColor*>(&node)) {
        Color4B color = layer->getDisplayedColor4B();
        if (color.a == 0) return;
        Size size = layer->getContentSize();
        DrawVertex quad[4];
        makeSolidQuad(nodeToWorld, Rect(0, 0, size.width, size.height), color, quad);
        list_->addQuad(nullptr, quad, BlendMode::Alpha);
    }
}

}  // namespace engine
