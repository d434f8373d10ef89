#include "game/water/dynamic_camera.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "game/water/water_camera.h"

float DynamicCamera::FitHalfHeight(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0) return 0.0f;
  const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  return designWidth / pixelsPerUnit / (aspect * 2.0f);
}

void DynamicCamera::Start() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (engine::Camera* main = engine::Camera::main(); main && w > 0 && h > 0) {
    const float half = FitHalfHeight(w, h);
    main->SetOrthographicSize(half);
    engine::Log::Info("屏幕适配 - 设计尺寸: {}x{}, 屏幕尺寸: {}x{}, 正交大小: {}", designWidth, designHeight, w, h,
                      half);
  }
  if (WaterCamera* water = gameObject().GetComponentInChildren<WaterCamera>(true)) water->initWaterCamera();
}
