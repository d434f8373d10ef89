// WaterCamera: on a second camera, a child of the main camera. initWaterCamera (called
// by DynamicCamera) gives it the main camera's view and only the water layer, takes
// that layer from the main camera, and puts a full-view quad in front of the main
// camera. Every frame (LateUpdate, after everything moved) it draws what it sees into
// its own target: the drops' sprites (and the tails of fast drops' trails) on its
// layers, as soft blobs through
// the liquid material (engine/render/liquid_surface.h) into a small texture, which
// the quad stretches over the view. The drops thus read as one liquid surface.
//
// The camera component itself stays disabled for the engine's render pass: drawing
// hundreds of drop sprites through SDL only to read them back would cost more than
// the whole liquid pass, so the CPU-side material does this camera's drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/liquid_surface.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
class MeshRenderer;
class Renderer;
}  // namespace engine

class WaterCamera : public engine::Component {
 public:
  /// Layers drawn as water (the drops' layer "Water").
  uint32_t waterLayer = 1u << 4;
  /// The display quad's material: its texture ("_MainTex") is the water picture.
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
  /// Order of the quad in the main camera's sorting layer.
  int sortingOrder = 20;
  /// The liquid recipe (field resolution, threshold, rim, highlight).
  engine::LiquidSurface liquid;

  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::MeshRenderer> quad;

  void initWaterCamera();
  bool initialised() const { return static_cast<bool>(quad); }
  /// Blobs of the last frame (tests, pictures).
  const std::vector<engine::LiquidSurface::Blob>& blobs() const { return blobs_; }

  void LateUpdate() override;

 private:
  void Gather();
  std::vector<engine::LiquidSurface::Blob> blobs_;
};
