/*
 * Sets the screen size before adding the canvas, so its scaler starts from those dimensions.
 */
#include "engine/scenes/interface_scene.h"

#include "engine/render/screen.h"
#include "engine/scenes/scene_kit.h"

namespace engine {

Canvas* InterfaceScene::Build(Scene& scene) {
  Screen::SetSize(kScreenWidth, kScreenHeight);
  return SceneKit::AddCanvas(scene, "Canvas", 0);
}

}  // namespace engine
