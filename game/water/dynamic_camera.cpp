/*
 * Keeps a fixed design area in view and settles which camera tagged "MainCamera" is enabled.
 * Enabling or disabling a rig updates a list shared by all scenes and runs Arbitrate for the rig's
 * scene. Start records the rig's position, fits the view, then sets up the water camera; that
 * order matters, because Fit offsets from the recorded position and the water camera copies the
 * fitted size. Update fits again when the screen size or the shown banner differs from what the
 * last fit recorded.
 */
#include "game/water/dynamic_camera.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect_transform.h"
#include "game/water/water_camera.h"
#include "sdk/platform/zorv_utils.h"

namespace {

// Rigs in the order they were enabled, and the main cameras they set aside.
std::vector<engine::Ref<DynamicCamera>>& LiveRigs() {
  // Shared by the rigs of all scenes, hence the scene comparisons in Arbitrate.
  static std::vector<engine::Ref<DynamicCamera>> rigs;
  return rigs;
}
std::vector<engine::Ref<engine::Camera>>& SetAside() {
  static std::vector<engine::Ref<engine::Camera>> cameras;
  return cameras;
}

// Null for a rig without a camera or without the tag; such a rig cannot own the main role.
engine::Camera* RigCamera(DynamicCamera* rig) {
  engine::Camera* cam = rig->GetComponent<engine::Camera>();
  return cam && rig->gameObject().CompareTag("MainCamera") ? cam : nullptr;
}

// The newest enabled rig of the scene keeps the main role; every other enabled camera
// tagged "MainCamera" waits until no rig is left.
void Arbitrate(engine::Scene& scene) {
  auto& rigs = LiveRigs();
  // Dead references go first, because the search below dereferences the entries.
  std::erase_if(rigs, [](const engine::Ref<DynamicCamera>& r) { return !r; });
  engine::Camera* owner = nullptr;
  // Runs from the newest rig back and passes over rigs that yield no camera, so an older rig can
  // still become the owner.
  for (auto it = rigs.rbegin(); it != rigs.rend() && !owner; ++it)
    if (&(*it)->scene() == &scene) owner = RigCamera(it->Get());
  auto& aside = SetAside();
  std::erase_if(aside, [](const engine::Ref<engine::Camera>& c) { return !c; });
  if (!owner) {
    std::vector<engine::Ref<engine::Camera>> back;
    // Cameras of other scenes stay in the shared list until their own scene has no owner.
    std::erase_if(aside, [&](const engine::Ref<engine::Camera>& c) {
      if (&c->scene() != &scene) return false;
      back.push_back(c);
      return true;
    });
    for (auto& c : back)
      if (c) c->SetEnabled(true);
    return;
  }
  // An older rig can become owner again: enabling B sets A's camera aside, and disabling B makes A
  // the owner, so its camera is switched on and leaves the list.
  std::erase_if(aside, [&](const engine::Ref<engine::Camera>& c) {
    if (c.Get() != owner) return false;
    owner->SetEnabled(true);
    return true;
  });
  for (engine::Camera* c : engine::RenderSystem::Of(scene).cameras()) {
    // Cameras are remembered before they are switched off, which lets the branch without an owner
    // bring them back.
    if (c == owner || !c->gameObject().CompareTag("MainCamera")) continue;
    aside.emplace_back(c);
    c->SetEnabled(false);
  }
}

}  // namespace

float DynamicCamera::FitHalfHeight(int screenWidth, int screenHeight, float bottomInset) const {
  if (screenWidth <= 0 || screenHeight <= 0) return 0.0f;
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  const float aspect = w / h;
  // With the defaults, 1080 x 2400 has aspect 0.45, so the width needs 10.8 / 0.9 = 12 and wins
  // over the height's 9.6.
  const float byWidth = designWidth / pixelsPerUnit / (aspect * 2.0f);
  // The design's height over the part of the screen above the inset.
  const float usable = std::max(1.0f, h - std::clamp(bottomInset, 0.0f, h * 0.5f));
  // On 1080 x 1920 with a 192 pixel inset, 1728 pixels are usable and the half-height grows from
  // 9.6 to 9.6 x 1920 / 1728, about 10.67.
  const float byHeight = designHeight / pixelsPerUnit / 2.0f * (h / usable);
  return std::max(byWidth, byHeight);
}

float DynamicCamera::InsetShift(int screenHeight, float bottomInset, float halfHeight) {
  // The centre of the screen above the inset, inset / 2 pixels over the screen's centre.
  return screenHeight > 0 ? bottomInset * halfHeight / static_cast<float>(screenHeight) : 0.0f;
}

namespace {

// The maker's simulated banner while it shows, else null.
const engine::GameObject* ShownBanner() {
  const ZorvUtils* utils = ZorvUtils::instance.Get();
  const engine::GameObject* banner = utils ? utils->nativeBannerAd.Get() : nullptr;
  return banner && banner->activeInHierarchy() ? banner : nullptr;
}

}  // namespace

float DynamicCamera::BannerStripHeight() {
  const engine::GameObject* banner = ShownBanner();
  if (!banner) return 0.0f;
  const auto* rt = banner->GetComponent<engine::RectTransform>();
  // The point (0.5, 1) is the middle of the banner's top edge; its screen y is the strip's height.
  const std::optional<engine::Vector2> top = rt ? rt->ScreenPoint({0.5f, 1.0f}) : std::nullopt;
  return top ? std::max(0.0f, top->y) : 0.0f;
}

void DynamicCamera::OnEnable() {
  LiveRigs().emplace_back(this);
  Arbitrate(scene());
}

void DynamicCamera::OnDisable() {
  std::erase_if(LiveRigs(), [this](const engine::Ref<DynamicCamera>& r) { return !r || r.Get() == this; });
  Arbitrate(scene());
}

void DynamicCamera::Start() {
  _rigPosition = transform().position();
  Fit();
  if (WaterCamera* water = gameObject().GetComponentInChildren<WaterCamera>(true)) water->initWaterCamera();
}

void DynamicCamera::Update() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w > 0 && h > 0 && (w != _fittedWidth || h != _fittedHeight || ShownBanner() != _fittedBanner)) Fit();
}

void DynamicCamera::Fit() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // Recorded before the early return, so Update does not repeat the attempt each frame while there
  // is no main camera.
  _fittedWidth = w;
  _fittedHeight = h;
  _fittedBanner = ShownBanner();
  engine::Camera* main = engine::Camera::main();
  if (!main || w <= 0 || h <= 0) return;
  const float inset = std::clamp(BannerStripHeight(), 0.0f, static_cast<float>(h) * 0.5f);
  const float half = FitHalfHeight(w, h, inset);
  main->SetOrthographicSize(half);
  engine::Log::Info("屏幕适配 - 设计尺寸: {}x{}, 屏幕尺寸: {}x{}, 正交大小: {}", designWidth, designHeight, w, h, half);
  if (&main->gameObject() == &gameObject()) {
    // The design's centre moves to the middle of the screen above the banner.
    engine::Vector3 p = _rigPosition;
    // Measured from the position stored in Start, not the current one, so repeated fits do not add
    // up and an inset of 0 restores the rig's place.
    p.y -= InsetShift(h, inset, half);
    transform().SetPosition(p);
    if (inset > 0.0f) engine::Log::Info("DynamicCamera: {} px kept clear for the banner", inset);
  }
}
