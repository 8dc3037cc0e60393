/*
 * Records a frame as one flat list of commands over one shared vertex array. Quads and triangles
 * go through batchFor, which hands back the last command when it matches and otherwise opens a new
 * one at the current end of the vertices; the caller then appends its vertices and raises
 * vertexCount. Clip commands go into the same list, so they also end the batch before them and
 * keep the drawing order intact.
 */
#include "engine/render/DrawList.h"

#include <utility>

namespace engine {

void DrawList::clear() {
    commands_.clear();
    vertices_.clear();
    textures_.clear();
    stats_ = {};
    openClips_ = 0;
}

void DrawList::swap(DrawList& other) noexcept {
    commands_.swap(other.commands_);
    vertices_.swap(other.vertices_);
    textures_.swap(other.textures_);
    std::swap(stats_, other.stats_);
    std::swap(openClips_, other.openClips_);
}

DrawCommand& DrawList::batchFor(DrawCommandType type, Texture2D* texture, BlendMode blend) {
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.type == type && last.texture == texture && last.blend == blend) return last;
    }
    // The command holds a bare pointer, so the list needs its own reference. Only the last stored
    // one is compared: textures A, B, A store three references.
    if (texture && (textures_.empty() || textures_.back().get() != texture)) textures_.emplace_back(texture);
    DrawCommand command;
    command.type = type;
    command.texture = texture;
    command.blend = blend;
    command.firstVertex = static_cast<uint32_t>(vertices_.size());
    commands_.push_back(command);
    ++stats_.batches;
    return commands_.back();
}

void DrawList::addQuad(Texture2D* texture, const DrawVertex (&corners)[4], BlendMode blend) {
    DrawCommand& batch = batchFor(DrawCommandType::Quads, texture, blend);
    vertices_.insert(vertices_.end(), corners, corners + 4);
    batch.vertexCount += 4;
    ++stats_.quads;
}

void DrawList::addTriangles(Texture2D* texture, const DrawVertex* vertices, std::size_t count, BlendMode blend) {
    // Leftover vertices are dropped before a batch is opened: 8 become 6, and 2 become 0 and leave
    // no empty batch.
    count -= count % 3;
    if (count == 0) return;
    DrawCommand& batch = batchFor(DrawCommandType::Triangles, texture, blend);
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    batch.vertexCount += static_cast<uint32_t>(count);
    stats_.triangles += count / 3;
}

void DrawList::beginStencil(bool inverted, float alphaThreshold) {
    DrawCommand command;
    command.type = DrawCommandType::BeginStencil;
    command.inverted = inverted;
    command.alphaThreshold = alphaThreshold;
    commands_.push_back(command);
    ++stats_.clips;
    ++openClips_;
}

void DrawList::beginClippedContent() {
    DrawCommand command;
    command.type = DrawCommandType::BeginClippedContent;
    commands_.push_back(command);
}

void DrawList::endClip() {
    if (openClips_ == 0) return;  // an unbalanced end would pop a mask that is not ours
    --openClips_;
    DrawCommand command;
    command.type = DrawCommandType::EndClip;
    commands_.push_back(command);
}

}  // namespace engine
