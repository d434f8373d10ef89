#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

DrawBatch& DrawList::Batch(const std::shared_ptr<Texture>& texture) {
  if (!batches_.empty()) {
    DrawBatch& last = batches_.back();
    if (!last.quads && last.texture == texture && last.space == space_ && last.blend == blend_ && last.key == key_)
      return last;
  }
  DrawBatch& b = NewBatch();
  b.texture = texture;
  b.quads = false;
  b.space = space_;
  b.blend = blend_;
  b.key = key_;
  return b;
}

DrawBatch& DrawList::QuadBatch(const std::shared_ptr<Texture>& texture) {
  if (!batches_.empty()) {
    DrawBatch& last = batches_.back();
    if (last.quads && last.texture == texture && last.space == space_ && last.blend == blend_ && last.key == key_)
      return last;
  }
  DrawBatch& b = NewBatch();
  b.texture = texture;
  b.quads = true;
  b.space = space_;
  b.blend = blend_;
  b.key = key_;
  return b;
}

DrawBatch& DrawList::NewBatch() {
  if (spare_.empty()) return batches_.emplace_back();
  batches_.push_back(std::move(spare_.back()));
  spare_.pop_back();
  return batches_.back();
}

void DrawList::SetKey(int layer, int order) {
  key_.layer = layer;
  key_.order = order;
  key_.sequence = ++sequence_;
}

void DrawList::Sort() {
  std::stable_sort(batches_.begin(), batches_.end(),
                   [](const DrawBatch& a, const DrawBatch& b) { return a.key < b.key; });
}

void DrawList::Clear() {
  // The batches' storage is kept for the next frame's, taken in the same order
  // (the n-th batch tends to be as large as the last one); their textures are let go.
  for (auto it = batches_.rbegin(); it != batches_.rend(); ++it) {
    DrawBatch& b = *it;
    b.vertices.clear();
    b.indices.clear();
    b.texture.reset();
    spare_.push_back(std::move(b));
  }
  batches_.clear();
  key_ = {};
  sequence_ = 0;
  space_ = DrawSpace::World;
  blend_ = BlendMode::Alpha;
}

int DrawList::triangleCount() const {
  int n = 0;
  for (const auto& b : batches_) n += b.triangleCount();
  return n;
}

}  // namespace engine
