/*
 * Builds the opening scene in a fixed order: component types first, then the camera, then the
 * GameManager. Adding GameManager comes last because its creation step sets off the rest of the
 * start-up, and by then the camera is already in the scene.
 */
#include "game/game_startup.h"

#include "engine/render/camera.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/templates/engine_components.h"
#include "game/game_components.h"
#include "game/manager/game_manager.h"

void RegisterAllComponents() {
  engine::RegisterEngineComponents();
  // Game types go in after the engine's, since a later registration replaces an earlier one.
  RegisterGameComponents();
}

GameStartup BuildStartupScene(engine::Scene& scene) {
  RegisterAllComponents();
  GameStartup out;
  // The level camera: the 1080 x 1920 design is 10.8 world units wide, 19.2 high.
  engine::GameObject* cam = scene.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
  out.mainCamera = cam->AddComponent<engine::Camera>();
  // Orthographic size is half the visible height: 19.2 / 2 = 9.6.
  out.mainCamera->SetOrthographicSize(9.6f);
  out.mainCamera->SetBackgroundColor(engine::Color::Hex(0xBFE6F2));
  out.mainCamera->SetCullingMask(engine::Layers::kEverything & ~engine::Layers::GetMask({"UI"}));
  // Its creation step runs the start-up.
  engine::GameObject* gm = scene.CreateGameObject("GameManager");
  out.gameManager = gm->AddComponent<GameManager>();
  return out;
}
