// What renderers produce each frame: a list of triangle batches with vertex colours
// and optional texture coordinates, each under a sort key (sorting layer, order in
// layer, then the sequence in which it was appended). The RenderSystem fills one
// DrawList per camera by calling every visible Renderer::Draw, sorts it and submits
// it through SDL_RenderGeometry. UI canvases and the vector art kit append to it too.
//
// Coordinates: World batches are in world units (y up); Screen batches are in pixels
// of the camera's target with the origin at the bottom-left and y up, the same
// convention as Camera::WorldToScreenPoint. Textures are held by shared_ptr so a list
// stays valid after the renderer that built it changes its mind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace engine {

class ArtAtlas;
class Texture;

struct DrawVertex {
  Vector2 position;  // world units or screen pixels, by the batch's space
  Color color = Color::White();
  Vector2 uv;  // 0..1 over the texture, (0, 0) at its top-left
};

enum class DrawSpace { World, Screen };
enum class BlendMode { Alpha, Additive };

struct SortKey {
  int layer = 0;          // sorting layer value (SortingLayers::ValueOf)
  int order = 0;          // order in layer
  uint32_t sequence = 0;  // append order; later draws on top of earlier
  bool operator<(const SortKey& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (order != o.order) return order < o.order;
    return sequence < o.sequence;
  }
  bool operator==(const SortKey&) const = default;
};

/// Indexed triangles with vertex colours: what batches and interface meshes hold.
struct TriangleList {
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;  // three per triangle, into vertices

  /// Index of the new vertex within this list.
  int AddVertex(Vector2 position, Color color, Vector2 uv = {}) {
    vertices.push_back({position, color, uv});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

struct DrawBatch : TriangleList {
  std::shared_ptr<Texture> texture;  // null: untextured (vertex colours only)
  /// Only textured quads of one colour each (four vertices, two triangles, in the
  /// order top-left, top-right, bottom-right, bottom-left): a software renderer
  /// draws them as (turned) copies of their texture region, which is cheaper and
  /// filtered, instead of as triangles.
  bool quads = false;
  DrawSpace space = DrawSpace::World;
  BlendMode blend = BlendMode::Alpha;
  SortKey key;
};

class DrawList {
 public:
  /// The batch new triangles go to: the last one when texture, space, blend and
  /// key all match, else a new one. The reference lives until the next Batch call.
  DrawBatch& Batch(const std::shared_ptr<Texture>& texture = nullptr);
  /// A batch that holds only quads (DrawBatch::quads) of texture.
  DrawBatch& QuadBatch(const std::shared_ptr<Texture>& texture);

  /// Key, space and blend for the batches that follow. SetKey keeps the sequence
  /// counter running, so two renderers with equal layer and order draw in call order.
  void SetKey(int layer, int order);
  const SortKey& key() const { return key_; }
  /// A new sequence number for the batches that follow (draw on top of what came before).
  void NextSequence() { key_.sequence = ++sequence_; }
  void SetSpace(DrawSpace space) { space_ = space; }
  DrawSpace space() const { return space_; }
  void SetBlend(BlendMode blend) { blend_ = blend; }
  BlendMode blend() const { return blend_; }

  /// Size of one target pixel in the units of the current space (world units for
  /// World, 1 for Screen). The vector art kit feathers edges over about one pixel
  /// and picks circle segment counts from it. Set by the RenderSystem per camera.
  float pixelSize() const { return space_ == DrawSpace::Screen ? 1.0f : worldPixelSize_; }
  void SetWorldPixelSize(float worldUnitsPerPixel) { worldPixelSize_ = worldUnitsPerPixel; }

  /// Where vector art becomes textured quads (the device's atlas); null when the
  /// list is not drawn on a device (art is then drawn as vectors).
  ArtAtlas* art() const { return art_; }
  void SetArt(ArtAtlas* art) { art_ = art; }

  /// Stable sort by key.
  void Sort();
  /// Empties the list for the next frame; the batches' storage is kept for reuse.
  void Clear();
  const std::vector<DrawBatch>& batches() const { return batches_; }
  std::vector<DrawBatch>& batches() { return batches_; }
  int triangleCount() const;

 private:
  DrawBatch& NewBatch();

  std::vector<DrawBatch> batches_;
  std::vector<DrawBatch> spare_;   // cleared batches whose storage the next ones reuse, last made first
  std::vector<uint32_t> created_;  // per batch: its place in the order of making
  std::vector<uint32_t> order_, createdSorted_;  // Sort's scratch
  std::vector<DrawBatch> sorted_;
  SortKey key_;
  uint32_t sequence_ = 0;
  DrawSpace space_ = DrawSpace::World;
  BlendMode blend_ = BlendMode::Alpha;
  float worldPixelSize_ = 0.01f;
  ArtAtlas* art_ = nullptr;
};

}  // namespace engine
