// Base of everything that draws in a scene: sprite, line, trail, mesh, skeleton and
// interface renderers. While active and enabled it is registered with the scene's
// RenderSystem, which each frame asks every renderer whose GameObject layer is in a
// camera's culling mask to append its triangles with Draw. The list's sort key is
// already set from sortingLayerName/sortingOrder when Draw is called.
#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"

namespace engine {

class Camera;

class Renderer : public Component {
 public:
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name);
  /// Position of the sorting layer (SortingLayers::ValueOf), cached.
  int sortingLayerValue() const { return sortingLayerValue_; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  /// Whether a camera with this culling mask sees the renderer (the GameObject layer).
  bool VisibleTo(const Camera& camera) const;

  /// Appends this renderer's triangles. Called once per camera per frame during
  /// OnRender; must not change the scene. camera gives the pixel size for detail.
  virtual void Draw(DrawList& out, const Camera& camera) = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string sortingLayerName_ = "Default";
  int sortingLayerValue_ = 0;
  int sortingOrder_ = 0;
};

}  // namespace engine
