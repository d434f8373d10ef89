// Pictures of the water as the player sees it: a clean shower head and a dirty pipe
// pouring into a basin, through the real templates, the water camera and its liquid
// material, rendered headless at 540 x 960. Checks that the basin fills with
// distinguishable clean and dirty water; with BATHLINE_PICTURES=<folder> set it also
// writes the pictures (a pour in motion, the two mixing, the full basin).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/physics/box_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/vector_drawing.h"
#include "game/water/dynamic_camera.h"
#include "game/water/water_camera.h"
#include "game/water/water_fixture.h"

namespace {

struct WaterPictureTest : game::test::WaterFixture {
  WaterPictureTest() {
    engine::Screen::SetSize(540, 960);
    rig = scene.CreateGameObject("Main Camera");
    rig->SetTag("MainCamera");
    rig->transform().SetPosition({0.0f, 0.0f, -10.0f});
    main = rig->AddComponent<engine::Camera>();
    main->SetBackgroundColor(engine::Color::Hex(0xBFE6F2));
    rig->AddComponent<DynamicCamera>();
    engine::GameObject* w = scene.CreateGameObject("WaterCamera", &rig->transform());
    w->AddComponent<engine::Camera>();
    w->AddComponent<WaterCamera>();
    // A basin: a floor and two walls, warm beige.
    Ledge({0.0f, -6.0f}, {7.0f, 0.6f});
    Ledge({-3.2f, -4.2f}, {0.6f, 4.2f});
    Ledge({3.2f, -4.2f}, {0.6f, 4.2f});
    Place("ShowerHead", {-1.6f, 6.0f}, 1.0f);
    Place("Pipe", {3.6f, 1.5f}, -1.0f, WaterType::DirtyWater);
    engine::RenderSystem::Of(scene).UseHeadlessDevice(540, 960);
  }
  void Ledge(engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* go = scene.CreateGameObject("Ledge");
    go->transform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    engine::VectorDrawing art;
    art.RoundedRect({-size.x / 2, -size.y / 2, size.x, size.y}, 0.12f, engine::Paint(engine::Color::Hex(0xEBD9B5)),
                    0.04f, engine::Color::Hex(0x8A6A4A));
    go->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::FromShape(art));
  }
  void Place(const char* templ, engine::Vector2 at, float scaleX, WaterType type = WaterType::Water) {
    engine::GameObject* go =
        engine::TemplateRef(templ).Instantiate(scene, &map->transform(), engine::Vector3{at.x, at.y, 0.0f});
    go->transform().SetLocalScale({scaleX, 1.0f, 1.0f});
    WaterSpawner* s = go->GetComponentInChildren<WaterSpawner>();
    s->maxDrops = 260;
    s->waterType = type;
    if (type == WaterType::DirtyWater) s->waterDropTemplate = engine::TemplateRef("DirtyWaterDrop");
  }
  engine::Image Shot(const char* name) {
    engine::Image img;
    EXPECT_TRUE(engine::RenderSystem::Of(scene).RenderToImage(img));
    if (const char* dir = std::getenv("BATHLINE_PICTURES")) img.WritePng(std::string(dir) + "/" + name + ".png");
    return img;
  }
  // Pixels of the basin's inside that look like clean (blue) or dirty (olive) water.
  void CountWater(const engine::Image& img, int& clean, int& dirty) const {
    clean = dirty = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const engine::Vector3 w =
            main->ScreenToWorldPoint({static_cast<float>(x), static_cast<float>(img.height - 1 - y), 0.0f});
        if (std::fabs(w.x) > 2.8f || w.y < -5.6f || w.y > -2.0f) continue;
        const engine::Color c = img.GetPixel(x, y);
        if (c.b > c.r + 0.3f && c.b > 0.7f && c.g < 0.85f) ++clean;
        if (c.g > c.b + 0.15f && c.r > c.b) ++dirty;
      }
    }
  }
  engine::GameObject* rig = nullptr;
  engine::Camera* main = nullptr;
};

}  // namespace

TEST_F(WaterPictureTest, TheBasinFillsWithCleanAndDirtyWaterThatStayApartInColour) {
  loop.RunFrame();
  StartWater();
  loop.RunFrames(60);
  Shot("water_pour");
  loop.RunFrames(140);
  Shot("water_mixing");
  loop.RunFrames(300);
  const engine::Image full = Shot("water_basin");
  int clean = 0, dirty = 0;
  CountWater(full, clean, dirty);
  EXPECT_GT(clean + dirty, 3000);
  EXPECT_GT(dirty, 200);
}
