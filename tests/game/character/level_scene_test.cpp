// Whole little levels, headless, with the real templates, the real water and the real
// physics: a character under a shower bathes and finishes the level; a stone, dirty
// water, lava and a mosquito nest kill. Each result is rendered; the character's part
// of the picture must have changed from its idle pose (the death or bath animation
// shows). Set BATHLINE_PICTURES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/vector_drawing.h"
#include "engine/loop/project_settings.h"
#include "engine/templates/templates.h"
#include "game/character/player.h"
#include "game/enemy/enemy_spawner.h"
#include "game/hazard/move_stab.h"
#include "game/level/level.h"
#include "game/manager/game_manager.h"
#include "game/water/water_fixture.h"

namespace {

using engine::Vector2;
using S = PlayerAnimationState;

// Each test places its actors with Bather, Shower and Spawn, then calls Play, which must come
// after them because it takes the idle picture and wakes the bathers recorded so far. RunUntil
// steps the level to its outcome, and ShowResult compares a new picture with the idle one.
class LevelSceneTest : public game::test::WaterFixture {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
    engine::GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<engine::Camera>();
    // Half height 4 shows 8 units over the 300 rows of a picture, 37.5 px a unit, and 360 columns
    // show x from -4.8 to 4.8.
    camera->SetOrthographicSize(4.0f);
    camera->SetBackgroundColor(engine::Color::Hex(0xBFE6F2));
    events = EventCenter::Instance();
    events->Subscribe(CustomEventType::Die, [this](float) { ++dies; });
    // The floor's top is at -3.2 + 0.25 = -2.95, the height the spikes are placed at below.
    Floor({0.0f, -3.2f}, {9.0f, 0.5f});
  }

  // Uses EXPECT rather than ASSERT because a gtest ASSERT can only return from a void function.
  engine::GameObject* Spawn(const char* address, Vector2 at) {
    engine::GameObject* go = engine::Templates::InstantiateAddress(scene, address, &map->transform());
    EXPECT_NE(go, nullptr) << engine::Templates::LastError();
    go->transform().SetPosition({at.x, at.y, 0.0f});
    return go;
  }
  // The collider and the drawing are built from the same size, the drawing centred on the object,
  // so what the pictures show is what the physics touches.
  void Floor(Vector2 at, Vector2 size) {
    engine::GameObject* go = scene.CreateGameObject("Floor", &map->transform());
    go->SetLayer(engine::Layers::NameToLayer("WaterBarrier"));
    go->transform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    engine::VectorDrawing art;
    art.RoundedRect({-size.x / 2, -size.y / 2, size.x, size.y}, 0.1f, engine::Color::Hex(0xEBD9B5), 0.04f,
                    engine::Color::Hex(0x8A6A4A));
    go->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::FromShape(std::move(art)));
  }
  // Remembers the character in bathers, which is how Play finds the bodies to give gravity.
  Player* Bather(Vector2 at, float need = 80.0f) {
    Player* p = Spawn("Player", at)->GetComponent<Player>();
    p->WaterNeedTotal = need;
    bathers.push_back(p);
    return p;
  }
  WaterSpawner* Shower(Vector2 at, int drops, bool dirty = false) {
    engine::GameObject* shower = Spawn("ShowerHead", at);
    WaterSpawner* s = shower->GetComponentInChildren<WaterSpawner>();
    s->maxDrops = drops;
    // Type and drop template are switched together, so the spawner's setting and the drops it
    // makes agree.
    if (dirty) {
      s->waterType = WaterType::DirtyWater;
      s->waterDropTemplate = engine::TemplateRef("DirtyWaterDrop");
    }
    return s;
  }
  // The barrier's event, and the level session's wake-up of the characters.
  void Play() {
    // One frame lets the new objects start before the idle picture is taken. The picture has to
    // come before the water and gravity, or the baseline would already contain the change
    // ShowResult looks for.
    loop.RunFrame();
    idle = Picture();
    StartWater();
    for (Player* p : bathers) p->GetComponent<engine::RigidBody2D>()->SetGravityScale(1.0f);
  }
  // Measures engine time, not wall time. Running out of time is not reported here, so callers
  // check the condition again afterwards.
  void RunUntil(const std::function<bool()>& done, double seconds) {
    const double t0 = engine::Time::time();
    loop.RunWhile([&] { return !done() && engine::Time::time() - t0 < seconds; });
  }
  // The fixed 360 x 300 size lets two pictures be compared pixel by pixel.
  engine::Image Picture() {
    engine::Image img;
    EXPECT_TRUE(engine::RenderSystem::Of(scene).RenderCameraToImage(*camera, 360, 300, img));
    return img;
  }
  // Pixels around the character that differ clearly from the idle picture.
  int ChangedAround(const engine::Image& now, Player* p) {
    const engine::Vector3 vp = camera->WorldToDrawnViewportPoint(p->transform().position());
    // Viewport y grows upwards and image rows grow downwards, hence 1 - y. The window of 60 x 70
    // px, about 1.6 x 1.9 units, reaches further above the point than below it and is clipped to
    // the picture.
    const int cx = static_cast<int>(vp.x * now.width), cy = static_cast<int>((1.0f - vp.y) * now.height);
    int changed = 0;
    for (int y = std::max(0, cy - 40); y < std::min(now.height, cy + 30); ++y)
      for (int x = std::max(0, cx - 30); x < std::min(now.width, cx + 30); ++x) {
        const engine::Color a = now.GetPixel(x, y), b = idle.GetPixel(x, y);
        // The three channel differences are summed, so 0.06 in each already counts (0.18) while
        // 0.04 in each (0.12) does not.
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f) ++changed;
      }
    return changed;
  }
  void Keep(const engine::Image& img, const std::string& name) {
    if (const char* dir = std::getenv("BATHLINE_PICTURES")) img.WritePng(std::string(dir) + "/" + name + ".png");
  }
  // Lets the death or bath animation play, then takes and checks the picture.
  void ShowResult(Player* p, const std::string& name) {
    loop.RunFrames(40);
    const engine::Image img = Picture();
    Keep(idle, name + "_before");
    Keep(img, name);
    // The window holds at most 4200 pixels, so 150 asks for a change in roughly 4% of it.
    EXPECT_GT(ChangedAround(img, p), 150) << name << ": the character looks as it did before";
  }

  engine::Camera* camera = nullptr;
  EventCenter* events = nullptr;
  std::vector<Player*> bathers;
  engine::Image idle;
  int dies = 0;
};

TEST_F(LevelSceneTest, ACharacterUnderAShowerBathesToItsNeedAndTheLevelIsWon) {
  Player* p = Bather({0.0f, -2.2f}, 30.0f);
  // Four times the drops needed, so misses and splashes don't leave the bath short.
  Shower({0.0f, 2.6f}, 120);
  engine::GameObject* levelObject = scene.CreateGameObject("Level");
  Level* level = levelObject->AddComponent<Level>();
  level->InitLevel({p}, {}, 1);
  GameManager::Instance()->SetLevelObject(levelObject);
  Play();
  RunUntil([&] { return p->isGameVictory; }, 12.0);
  EXPECT_TRUE(p->isBathFinished);
  // A lower bound, since more than one drop can arrive in the same step and take the count past
  // 30.
  EXPECT_GE(p->waterNum, 30);
  EXPECT_EQ(p->_currentBathStatue, S::Bathing3);
  EXPECT_GE(level->starLevel, 1) << "the level finished early and rated the win";
  EXPECT_EQ(dies, 0);
  ShowResult(p, "victory_bath");
}

// showBubbles pops one speech bubble over the head: it grows to full size in 0.3 s,
// holds 1.25 s and shrinks away in 0.3 s.
TEST_F(LevelSceneTest, ASpeechBubblePopsOverTheHeadAndGoes) {
  Player* p = Bather({0.0f, -2.2f});
  Play();
  engine::Transform* root = p->gameObject().transform().Find("Bubbles");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->localScale().x, 0.0f);
  p->showBubbles();
  int shown = 0;
  // The root holds several children and showBubbles leaves one of them active; activeSelf adds 1
  // for it.
  for (engine::Transform* child : root->children()) shown += child->gameObject().activeSelf();
  EXPECT_EQ(shown, 1);
  const double t0 = engine::Time::time();
  // The condition is never met, so this simply plays 0.4 s, past the 0.3 s of growth and well
  // inside the hold.
  RunUntil([] { return false; }, 0.4);
  EXPECT_NEAR(root->localScale().x, 1.0f, 1e-3f);
  const engine::Image img = Picture();
  Keep(img, "speech_bubble");
  // Above the head (1.6 u up, 37.5 px a unit) the bubble now shows.
  const engine::Vector3 vp = camera->WorldToDrawnViewportPoint(p->transform().position() + engine::Vector3{0, 1.6f, 0});
  // The window of 60 x 24 = 1440 px is not clipped to the picture; it needs no clipping because
  // this spot lies near the middle of the 360 x 300 image.
  const int cx = static_cast<int>(vp.x * img.width), cy = static_cast<int>((1.0f - vp.y) * img.height);
  int changed = 0;
  for (int y = cy - 12; y < cy + 12; ++y)
    for (int x = cx - 30; x < cx + 30; ++x) {
      const engine::Color a = img.GetPixel(x, y), b = idle.GetPixel(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f;
    }
  EXPECT_GT(changed, 400);
  // The hold ends at 0.3 + 1.25 = 1.55 s and the shrinking at 1.85 s, so 1.45 and 1.9 look just
  // before the one and just after the other. Both are counted from t0, so frame overshoot doesn't
  // add up.
  RunUntil([&] { return engine::Time::time() - t0 > 1.45; }, 3.0);
  EXPECT_NEAR(root->localScale().x, 1.0f, 1e-3f) << "still held";
  RunUntil([&] { return engine::Time::time() - t0 > 1.9; }, 3.0);
  EXPECT_NEAR(root->localScale().x, 0.0f, 1e-3f);
}

TEST_F(LevelSceneTest, AStoneFallsOnACharacterAndKillsIt) {
  Player* p = Bather({0.0f, -2.2f});
  Spawn("Stone", {0.1f, 2.5f});
  Play();
  RunUntil([&] { return p->_isDie; }, 5.0);
  EXPECT_TRUE(p->_isDie);
  EXPECT_EQ(p->currentState, S::Death);
  EXPECT_TRUE(log.Contains("StoneHit"));
  EXPECT_EQ(GameManager::Instance()->CurrentState(), GameState::GAME_OVER);
  EXPECT_EQ(dies, 1);
  ShowResult(p, "death_stone");
}

TEST_F(LevelSceneTest, DirtyWaterKills) {
  Player* p = Bather({0.0f, -2.2f});
  Shower({0.0f, 2.6f}, 60, true);
  Play();
  RunUntil([&] { return p->_isDie; }, 6.0);
  EXPECT_TRUE(p->_isDie);
  EXPECT_EQ(p->currentState, S::Dirty);
  // Dirty drops kill without being counted as bath water.
  EXPECT_EQ(p->waterNum, 0);
  EXPECT_EQ(dies, 1);
  ShowResult(p, "death_dirty_water");
}

TEST_F(LevelSceneTest, LavaRemovesDropsAndKills) {
  Spawn("Lava", {1.0f, -2.55f});
  Player* p = Bather({-0.4f, -1.0f});
  WaterSpawner* s = Shower({2.2f, 2.6f}, 60);
  Play();
  RunUntil([&] { return p->_isDie; }, 5.0);
  EXPECT_TRUE(p->_isDie);
  EXPECT_EQ(p->currentState, S::Death);
  EXPECT_TRUE(log.Contains("LavaFall"));
  ShowResult(p, "death_lava");
  // All 60 drops have to be out before the count below means anything; the 100 frames after that
  // give the last ones time to fall into the lava.
  RunUntil([&] { return s->getDropsSpawned() >= 60; }, 6.0);
  loop.RunFrames(100);
  // Without this an idle shower would pass the check for no remaining drops.
  EXPECT_GT(s->getDropsSpawned(), 0);
  EXPECT_TRUE(Drops().empty()) << Drops().size() << " drops survived the lava";
}

TEST_F(LevelSceneTest, AMosquitoNestBitesACharacterToDeath) {
  Player* p = Bather({2.0f, -2.2f});
  Spawn("MosquitoNest", {-2.5f, 1.0f});
  Play();
  RunUntil([&] { return p->_isDie; }, 10.0);
  EXPECT_TRUE(p->_isDie);
  // The third bite is the deadly one, and each bite has taken a slot of its own.
  EXPECT_EQ(p->enemyNum, 3);
  EXPECT_EQ(p->processedSlots().size(), 3u);
  ShowResult(p, "death_bites");
}

TEST_F(LevelSceneTest, APatrollingSpikeBlockAndConeSpikesKill) {
  Player* walker = Bather({-1.2f, -2.2f});
  Spawn("MoveStab", {-3.4f, -2.7f})->GetComponent<MoveStab>()->_moveSpeed = 2.0f;
  Player* faller = Bather({1.4f, 0.5f});
  Spawn("ConeSpikes", {1.4f, -2.95f});
  Spawn("MoveWall", {-1.0f, 1.5f});
  Play();
  // The two die by different hazards at different moments, so the run goes on until both are dead.
  RunUntil([&] { return walker->_isDie && faller->_isDie; }, 6.0);
  EXPECT_TRUE(walker->_isDie);
  EXPECT_TRUE(faller->_isDie);
  EXPECT_EQ(walker->currentState, S::Death2);
  EXPECT_EQ(faller->currentState, S::Death2);
  EXPECT_TRUE(log.Contains("Pitfall"));
  ShowResult(walker, "death_spikes");
  // ShowResult has already played the frames for the death animation, so the second victim only
  // needs a new picture.
  EXPECT_GT(ChangedAround(Picture(), faller), 150);
}

}  // namespace
