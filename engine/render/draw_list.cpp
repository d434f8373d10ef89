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
  created_.push_back(static_cast<uint32_t>(created_.size()));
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
  // Sorted through an order of indices, the same as sorting the batches stably,
  // so that each one's place of making is known when the list is cleared.
  const size_t n = batches_.size();
  if (created_.size() != n) {
    created_.resize(n);
    for (size_t i = 0; i < n; ++i) created_[i] = static_cast<uint32_t>(i);
  }
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  std::stable_sort(order_.begin(), order_.end(),
                   [this](uint32_t a, uint32_t b) { return batches_[a].key < batches_[b].key; });
  sorted_.clear();
  sorted_.reserve(n);
  createdSorted_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    sorted_.push_back(std::move(batches_[order_[i]]));
    createdSorted_[i] = created_[order_[i]];
  }
  batches_.swap(sorted_);
  created_.swap(createdSorted_);
  sorted_.clear();
}

void DrawList::Clear() {
  // The batches' storage is kept for the next frame's, handed out in the order
  // the batches were made (the n-th batch made tends to be as large as the last
  // frame's n-th); their textures are let go.
  const size_t n = batches_.size();
  const bool known = created_.size() == n;
  const size_t base = spare_.size();
  spare_.resize(base + n);
  for (size_t i = 0; i < n; ++i) {
    DrawBatch& b = batches_[i];
    b.vertices.clear();
    b.indices.clear();
    b.texture.reset();
    const size_t made = known ? created_[i] : i;
    spare_[base + (n - 1 - made)] = std::move(b);
  }
  batches_.clear();
  created_.clear();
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
