// Draws a Scene. Renderers and cameras register here while active (Renderer and
// Camera do it in OnEnable), so a frame never scans components. OnRender draws every
// camera in ascending depth: into its targetTexture, or into the device's back buffer
// (the window, or a headless software surface), then presents. Any camera can also be
// drawn into a RenderTexture or straight into an RGB Image (screenshots, level
// pictures, golden-image tests).
//
// Without a device OnRender does nothing; RenderToImage and RenderCameraToImage make a
// headless device on first use, so a test needs no window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/render/art_atlas.h"
#include "engine/render/batch_submitter.h"
#include "engine/render/draw_list.h"
#include "engine/render/layer_cache.h"
#include "engine/render/image.h"
#include "engine/render/render_device.h"
#include "engine/scene/scene_system.h"
#include "engine/scene/system_order.h"

namespace engine {

class Camera;
class Renderer;
class RenderTexture;
class Scene;

class RenderSystem : public SceneSystem {
 public:
  /// device may be null (set later) and is not owned.
  explicit RenderSystem(RenderDevice* device = nullptr) : device_(device) {}
  ~RenderSystem() override;

  /// The scene's render system, added (without a device) when it has none.
  static RenderSystem& Of(Scene& scene);

  int order() const override { return SystemOrder::kRender; }
  void OnRender() override;
  void OnPresent() override;
  void OnSceneClear() override;

  RenderDevice* device() const { return device_; }
  void SetDevice(RenderDevice* device) { device_ = device; }
  /// Makes (once) and uses an owned headless device of this size; resizes it when
  /// it exists already and is owned.
  RenderDevice& UseHeadlessDevice(int width, int height);

  void Register(Renderer* renderer);
  void Unregister(Renderer* renderer);
  void Register(Camera* camera);
  void Unregister(Camera* camera);
  /// Cameras by ascending depth (stable by registration).
  std::vector<Camera*> cameras() const;
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  /// The enabled camera tagged "MainCamera", else the first camera by depth, else null.
  Camera* mainCamera() const;
  /// The first enabled camera tagged "MainCamera" (in the order they were enabled), or
  /// null (Camera::main).
  Camera* taggedMainCamera() const;

  /// Fills out with what camera sees, sorted, ready to submit.
  void BuildDrawList(const Camera& camera, DrawList& out);
  /// Draws one camera into its target texture (or the back buffer), clearing per its flags.
  void RenderCamera(Camera& camera);
  /// Draws one camera into target regardless of its own targetTexture.
  void RenderCameraInto(Camera& camera, RenderTexture& target);
  /// Draws all cameras into the back buffer without presenting, then reads it back.
  bool RenderToImage(Image& out);
  /// Draws camera alone into a width x height picture.
  bool RenderCameraToImage(Camera& camera, int width, int height, Image& out);

  /// Submits a sorted list to the current target of the device; the transform takes
  /// world units to target pixels (y down). Returns the number of SDL draw calls.
  int Submit(const DrawList& list, const Camera& camera, int targetHeightPixels);

  /// Retained layers (on by default); off draws every batch every frame.
  LayerCache& layers() { return layers_; }
  /// The device's art atlas (made with the device); null without a device.
  ArtAtlas* art();
  /// Vector art drawn as atlas quads (on by default); off draws it as vectors.
  void SetArtAtlasEnabled(bool enabled) { artEnabled_ = enabled; }
  /// The CPU draws software renderers' frames (on by default); off leaves them to SDL.
  void SetSoftwareRasterEnabled(bool enabled) {
    submitter_.SetSoftwareRasterEnabled(enabled);
    layers_.Clear();
  }

  /// Threads that draw a CPU-drawn frame in bands (1..RasterBands::kMaxThreads; by
  /// default RasterBands::DefaultThreads()). The pixels are the same whatever the number.
  void SetRasterThreads(int threads) { submitter_.bands().SetThreads(threads); }
  RasterBands& rasterBands() { return submitter_.bands(); }

  /// Lines drawn over everything at the top-left of the back buffer (the frame
  /// statistics overlay); empty: none.
  void SetOverlayLines(std::vector<std::string> lines) { overlayLines_ = std::move(lines); }

  /// Statistics of the last OnRender / RenderToImage.
  int lastDrawCalls() const { return lastDrawCalls_; }
  int lastTriangles() const { return lastTriangles_; }
  /// Cached layers drawn from their texture / drawn anew into it in the last frame.
  int lastLayerHits() const { return lastLayerHits_; }
  int lastLayerBuilds() const { return lastLayerBuilds_; }

 private:
  void DrawAllCameras();
  void DrawOverlay();
  void DrawCameraOnCurrentTarget(Camera& camera, int targetWidth, int targetHeight);

  RenderDevice* device_ = nullptr;
  std::unique_ptr<RenderDevice> ownedDevice_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  DrawList scratch_;
  std::vector<std::string> overlayLines_;
  BatchSubmitter submitter_;
  LayerCache layers_;
  std::unique_ptr<ArtAtlas> art_;
  bool artEnabled_ = true;
  int lastDrawCalls_ = 0;
  int lastTriangles_ = 0;
  int lastLayerHits_ = 0;
  int lastLayerBuilds_ = 0;
};

}  // namespace engine
