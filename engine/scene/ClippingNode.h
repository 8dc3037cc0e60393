// ClippingNode: shows its children only where its stencil node draws (or only where it does not,
// when inverted). The stencil is held, not a child, and is never seen itself; with an alpha
// threshold below 1 only the stencil's pixels more opaque than the threshold count (the shape of
// a picture rather than its rectangle). The stencil enters and leaves the screen with the node.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 0 … 1; 1 (the default) counts every pixel the stencil covers.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = clampf(threshold, 0, 1); }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void visit(NodeVisitor& visitor, const AffineTransform& parentToWorld) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace engine
