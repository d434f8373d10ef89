/*
 * Runs a water inlet and its outlet frame by frame: drops handed to the inlet go inactive into a
 * queue, and later frames put them out at the outlet. Some tests call the inlet's trigger handler
 * directly, so the moment of capture is theirs to choose; another lets gravity carry the drop in.
 * A frame lasts 0.2 s, and `_spawnRate` sets how many drops it releases. Held drops are followed
 * through references kept in capture order, which is what the checks on order and place rest on.
 */
#include "game/water/water_in_handle.h"

#include <gtest/gtest.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/water/shower_head_water.h"
#include "game/water/water_fixture.h"
#include "game/water/water_out_handle.h"

namespace {

struct WaterInOutTest : game::test::WaterFixture {
  WaterInOutTest() {
    engine::Time::setTargetFrameRate(5);  // 0.2 s frames: 5 drops a second release 1 a frame
    inletRoot = engine::TemplateRef("WaterInlet").Instantiate(scene, &map->transform());
    inlet = inletRoot->transform().Find("Inlet")->gameObject().GetComponent<WaterInHandle>();
    outlet = inletRoot->transform().Find("Outlet")->gameObject().GetComponent<WaterOutHandle>();
    gauge = inletRoot->transform().Find("Inlet/WaterShow")->gameObject().GetComponent<ShowerHeadWater>();
    // With gravity off, drops stay where a test makes them; the falling-drop test turns it back
    // on.
    engine::PhysicsWorld::Of(scene).SetGravity({0.0f, 0.0f});
    // One frame with nothing held lets the new components start before a test changes their fields
    // or reads the gauge.
    loop.RunFrame();
  }
  Water* MakeDrop(engine::Vector2 at) {
    engine::GameObject* go =
        engine::TemplateRef("WaterDrop").Instantiate(scene, nullptr, engine::Vector3{at.x, at.y, 0.0f});
    go->transform().SetLocalScale({0.25f, 0.25f, 0.25f});
    return go->GetComponent<Water>();
  }
  /// Hands drops to the inlet as its trigger would.
  std::vector<engine::Ref<Water>> Capture(int n) {
    std::vector<engine::Ref<Water>> out;
    for (int i = 0; i < n; ++i) {
      // Places are one unit apart, x = 20, 21, 22 and so on, so the drops do not start on top of
      // each other.
      Water* d = MakeDrop({20.0f + static_cast<float>(i), 0.0f});
      out.emplace_back(d);
      inlet->OnTriggerEnter2D(*d->gameObject().GetComponent<engine::Collider2D>());
    }
    return out;
  }
  float GaugeY() const { return gauge->_waterRoot->transform().localPosition().y; }

  engine::GameObject* inletRoot = nullptr;
  WaterInHandle* inlet = nullptr;
  WaterOutHandle* outlet = nullptr;
  ShowerHeadWater* gauge = nullptr;
};

}  // namespace

TEST_F(WaterInOutTest, TwelveHeldDropsComeOutAtFiveASecondInTheOrderTheyWentIn) {
  // The frame count below depends on this default: 0.05 gives 5 drops a second, or one per 0.2 s
  // frame.
  ASSERT_EQ(inlet->_spawnRate, 0.05f);
  std::vector<engine::Ref<Water>> drops = Capture(12);
  EXPECT_EQ(inlet->_currentWater, 12);
  for (const auto& d : drops) {
    EXPECT_FALSE(d->gameObject().activeSelf());
    EXPECT_FALSE(d->gameObject().GetComponent<engine::Collider2D>()->enabled());
  }
  for (int frame = 1; frame <= 12; ++frame) {
    loop.RunFrame();
    for (int i = 0; i < 12; ++i) {
      // Checks rate and order together: after frame 3, drops 0, 1 and 2 are active and drop 3 is
      // still held.
      EXPECT_EQ(drops[static_cast<size_t>(i)]->gameObject().activeSelf(), i < frame)
          << "frame " << frame << " drop " << i;
    }
  }
  EXPECT_EQ(inlet->_currentWater, 0);
  EXPECT_TRUE(drops[0]->gameObject().GetComponent<engine::Collider2D>()->enabled());
  // Under the holder the outlet keeps beside the map's sources.
  engine::Transform* holder = drops[0]->transform().parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject().name(), "waterHolder");
  EXPECT_EQ(holder->parent(), &map->transform());
}

TEST_F(WaterInOutTest, AFrameThatWouldReleaseThreeWithTwoHeldReleasesTwo) {
  inlet->_spawnRate = 0.15f;  // 3 a frame
  std::vector<engine::Ref<Water>> drops = Capture(2);
  loop.RunFrame();
  EXPECT_TRUE(drops[0]->gameObject().activeSelf());
  EXPECT_TRUE(drops[1]->gameObject().activeSelf());
  // The counter is a field of its own beside the queue, so both are checked: subtracting the 3
  // asked for would leave it at -1.
  EXPECT_EQ(inlet->_currentWater, 0);
  EXPECT_TRUE(inlet->_waterQueue.empty());
}

TEST_F(WaterInOutTest, TheGaugeStopsAtItsMarks) {
  const float top = gauge->_waterTop->transform().localPosition().y;
  const float end = gauge->_waterEnd->transform().localPosition().y;
  // `moveDuration` is a distance, not a time: marks at -1 and -3 would give 2.
  EXPECT_NEAR(gauge->moveDuration, std::fabs(end) - std::fabs(top), 1e-6f);
  gauge->increaseWater(0.5f);
  // The argument is a share of that distance, so 0.5 raises the water halfway up from the end
  // mark.
  EXPECT_NEAR(GaugeY(), std::min(top, end + gauge->moveDuration * 0.5f), 1e-5f);
  gauge->increaseWater(5.0f);
  // Compared exactly, because an overshoot must land on the mark itself and not merely near it.
  EXPECT_EQ(GaugeY(), top);
  gauge->consumeWater(10.0f);
  EXPECT_EQ(GaugeY(), end);
  gauge->consumeWater(1.0f);
  EXPECT_EQ(GaugeY(), end);
}

TEST_F(WaterInOutTest, AReleaseIsSpreadAcrossTheFlowNotAlongIt) {
  // The flow runs along x, so the spread has to show in y alone.
  outlet->flowDirection = {1.0f, 0.0f};
  outlet->dropProbability = 0.4f;
  inlet->_spawnRate = 0.5f;  // 10 a frame
  std::vector<engine::Ref<Water>> drops = Capture(10);
  loop.RunFrame();
  const engine::Vector3 at = outlet->transform().position();
  float spread = 0.0f;
  for (const auto& d : drops) {
    ASSERT_TRUE(d->gameObject().activeSelf());
    // Placed and not yet stepped: x on the outlet, y within the spread.
    const engine::Vector3 p = d->transform().position();
    EXPECT_NEAR(p.x, at.x, 1e-4f);
    EXPECT_LE(std::fabs(p.y - at.y), 0.4f + 1e-4f);
    spread = std::max(spread, std::fabs(p.y - at.y));
  }
  // Without this lower bound, ten drops stacked on one point would pass too.
  EXPECT_GT(spread, 0.05f);
}

TEST_F(WaterInOutTest, ADropFallingIntoTheInletIsHeldThenComesOutOfTheOutlet) {
  engine::PhysicsWorld::Of(scene).SetGravity({0.0f, -9.81f});
  const engine::Vector3 mouth = inlet->transform().position();
  Water* d = MakeDrop({mouth.x, mouth.y + 1.0f});
  engine::Ref<Water> ref(d);
  inlet->_spawnRate = 0.005f;  // one drop every 2 s: it is held for a while
  int heldFrames = 0;
  // Thirty frames are 6 s, enough for a fall of one unit (about 0.45 s) and the 2 s wait. The loop
  // also ends if the drop is destroyed, which the assertion after it reports.
  for (int i = 0; i < 30 && ref; ++i) {
    loop.RunFrame();
    if (!ref->gameObject().activeSelf()) ++heldFrames;
    // Stops in the frame of release; one more frame would let gravity pull the drop away from the
    // outlet's height.
    if (heldFrames > 0 && ref->gameObject().activeSelf()) break;
  }
  ASSERT_TRUE(ref);
  EXPECT_GE(heldFrames, 1);
  EXPECT_TRUE(ref->gameObject().activeSelf());
  EXPECT_NEAR(ref->transform().position().y, outlet->transform().position().y, 1e-4f);  // put out, not yet stepped
}

// An inlet takes any drop on the water layer: a dirty one comes out of the outlet as it
// went in, still dirty (its tag and tint), so leading dirty water into an inlet poisons
// whoever bathes under the outlet.
TEST_F(WaterInOutTest, ADirtyDropComesOutOfTheOutletStillDirty) {
  engine::GameObject* go = engine::TemplateRef("DirtyWaterDrop").Instantiate(scene, nullptr, engine::Vector3{20, 0, 0});
  engine::Ref<engine::GameObject> drop(go);
  // Read before the capture, so the later comparison is with the colour the template gave.
  const engine::Color tint = go->GetComponent<engine::SpriteRenderer>()->color();
  inlet->OnTriggerEnter2D(*go->GetComponent<engine::Collider2D>());
  ASSERT_FALSE(go->activeSelf());
  // At the default rate a single held drop is due within these frames, and stopping on release
  // keeps it at the outlet's height.
  for (int i = 0; i < 3 && !go->activeSelf(); ++i) loop.RunFrame();
  ASSERT_TRUE(drop);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_TRUE(go->CompareTag("DirtyWater"));
  EXPECT_EQ(go->GetComponent<engine::SpriteRenderer>()->color(), tint);
  EXPECT_NEAR(go->transform().position().y, outlet->transform().position().y, 1e-4f);
}
