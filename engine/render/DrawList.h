// DrawList: one frame's drawing as the scene produced it, in order: batches of quads or triangles
// that share a texture and a blend mode (consecutive primitives of one sheet become one batch),
// and the clip brackets. Back ends turn it into pixels; it keeps its textures alive until cleared,
// so a frame can be drawn later than it was collected (the headless back end draws on demand).
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/DrawTarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class DrawCommandType : uint8_t {
    Quads,                // vertexCount / 4 quads, corners as DrawTarget::addQuad takes them
    Triangles,            // vertexCount / 3 triangles
    BeginStencil,         // inverted, alphaThreshold
    BeginClippedContent,
    EndClip,
};

struct DrawCommand {
    DrawCommandType type = DrawCommandType::Quads;
    BlendMode blend = BlendMode::Alpha;
    bool inverted = false;
    float alphaThreshold = 1.0f;
    Texture2D* texture = nullptr;  // null: plain colour
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct DrawListStats {
    std::size_t batches = 0;
    std::size_t quads = 0;
    std::size_t triangles = 0;
    std::size_t clips = 0;
};

class DrawList : public DrawTarget {
public:
    // Empties the list; the vertex storage is kept for the next frame.
    void clear();

    void addQuad(Texture2D* texture, const DrawVertex (&corners)[4], BlendMode blend) override;
    void addTriangles(Texture2D* texture, const DrawVertex* vertices, std::size_t count, BlendMode blend) override;
    void beginStencil(bool inverted, float alphaThreshold) override;
    void beginClippedContent() override;
    void endClip() override;

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const DrawListStats& stats() const { return stats_; }
    bool hasClipping() const { return stats_.clips > 0; }
    bool empty() const { return commands_.empty(); }

    void swap(DrawList& other) noexcept;

private:
    // The batch to append `type` primitives of this texture and blend to, started when needed.
    DrawCommand& batchFor(DrawCommandType type, Texture2D* texture, BlendMode blend);

    std::vector<DrawCommand> commands_;
    std::vector<DrawVertex> vertices_;
    std::vector<RefPtr<Texture2D>> textures_;  // one reference per batch that starts a new texture
    DrawListStats stats_;
    int openClips_ = 0;
};

}  // namespace engine
