// DynamicCamera: on the scene's camera rig. On its first frame it fits the main
// camera's orthographic half-height so that the whole design (designWidth x
// designHeight pixels at pixelsPerUnit, 10.8 x 19.2 world units with the defaults)
// stays in view: in windows narrower than the design the width decides (half-height
// designWidth / pixelsPerUnit / (aspect x 2)), in wider ones the height does. A strip
// of the screen taken by the maker's banner when the level starts is kept clear: the
// design then fits above it and the view moves down under it. Then it sets up the
// WaterCamera below it. A window whose size changes later, or a banner that comes or
// goes, is fitted again.
//
// While a rig tagged "MainCamera" is enabled its camera is the only main camera of
// the scene: the other cameras tagged so (the start-up one, the rig of the level being
// replaced) are set aside and come back when no rig is left, so everything that asks
// for the main camera during a level (drawing, off-screen checks, the water's kill
// line, the level picture) sees the camera that draws it.
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"

class DynamicCamera : public engine::Component {
 public:
  float designWidth = 1080.0f;
  float designHeight = 1920.0f;
  float pixelsPerUnit = 100.0f;

  /// The half-height that keeps the whole design in view on a screen of this size,
  /// with its bottom bottomInset pixels kept clear.
  float FitHalfHeight(int screenWidth, int screenHeight, float bottomInset = 0.0f) const;
  /// How far down (world units) the view moves so the design sits above that inset.
  static float InsetShift(int screenHeight, float bottomInset, float halfHeight);
  /// Pixels at the bottom of the screen covered by the maker's banner now, 0 without one.
  static float BannerStripHeight();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  /// A window resized during the level (or turned fullscreen), or a banner shown or
  /// closed meanwhile, is fitted again.
  void Update() override;

 private:
  void Fit();
  engine::Vector3 _rigPosition;
  int _fittedWidth = 0, _fittedHeight = 0;
  const engine::GameObject* _fittedBanner = nullptr;
};
