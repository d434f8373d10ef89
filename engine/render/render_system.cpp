/*
 * Keeps the scene's active renderers and cameras as unowned pointers and turns them into pixels.
 * For a camera, the visible renderers append to a sorted draw list, whose batches go through the
 * layer cache and the submitter to the device's current target. The target must be bound before
 * that step, because it draws on whatever is current. DrawAllCameras resets the counters, draws
 * the cameras in depth order, adds the overlay and ends the layer cache's frame; OnRender and
 * RenderToImage both run it. OnRender skips without a device, while the image functions make a
 * headless one.
 */
#include "engine/render/render_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/text_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/vector_art.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Of(Scene& scene) {
  if (auto* rs = scene.GetSystem<RenderSystem>()) return *rs;
  return *scene.AddSystem(std::make_unique<RenderSystem>());
}

void RenderSystem::OnSceneClear() { layers_.Clear(); }

RenderDevice& RenderSystem::UseHeadlessDevice(int width, int height) {
  if (!ownedDevice_) {
    ownedDevice_ = RenderDevice::CreateHeadless(width, height);
  } else {
    ownedDevice_->ResizeHeadless(width, height);
  }
  // Takes over even from a device passed in through SetDevice; ownedDevice_ alone holds ownership.
  device_ = ownedDevice_.get();
  return *device_;
}

void RenderSystem::Register(Renderer* renderer) {
  // A repeated registration is ignored, since a duplicate entry would be drawn twice per camera.
  if (std::find(renderers_.begin(), renderers_.end(), renderer) == renderers_.end()) renderers_.push_back(renderer);
}

void RenderSystem::Unregister(Renderer* renderer) {
  renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), renderer), renderers_.end());
}

void RenderSystem::Register(Camera* camera) {
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void RenderSystem::Unregister(Camera* camera) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
}

std::vector<Camera*> RenderSystem::cameras() const {
  std::vector<Camera*> sorted = cameras_;
  // Sorts a copy, because taggedMainCamera relies on cameras_ keeping registration order. Cameras
  // A, B, C with depths 1, 0, 1 come out as B, A, C.
  std::stable_sort(sorted.begin(), sorted.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return sorted;
}

Camera* RenderSystem::taggedMainCamera() const {
  for (Camera* c : cameras_) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  auto sorted = cameras();
  return sorted.empty() ? nullptr : sorted.front();
}

ArtAtlas* RenderSystem::art() {
  if (!device_) return nullptr;
  // The address alone cannot tell a destroyed device from a new one allocated in the same place,
  // so the id is compared too.
  if (!art_ || art_->device() != device_ || art_->deviceId() != device_->id()) {
    art_ = std::make_unique<ArtAtlas>(*device_, submitter_);
  }
  return art_.get();
}

void RenderSystem::BuildDrawList(const Camera& camera, DrawList& out) {
  out.Clear();
  out.SetWorldPixelSize(camera.worldUnitsPerPixel());
  out.SetArt(artEnabled_ ? art() : nullptr);
  for (Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled() || !r->VisibleTo(camera)) continue;
    // The list keeps its space, blend and key between renderers, so they are set anew each time;
    // otherwise one renderer's screen space or additive blend would carry over to the next.
    out.SetSpace(DrawSpace::World);
    out.SetBlend(BlendMode::Alpha);
    out.SetKey(r->sortingLayerValue(), r->sortingOrder());
    r->Draw(out, camera);
  }
  out.Sort();
}

int RenderSystem::Submit(const DrawList& list, const Camera& camera, int targetHeightPixels) {
  return submitter_.Submit(*device_, list.batches(), camera.WorldToTargetPixels(), targetHeightPixels);
}

void RenderSystem::DrawOverlay() {
  if (overlayLines_.empty()) return;
  DrawList list;
  list.SetSpace(DrawSpace::Screen);
  TextStyle style;
  style.size = 13.0f;
  style.color = Color::White();
  // Screen space has y running up, so lines step downwards by subtraction. On a device 960 pixels
  // high, top is 956 and the first three lines sit at y 953, 937 and 921.
  const float lineHeight = 16.0f, top = static_cast<float>(device_->height()) - 4.0f;
  float width = 0.0f;
  std::vector<TextLayout> layouts;
  for (const std::string& line : overlayLines_) {
    layouts.push_back(TextRenderer::Layout(line, style, 1.0f));
    width = std::max(width, layouts.back().size.x);
  }
  const float height = lineHeight * static_cast<float>(layouts.size()) + 6.0f;
  VectorArt::FillRoundedRect(list, Matrix2D(), {2.0f, top - height + 2.0f, width + 12.0f, height}, 4.0f,
                             Color(0.0f, 0.0f, 0.0f, 0.6f));
  for (size_t i = 0; i < layouts.size(); ++i) {
    const Matrix2D at = Matrix2D::TRS({8.0f, top - 3.0f - lineHeight * static_cast<float>(i)}, 0.0f, {1.0f, 1.0f});
    TextRenderer::Draw(list, layouts[i], at, {0.0f, 1.0f});
  }
  device_->SetTarget(nullptr);
  lastDrawCalls_ += submitter_.Submit(*device_, list.batches(), Matrix2D(), device_->height());
}

void RenderSystem::DrawCameraOnCurrentTarget(Camera& camera, int targetWidth, int targetHeight) {
  SDL_Renderer* sdl = device_->sdl();
  camera.NoteDrawn(targetWidth, targetHeight);
  // The list first: rasterising new art uses the device and restores its target.
  BuildDrawList(camera, scratch_);
  Rect r = camera.pixelRect();
  // pixelRect has y running up from the bottom, while SDL clips with y running down from the top.
  // In a target 960 high, a rect with y 100 and height 300 gets clip y 960 - 400 = 560.
  SDL_Rect clip{static_cast<int>(r.x), targetHeight - static_cast<int>(r.y + r.height), static_cast<int>(r.width),
                static_cast<int>(r.height)};
  bool full = clip.x <= 0 && clip.y <= 0 && clip.w >= targetWidth && clip.h >= targetHeight;
  if (full) {
    SDL_RenderSetClipRect(sdl, nullptr);
  } else {
    SDL_RenderSetClipRect(sdl, &clip);
  }
  LayerCache::Target target;
  target.worldToPixels = camera.WorldToTargetPixels();
  target.width = targetWidth;
  target.height = targetHeight;
  // Mixes the camera's address with the bound SDL target, so the cache can tell one camera's draws
  // into different textures apart. The addresses serve only as numbers here.
  target.id = reinterpret_cast<uintptr_t>(&camera) * 31 + reinterpret_cast<uintptr_t>(SDL_GetRenderTarget(sdl));
  if (camera.clearFlags() == CameraClearFlags::SolidColor) {
    Color bg = camera.backgroundColor();
    // A clear of the whole target is left to the layer cache. A camera covering only part of it
    // fills its own rectangle, so what other cameras drew around it survives.
    if (full) {
      target.clears = true;
      target.clearColor = bg;
    } else {
      // Blending is off for the fill so that a translucent background replaces the old pixels,
      // alpha included, instead of mixing with them.
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl, bg.R8(), bg.G8(), bg.B8(), bg.A8());
      SDL_RenderFillRect(sdl, &clip);
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }
  }
  lastDrawCalls_ += layers_.Draw(*device_, submitter_, scratch_.batches(), target);
  // The clip is renderer state and would otherwise cut off whatever is drawn next on this target.
  SDL_RenderSetClipRect(sdl, nullptr);
}

void RenderSystem::RenderCamera(Camera& camera) {
  if (!device_) return;
  if (camera.targetTexture()) {
    RenderCameraInto(camera, *camera.targetTexture());
    return;
  }
  device_->SetTarget(nullptr);
  DrawCameraOnCurrentTarget(camera, device_->width(), device_->height());
}

void RenderSystem::RenderCameraInto(Camera& camera, RenderTexture& target) {
  if (!device_) return;
  SDL_Texture* tex = target.Acquire(*device_);
  if (!tex) return;
  // The camera measures itself against its own target: lend it this one for the draw.
  std::shared_ptr<RenderTexture> saved = camera.targetTexture();
  // Shares no ownership: the pointer has an empty owner, so dropping it never deletes target,
  // which the caller must keep alive. The camera's own texture stays alive through saved until it
  // is put back below.
  std::shared_ptr<RenderTexture> lent(std::shared_ptr<RenderTexture>{}, &target);
  camera.SetTargetTexture(lent);
  device_->SetTarget(tex);
  target.MarkDrawn();
  DrawCameraOnCurrentTarget(camera, target.width(), target.height());
  device_->SetTarget(nullptr);
  camera.SetTargetTexture(saved);
}

void RenderSystem::DrawAllCameras() {
  lastDrawCalls_ = 0;
  submitter_.ResetCounts();
  layers_.ResetCounts();
  Screen::SetSize(device_->width(), device_->height());
  auto sorted = cameras();
  bool anyToBackBuffer = false;
  for (Camera* c : sorted) {
    if (!c->isActiveAndEnabled()) continue;
    if (!c->targetTexture()) anyToBackBuffer = true;
    RenderCamera(*c);
  }
  if (!anyToBackBuffer) {
    // Nothing draws on the back buffer: show black rather than stale pixels.
    device_->SetTarget(nullptr);
    SDL_SetRenderDrawColor(device_->sdl(), 0, 0, 0, 255);
    SDL_RenderClear(device_->sdl());
  }
  device_->SetTarget(nullptr);
  DrawOverlay();
  layers_.EndFrame();
  // Read after the overlay, so its triangles are included.
  lastTriangles_ = submitter_.triangles();
  lastLayerHits_ = layers_.hits();
  lastLayerBuilds_ = layers_.builds();
}

void RenderSystem::OnRender() {
  if (!device_) return;
  DrawAllCameras();
}

void RenderSystem::OnPresent() {
  if (device_) device_->Present();
}

bool RenderSystem::RenderToImage(Image& out) {
  // The headless device stays set afterwards, so later OnRender calls draw as well.
  if (!device_) UseHeadlessDevice(Screen::width(), Screen::height());
  DrawAllCameras();
  return device_->ReadPixels(out);
}

bool RenderSystem::RenderCameraToImage(Camera& camera, int width, int height, Image& out) {
  if (!device_) UseHeadlessDevice(width, height);
  lastDrawCalls_ = 0;
  submitter_.ResetCounts();
  layers_.ResetCounts();
  // The picture's size comes from this temporary texture, so a device that already exists keeps
  // its own size.
  RenderTexture target(width, height);
  RenderCameraInto(camera, target);
  layers_.EndFrame();
  lastTriangles_ = submitter_.triangles();
  return target.ReadPixels(*device_, out);
}

}  // namespace engine
