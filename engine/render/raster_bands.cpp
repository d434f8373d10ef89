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

RasterBands::~RasterBands() {
  if (recording_) End();
  StopWorkers();
}

void RasterBands::SetThreads(int threads) {
  threads = std::clamp(threads, 1, kMaxThreads);
  if (recording_) End();
  StopWorkers();
  threads_ = threads;
  callerShare_ = 1.0 / (1 + (threads_ - 1) * kBandsPerThread);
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
  bool soon = false;  // the last recording followed the one before it closely
  for (;;) {
    // When recordings follow closely, wait for the next awake a while, so the
    // caller need not wake this thread (a wake costs it tens of microseconds); a
    // frame paced by the display sleeps instead of spinning.
    const auto idle = std::chrono::steady_clock::now();
    const auto until = idle + std::chrono::microseconds(kFollowMicros);
    for (int spin = 1; soon && generation_.load(std::memory_order_acquire) == seen && !stopping_.load(); ++spin) {
      Pause();
      if ((spin & 63) == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_.load() || generation_.load() != seen; });
      if (stopping_.load()) return;
      seen = generation_.load();
    }
    soon = std::chrono::steady_clock::now() - idle < std::chrono::microseconds(kFollowMicros);
    DrawBands(worker);
    finishedAt_[static_cast<size_t>(worker)] = std::chrono::steady_clock::now();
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
  // The last recording drew over the workers: they draw this one as it comes.
  streaming_ = !workers_.empty() && parallelLast_ && rows > 1 && target_.clipX1 > target_.clipX0;
  // Streamed, the caller has one band (drawn once it stops recording), the workers
  // the others.
  const int bands = streaming_ ? 1 + (threads_ - 1) * kBandsPerThread : threads_ * kBandsPerThread;
  bandCount_ = threads_ > 1 && rows > 1 ? std::min(rows, bands) : 1;
  SplitRows();
  measured_ = false;
  recordedWork_ = 0;
  recordNeed_ = {};
  recordOps_ = 0;
  flushed_ = {};
  rowBand_.resize(static_cast<size_t>(std::max(rows, 0)));
  for (int b = 0; b < bandCount_; ++b)
    std::fill(rowBand_.begin() + (bandRows_[static_cast<size_t>(b)] - target_.clipY0),
              rowBand_.begin() + (bandRows_[static_cast<size_t>(b) + 1] - target_.clipY0), static_cast<uint8_t>(b));
  if (streaming_) {
    // Started now, the threads are ready when the first op comes.
    Grow(sets_[set_], peakNeed_, peakOps_);
    StartDrawing(false);
  }
}

void RasterBands::SplitRows() {
  const int rows = target_.clipY1 - target_.clipY0;
  const size_t n = static_cast<size_t>(bandCount_);
  bandRows_.resize(n + 1);
  for (BandState& band : bandState_) band.seconds = 0.0;
  if (rowCost_.size() != static_cast<size_t>(std::max(rows, 0)) || costFrom_ != target_.clipY0) {
    // Rows not measured yet: even heights.
    rowCost_.assign(static_cast<size_t>(std::max(rows, 0)), 0.0);
    costFrom_ = target_.clipY0;
    for (size_t b = 0; b <= n; ++b)
      bandRows_[b] = target_.clipY0 + static_cast<int>(static_cast<long>(rows) * static_cast<long>(b) / bandCount_);
    return;
  }
  CutByCost(rowCost_, target_.clipY0, bandCount_, bandRows_, streaming_ ? callerShare_ : 0.0);
}

void RasterBands::CutByCost(std::span<const double> rowCost, int firstRow, int bands, std::vector<int>& starts,
                            double firstShare) {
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
  const double first = firstShare > 0.0 && n > 1 ? std::clamp(firstShare, 0.0, 1.0) : 1.0 / static_cast<double>(n);
  for (size_t b = 1; b < n; ++b) {
    const double goal = total * (first + (1.0 - first) * static_cast<double>(b - 1) / static_cast<double>(n - 1));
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
    const double perRow = bandState_[static_cast<size_t>(b)].seconds / (to - from);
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

bool RasterBands::Fits(const SoftwareRasteriser::MapSizes& sizes, size_t marks) const {
  const Arrays& a = sets_[set_];
  return ops_.size() < ops_.capacity() && a.used.points + sizes.points <= std::min(a.points.size(), a.colours.size()) &&
         a.used.uvs + sizes.uvs <= a.uvs.size() && a.used.indices + sizes.indices <= a.indices.size() &&
         a.used.regions + sizes.regions <= a.regions.size() && a.used.marks + marks <= a.marks.size();
}

void RasterBands::MakeRoom(const SoftwareRasteriser::MapSizes& sizes, size_t marks) {
  if (Fits(sizes, marks)) return;
  if (drawing_) {
    // The threads may be reading any of it: draw what came before, then grow.
    const Counts counts = Flush();
    flushed_.draws += counts.draws;
    flushed_.triangles += counts.triangles;
  }
  Grow(sets_[set_], sets_[set_].used.Plus(sizes, marks), ops_.size() + 1);
}

void RasterBands::Grow(Arrays& a, const Arrays::Used& need, size_t ops) {
  // The arrays keep their size from flush to flush (the room is written before it
  // is read): only a busier recording grows them, with room to spare.
  auto grow = [](auto& v, size_t n) {
    if (v.size() < n) v.resize(n + n / 2);
  };
  grow(a.points, need.points);
  if (a.colours.size() < a.points.size()) a.colours.resize(a.points.size());
  grow(a.uvs, need.uvs);
  grow(a.indices, need.indices);
  grow(a.regions, need.regions);
  grow(a.marks, need.marks);
  if (ops_.capacity() < ops) ops_.reserve(std::max<size_t>(64, ops * 2));
}

void RasterBands::AddBatch(const DrawBatch& batch, const Matrix2D& toPixels, int targetHeightPixels, Vector2 offset) {
  Op op;
  op.batch = &batch;
  const bool quads = batch.quads && batch.texture;
  op.items = quads ? batch.vertices.size() / 4 : batch.indices.size() / 3;
  const SoftwareRasteriser::MapSizes sizes = SoftwareRasteriser::SizesOf(batch);
  const bool marked = bandCount_ > 1 && static_cast<int>(quads ? op.items * 2 : op.items) >= kCutTriangles;
  const size_t marks = marked ? op.items * 2 : 0;
  MakeRoom(sizes, marks);
  Arrays& a = sets_[set_];
  auto take = [](size_t& used, size_t n) {
    const size_t at = used;
    used += n;
    return at;
  };
  recordNeed_ = recordNeed_.Plus(sizes, marks);
  ++recordOps_;
  op.points = take(a.used.points, sizes.points);
  op.uvs = take(a.used.uvs, sizes.uvs);
  op.indices = take(a.used.indices, sizes.indices);
  op.regions = take(a.used.regions, sizes.regions);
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
  if (marked) {
    op.bands = static_cast<long>(take(a.used.marks, marks));
    MarkBands(op);
  }
  ops_.push_back(op);
  work_ += static_cast<long>(std::max(batch.triangleCount(), static_cast<int>(batch.vertices.size() / 2))) * 32;
  Publish();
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
  MakeRoom({}, 0);
  ++recordOps_;
  Op op;
  op.job = job;
  op.context = context;
  ops_.push_back(op);
  work_ += std::max(0L, pixels);
  Publish();
}

void RasterBands::Publish() {
  if (drawing_) {
    published_.store(ops_.size());
    if (sleepers_.load() > 0) {
      std::lock_guard lock(mutex_);
      more_.notify_all();
    }
  } else if (streaming_) {
    StartDrawing(false);
  }
}

void RasterBands::WaitForOps(size_t seen) {
  auto more = [&] { return published_.load(std::memory_order_acquire) != seen || closed_.load(std::memory_order_acquire); };
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kAwakeMicros);
  for (int spin = 1; !more(); ++spin) {
    Pause();
    if ((spin & 63) == 0 && std::chrono::steady_clock::now() >= until) {
      // The caller is busy with something else (making a layer): sleep. It looks for
      // sleepers after each op it publishes.
      std::unique_lock lock(mutex_);
      sleepers_.fetch_add(1);
      more_.wait(lock, [&] { return published_.load() != seen || closed_.load() || stopping_.load(); });
      sleepers_.fetch_sub(1);
      return;
    }
  }
}

int RasterBands::OwnerOf(int band) const {
  if (!streaming_) return band % threads_;
  return band == 0 ? 0 : 1 + (band - 1) % (threads_ - 1);
}

void RasterBands::DrawBands(int worker) {
  // A band is drawn by one thread at a time, its ops in order. While a recording
  // is streamed only a band's owner draws it (its rows stay in the owner's cache
  // from frame to frame, and no thread waits on another's); once it is closed, a
  // thread done with its own takes over any band left that no thread is drawing,
  // such as the second band of one still busy with its first.
  auto tryDraw = [&](int band, size_t end) {
    BandState& state = bandState_[static_cast<size_t>(band)];
    if (state.done.load(std::memory_order_acquire) >= end || state.drawing.load(std::memory_order_relaxed)) return false;
    if (state.drawing.exchange(true, std::memory_order_acquire)) return false;
    const bool left = state.done.load(std::memory_order_relaxed) < end;
    if (left) DrawOps(worker, band, end);
    state.drawing.store(false, std::memory_order_release);
    return left;
  };
  if (!closed_.load(std::memory_order_acquire)) {
    for (;;) {
      // Closed first: the ops published before it are then all there.
      const bool closed = closed_.load(std::memory_order_acquire);
      const size_t end = published_.load(std::memory_order_acquire);
      for (int band = 0; band < bandCount_; ++band)
        if (OwnerOf(band) == worker) tryDraw(band, end);
      if (closed) break;
      WaitForOps(end);
    }
  }
  const size_t end = published_.load(std::memory_order_acquire);
  for (bool drew = true; drew;) {
    drew = false;
    for (int band = 0; band < bandCount_; ++band)
      if (OwnerOf(band) == worker) drew = tryDraw(band, end) || drew;
    for (int band = 0; band < bandCount_; ++band) drew = tryDraw(band, end) || drew;
  }
}

void RasterBands::DrawOps(int worker, int band, size_t end) {
  const auto start = std::chrono::steady_clock::now();
  SoftwareRasteriser& rasteriser = *rasterisers_[static_cast<size_t>(worker)];
  std::vector<uint32_t>& list = lists_[static_cast<size_t>(worker)];
  BandState& state = bandState_[static_cast<size_t>(band)];
  const size_t from = state.done.load(std::memory_order_relaxed);
  Target t = target_;
  t.clipY0 = bandRows_[static_cast<size_t>(band)];
  t.clipY1 = bandRows_[static_cast<size_t>(band) + 1];
  const Arrays& a = sets_[set_];
  state.results.resize(end, 0);
  for (size_t i = from; i < end; ++i) {
    const Op& op = drawnOps_[i];
    if (!op.batch) {
      op.job(op.context, t);
      continue;
    }
    // Each band counts a share of every batch's triangles, drawn here or not.
    const SoftwareRasteriser::Mapped mapped = MappedOf(op);
    state.results[i] =
        SoftwareRasteriser::Count(*op.batch, mapped, static_cast<size_t>(band), static_cast<size_t>(bandCount_));
    if (op.lastRow < t.clipY0 || op.firstRow >= t.clipY1) continue;
    SoftwareRasteriser::Items items{nullptr, op.items};
    if (op.bands >= 0) {
      list.clear();
      const uint8_t* marks = &a.marks[static_cast<size_t>(op.bands)];
      for (size_t k = 0; k < op.items; ++k)
        if (marks[k * 2] <= band && band <= marks[k * 2 + 1]) list.push_back(static_cast<uint32_t>(k));
      if (list.empty()) continue;
      items = {list.data(), list.size()};
    }
    rasteriser.DrawMapped(t, *op.batch, mapped, items);
  }
  state.done.store(end, std::memory_order_release);
  state.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RasterBands::StartDrawing(bool closed) {
  if (workers_.empty()) StartWorkers();
  for (int b = 0; b < bandCount_; ++b) {
    bandState_[static_cast<size_t>(b)].done.store(0, std::memory_order_relaxed);
    bandState_[static_cast<size_t>(b)].results.clear();
  }
  drawnOps_ = ops_.data();
  published_.store(ops_.size());
  closed_.store(closed);
  busy_.store(static_cast<int>(workers_.size()), std::memory_order_release);
  {
    std::lock_guard lock(mutex_);
    generation_.fetch_add(1, std::memory_order_acq_rel);
  }
  wake_.notify_all();
  drawing_ = true;
}

RasterBands::Counts RasterBands::FinishDrawing() {
  if (!drawing_) StartDrawing(true);
  if (!ops_.empty()) {
    ++parallelFlushes_;
    if (streaming_) ++streamedFlushes_;
    measured_ = true;
  }
  if (!closed_.load()) {
    closed_.store(true);
    if (sleepers_.load() > 0) {
      std::lock_guard lock(mutex_);
      more_.notify_all();
    }
  }
  const auto closedAt = std::chrono::steady_clock::now();
  DrawBands(0);
  const auto callerDone = std::chrono::steady_clock::now();
  // The last bands are short: wait for them awake a while, then asleep.
  for (int spin = 0; spin < 4096 && busy_.load(std::memory_order_acquire) != 0; ++spin) Pause();
  if (busy_.load(std::memory_order_acquire) != 0) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_.load(std::memory_order_acquire) == 0; });
  }
  drawing_ = false;
  if (streaming_ && !ops_.empty()) {
    // The caller's band starts only when it stops recording, the workers' as their
    // ops come: its share of the cost follows whoever finished last, so all finish
    // together.
    auto after = [&](std::chrono::steady_clock::time_point t) {
      return std::max(0.0, std::chrono::duration<double>(t - closedAt).count());
    };
    double workers = 0.0;
    for (size_t w = 1; w < workers_.size() + 1; ++w) workers = std::max(workers, after(finishedAt_[w]));
    const double caller = after(callerDone), longer = std::max(workers, caller);
    if (longer > 0.0) callerShare_ *= 1.0 + 0.25 * (workers - caller) / longer;
    const double even = 1.0 / static_cast<double>(bandCount_);
    callerShare_ = std::clamp(callerShare_, 0.5 * even, 3.0 * even);
  }
  Counts counts;
  // A batch's count does not depend on the clip: the bands' shares add up to it.
  if (target_.clipX1 <= target_.clipX0) return counts;
  for (size_t i = 0; i < ops_.size(); ++i) {
    if (!ops_[i].batch) continue;
    int drawn = 0;
    for (int b = 0; b < bandCount_; ++b) drawn += bandState_[static_cast<size_t>(b)].results[i];
    if (drawn > 0) {
      counts.triangles += drawn;
      ++counts.draws;
    }
  }
  return counts;
}

RasterBands::Counts RasterBands::Flush() {
  Counts counts = flushed_;
  flushed_ = {};
  if (!recording_ || ops_.empty()) return counts;
  const int rows = target_.clipY1 - target_.clipY0;
  if (!drawing_ && (bandCount_ <= 1 || work_ < kMinWork || rows < 2 || target_.clipX1 <= target_.clipX0)) {
    // Drawn at once, as without bands.
    ++serialFlushes_;
    SoftwareRasteriser& own = *rasterisers_[0];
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
    const Counts drawn = FinishDrawing();
    counts.draws += drawn.draws;
    counts.triangles += drawn.triangles;
  }
  ops_.clear();
  set_ = 1 - set_;
  Arrays& next = sets_[set_];
  next.used = {};
  // Each set holds a whole recording as busy as any before, so that a streamed one
  // is not cut by a flush to grow the arrays.
  peakNeed_ = peakNeed_.Max(recordNeed_);
  peakOps_ = std::max(peakOps_, recordOps_);
  Grow(next, peakNeed_, peakOps_);
  recordedWork_ += work_;
  work_ = 0;
  return counts;
}

RasterBands::Counts RasterBands::End() {
  Counts counts = Flush();
  if (drawing_) {
    // Nothing came after the last flush: the threads still wait for it.
    const Counts last = FinishDrawing();
    counts.draws += last.draws;
    counts.triangles += last.triangles;
  }
  recording_ = false;
  // A recording with little work in all goes back to being drawn at once.
  parallelLast_ = measured_ && recordedWork_ >= kMinWork;
  if (measured_) MeasureRows();
  measured_ = false;
  return counts;
}

}  // namespace engine
