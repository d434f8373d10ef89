// Vector art rasterised once and drawn as textured quads. A piece of art (a sprite's
// VectorDrawing, a skeleton attachment) is drawn through the vector art kit into a
// transparent picture at the scale it is shown (pixels per local unit, rounded to
// an eighth of an octave, so a breathing or zooming object re-rasterises only when
// its scale moves by more than about 4 %), packed into 512 x 512 atlas pages and from
// then on drawn as one quad of two triangles, turned, mirrored and tinted per
// instance by its matrix and vertex colour. Anti-aliased edges, gradients and
// outlines come from the rasterisation, so on a software renderer a drawing costs
// one textured quad instead of hundreds of feathered triangles.
//
// One atlas per render device (the RenderSystem keeps it and hands it to renderers
// through DrawList::art); its pages die with the device. When the pages are full the
// atlas starts again empty and re-rasterises what is drawn next. Art larger than
// kMaxRegion pixels on a side, or that draws textures or additive parts, is left
// to the caller to draw as vectors. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/render/draw_list.h"

namespace engine {

class AtlasPage;
class BatchSubmitter;
class RenderDevice;

class ArtAtlas {
 public:
  static constexpr int kPageSize = 512;
  static constexpr int kMaxPages = 6;
  static constexpr int kMaxRegion = 400;
  static constexpr int kStepsPerOctave = 64;

  /// Draws art in local units through m (the kit feathers by the list's pixelSize).
  using Painter = std::function<void(DrawList& out, const Matrix2D& m)>;

  ArtAtlas(RenderDevice& device, BatchSubmitter& submitter);
  ~ArtAtlas();
  ArtAtlas(const ArtAtlas&) = delete;
  ArtAtlas& operator=(const ArtAtlas&) = delete;

  /// A new identity for a piece of art (VectorDrawing and attachments take one each
  /// time their content is made).
  static uint64_t NewId();

  /// Appends the art known as artId as one quad through m, tinted; rasterises it
  /// with paint first when this scale is new. False when it cannot be a quad: the
  /// caller draws the vectors itself.
  bool Draw(DrawList& out, uint64_t artId, const Matrix2D& m, Color tint, const Painter& paint);

  /// Where a piece of art lies in the atlas at one scale: found once, then stamped
  /// as many times as it is drawn at that scale (drops, bubbles, a crowd of the same
  /// prop), each stamp the quad Draw would append. Valid until the next Find or
  /// Draw (a full atlas starts again); the page stays alive while it is held.
  struct Region {
    std::shared_ptr<AtlasPage> page;  // null: nothing visible
    bool quad = false;                // false: cannot be a quad, draw the vectors
    Rect local;                       // quad corners in local units
    Vector2 uv0, uv1;                 // top-left and bottom-right on the page
  };
  /// The step of the atlas's scale ladder that m shows art at on out; false when
  /// the scale cannot be drawn (zero, or not finite). Instances whose matrices share
  /// the linear part share the step.
  static bool StepFor(const DrawList& out, const Matrix2D& m, int& step);
  /// The region of artId at step, rasterised with paint when new.
  const Region& Find(uint64_t artId, int step, const Painter& paint);
  /// Appends one instance of region through m into batch (out.QuadBatch of its page).
  static void Stamp(DrawBatch& batch, const Region& region, const Matrix2D& m, Color tint);
  /// The region's quad corners through the linear part of m, for instances that
  /// differ from m only by where they are: Stamp(batch, region, corners, t, tint)
  /// appends what Stamp through m with translation t would, to the bit.
  struct Corners {
    Vector2 at[4];  // top-left, top-right, bottom-right, bottom-left, before translation
  };
  static Corners CornersOf(const Region& region, const Matrix2D& m);
  static void Stamp(DrawBatch& batch, const Region& region, const Corners& corners, Vector2 translation, Color tint);

  const RenderDevice* device() const { return device_; }
  /// The id of the device the pages were made for (RenderDevice::id).
  uint32_t deviceId() const { return deviceId_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  int entryCount() const { return static_cast<int>(entries_.size()); }
  /// Pieces rasterised since the atlas was made (a steady scene stops adding).
  int rasterised() const { return rasterised_; }

 private:
  struct Key {
    uint64_t id;
    int step;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.id * 131 + static_cast<uint64_t>(k.step)); }
  };

  Region Rasterise(int step, const Painter& paint);

  RenderDevice* device_;
  uint32_t deviceId_;
  BatchSubmitter* submitter_;
  std::unordered_map<Key, Region, KeyHash> entries_;
  std::vector<std::shared_ptr<AtlasPage>> pages_;
  int rasterised_ = 0;
};

}  // namespace engine
