#include "engine/render/raster_bands.h"

#include <sched.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {
inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Whether BATHLINE_RASTER_PIN allows keeping the threads to CPUs (unset: yes).
bool PinningAllowed() {
  const char* env = std::getenv("BATHLINE_RASTER_PIN");
  return !(env && std::string(env) == "0");
}

// The row of y clamped into the int range (a point far off the target).
inline int RowBelow(float y) { return static_cast<int>(std::floor(std::clamp(y, -1e7f, 1e7f))); }
inline int RowAbove(float y) { return static_cast<int>(std::ceil(std::clamp(y, -1e7f, 1e7f))); }
}  // namespace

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
  lists_.resize(static_cast<size_t>(threads_));
  for (auto& r : rasterisers_)
    if (!r) r = std::make_unique<SoftwareRasteriser>();
  // The workers start with the first flush drawn over them.
}

void RasterBands::StartWorkers() {
  stopping_.store(false);
  busy_.store(0);
  // Each thread keeps to one CPU: the calling thread to the one it is on, each worker
  // to the next of the process's. A woken worker then finds its band's rows still in
  // its cache, and is not first placed on the caller's CPU and moved off it later.
  std::vector<int> cpus(static_cast<size_t>(threads_), -1);
  callerPinned_ = false;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int here = sched_getcpu();
  if (PinningAllowed() && here >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0 &&
      CPU_COUNT(&allowed) >= threads_ && CPU_ISSET(here, &allowed)) {
    cpus[0] = here;
    int next = here;
    for (int w = 1; w < threads_; ++w) {
      do next = (next + 1) % CPU_SETSIZE;
      while (!CPU_ISSET(next, &allowed));
      cpus[static_cast<size_t>(w)] = next;
    }
    callerMask_ = allowed;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(here, &one);
    callerPinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    caller_ = std::this_thread::get_id();
  }
  // A worker waits for the generation after the one current now, however late it starts.
  const uint64_t now = generation_.load();
  for (int w = 1; w < threads_; ++w) {
    const int cpu = callerPinned_ ? cpus[static_cast<size_t>(w)] : -1;
    workers_.emplace_back([this, w, now, cpu] {
      if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
      }
      WorkerLoop(w, now);
    });
  }
}

void RasterBands::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_.store(true);
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  // The caller may run anywhere again (from the thread it pinned: the mask is per thread).
  if (callerPinned_ && std::this_thread::get_id() == caller_) sched_setaffinity(0, sizeof callerMask_, &callerMask_);
  callerPinned_ = false;
}

void RasterBands::WorkerLoop(int worker, uint64_t seen) {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      uint64_t rouse = rouses_.load();
      for (;;) {
        wake_.wait(lock, [&] { return stopping_.load() || generation_.load() != seen || rouses_.load() != rouse; });
        if (stopping_.load()) return;
        if (generation_.load() != seen) break;
        // Roused: a flush is on its way; wait for it awake a while. The first one
        // roused wakes the others (the caller wakes only one).
        rouse = rouses_.load();
        lock.unlock();
        wake_.notify_all();
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kRousedMicros);
        for (int spin = 0; generation_.load(std::memory_order_acquire) == seen && !stopping_.load(); ++spin) {
          Pause();
          if ((spin & 63) == 63 && std::chrono::steady_clock::now() >= until) break;
        }
        lock.lock();
        if (generation_.load() != seen) break;
      }
      if (stopping_.load()) return;
      seen = generation_.load();
    }
    DrawBands(worker);
    if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }
}

void RasterBands::Begin(const Target& target) {
  if (recording_) End();
  target_ = target;
  ops_.clear();
  work_ = 0;
  recording_ = true;
  const int rows = target_.clipY1 - target_.clipY0;
  bandCount_ = threads_ > 1 && rows > 1 ? std::min(rows, threads_ * kBandsPerThread) : 1;
  SplitRows();
  measured_ = false;
  // The last recording drew over the workers: wake them now, so the flush does not
  // wait for them to wake.
  if (!workers_.empty() && parallelLast_) {
    {
      std::lock_guard lock(mutex_);
      rouses_.fetch_add(1);
    }
    wake_.notify_one();
  }
  rowBand_.resize(static_cast<size_t>(std::max(rows, 0)));
  for (int b = 0; b < bandCount_; ++b)
    std::fill(rowBand_.begin() + (bandRows_[static_cast<size_t>(b)] - target_.clipY0),
              rowBand_.begin() + (bandRows_[static_cast<size_t>(b) + 1] - target_.clipY0), static_cast<uint8_t>(b));
}

void RasterBands::SplitRows() {
  const int rows = target_.clipY1 - target_.clipY0;
  const size_t n = static_cast<size_t>(bandCount_);
  bandRows_.resize(n + 1);
  bandSeconds_.assign(n, 0.0);
  if (rowCost_.size() != static_cast<size_t>(std::max(rows, 0)) || costFrom_ != target_.clipY0) {
    // Rows not measured yet: even heights.
    rowCost_.assign(static_cast<size_t>(std::max(rows, 0)), 0.0);
    costFrom_ = target_.clipY0;
    for (size_t b = 0; b <= n; ++b)
      bandRows_[b] = target_.clipY0 + static_cast<int>(static_cast<long>(rows) * static_cast<long>(b) / bandCount_);
    return;
  }
  CutByCost(rowCost_, target_.clipY0, bandCount_, bandRows_);
}

void RasterBands::CutByCost(std::span<const double> rowCost, int firstRow, int bands, std::vector<int>& starts) {
  const int rows = static_cast<int>(rowCost.size());
  const size_t n = static_cast<size_t>(std::clamp(bands, 1, std::max(rows, 1)));
  starts.resize(n + 1);
  // Each band at least a row; a row that costs nothing still counts a little, so
  // no band is stretched over an idle screen for ever.
  double total = 0.0;
  for (double c : rowCost) total += c;
  const double floor = total > 0.0 ? total * 0.05 / rows : 1.0;
  total += floor * rows;
  starts[0] = firstRow;
  double sum = 0.0;
  int row = 0;
  for (size_t b = 1; b < n; ++b) {
    const double goal = total * static_cast<double>(b) / static_cast<double>(n);
    const int latest = rows - static_cast<int>(n - b);  // leaves a row for each band after this one
    const int earliest = starts[b - 1] - firstRow + 1;   // a row for the band before
    // A row joins the band holding the most of its cost (its middle before the goal).
    while (row < latest && (row < earliest || sum + 0.5 * (rowCost[static_cast<size_t>(row)] + floor) <= goal)) {
      sum += rowCost[static_cast<size_t>(row)] + floor;
      ++row;
    }
    starts[b] = firstRow + row;
  }
  starts[n] = firstRow + rows;
}

void RasterBands::MeasureRows() {
  // Each band's time spread over its rows, mixed with what the rows cost before.
  for (int b = 0; b < bandCount_; ++b) {
    const int from = bandRows_[static_cast<size_t>(b)] - costFrom_, to = bandRows_[static_cast<size_t>(b) + 1] - costFrom_;
    if (to <= from) continue;
    const double perRow = bandSeconds_[static_cast<size_t>(b)] / (to - from);
    for (int r = from; r < to; ++r) rowCost_[static_cast<size_t>(r)] = 0.5 * rowCost_[static_cast<size_t>(r)] + 0.5 * perRow;
  }
}

void RasterBands::MarkBands(Op& op) {
  const DrawBatch& batch = *op.batch;
  Arrays& a = sets_[set_];
  uint8_t* out = &a.marks[static_cast<size_t>(op.bands)];
  const Vector2* p = &a.points[op.points];
  const int* indices = a.indices.data() + op.indices;
  const size_t n = batch.vertices.size();
  const bool quads = batch.quads && batch.texture;
  const int top = target_.clipY0, bottom = target_.clipY1 - 1;
  const uint8_t lastBand = static_cast<uint8_t>(bandCount_ - 1);
  for (size_t item = 0; item < op.items; ++item, out += 2) {
    float lo, hi;
    if (quads) {
      const Vector2* q = p + item * 4;
      lo = std::min(std::min(q[0].y, q[1].y), std::min(q[2].y, q[3].y));
      hi = std::max(std::max(q[0].y, q[1].y), std::max(q[2].y, q[3].y));
    } else {
      const int i0 = indices[item * 3], i1 = indices[item * 3 + 1], i2 = indices[item * 3 + 2];
      if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= n) {
        out[0] = 1;  // never drawn: in no band
        out[1] = 0;
        continue;
      }
      const float y0 = p[i0].y, y1 = p[i1].y, y2 = p[i2].y;
      lo = std::min(std::min(y0, y1), y2);
      hi = std::max(std::max(y0, y1), y2);
    }
    if (!(lo > -1e30f && hi < 1e30f)) {  // a row that is not finite: every band
      out[0] = 0;
      out[1] = lastBand;
      continue;
    }
    // With a margin for the rasteriser's rounding (a picture copied at its own size
    // may sit a pixel off its corners).
    const int from = std::max(RowBelow(lo) - 3, top), to = std::min(RowAbove(hi) + 3, bottom);
    if (to < from) {
      out[0] = 1;
      out[1] = 0;
      continue;
    }
    out[0] = rowBand_[static_cast<size_t>(from - top)];
    out[1] = rowBand_[static_cast<size_t>(to - top)];
  }
}

void RasterBands::AddBatch(const DrawBatch& batch, const Matrix2D& toPixels, int targetHeightPixels, Vector2 offset) {
  Op op;
  op.batch = &batch;
  const bool quads = batch.quads && batch.texture;
  op.items = quads ? batch.vertices.size() / 4 : batch.indices.size() / 3;
  Arrays& a = sets_[set_];
  const SoftwareRasteriser::MapSizes sizes = SoftwareRasteriser::SizesOf(batch);
  // The arrays keep their size from flush to flush (the room is written before it
  // is read): only a busier recording grows them.
  auto room = [](auto& v, size_t& used, size_t n) {
    const size_t at = used;
    used += n;
    if (v.size() < used) v.resize(used + used / 2);
    return at;
  };
  op.points = room(a.points, a.used.points, sizes.points);
  if (a.colours.size() < a.points.size()) a.colours.resize(a.points.size());
  op.uvs = room(a.uvs, a.used.uvs, sizes.uvs);
  op.indices = room(a.indices, a.used.indices, sizes.indices);
  op.regions = room(a.regions, a.used.regions, sizes.regions);
  SoftwareRasteriser::Map(batch, toPixels, targetHeightPixels, offset, a.points.data() + op.points,
                          a.colours.data() + op.points, a.uvs.data() + op.uvs, a.indices.data() + op.indices,
                          a.regions.data() + op.regions);
  // The rows as the rasteriser maps the points, with a margin for its rounding.
  float lo = 1e30f, hi = -1e30f;
  bool finite = true;
  for (size_t i = op.points; i < op.points + sizes.points; ++i) {
    const float y = a.points[i].y;
    if (!(y > -1e7f && y < 1e7f)) finite = false;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  if (finite && hi >= lo) {
    op.firstRow = static_cast<int>(std::floor(lo)) - 3;
    op.lastRow = static_cast<int>(std::ceil(hi)) + 3;
  } else {
    op.firstRow = target_.clipY0;
    op.lastRow = target_.clipY1;
  }
  if (bandCount_ > 1 && static_cast<int>(quads ? op.items * 2 : op.items) >= kCutTriangles) {
    op.bands = static_cast<long>(room(a.marks, a.used.marks, op.items * 2));
    MarkBands(op);
  }
  ops_.push_back(op);
  work_ += static_cast<long>(std::max(batch.triangleCount(), static_cast<int>(batch.vertices.size() / 2))) * 32;
}

SoftwareRasteriser::Mapped RasterBands::MappedOf(const Op& op) const {
  const Arrays& a = sets_[set_];
  const SoftwareRasteriser::MapSizes sizes = SoftwareRasteriser::SizesOf(*op.batch);
  return {{a.points.data() + op.points, sizes.points},
          {a.colours.data() + op.points, sizes.points},
          {a.uvs.data() + op.uvs, sizes.uvs},
          {a.indices.data() + op.indices, sizes.indices},
          {a.regions.data() + op.regions, sizes.regions}};
}

void RasterBands::AddJob(Job job, const void* context, long pixels) {
  Op op;
  op.job = job;
  op.context = context;
  ops_.push_back(op);
  work_ += std::max(0L, pixels);
}

void RasterBands::DrawBands(int worker) {
  // A thread draws the same bands frame after frame while it can (their rows stay in
  // its cache), then helps with any band still untaken.
  auto claim = [this](int band) { return !taken_[static_cast<size_t>(band)].exchange(true, std::memory_order_acq_rel); };
  for (int band = worker; band < bandCount_; band += threads_)
    if (claim(band)) DrawBand(worker, band);
  for (int band = 0; band < bandCount_; ++band)
    if (claim(band)) DrawBand(worker, band);
}

void RasterBands::DrawBand(int worker, int band) {
  const auto start = std::chrono::steady_clock::now();
  SoftwareRasteriser& rasteriser = *rasterisers_[static_cast<size_t>(worker)];
  std::vector<uint32_t>& list = lists_[static_cast<size_t>(worker)];
  Target t = target_;
  t.clipY0 = bandRows_[static_cast<size_t>(band)];
  t.clipY1 = bandRows_[static_cast<size_t>(band) + 1];
  int* results = &results_[static_cast<size_t>(band) * ops_.size()];
  for (size_t i = 0; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    if (!op.batch) {
      op.job(op.context, t);
      continue;
    }
    // Each band counts a share of every batch's triangles, drawn here or not.
    const SoftwareRasteriser::Mapped mapped = MappedOf(op);
    results[i] = SoftwareRasteriser::Count(*op.batch, mapped, static_cast<size_t>(band), static_cast<size_t>(bandCount_));
    if (op.lastRow < t.clipY0 || op.firstRow >= t.clipY1) continue;
    SoftwareRasteriser::Items items{nullptr, op.items};
    if (op.bands >= 0) {
      list.clear();
      const uint8_t* marks = &sets_[set_].marks[static_cast<size_t>(op.bands)];
      for (size_t k = 0; k < op.items; ++k)
        if (marks[k * 2] <= band && band <= marks[k * 2 + 1]) list.push_back(static_cast<uint32_t>(k));
      if (list.empty()) continue;
      items = {list.data(), list.size()};
    }
    rasteriser.DrawMapped(t, *op.batch, mapped, items);
  }
  bandSeconds_[static_cast<size_t>(band)] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

RasterBands::Counts RasterBands::Flush() {
  Counts counts;
  if (!recording_ || ops_.empty()) return counts;
  const int rows = target_.clipY1 - target_.clipY0;
  SoftwareRasteriser& own = *rasterisers_[0];
  if (bandCount_ <= 1 || work_ < kMinWork || rows < 2 || target_.clipX1 <= target_.clipX0) {
    // Drawn at once, as without bands.
    ++serialFlushes_;
    for (Op& op : ops_) {
      if (!op.batch) {
        op.job(op.context, target_);
        continue;
      }
      const int drawn = own.DrawMapped(target_, *op.batch, MappedOf(op), {nullptr, op.items});
      if (drawn > 0) {
        counts.triangles += drawn;
        ++counts.draws;
      }
    }
  } else {
    ++parallelFlushes_;
    measured_ = true;
    if (workers_.empty()) StartWorkers();
    for (int b = 0; b < bandCount_; ++b) taken_[static_cast<size_t>(b)].store(false, std::memory_order_relaxed);
    results_.assign(static_cast<size_t>(bandCount_) * ops_.size(), 0);
    busy_.store(static_cast<int>(workers_.size()), std::memory_order_release);
    {
      std::lock_guard lock(mutex_);
      generation_.fetch_add(1, std::memory_order_acq_rel);
    }
    wake_.notify_all();
    DrawBands(0);
    // The last bands are short: wait for them awake a while, then asleep.
    for (int spin = 0; spin < 4096 && busy_.load(std::memory_order_acquire) != 0; ++spin) Pause();
    if (busy_.load(std::memory_order_acquire) != 0) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return busy_.load(std::memory_order_acquire) == 0; });
    }
    // A batch's count does not depend on the clip: the bands' shares add up to it.
    const bool drawable = target_.clipX1 > target_.clipX0;
    for (size_t i = 0; i < ops_.size() && drawable; ++i) {
      if (!ops_[i].batch) continue;
      int drawn = 0;
      for (int b = 0; b < bandCount_; ++b) drawn += results_[static_cast<size_t>(b) * ops_.size() + i];
      if (drawn > 0) {
        counts.triangles += drawn;
        ++counts.draws;
      }
    }
  }
  ops_.clear();
  set_ = 1 - set_;
  Arrays& next = sets_[set_];
  next.used = {};
  work_ = 0;
  return counts;
}

RasterBands::Counts RasterBands::End() {
  const Counts counts = Flush();
  recording_ = false;
  parallelLast_ = measured_;
  if (measured_) MeasureRows();
  measured_ = false;
  return counts;
}

}  // namespace engine
