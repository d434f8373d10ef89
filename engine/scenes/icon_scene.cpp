/*
 * Draws the icon in a local scene and saves it as a PNG. Vector drawings become sprites through
 * AddDrawing, a line renderer adds the barrier, and sorting orders stack them. One frame is run
 * before the camera renders into an image, which is then written to disk. The global clock is
 * reset on the way, so a caller's running time is lost.
 */
#include "engine/scenes/icon_scene.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/vector_drawing.h"
#include "engine/scene/scene.h"
#include "engine/scenes/bathroom_art.h"

namespace engine {
namespace {

const Color kInk = Color::Hex(0x5A3E36);

// Takes the drawing by value and moves it into the sprite, so temporaries are not copied.
// Everything lies at z = 0, so order decides what covers what: tiles 0, basin 1, barrier 2, shower
// head 3, drops 4.
void AddDrawing(Scene& scene, VectorDrawing drawing, Vector3 at, float scale, int order) {
  GameObject* go = scene.CreateGameObject("shape");
  go->transform().SetPosition(at);
  go->transform().SetLocalScale({scale, scale, 1.0f});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(Sprite::FromShape(std::move(drawing)));
  sr->SetSortingOrder(order);
}

}  // namespace

bool IconScene::RenderPng(const std::string& path, int size) {
  Time::Reset();
  Scene scene;
  GameObject* camGo = scene.CreateGameObject("Icon Camera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* camera = camGo->AddComponent<Camera>();
  camera->SetOrthographicSize(1.0f);  // 2 x 2 world units
  camera->SetBackgroundColor(Color::Hex(0xBFE6F2));

  // Two lighter tiles behind, as on the bathroom wall.
  VectorDrawing tiles;
  // The tiles fill the upper left and lower right quarters, each with a margin of 0.03; the
  // background shows through as the other two.
  tiles.RoundedRect({-0.97f, 0.03f, 0.94f, 0.94f}, 0.08f, Color::Hex(0xD3EEF7));
  tiles.RoundedRect({0.03f, -0.97f, 0.94f, 0.94f}, 0.08f, Color::Hex(0xD3EEF7));
  AddDrawing(scene, std::move(tiles), {}, 1.0f, 0);

  // The basin at the lower right, full of clean water.
  VectorDrawing basin;
  basin.RoundedRect({0.2f, -0.92f, 0.72f, 0.42f}, 0.12f,
                    Paint::Linear({0, -0.5f}, {0, -0.92f}, Color::Hex(0x7FD3FA), Color::Hex(0x2295D6)), 0.05f, kInk);
  AddDrawing(scene, std::move(basin), {}, 1.0f, 1);

  // At half scale the rim ends at y = 0.32, while the pipe's top would reach 1.845 and is cut off
  // by the picture's edge at 1.
  AddDrawing(scene, BathroomArt::ShowerHead(), {-0.45f, 0.62f, 0}, 0.5f, 3);
  const Vector3 drops[] = {
      {-0.66f, 0.2f, 0}, {-0.42f, 0.04f, 0}, {-0.2f, 0.22f, 0}, {-0.52f, -0.16f, 0}, {0.3f, -0.42f, 0}};
  // Four drops fall between the head and the barrier; the last hangs at the basin's top edge.
  for (const Vector3& at : drops) AddDrawing(scene, BathroomArt::Drop(), at, 0.95f, 4);

  // The drawn barrier: one round-capped stroke leading the water into the basin.
  auto* line = scene.CreateGameObject("barrier")->AddComponent<LineRenderer>();
  // The stroke dips and then rises to end just left of the basin and above its top edge at -0.5.
  line->SetPositions({{-0.88f, -0.26f, 0}, {-0.5f, -0.5f, 0}, {-0.1f, -0.52f, 0}, {0.16f, -0.4f, 0}});
  line->startWidth = 0.13f;
  line->endWidth = 0.13f;
  line->startColor = Color::Hex(0x6B4A3A);
  line->endColor = Color::Hex(0xC79A7A);
  line->numCapVertices = 6;
  line->numCornerVertices = 4;
  line->SetSortingOrder(2);

  FrameLoop loop(scene);
  loop.RunFrame();
  Image img;
  if (!RenderSystem::Of(scene).RenderCameraToImage(*camera, size, size, img)) {
    Log::Error("icon: the {}x{} picture could not be rendered", size, size);
    return false;
  }
  // The success message is logged only once the file is written.
  if (!img.WritePng(path)) return false;
  Log::Info("icon: wrote {} ({}x{})", path, size, size);
  return true;
}

}  // namespace engine
