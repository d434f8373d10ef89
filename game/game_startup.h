// The start-up scene of the game: what the executable (window or headless) and the
// end-to-end tests build before the first frame. It registers every component type
// templates may name, adds the main camera that shows the level, and places the
// GameManager, whose creation step starts everything else (the table load, then the
// managers in their fixed order, the loading panel and the start panel).
#pragma once

namespace engine {
class Camera;
class Scene;
}  // namespace engine
class GameManager;

struct GameStartup {
  engine::Camera* mainCamera = nullptr;
  GameManager* gameManager = nullptr;
};

/// Registers the engine's and the game's template components (idempotent).
void RegisterAllComponents();

/// Builds the start-up scene into an empty active scene and returns what it placed.
GameStartup BuildStartupScene(engine::Scene& scene);
