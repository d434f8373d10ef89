#include "engine/render/raster_bands.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

int RasterBands::DefaultThreads() {
  if (const char* env = std::getenv("BATHLINE_RASTER_THREADS"); env && *env) {
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (end && *end == '\0' && n >= 1 && n <= kMaxThreads) return static_cast<int>(n);
    Log::Warning("BATHLINE_RASTER_THREADS={}: not 1..{}, ignored", env, kMaxThreads);
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::clamp(CPU_COUNT(&set), 1, kMaxThreads);
}

RasterBands::RasterBands(int threads) { SetThreads(threads > 0 ? threads : DefaultThreads()); }

RasterBands::~RasterBands() { StopWorkers(); }

void RasterBands::SetThreads(int threads) {
  threads = std::clamp(threads, 1, kMaxThreads);
  if (recording_) End();
  StopWorkers();
  threads_ = threads;
  rasterisers_.resize(static_cast<size_t>(threads_));
  for (auto& r : rasterisers_)
    if (!r) r = std::make_unique<SoftwareRasteriser>();
  cuts_.resize(static_cast<size_t>(threads_));
  homes_.resize(static_cast<size_t>(threads_));
  // The workers start with the first flush drawn over them.
}

void RasterBands::StartWorkers() {
  stopping_ = false;
  busy_ = 0;
  // A worker waits for the generation after the one current now, however late it starts.
  const uint64_t now = generation_;
  for (int w = 1; w < threads_; ++w) workers_.emplace_back([this, w, now] { WorkerLoop(w, now); });
}

void RasterBands::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

void RasterBands::WorkerLoop(int worker, uint64_t seen) {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    DrawBands(worker);
    {
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void RasterBands::Begin(const Target& target) {
  if (recording_) End();
  target_ = target;
  ops_.clear();
  rows_.clear();
  work_ = 0;
  recording_ = true;
}

void RasterBands::AddBatch(const DrawBatch& batch, const Matrix2D& toPixels, int targetHeightPixels, Vector2 offset) {
  Op op;
  op.batch = &batch;
  op.worldToPixels = toPixels;
  op.targetHeight = targetHeightPixels;
  op.offset = offset;
  // The rows as the rasteriser maps the points, with a margin for its rounding (a
  // picture copied at its own size may sit a pixel off its corners).
  const float height = static_cast<float>(targetHeightPixels);
  const bool world = batch.space == DrawSpace::World;
  float lo = 1e30f, hi = -1e30f;
  bool finite = true;
  const bool cut = threads_ > 1 && (batch.quads && batch.texture
                                        ? static_cast<int>(batch.vertices.size() / 2) >= kCutTriangles
                                        : !batch.quads && batch.triangleCount() >= kCutTriangles);
  if (cut) op.rows = static_cast<int>(rows_.size());
  for (const DrawVertex& v : batch.vertices) {
    const float y = (world ? toPixels.b * v.position.x + toPixels.d * v.position.y + toPixels.ty
                           : height - v.position.y) - offset.y;
    if (!(y > -1e7f && y < 1e7f)) finite = false;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    if (cut) rows_.push_back(y);
  }
  if (finite && hi >= lo) {
    op.firstRow = static_cast<int>(std::floor(lo)) - 3;
    op.lastRow = static_cast<int>(std::ceil(hi)) + 3;
  } else {
    op.firstRow = target_.clipY0;
    op.lastRow = target_.clipY1;
  }
  ops_.push_back(op);
  work_ += static_cast<long>(std::max(batch.triangleCount(), static_cast<int>(batch.vertices.size() / 2))) * 32;
}

void RasterBands::AddJob(Job job, const void* context, long pixels) {
  Op op;
  op.job = job;
  op.context = context;
  ops_.push_back(op);
  work_ += std::max(0L, pixels);
}

void RasterBands::DrawBands(int worker) {
  for (int band = nextBand_.fetch_add(1); band < bandCount_; band = nextBand_.fetch_add(1)) DrawBand(worker, band);
}

int RasterBands::CountTriangles(const Op& op, int band) const {
  const DrawBatch& b = *op.batch;
  const float height = static_cast<float>(op.targetHeight);
  const bool world = b.space == DrawSpace::World;
  const size_t n = b.vertices.size();
  auto point = [&](int i) {
    const Vector2 p = b.vertices[static_cast<size_t>(i)].position;
    const Vector2 q = world ? op.worldToPixels.MultiplyPoint(p) : Vector2{p.x, height - p.y};
    return Vector2{q.x - op.offset.x, q.y - op.offset.y};
  };
  int count = 0;
  for (size_t i = static_cast<size_t>(band) * 3; i + 2 < b.indices.size(); i += static_cast<size_t>(bandCount_) * 3) {
    const int i0 = b.indices[i], i1 = b.indices[i + 1], i2 = b.indices[i + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= n) continue;
    const Vector2 p = point(i0), q = point(i1), r = point(i2);
    const float area = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    if (std::fabs(area) > 1e-6f && std::isfinite(area)) ++count;
  }
  return count;
}

void RasterBands::DrawBand(int worker, int band) {
  SoftwareRasteriser& rasteriser = *rasterisers_[static_cast<size_t>(worker)];
  const int rows = target_.clipY1 - target_.clipY0;
  Target t = target_;
  t.clipY0 = target_.clipY0 + static_cast<int>(static_cast<long>(rows) * band / bandCount_);
  t.clipY1 = target_.clipY0 + static_cast<int>(static_cast<long>(rows) * (band + 1) / bandCount_);
  int* results = &results_[static_cast<size_t>(band) * ops_.size()];
  for (size_t i = 0; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    if (!op.batch) {
      op.job(op.context, t);
      continue;
    }
    if (op.rows >= 0 && op.batch->quads) {
      // Each band counts a share of the quads, by drawing them where they change one
      // scratch pixel at most: the rasteriser's own count at little cost.
      const DrawBatch& whole = *op.batch;
      DrawBatch& cut = cuts_[static_cast<size_t>(worker)];
      DrawBatch& home = homes_[static_cast<size_t>(worker)];
      for (DrawBatch* b : {&cut, &home}) {
        b->texture = whole.texture;
        b->quads = true;
        b->space = whole.space;
        b->blend = whole.blend;
        b->vertices.clear();
        b->indices.clear();
      }
      const bool reached = !(op.lastRow < t.clipY0 || op.firstRow >= t.clipY1);
      const float* rows = &rows_[static_cast<size_t>(op.rows)];
      const float top = static_cast<float>(t.clipY0 - 3), bottom = static_cast<float>(t.clipY1 + 3);
      const auto begin = whole.vertices.begin();
      for (size_t v = 0, q = 0; v + 3 < whole.vertices.size(); v += 4, ++q) {
        const auto from = begin + static_cast<std::ptrdiff_t>(v), to = from + 4;
        if (static_cast<int>(q % static_cast<size_t>(bandCount_)) == band) home.vertices.insert(home.vertices.end(), from, to);
        if (!reached) continue;
        const float* y = rows + v;
        if ((y[0] < top && y[1] < top && y[2] < top && y[3] < top) ||
            (y[0] > bottom && y[1] > bottom && y[2] > bottom && y[3] > bottom))
          continue;
        cut.vertices.insert(cut.vertices.end(), from, to);
      }
      uint32_t scratch = 0;
      Target one;
      one.pixels = &scratch;
      one.pitch = one.width = one.height = one.clipX1 = one.clipY1 = 1;
      results[i] = home.vertices.empty() ? 0 : rasteriser.Draw(one, home, op.worldToPixels, op.targetHeight, op.offset);
      if (!cut.vertices.empty()) rasteriser.Draw(t, cut, op.worldToPixels, op.targetHeight, op.offset);
      continue;
    }
    if (op.rows >= 0) {
      // Counted here a share of the triangles each; drawn the ones reaching the band.
      results[i] = CountTriangles(op, band);
      if (op.lastRow < t.clipY0 || op.firstRow >= t.clipY1) continue;
      const DrawBatch& whole = *op.batch;
      DrawBatch& cut = cuts_[static_cast<size_t>(worker)];
      cut.texture = whole.texture;
      cut.quads = false;
      cut.space = whole.space;
      cut.blend = whole.blend;
      cut.vertices.assign(whole.vertices.begin(), whole.vertices.end());
      cut.indices.clear();
      const float* rows = &rows_[static_cast<size_t>(op.rows)];
      const size_t n = whole.vertices.size();
      const float top = static_cast<float>(t.clipY0 - 3), bottom = static_cast<float>(t.clipY1 + 3);
      for (size_t k = 0; k + 2 < whole.indices.size(); k += 3) {
        const int i0 = whole.indices[k], i1 = whole.indices[k + 1], i2 = whole.indices[k + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= n) continue;  // never drawn
        const float y0 = rows[i0], y1 = rows[i1], y2 = rows[i2];
        // Below the band or above it (a row not finite fails both and is kept).
        if ((y0 < top && y1 < top && y2 < top) || (y0 > bottom && y1 > bottom && y2 > bottom)) continue;
        cut.indices.insert(cut.indices.end(), {i0, i1, i2});
      }
      if (!cut.indices.empty()) rasteriser.Draw(t, cut, op.worldToPixels, op.targetHeight, op.offset);
      continue;
    }
    if (op.lastRow < t.clipY0 || op.firstRow >= t.clipY1) continue;  // stays -1
    results[i] = rasteriser.Draw(t, *op.batch, op.worldToPixels, op.targetHeight, op.offset);
  }
}

RasterBands::Counts RasterBands::Flush() {
  Counts counts;
  if (!recording_ || ops_.empty()) return counts;
  const int rows = target_.clipY1 - target_.clipY0;
  SoftwareRasteriser& own = *rasterisers_[0];
  if (threads_ == 1 || work_ < kMinWork || rows < 2 || target_.clipX1 <= target_.clipX0) {
    // Drawn at once, as without bands.
    ++serialFlushes_;
    for (const Op& op : ops_) {
      if (!op.batch) {
        op.job(op.context, target_);
        continue;
      }
      const int drawn = own.Draw(target_, *op.batch, op.worldToPixels, op.targetHeight, op.offset);
      if (drawn > 0) {
        counts.triangles += drawn;
        ++counts.draws;
      }
    }
  } else {
    ++parallelFlushes_;
    if (workers_.empty()) StartWorkers();
    bandCount_ = std::min(rows, threads_ * kBandsPerThread);
    results_.assign(static_cast<size_t>(bandCount_) * ops_.size(), -1);
    nextBand_.store(0);
    {
      std::lock_guard lock(mutex_);
      ++generation_;
      busy_ = static_cast<int>(workers_.size());
    }
    wake_.notify_all();
    DrawBands(0);
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return busy_ == 0; });
    }
    // The triangles a batch counts do not depend on the clip: any band that drew it
    // tells them. One that no band drew lies off the clip's rows; drawn on the whole
    // target it changes no pixel and counts as it would have.
    for (size_t i = 0; i < ops_.size(); ++i) {
      const Op& op = ops_[i];
      if (!op.batch) continue;
      int drawn = -1;
      if (op.rows >= 0) {
        drawn = 0;  // each band counted its share
        for (int b = 0; b < bandCount_; ++b) drawn += results_[static_cast<size_t>(b) * ops_.size() + i];
      }
      for (int b = 0; b < bandCount_ && op.rows < 0; ++b)
        drawn = std::max(drawn, results_[static_cast<size_t>(b) * ops_.size() + i]);
      if (drawn < 0) drawn = own.Draw(target_, *op.batch, op.worldToPixels, op.targetHeight, op.offset);
      if (drawn > 0) {
        counts.triangles += drawn;
        ++counts.draws;
      }
    }
  }
  ops_.clear();
  rows_.clear();
  work_ = 0;
  return counts;
}

RasterBands::Counts RasterBands::End() {
  const Counts counts = Flush();
  recording_ = false;
  return counts;
}

}  // namespace engine
