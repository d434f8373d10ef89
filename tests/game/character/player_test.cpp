// The bathing character on its real template: drops counted once, bath stages, the
// bath's end, every death and its game-state rule, bites with their bumps, hit
// directions, the animation state machine and the short walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/project_settings.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/templates.h"
#include "game/character/player.h"
#include "game/level/level.h"
#include "game/manager/audio_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "tests/engine/platform/fake_android.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vector2;
using S = PlayerAnimationState;

// Most tests here skip the physics: they make a tagged object with Thing and hand its collider to
// the character's own trigger or collision handler, directly or through Hit. The outcome is read
// from the character's fields, the game state, the log and the number of Die events.
class PlayerTest : public game::test::GameFixture {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
    engine::RegisterEngineComponents();
    engine::GameObject* go = engine::Templates::InstantiateAddress(scene, "Player");
    ASSERT_NE(go, nullptr) << engine::Templates::LastError();
    player = go->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    events = EventCenter::Instance();
    dieId = events->Subscribe(CustomEventType::Die, [this](float) { ++dies; });
    // Lets the character start before a test touches it; handlers and fields are then used in
    // their running state.
    loop.RunFrame();
  }

  // The default place is far from the character, so the physics makes no contact of its own and a
  // handler runs only when a test calls it.
  engine::GameObject* Thing(const char* tag, Vector2 at = {50.0f, 50.0f}) {
    engine::GameObject* go = scene.CreateGameObject(tag);
    go->SetTag(tag);
    go->transform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);
    return go;
  }
  // Works for objects made by Thing, which gives them the circle collider that is dereferenced
  // here.
  engine::Collider2D& ColliderOf(engine::GameObject* go) { return *go->GetComponent<engine::CircleCollider2D>(); }

  // A collision from `other` touching the character at `point` with the given normal.
  void Hit(engine::GameObject* other, Vector2 point, Vector2 normal = {0, 0}) {
    // The contact lives on the stack and is passed by address with a count of 1; the handler runs
    // before it goes out of scope.
    engine::ContactPoint2D c;
    c.point = point;
    c.normal = normal;
    engine::Collision2D collision(&ColliderOf(other), nullptr, nullptr, nullptr, {}, &c, 1);
    player->OnCollisionEnter2D(collision);
  }
  Vector2 Centre() const { return player->transform().position(); }
  GameState State() const { return GameManager::Instance()->CurrentState(); }
  // The bite tests read a slot's alpha: 1 shows the bump, 0 hides it.
  engine::Slot* Slot(const char* name) {
    return player->gameObject().GetComponentInChildren<engine::SkeletonAnimation>()->skeleton()->FindSlot(name);
  }

  Player* player = nullptr;
  EventCenter* events = nullptr;
  int64_t dieId = 0;
  int dies = 0;
};

TEST_F(PlayerTest, StagesForANeedOf80AndTheBathsEnd) {
  struct Row {
    int drops;
    S stage;
  };
  // The rows sit on both sides of each limit: 16 / 80 = 0.2 starts the second stage and 48 / 80 =
  // 0.6 the third, while 15 and 47 are still one stage lower. Drop 80 completes the need without a
  // further stage.
  const std::vector<Row> rows = {{1, S::Bathing1},  {15, S::Bathing1}, {16, S::Bathing2}, {47, S::Bathing2},
                                 {48, S::Bathing3}, {79, S::Bathing3}, {80, S::Bathing3}};
  // Eighty separate objects are needed because the same drop is counted once.
  std::vector<engine::GameObject*> drops;
  for (int i = 0; i < 80; ++i) drops.push_back(Thing("Water"));
  // Runs on across the rows, so each row adds only the missing drops: 1, then 14 more to reach 15,
  // then 1 more for 16.
  int given = 0;
  for (const Row& row : rows) {
    while (given < row.drops) player->OnTriggerEnter2D(ColliderOf(drops[static_cast<size_t>(given++)]));
    EXPECT_EQ(player->waterNum, row.drops);
    EXPECT_EQ(player->_currentBathStatue, row.stage) << row.drops;
    EXPECT_EQ(player->currentState, row.stage) << row.drops;
    EXPECT_EQ(player->isBathFinished, row.drops >= 80) << row.drops;
  }
  // The last drop only marks the bath as finished; the victory flag follows in the next frame.
  EXPECT_FALSE(player->isGameVictory);
  // The next frame ends the bath for good: the character stops reacting.
  loop.RunFrame();
  EXPECT_TRUE(player->isGameVictory);
  // _isDie is set for a finished bath too, so it means that the character no longer reacts. The
  // Die event is what tells a death apart, and none was raised.
  EXPECT_TRUE(player->_isDie);
  EXPECT_EQ(dies, 0);
}

TEST_F(PlayerTest, ADropThatLeavesAndComesBackCountsOnce) {
  engine::GameObject* drop = Thing("Water");
  player->OnTriggerEnter2D(ColliderOf(drop));
  player->OnTriggerExit2D(ColliderOf(drop));
  player->OnTriggerEnter2D(ColliderOf(drop));
  // Both counters and the collected set must agree; leaving the trigger does not take the drop out
  // of the set.
  EXPECT_EQ(player->waterNum, 1);
  EXPECT_EQ(player->_currenWaterNum, 1);
  EXPECT_EQ(player->waterCollected().size(), 1u);
  // Untagged things are neither water nor danger.
  player->OnTriggerEnter2D(ColliderOf(Thing("Untagged")));
  EXPECT_EQ(player->_currenWaterNum, 1);
}

TEST_F(PlayerTest, EveryDeathAndItsGameStateRule) {
  struct Row {
    const char* tag;
    bool trigger;
    S animation;
    const char* log;
  };
  const std::vector<Row> rows = {{"Lava", true, S::Death, "LavaFall"},
                                 {"DirtyWater", true, S::Dirty, "---------------------- Player die"},
                                 {"pit", false, S::Death2, "Pitfall"},
                                 {"Stone", false, S::Death, "StoneHit"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    // Each row needs a new character, because a dead one ignores further dangers.
    engine::GameObject* go = engine::Templates::InstantiateAddress(scene, "Player");
    Player* p = go->GetComponent<Player>();
    loop.RunFrame();
    // The row before left GAME_OVER behind; without the reset the state check would pass by
    // itself.
    GameManager::Instance()->UpdateState(GameState::RUNNING);
    const int before = dies;
    engine::GameObject* danger = Thing(row.tag);
    // Hit and Centre work on the player member, so it points to this row's character for the call
    // and is put back afterwards.
    Player* saved = player;
    player = p;
    if (row.trigger)
      p->OnTriggerEnter2D(ColliderOf(danger));
    else
      Hit(danger, Centre());
    player = saved;
    EXPECT_TRUE(p->_isDie);
    EXPECT_EQ(p->currentState, row.animation);
    EXPECT_EQ(State(), GameState::GAME_OVER);
    // The count is compared with its value before the danger, since deaths add up over the rows.
    EXPECT_EQ(dies, before + 1);
    EXPECT_TRUE(log.Contains(row.log));
    // Dead: later dangers change nothing.
    p->OnTriggerEnter2D(ColliderOf(Thing("Lava")));
    EXPECT_EQ(dies, before + 1);
  }
}

TEST_F(PlayerTest, LeavingTheScreenDiesWithoutGameOver) {
  engine::GameObject* cam = scene.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();
  GameManager::Instance()->UpdateState(GameState::RUNNING);
  // A frame with the character in view comes first, to show that having a camera is not what kills
  // it.
  loop.RunFrame();
  EXPECT_FALSE(player->_isDie);
  // The camera shows 5 units up and down, so -40 is far outside the view.
  player->transform().SetPosition({0, -40, 0});
  loop.RunFrame();
  EXPECT_TRUE(player->_isDie);
  EXPECT_EQ(dies, 1);
  // Unlike the dangers in the table above, this death raises the event but leaves the game
  // running.
  EXPECT_EQ(State(), GameState::RUNNING);
}

// A death buzzes the phone (800 ms through the activity's vibrator on Android) while
// vibration is on, and never once it has been switched off in the settings.
TEST_F(PlayerTest, ADeathVibratesUnlessVibrationIsSwitchedOff) {
  auto android = std::make_shared<engine::testing::FakeAndroid>();
  // The service is global, so the test clears it again at the end to keep the fake away from later
  // tests.
  engine::NativeBridge::SetService(android);
  AudioManager* audio = AudioManager::Instance();
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    if (on)
      audio->OpenVibration();
    else
      audio->CloseVibration();
    // Drops the calls of the pass before, so the comparison below covers this character's death
    // alone.
    android->calls.clear();
    engine::GameObject* go = engine::Templates::InstantiateAddress(scene, "Player");
    loop.RunFrame();
    Player* saved = player;
    player = go->GetComponent<Player>();
    Hit(Thing("Stone"), Centre());
    EXPECT_TRUE(player->_isDie);
    player = saved;
    const std::vector<std::string> buzz = {"activity.getSystemService(string:vibrator)",
                                           "VibrationEffect.createOneShot(long:800,int:255)",
                                           "vibrator.vibrate(object:effect)"};
    // The whole list is compared, so an extra call or another order fails too, and with vibration
    // off there must be no call at all.
    EXPECT_EQ(android->calls, on ? buzz : std::vector<std::string>{});
  }
  engine::NativeBridge::SetService(nullptr);
}

// Headless, the picture last drawn may be a capture of another size than the screen:
// the character is off screen when it is outside that picture.
TEST_F(PlayerTest, OffScreenIsJudgedOnThePictureLastDrawn) {
  engine::GameObject* cam = scene.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<engine::Camera>();  // 5 u half height
  struct Case {
    int width, height;
    bool dies;  // at x = 4
  };
  // 360 x 300 shows x up to 6 (the 540 x 960 screen only up to 2.8); 300 x 600 up to 2.5.
  const Case cases[] = {{360, 300, false}, {300, 600, true}};
  // Half the visible width is the half height times the aspect: 5 * 360 / 300 = 6 keeps x = 4 in
  // view, 5 * 300 / 600 = 2.5 does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    engine::GameObject* go = engine::Templates::InstantiateAddress(scene, "Player");
    ASSERT_NE(go, nullptr);
    go->transform().SetPosition({4.0f, 0.0f, 0.0f});
    Player* p = go->GetComponent<Player>();
    engine::Image img;
    // Must come before the question and the frame, because this capture becomes the picture last
    // drawn.
    ASSERT_TRUE(engine::RenderSystem::Of(scene).RenderCameraToImage(*camera, c.width, c.height, img));
    // Asks the character directly first; the frame after it shows that its own update acts on the
    // same answer.
    EXPECT_EQ(p->IsOffScreen(), c.dies);
    loop.RunFrame();
    EXPECT_EQ(p->_isDie, c.dies);
    scene.DestroyImmediate(go);
  }
}

TEST_F(PlayerTest, AFinishedCharacterIgnoresEveryLaterDanger) {
  // A need of one drop finishes the bath at once and, at 1 / 1 of the need, goes straight to the
  // last stage.
  player->WaterNeedTotal = 1;
  player->OnTriggerEnter2D(ColliderOf(Thing("Water")));
  // The victory is only set in this frame, and the dangers below are ignored because of it.
  loop.RunFrame();
  ASSERT_TRUE(player->isGameVictory);
  player->OnTriggerEnter2D(ColliderOf(Thing("Lava")));
  player->OnTriggerEnter2D(ColliderOf(Thing("DirtyWater")));
  Hit(Thing("Stone"), Centre());
  Hit(Thing("Enemy"), Centre());
  EXPECT_EQ(player->enemyNum, 0);
  EXPECT_EQ(dies, 0);
  EXPECT_NE(State(), GameState::GAME_OVER);
  EXPECT_EQ(player->currentState, S::Bathing3);
}

TEST_F(PlayerTest, ThreeBitesAndTheThirdIsOverriddenByDeath) {
  engine::GameObject* mosquito = Thing("Enemy");
  const Vector2 c = Centre();
  // The offset is from the character's centre, and the side it points to picks the bump.
  Hit(mosquito, c + Vector2{-0.4f, 0.4f});  // top left: the nose bump
  EXPECT_EQ(player->enemyNum, 1);
  EXPECT_EQ(player->currentState, S::MosquitoBite);
  EXPECT_FLOAT_EQ(Slot("bi_bao")->color.a, 1.0f);
  EXPECT_FLOAT_EQ(Slot("to_bao")->color.a, 0.0f);
  Hit(mosquito, c + Vector2{-0.4f, 0.4f});  // same place: the next free slot (Top)
  EXPECT_EQ(player->currentState, S::MosquitoBite2);
  EXPECT_FLOAT_EQ(Slot("to_bao")->color.a, 1.0f);
  EXPECT_FALSE(player->_isDie);
  // This bite reaches the default limit. Its bump still appears, but the death that follows at
  // once replaces the bite animation, so the state ends as Death.
  Hit(mosquito, c + Vector2{0.0f, -0.5f});  // bottom: the belly
  EXPECT_FLOAT_EQ(Slot("du_bao")->color.a, 1.0f);
  EXPECT_TRUE(player->_isDie);
  EXPECT_EQ(player->currentState, S::Death);
  EXPECT_EQ(State(), GameState::GAME_OVER);
  EXPECT_EQ(dies, 1);
}

TEST_F(PlayerTest, TheSixthBiteFindsNoFreeSlot) {
  // Lifts the limit so that the character lives long enough to fill all five slots.
  player->bitLimit = 999;
  engine::GameObject* mosquito = Thing("Enemy");
  // All five land on the same spot. The first takes the slot of that side and the others move on
  // to whichever is still free.
  for (int i = 0; i < 5; ++i) Hit(mosquito, Centre() + Vector2{0.4f, 0.4f});
  EXPECT_EQ(player->processedSlots().size(), 5u);
  for (const char* slot : {"bi_bao", "to_bao", "er_bao", "du_bao", "wei_bao"})
    EXPECT_FLOAT_EQ(Slot(slot)->color.a, 1.0f);
  EXPECT_FALSE(log.Contains("所有方向都已被占用！"));
  // A contact at the centre with a zero normal gives no direction, hence the second log line. The
  // bite is still counted although no slot is left for it.
  Hit(mosquito, Centre());
  EXPECT_EQ(player->enemyNum, 6);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "所有方向都已被占用！"));
  EXPECT_TRUE(log.Contains("hit point unknown"));
}

TEST(PlayerDirection, ByLocalPointThenByNormal) {
  using D = CollisionDirection;
  struct Row {
    Vector2 p, n;
    D expected;
  };
  // The point decides when it is far enough out: 0.3 on an axis counts, 0.25 does not. Nearer in,
  // the normal decides, and it points away from the thing that hit, so (0, 1) means a hit from
  // below. A slanted normal such as (0.6, 0.6) favours no side and stays Unknown.
  const std::vector<Row> rows = {
      {{-0.3f, 0.3f}, {}, D::TopLeft},
      {{0.3f, 0.3f}, {}, D::TopRight},
      {{-0.3f, -0.3f}, {}, D::BottomLeft},
      {{0.3f, -0.3f}, {}, D::BottomRight},
      {{0.0f, 0.3f}, {}, D::Top},
      {{0.0f, -0.3f}, {}, D::Bottom},
      {{-0.3f, 0.0f}, {}, D::Left},
      {{0.3f, 0.0f}, {}, D::Right},
      {{0.2f, 0.2f}, {0, 1}, D::Bottom},
      {{0.2f, -0.2f}, {0, -1}, D::Top},
      {{0.0f, 0.0f}, {1, 0}, D::Left},
      {{0.0f, 0.0f}, {-1, 0}, D::Right},
      {{0.0f, 0.0f}, {0.6f, 0.6f}, D::Unknown},
      {{0.25f, 0.25f}, {}, D::Unknown},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Player::DetermineDirection(row.p, row.n), row.expected) << row.p.x << "," << row.p.y;
}

TEST_F(PlayerTest, PrioritiesAndTheReturnToIdle) {
  ASSERT_EQ(player->currentState, S::Idle);
  player->PlayAnimation(S::Walk);
  EXPECT_EQ(player->currentState, S::Walk);
  player->PlayAnimation(S::Relax);  // 50 < 60: refused
  EXPECT_EQ(player->currentState, S::Walk);
  // Idle has the lowest of these priorities, so PlayAnimation would refuse it over Walk; this call
  // goes back without that comparison.
  player->ReturnToIdleState();
  // A Once animation returns to Idle by itself, by its length plus 0.15 s at the latest.
  player->PlayAnimation(S::Stomp);
  ASSERT_EQ(player->currentState, S::Stomp);
  EXPECT_TRUE(player->_isPlayingOnceAnimation);
  const float length = player->_currentAnimationDuration;
  // A missing or zero length would make the time limits below meaningless.
  ASSERT_GT(length, 0.1f);
  const double start = engine::Time::time();
  // The 10 s cap ends the loop if the animation never gives way; the state check after it then
  // fails.
  loop.RunWhile([&] { return player->currentState == S::Stomp && engine::Time::time() - start < 10.0; });
  EXPECT_EQ(player->currentState, S::Idle);
  EXPECT_FALSE(player->_isPlayingOnceAnimation);
  const double took = engine::Time::time() - start;
  // The return may come from 80% of the length on, with 0.03 s allowed for frame steps. For a
  // length of 2 s the accepted range is 1.57 to 2.18 s.
  EXPECT_GE(took, 0.8 * length - 0.03);
  EXPECT_LE(took, length + 0.15 + 0.03);
  // Deaths and the grimace stay.
  for (S stay : {S::Dirty, S::Death}) {
    player->PlayAnimation(stay);
    loop.RunFrames(200);
    EXPECT_EQ(player->currentState, stay);
  }
  player->PlayAnimation(S::Idle);  // 10 < 100: refused
  EXPECT_EQ(player->currentState, S::Death);
}

TEST_F(PlayerTest, AShortWalkGoesHalfAUnitLeftAndBack) {
  const engine::Vector3 origin = player->transform().position();
  // One call walks one leg. The first goes left and leaves _shouldReturnToOrigin set, which makes
  // the second call walk back and clear it.
  player->playerAutoWalk();
  EXPECT_TRUE(player->_isAutoWalking);
  loop.RunWhile([&] { return player->_isAutoWalking; });
  EXPECT_NEAR(player->transform().position().x, origin.x - 0.5f, 0.02f);
  EXPECT_TRUE(player->_shouldReturnToOrigin);
  EXPECT_EQ(player->currentState, S::Idle);
  EXPECT_TRUE(log.Contains("开始自动行走，从 "));
  player->playerAutoWalk();
  loop.RunWhile([&] { return player->_isAutoWalking; });
  EXPECT_NEAR(player->transform().position().x, origin.x, 0.02f);
  EXPECT_FALSE(player->_shouldReturnToOrigin);
  EXPECT_TRUE(log.Contains("开始返回原点，从 "));
}

// The idle routine's weighted pick, with the routine's own options: Relax 0.3, Walk 0.15
// once the level has started (gravity on), Stomp 1.2; the last variation is skipped.
TEST(PlayerIdlePick, WeightsConditionsAndNoVariationTwiceInARow) {
  bool started = false;
  // The Walk condition captures started by reference, so each case below switches it without
  // building the options again.
  const std::vector<AnimationOption> options = {
      {S::Relax, 0.3f, {}}, {S::Walk, 0.15f, [&] { return started; }}, {S::Stomp, 1.2f, {}}};
  struct Case {
    bool started;
    S last;
    float pick;
    S chosen;  // None: nothing
    S lastAfter;
  };
  // The pick runs along the added weights of the options that count. Before the start these are
  // Relax to 0.3 and Stomp to 1.5, so 0.31 is Stomp; after it Walk fills 0.3 to 0.45 and Stomp
  // ends at 1.65, limit included. A skipped option adds no weight: with Walk last, 0.35 passes
  // Relax and falls to Stomp.
  const Case cases[] = {
      {false, S::None, 0.2f, S::Relax, S::None},
      {false, S::None, 0.31f, S::Stomp, S::None},  // Walk is not eligible before the start
      {false, S::None, 1.5f, S::Stomp, S::None},
      {false, S::None, 1.55f, S::None, S::None},  // above the eligible 1.5 of 1.65
      {true, S::None, 0.31f, S::Walk, S::None},
      {true, S::None, 0.46f, S::Stomp, S::None},
      {true, S::None, 1.65f, S::Stomp, S::None},
      {false, S::Relax, 0.2f, S::Stomp, S::None},   // Relax skipped and forgotten
      {false, S::Stomp, 0.2f, S::Relax, S::Stomp},  // chosen before Stomp is reached
      {false, S::Stomp, 0.5f, S::None, S::None},    // only Relax's 0.3 is left
      {true, S::Walk, 0.35f, S::Stomp, S::None},
  };
  for (const Case& c : cases) {
    started = c.started;
    // The pick changes its last argument, so it gets a copy; reaching the last variation resets it
    // to None, and choosing an earlier one leaves it alone.
    S last = c.last;
    const AnimationOption* o = Player::PickIdleOption(options, c.pick, last);
    EXPECT_EQ(o ? o->State : S::None, c.chosen) << "pick " << c.pick << " started " << c.started;
    EXPECT_EQ(last, c.lastAfter);
  }
}

// The routine itself over a seeded run: before the level starts no walk, Stomp (1.2)
// chosen more often than Relax (0.3), every second chosen Stomp arms the bubbles for
// the next tick; once the level runs, short walks go out and come back.
TEST_F(PlayerTest, TheIdleRoutineFavoursStompAndWalksOnlyOnceTheLevelRuns) {
  // A fixed seed makes the choices, and so the counts below, repeatable.
  engine::Random::InitState(7);
  engine::GameObject* floor = scene.CreateGameObject("Floor");
  floor->transform().SetPosition({0.0f, -1.3f, 0.0f});
  // The top is at -1.3 + 0.25 = -1.05 and the floor reaches 4 units to each side, enough for the
  // half-unit walks once gravity is on.
  floor->AddComponent<engine::BoxCollider2D>()->SetSize({8.0f, 0.5f});
  std::vector<S> chosen;  // the routine's random choices
  int bubbles = 0, walksOut = 0;
  auto run = [&](double seconds) {
    const double t0 = engine::Time::time();
    while (engine::Time::time() - t0 < seconds) {
      // State and flags are read before the frame because the frame itself clears them; comparing
      // before and after shows what the routine did.
      const S before = player->currentState;
      const bool armed = player->isBubblesNeed;
      const bool returning = player->_shouldReturnToOrigin;
      loop.RunFrame();
      const S now = player->currentState;
      // Only a step out of Idle is a new animation; frames in the middle of one are passed over.
      if (before != S::Idle || now == S::Idle) continue;
      // A Stomp that uses up the armed flag in this frame is the one that goes with the bubbles,
      // not a random choice, so it must stay out of chosen.
      if (now == S::Stomp && armed && !player->isBubblesNeed)
        ++bubbles;
      else if (now == S::Walk && returning)
        continue;  // the walk back
      else if (now == S::Relax || now == S::Stomp || now == S::Walk)
        chosen.push_back(now);
      walksOut += now == S::Walk;
    }
  };
  run(120.0);
  const auto count = [&](S s) { return std::count(chosen.begin(), chosen.end(), s); };
  EXPECT_EQ(count(S::Walk), 0) << "no walk before the level starts";
  EXPECT_GE(count(S::Relax), 2);
  EXPECT_GT(count(S::Stomp), count(S::Relax));
  // Every second chosen Stomp arms one, so 7 stomps give 3. The last may still be waiting when the
  // run ends, which is why one fewer is accepted.
  const long armed = count(S::Stomp) / 2;
  EXPECT_TRUE(bubbles == armed || bubbles == armed - 1) << bubbles << " bubbles for " << count(S::Stomp) << " stomps";

  // Taken after the first run, so the walks are measured from where the character stands when the
  // level starts.
  const engine::Vector3 origin = player->transform().position();
  // Gravity is what the routine takes as the start of the level.
  player->GetComponent<engine::RigidBody2D>()->SetGravityScale(1.0f);
  // The choices from before the start must not count towards the walks expected now.
  chosen.clear();
  run(120.0);
  EXPECT_GE(count(S::Walk), 1);
  // The run may end while the character is out, half a unit from its origin; 0.05 more is allowed
  // for drift. Walks that did not come back would add up past this.
  EXPECT_NEAR(player->transform().position().x, origin.x, 0.55f) << "walks come back";
  EXPECT_TRUE(log.Contains("开始返回原点，从 "));
}

}  // namespace
