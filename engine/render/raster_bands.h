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
// first flush drawn over them and take bands from a shared counter (who draws a
// band does not change its pixels), and sleep between flushes: a recording after one
// that drew over them rouses one at its start, which wakes the others, and they wait
// awake (kRousedMicros at most) for the flush. Each thread keeps to
// one CPU (the caller to its own, until the workers stop; BATHLINE_RASTER_PIN=0
// leaves them free): a woken worker finds its bands' rows in its cache and is not
// first woken on the caller's CPU. A flush with little work (kMinWork) is drawn at
// once on the calling thread: the hand-off would cost more than it saves.
//
// The number of threads is min(kMaxThreads, CPUs this process may run on), or
// BATHLINE_RASTER_THREADS when set; one thread draws exactly as before.
// Owned by BatchSubmitter; recorded from one thread.
#pragma once

#include <sched.h>

#include <array>
#include <atomic>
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

  static constexpr int kMaxThreads = 4;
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
  /// the end, into starts.
  static void CutByCost(std::span<const double> rowCost, int firstRow, int bands, std::vector<int>& starts);
  /// The first row of each band of the recording, and the clip's end.
  const std::vector<int>& bandRows() const { return bandRows_; }

  /// Flushes drawn over the threads / on the calling thread since the last ResetCounts.
  int parallelFlushes() const { return parallelFlushes_; }
  int serialFlushes() const { return serialFlushes_; }
  void ResetCounts() { parallelFlushes_ = serialFlushes_ = 0; }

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
  void StartWorkers();
  void StopWorkers();
  void WorkerLoop(int worker, uint64_t seen);
  /// Draws its own bands and then any other not yet taken.
  void DrawBands(int worker);
  /// Every op on band's rows of the target.
  void DrawBand(int worker, int band);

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
  std::vector<double> bandSeconds_;  // per band: how long it took to draw
  std::vector<double> rowCost_;      // per row of the clip from costFrom_: seconds it takes
  int costFrom_ = 0;
  bool measured_ = false;            // this recording drew over the threads
  std::vector<int> results_;         // per band, per op: its share of the op's triangles
  std::vector<std::vector<uint32_t>> lists_;  // per thread: the items of a marked op in a band
  long work_ = 0;
  std::vector<std::unique_ptr<SoftwareRasteriser>> rasterisers_;  // one per thread, [0] the caller's

  // The hand-off: generation_ moves on for each parallel flush.
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<uint64_t> generation_{0};
  std::atomic<uint64_t> rouses_{0};  // moves on when a recording starts that will need the workers
  /// How long a roused worker waits awake for the flush before it sleeps again.
  static constexpr int kRousedMicros = 300;
  bool parallelLast_ = false;  // the last recording drew over the workers
  std::atomic<int> busy_{0};        // workers still drawing this generation
  std::atomic<bool> stopping_{false};
  bool callerPinned_ = false;  // the caller keeps to its CPU
  std::thread::id caller_;
  cpu_set_t callerMask_{};  // where it could run before
  std::array<std::atomic<bool>, kMaxThreads * kBandsPerThread> taken_{};  // per band: a thread draws it
  int parallelFlushes_ = 0, serialFlushes_ = 0;
};

}  // namespace engine
