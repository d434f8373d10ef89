// Draws a camera's CPU work in horizontal bands of the target on several cores.
// What the CPU does to the back buffer (batches through the SoftwareRasteriser,
// copies of kept pictures) is recorded in draw order instead of done at once; Flush
// then runs the whole list once per band, each band the target's clip cut to its
// rows (full width), so every pixel meets the same operations in the same order as
// drawn at once. The rasteriser works each row out from its own position (nothing
// is stepped from the clip's first row) and x spans keep the clip's columns, so the
// pixels are the same whatever the number of bands.
//
// Bands are cut to equal cost: each band's drawing time is spread over its rows,
// and the next recording's bands are cut from what the rows cost (a busy strip gets
// thin bands, an idle sky one wide band).
//
// A batch is mapped to target pixels once, when it is recorded, into arrays of the
// recording's own (points, colours, corners, texture regions), so the threads never
// read the caller's vertices, which it writes again for the next frame; a large one
// also has each triangle or quad marked with the bands its rows reach, so a band sets up only its own (a triangle's pixels depend only on its
// corners, a quad's on its own, and a band keeps their order). A batch lying wholly
// outside a band is passed over there; every band counts a share of its triangles.
//
// Each band has its own SoftwareRasteriser (scratch buffers and kept copies are
// per instance); the calling thread draws a band too. Workers are made with the
// first flush drawn over them and, while recordings follow closely, wait awake a
// while (kFollowMicros) for the next, then sleep: a thread asleep costs the caller
// a wake. Once a recording has
// drawn over them, the next one is streamed: they start on its first operation and
// draw each as it is recorded, while the caller goes on recording, so the drawing
// overlaps the recording and the flush waits only for what is left; the caller
// then keeps one band, drawn once it stops recording, and each worker two (a
// thread waiting awake kAwakeMicros for the next op sleeps until it comes). Arrays that a
// streamed recording would have to move to grow are grown after a flush of what
// was recorded before (order and pixels as ever). Each thread keeps to one CPU (the
// caller to its own, until the workers stop; BATHLINE_RASTER_PIN=0 leaves them
// free): a woken worker finds its bands' rows in its cache. Who draws a band does
// not change its pixels: one thread at a time draws it, its ops in order. A thread
// draws its own bands first; once the recording is closed it takes over any band
// with ops left that no thread is drawing. A flush with little work (kMinWork) of a
// recording not streamed is drawn at once on the calling thread: the hand-off would
// cost more than it saves, and a recording with little work in all is not streamed
// next time.
//
// The number of threads is min(kMaxThreads, CPUs this process may run on), or
// BATHLINE_RASTER_THREADS when set; one thread draws exactly as before.
// Owned by BatchSubmitter; recorded from one thread.
#pragma once

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_rasteriser.h"

namespace engine {

class RasterBands {
 public:
  using Target = SoftwareRasteriser::Target;
  /// Work that changes only pixels inside band's clip (a kept picture copied).
  using Job = void (*)(const void* context, const Target& band);

  static constexpr int kMaxThreads = 6;
  /// Below this estimate of pixels touched a flush is drawn on the calling thread.
  static constexpr long kMinWork = 8192;
  /// Bands per thread: a thread done early takes a band left over. Few, as every
  /// band goes through every recorded batch and sets up the triangles reaching it.
  static constexpr int kBandsPerThread = 2;
  /// A batch with this many triangles (a quad counts two) has its triangles or
  /// quads marked with the bands they reach.
  static constexpr int kCutTriangles = 16;

  /// threads <= 0: DefaultThreads().
  explicit RasterBands(int threads = 0);
  ~RasterBands();
  RasterBands(const RasterBands&) = delete;
  RasterBands& operator=(const RasterBands&) = delete;

  /// BATHLINE_RASTER_THREADS (1..kMaxThreads) when set, else min(kMaxThreads, CPUs
  /// in this process's affinity mask).
  static int DefaultThreads();
  int threads() const { return threads_; }
  /// Changes the number of threads (1..kMaxThreads); nothing may be recorded.
  void SetThreads(int threads);

  bool recording() const { return recording_; }
  const Target& target() const { return target_; }
  /// Starts recording operations on target (its clip included).
  void Begin(const Target& target);
  /// The batch (kept by reference until the next Flush) drawn as
  /// SoftwareRasteriser::Draw draws it. Its texture's CPU pixels must be ready.
  void AddBatch(const DrawBatch& batch, const Matrix2D& worldToPixels, int targetHeightPixels, Vector2 offset);
  /// job(context, band) for every band; pixels estimates what it touches.
  void AddJob(Job job, const void* context, long pixels);

  struct Counts {
    int draws = 0;      // batches that drew a triangle, and jobs
    int triangles = 0;  // as SoftwareRasteriser::Draw counts them
  };
  /// Draws what was recorded and goes on recording onto the same target.
  Counts Flush();
  /// Flushes and stops recording.
  Counts End();

  /// Cuts rows firstRow .. firstRow + rowCost.size() - 1 into bands of about equal
  /// cost (rowCost per row), each a row at least: the first row of each band, and
  /// the end, into starts. firstShare > 0: the first band takes that share of the
  /// cost and the others the rest in equal parts.
  static void CutByCost(std::span<const double> rowCost, int firstRow, int bands, std::vector<int>& starts,
                        double firstShare = 0.0);
  /// The first row of each band of the recording, and the clip's end.
  const std::vector<int>& bandRows() const { return bandRows_; }

  /// Flushes drawn over the threads / on the calling thread since the last ResetCounts.
  int parallelFlushes() const { return parallelFlushes_; }
  int serialFlushes() const { return serialFlushes_; }
  /// Of the parallel flushes, those the threads drew while it was being recorded.
  int streamedFlushes() const { return streamedFlushes_; }
  void ResetCounts() { parallelFlushes_ = serialFlushes_ = streamedFlushes_ = 0; }

 private:
  struct Op {
    const DrawBatch* batch = nullptr;  // null: a job
    Job job = nullptr;
    const void* context = nullptr;
    // The rows the batch may touch, or the whole target when a point is not finite.
    int firstRow = 0, lastRow = 0;
    size_t items = 0;  // its triangles, or quads for a quad batch
    // Where its mapped arrays start in the flush's Arrays.
    size_t points = 0, uvs = 0, indices = 0, regions = 0;
    long bands = -1;  // where its items' first and last bands start in marks, when marked
  };
  /// What the recorded batches map to, for the threads to read.
  struct Arrays {
    std::vector<Vector2> points, uvs;
    std::vector<uint32_t> colours;
    std::vector<int> indices;
    std::vector<SoftwareRasteriser::QuadRegion> regions;
    std::vector<uint8_t> marks;  // per marked item: its first and last band
    struct Used {
      size_t points = 0, uvs = 0, indices = 0, regions = 0, marks = 0;
      /// This much more: a batch of these sizes with this many marks.
      Used Plus(const SoftwareRasteriser::MapSizes& sizes, size_t moreMarks) const {
        return {points + sizes.points, uvs + sizes.uvs, indices + sizes.indices, regions + sizes.regions,
                marks + moreMarks};
      }
      /// Each as large as the larger of the two.
      Used Max(const Used& o) const {
        return {std::max(points, o.points), std::max(uvs, o.uvs), std::max(indices, o.indices),
                std::max(regions, o.regions), std::max(marks, o.marks)};
      }
    } used;  // of each, by the recorded ops (colours go with points)
  };
  /// op's batch as its arrays hold it.
  SoftwareRasteriser::Mapped MappedOf(const Op& op) const;
  /// The bands' rows: of equal cost as the last recordings drawn over the threads
  /// measured it, or of even heights.
  void SplitRows();
  /// What each row cost in this recording's bands, mixed into rowCost_.
  void MeasureRows();
  /// Marks each of op's items with the first and last band its rows (with a margin)
  /// reach, so a band draws only its own (none: first > last).
  void MarkBands(Op& op);
  /// Whether op (and its arrays, sizes) can be added without moving what a
  /// streamed recording's threads may be reading.
  bool Fits(const SoftwareRasteriser::MapSizes& sizes, size_t marks) const;
  /// Before adding an op: when it does not fit, what was recorded is flushed, so the
  /// arrays may grow.
  void MakeRoom(const SoftwareRasteriser::MapSizes& sizes, size_t marks);
  /// a's arrays (and ops_) made to hold need (ops); nothing may be drawing.
  void Grow(Arrays& a, const Arrays::Used& need, size_t ops);
  /// After adding an op: the threads may draw it (a streamed recording starts them).
  void Publish();
  /// Sets the threads drawing the ops recorded so far; closed: nothing more comes.
  void StartDrawing(bool closed);
  /// Draws what was recorded over the threads and waits for them.
  Counts FinishDrawing();
  void StartWorkers();
  void StopWorkers();
  void WorkerLoop(int worker, uint64_t seen);
  /// Draws its own bands as their ops come, until the recording is closed, then
  /// any band with ops left that no other thread is drawing.
  void DrawBands(int worker);
  /// The thread whose band it is (streamed: the caller's is band 0).
  int OwnerOf(int band) const;
  /// Ops [done, end) of the recording on band's rows of the target.
  void DrawOps(int worker, int band, size_t end);
  /// Until more ops than seen are published or the recording is closed.
  void WaitForOps(size_t seen);

  int threads_ = 1;
  bool recording_ = false;
  Target target_;
  std::vector<Op> ops_;
  // Two sets, a flush after the other: the recording thread writes one while the
  // lines of the other, which the threads read last, leave their caches.
  Arrays sets_[2];
  int set_ = 0;
  int bandCount_ = 1;
  std::vector<int> bandRows_;        // the first row of each band, and the clip's end
  std::vector<uint8_t> rowBand_;     // the band of each row of the clip
  std::vector<double> rowCost_;      // per row of the clip from costFrom_: seconds it takes
  int costFrom_ = 0;
  bool measured_ = false;            // this recording drew over the threads
  bool streaming_ = false;           // its ops are drawn as they are recorded
  bool drawing_ = false;             // the threads are drawing the ops since the last flush
  Counts flushed_;                   // drawn by flushes made to grow the arrays
  long recordedWork_ = 0;            // work_ of the whole recording
  Arrays::Used recordNeed_, peakNeed_;  // what the whole recording / the busiest one needed
  size_t recordOps_ = 0, peakOps_ = 0;
  /// What a thread keeps per band while drawing it (a cache line of its own).
  struct alignas(64) BandState {
    std::atomic<size_t> done{0};        // ops drawn
    std::atomic<bool> drawing{false};  // a thread is drawing it
    double seconds = 0.0;      // spent drawing them, this recording
    std::vector<int> results;  // per op: its share of the op's triangles
  };
  std::array<BandState, kMaxThreads * kBandsPerThread> bandState_{};
  std::vector<std::vector<uint32_t>> lists_;  // per thread: the items of a marked op in a band
  long work_ = 0;
  std::vector<std::unique_ptr<SoftwareRasteriser>> rasterisers_;  // one per thread, [0] the caller's

  // The hand-off: generation_ moves on for each parallel flush; the threads draw
  // ops_[0, published_) and stop once closed_ is set and those are drawn.
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_, more_;
  std::atomic<uint64_t> generation_{0};
  const Op* drawnOps_ = nullptr;  // ops_'s storage: it keeps its room while the threads draw
  std::atomic<size_t> published_{0};
  std::atomic<bool> closed_{false};
  std::atomic<int> sleepers_{0};  // threads asleep waiting for ops
  /// How long a thread waits awake for more ops before it sleeps.
  static constexpr int kAwakeMicros = 300;
  /// A recording that followed the last within this is waited for awake (as long)
  /// after the next: closer, it costs the caller no wake.
  static constexpr int kFollowMicros = 1000;
  bool parallelLast_ = false;  // the last recording drew over the workers
  std::atomic<int> busy_{0};        // workers still drawing this generation
  std::atomic<bool> stopping_{false};
  bool callerPinned_ = false;  // the caller keeps to its CPU
  std::thread::id caller_;
  cpu_set_t callerMask_{};  // where it could run before
  std::array<std::chrono::steady_clock::time_point, kMaxThreads> finishedAt_{};  // per worker, the last flush
  /// Streamed: the share of the cost in the caller's band (its rows are cut from it).
  double callerShare_ = 1.0 / (1 + (kMaxThreads - 1) * kBandsPerThread);
  int parallelFlushes_ = 0, serialFlushes_ = 0, streamedFlushes_ = 0;
};

}  // namespace engine
