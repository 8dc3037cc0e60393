/*
 * Draws a subtree through a mask shaped by another node. The stencil sits outside the child list,
 * so the lifecycle overrides pass each enter, exit and cleanup call on to it by hand, and
 * setStencil brings a newly set one up to the node's current state. visit brackets the stencil and
 * then the content with calls on the draw target, whose order defines the clip.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/scene/DrawTarget.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

bool ClippingNode::init() { return Node::init(); }

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // Holds a reference across the swap, so the old stencil is still alive for its exit calls
    // below.
    RefPtr<Node> old = stencil_;
    stencil_ = stencil;
    if (isRunning()) {
        if (old && old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (stencil_ && !stencil_->isRunning()) {
            stencil_->onEnter();
            // If the node's own transition has already finished, no later call would tell the new
            // stencil, so it is told now.
            if (isTransitionFinished()) stencil_->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::visit(NodeVisitor& visitor, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // Other visitors get the plain walk, in which this class doesn't present the stencil.
    auto* renderer = dynamic_cast<RenderVisitor*>(&visitor);
    if (!renderer) {
        Node::visit(visitor, parentToWorld);
        return;
    }
    // No stencil, no clipping: the children draw plainly.
    if (!stencil_) {
        Node::visit(visitor, parentToWorld);
        return;
    }
    AffineTransform nodeToWorld = parentToWorld.after(getNodeToParentTransform());
    DrawTarget& target = renderer->drawTarget();
    target.beginStencil(inverted_, alphaThreshold_);
    // Visited with this node's transform, so the mask moves, turns and scales with the node.
    stencil_->visit(visitor, nodeToWorld);
    target.beginClippedContent();
    visitChildren(visitor, nodeToWorld, true);
    visitor.visitNode(*this, nodeToWorld);
    visitChildren(visitor, nodeToWorld, false);
    target.endClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

// Leaving mirrors entering: the stencil goes first here, while onEnter starts the node first.
void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace engine
