/*
 * Stores drops in reusable slots and finds their neighbours through a uniform grid over the body
 * positions. Add and Remove edit the slots and leave the grid alone; a Query in a new physics step
 * calls Rebuild first, then scans the cells around the asking drop. The per-slot arrays slots_,
 * positions_ and cellOf_ share one index and must grow together. Queries also feed back into the
 * grid: the largest reach they ask for sets the cell width of the next build.
 */
#include "game/water/water_drops.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"

namespace {
// Past this many cells per drop the grid grows its cells instead (a drop flung far
// away must not make the grid huge).
constexpr int kMaxCellsPerDrop = 8;
// Floor of the cell limit, so a small group may still spread out; the per-drop limit takes over
// above 128 drops (128 x 8 = 1024).
constexpr int kMinCells = 1024;
}  // namespace

WaterDrops& WaterDrops::Of(engine::Scene& scene) {
  if (WaterDrops* existing = scene.GetSystem<WaterDrops>()) return *existing;
  return *scene.AddSystem(std::make_unique<WaterDrops>(scene));
}

WaterDrops::Handle WaterDrops::Add(Water* drop, engine::RigidBody2D* body, const engine::Collider2D* collider) {
  int slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
    positions_.emplace_back();
    cellOf_.push_back(-1);
  }
  Entry& e = slots_[static_cast<size_t>(slot)];
  e.drop = drop;
  e.body = body;
  e.collider = collider;
  e.serial = nextSerial_++;
  e.radius = 0.0f;
  // Keeps the newcomer out of the grid until the next Rebuild; its own queries come back empty
  // until then.
  cellOf_[static_cast<size_t>(slot)] = -1;
  ++live_;
  return {slot, e.serial};
}

void WaterDrops::Remove(Handle handle) {
  // A stale handle or a second Remove ends here, so a slot cannot enter free_ twice and live_ is
  // not lowered twice.
  if (!Get(handle)) return;
  Entry& e = slots_[static_cast<size_t>(handle.slot)];
  e.drop = nullptr;
  e.body = nullptr;
  e.collider = nullptr;
  e.serial = 0;
  cellOf_[static_cast<size_t>(handle.slot)] = -1;
  free_.push_back(handle.slot);
  --live_;
}

Water* WaterDrops::Get(Handle handle) const {
  if (handle.slot < 0 || handle.slot >= static_cast<int>(slots_.size())) return nullptr;
  const Entry& e = slots_[static_cast<size_t>(handle.slot)];
  // A reused slot holds a newer serial, so a handle to its former drop fails this test.
  return e.serial == handle.serial ? e.drop : nullptr;
}

engine::RigidBody2D* WaterDrops::BodyOf(Handle handle) const {
  return Get(handle) ? slots_[static_cast<size_t>(handle.slot)].body : nullptr;
}

engine::Vector2 WaterDrops::PositionOf(Handle handle) const {
  if (!Get(handle)) return {};
  return positions_[static_cast<size_t>(handle.slot)];
}

void WaterDrops::Rebuild() {
  const size_t n = slots_.size();
  // Inverted bounds: the first drop with a body sets both corners. If none has one, lo.x stays
  // above hi.x and the empty grid below is chosen.
  engine::Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  maxRadius_ = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    Entry& e = slots_[i];
    if (!e.drop || !e.body) continue;
    // A circle's half thickness is its world radius, as last built.
    e.radius = e.collider ? e.collider->halfThickness() : 0.0f;
    const engine::Vector2 p = e.body->position();
    positions_[i] = p;
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    maxRadius_ = std::max(maxRadius_, e.radius);
  }
  if (live_ == 0 || !(lo.x <= hi.x)) {
    cols_ = rows_ = 0;
    cellStart_.assign(1, 0);
    sorted_.clear();
    return;
  }
  // Cells as wide as the widest reach asked for: a query then visits 3 x 3 cells.
  float cell = requestedReach_ > 0.05f ? requestedReach_ : 0.5f;
  // Starts collecting afresh for the next build. The query that triggered this build adds its
  // reach only afterwards, so a first or suddenly larger reach may span more cells; Query works
  // out its range from cellSize_ and stays correct.
  requestedReach_ = 0.0f;
  const int limit = std::max(kMinCells, live_ * kMaxCellsPerDrop);
  // Doubles the cell width until the grid fits the limit. For 100 drops over 40 x 30 units the
  // limit is 1024: width 0.5 gives 81 x 61 = 4941 cells, 1 gives 41 x 31 = 1271, 2 gives 21 x 16 =
  // 336 and is kept. The product is taken in 64 bits so that it cannot overflow.
  for (;;) {
    cols_ = static_cast<int>((hi.x - lo.x) / cell) + 1;
    rows_ = static_cast<int>((hi.y - lo.y) / cell) + 1;
    if (static_cast<int64_t>(cols_) * rows_ <= limit) break;
    cell *= 2.0f;
  }
  cellSize_ = cell;
  origin_ = lo;
  const size_t cells = static_cast<size_t>(cols_) * static_cast<size_t>(rows_);
  cellStart_.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = slots_[i];
    if (!e.drop || !e.body) {
      cellOf_[i] = -1;
      continue;
    }
    const int cx = static_cast<int>((positions_[i].x - lo.x) / cell);
    const int cy = static_cast<int>((positions_[i].y - lo.y) / cell);
    const int c = cy * cols_ + cx;
    cellOf_[i] = c;
    // Counted one place to the right, so that the running sum below turns counts into start
    // offsets: cells holding 2, 0 and 3 drops give 0, 2, 0, 3 and then 0, 2, 2, 5.
    ++cellStart_[static_cast<size_t>(c) + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  sorted_.resize(static_cast<size_t>(cellStart_[cells]));
  // Fill in slot order so each cell lists its drops in a stable order.
  cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    const int c = cellOf_[i];
    // The write position advances in cursor_, a copy, because Query still needs the untouched
    // starts in cellStart_.
    if (c >= 0) sorted_[static_cast<size_t>(cursor_[static_cast<size_t>(c)]++)] = static_cast<int>(i);
  }
}

// When maxCount cuts the search short, the result holds the first matches by row and column, not
// the nearest ones.
void WaterDrops::Query(Handle self, float searchRadius, float minDistance, float maxDistance, int maxCount,
                       std::vector<Neighbour>& out) {
  out.clear();
  if (!Get(self) || maxCount <= 0) return;
  // The grid is rebuilt once per physics step, by the first drop asking in it.
  const int64_t step = engine::PhysicsWorld::Of(*scene_).stepCount();
  if (step != builtStep_ || slots_.size() != cellOf_.size()) {
    builtStep_ = step;
    Rebuild();
  }
  if (cols_ == 0 || cellOf_[static_cast<size_t>(self.slot)] < 0) return;
  // Only centres within reach can be neighbours: they must overlap the search circle
  // and lie inside the band.
  const float reach = std::min(searchRadius + maxRadius_, maxDistance);
  // With a search radius of 0.5, a largest drop radius of 0.2 and a maxDistance of 1, the reach is
  // 0.7; a minDistance of 0.8 could then never be met.
  if (reach < minDistance) return;
  requestedReach_ = std::max(requestedReach_, reach);
  const engine::Vector2 p = positions_[static_cast<size_t>(self.slot)];
  // The range is clamped to the grid because cells are numbered row after row: a column of -1
  // would read the last cell of the row before.
  const int x0 = std::max(0, static_cast<int>(std::floor((p.x - reach - origin_.x) / cellSize_)));
  const int x1 = std::min(cols_ - 1, static_cast<int>(std::floor((p.x + reach - origin_.x) / cellSize_)));
  const int y0 = std::max(0, static_cast<int>(std::floor((p.y - reach - origin_.y) / cellSize_)));
  const int y1 = std::min(rows_ - 1, static_cast<int>(std::floor((p.y + reach - origin_.y) / cellSize_)));
  const float min2 = minDistance * minDistance;
  for (int cy = y0; cy <= y1; ++cy) {
    for (int cx = x0; cx <= x1; ++cx) {
      const int c = cy * cols_ + cx;
      for (int k = cellStart_[static_cast<size_t>(c)]; k < cellStart_[static_cast<size_t>(c) + 1]; ++k) {
        const int other = sorted_[static_cast<size_t>(k)];
        if (other == self.slot) continue;
        const Entry& e = slots_[static_cast<size_t>(other)];
        // Drops removed since the build are still listed in sorted_; their cleared entry gives
        // them away.
        if (!e.drop) continue;
        const engine::Vector2 v = positions_[static_cast<size_t>(other)] - p;
        const float d2 = v.x * v.x + v.y * v.y;
        const float overlap = searchRadius + e.radius;
        // The band first, then the overlap of the search circle: cheap tests before
        // the square root.
        if (d2 < min2 || d2 >= overlap * overlap) continue;
        const float d = std::sqrt(d2);
        if (d > maxDistance) continue;
        out.push_back({{other, e.serial}, d});
        if (static_cast<int>(out.size()) >= maxCount) return;
      }
    }
  }
}

// nextSerial_ is left running, so handles from before the clear cannot match drops added later.
// Resetting builtStep_ makes the next valid query rebuild even within the same step.
void WaterDrops::OnSceneClear() {
  slots_.clear();
  free_.clear();
  positions_.clear();
  cellOf_.clear();
  sorted_.clear();
  cellStart_.clear();
  live_ = 0;
  builtStep_ = -1;
}
