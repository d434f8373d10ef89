// Hazards on real physics: the patrol's start, ends and arrival, a blocked turn and a
// blocked wall that waits, recentring after a push, a push spread over the physics
// steps of 0.3 s, and the cone spikes' generated colliders.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>

#include "engine/io/scratch_folder.h"
#include "engine/loop/project_settings.h"
#include "engine/scene/layers.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/templates.h"
#include "game/hazard/cone_spike_trap_generator.h"
#include "game/hazard/move_stab.h"
#include "game/hazard/move_wall.h"
#include "game/manager/event_center.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Checks moving blocks, moving walls and cone spikes by stepping the frame loop at 0.02 s a frame.
// Mover builds a body with the hazard under test and Wall puts an obstacle in its way. A hazard's
// patrol ends are read only after a first frame has run. Walls also need the CurveBarrierGenerated
// event before they move. Pushes go through ApplyForce, and their effect is read from the body
// afterwards.
class HazardTest : public game::test::GameFixture {
 protected:
  void SetUp() override {
    // The settings supply the layer names, so they must be loaded before Mover and Wall look up
    // "WaterBarrier".
    engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
    engine::RegisterEngineComponents();
  }
  template <typename T>
  T* Mover(Vector2 at) {
    engine::GameObject* go = scene.CreateGameObject("Mover");
    go->transform().SetPosition({at.x, at.y, 0.0f});
    auto* rb = go->AddComponent<engine::RigidBody2D>();
    // Without gravity and rotation, what moves the body comes from the hazard component or a push.
    rb->SetGravityScale(0.0f);
    rb->SetFreezeRotation(true);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
    // The hazard is added last, when its body and collider are already on the object.
    T* m = go->AddComponent<T>();
    // The mask holds just the layer Wall uses, so movers left on their default layer do not block
    // one another.
    m->obstacleLayer = engine::Layers::GetMask({"WaterBarrier"});
    return m;
  }
  void Wall(Vector2 at) {
    engine::GameObject* go = scene.CreateGameObject("Obstacle");
    go->SetLayer(engine::Layers::NameToLayer("WaterBarrier"));
    go->transform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 2.0f});
  }
  float X(const engine::Component* c) const { return c->transform().position().x; }
};

TEST_F(HazardTest, DefaultPatrolStartsTowardsTheFartherEndAndTurnsOnArrival) {
  MoveStab* stab = Mover<MoveStab>({0.0f, 0.0f});
  stab->_moveSpeed = 5.0f;
  loop.RunFrame();
  EXPECT_FLOAT_EQ(stab->_leftPosition.x, -5.0f);
  EXPECT_FLOAT_EQ(stab->_rightPosition.x, 5.0f);
  EXPECT_FLOAT_EQ(stab->_currentTarget.x, -5.0f);  // a tie: the left end
  // The frame limit ends the loop if the block never arrives; the checks below then fail instead
  // of the test hanging.
  loop.RunWhile([&] { return stab->_currentTarget.x < 0.0f && engine::Time::frameCount() < 500; });
  EXPECT_NEAR(X(stab), -5.0f, 0.1f);  // arrival on x alone, within 0.1
  EXPECT_TRUE(stab->hasArrivedTarget);
  EXPECT_FLOAT_EQ(stab->_currentTarget.x, 5.0f);
  loop.RunFrames(20);
  // Twenty frames are 0.4 s, which at speed 5 is about 2 units, from -5 to near -3. The bound of
  // -4 leaves a unit of slack.
  EXPECT_GT(X(stab), -4.0f);
}

TEST_F(HazardTest, ABlockedBlockTurnsAtOnceAndABlockedWallThatStaysWaits) {
  MoveStab* stab = Mover<MoveStab>({0.0f, 0.0f});
  // The obstacle is 0.2 wide, so its near face is at -0.35. The block's left face is at -0.25,
  // which leaves a gap of 0.1.
  Wall({-0.45f, 0.0f});  // within 0.2 of the block's probe towards the left end
  loop.RunFrames(2);
  EXPECT_FLOAT_EQ(stab->_currentTarget.x, 5.0f);
  loop.RunFrames(20);
  EXPECT_GT(X(stab), 0.0f);

  // Placed at y = 4, clear of the first obstacle, which is 2 high and reaches from -1 to 1.
  MoveWall* wall = Mover<MoveWall>({0.0f, 4.0f});
  wall->stopAfterFirstArrival = true;
  // The near face is at -0.4 and the wall's own at -0.25, a gap of 0.15.
  Wall({-0.5f, 4.0f});
  loop.RunFrame();
  EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierGenerated, 0.0f);
  loop.RunFrames(30);
  // The target still being the left end shows that the wall waits where the block above turned
  // round.
  EXPECT_FLOAT_EQ(wall->_currentTarget.x, -5.0f);
  EXPECT_NEAR(X(wall), 0.0f, 1e-4f);
}

TEST_F(HazardTest, AWallWaitsForTheBarrier) {
  MoveWall* wall = Mover<MoveWall>({0.0f, 0.0f});
  loop.RunFrames(30);
  EXPECT_FLOAT_EQ(X(wall), 0.0f);
  // While it waits the wall is kinematic, so forces and contacts cannot shift it before the
  // barrier exists.
  EXPECT_TRUE(wall->GetComponent<engine::RigidBody2D>()->isKinematic());
  EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierGenerated, 0.0f);
  loop.RunFrames(30);
  EXPECT_LT(X(wall), -0.2f);
}

TEST_F(HazardTest, AfterAPushAndASecondOfRestThePatrolIsCentredWhereItStopped) {
  MoveStab* stab = Mover<MoveStab>({0.0f, 0.0f});
  // Drag slows the pushed body to rest. Nothing else here would, as gravity is off and there is no
  // obstacle.
  stab->GetComponent<engine::RigidBody2D>()->SetDrag(4.0f);
  loop.RunFrame();
  stab->ApplyForce({6.0f, 0.0f}, engine::ForceMode2D::Impulse);
  loop.RunFrames(5);
  EXPECT_FALSE(stab->_isAutoMove);
  // The patrol switches itself back on once the block has rested, so _isAutoMove marks the moment
  // when the new ends can be read.
  loop.RunWhile([&] { return !stab->_isAutoMove && engine::Time::frameCount() < 600; });
  const float rest = X(stab);
  EXPECT_GT(rest, 0.5f);
  // The ends keep their distance of 5 from the new centre: a block resting at 1.2 would patrol
  // from -3.8 to 6.2.
  EXPECT_NEAR(stab->_leftPosition.x, rest - 5.0f, 0.05f);
  EXPECT_NEAR(stab->_rightPosition.x, rest + 5.0f, 0.05f);
}

TEST_F(HazardTest, APushIsSpreadOverThePhysicsStepsOfAThirdOfASecond) {
  struct Row {
    float step;
    int impulses;
  };
  // The count is 0.3 s divided by the step, rounded to the nearest whole number: 0.3 / 0.02 = 15,
  // 0.3 / 0.2 = 1.5 gives 2, and 0.3 / 0.25 = 1.2 gives 1.
  for (const Row& row : {Row{0.02f, 15}, Row{0.2f, 2}, Row{0.25f, 1}}) {
    SCOPED_TRACE(row.step);
    EXPECT_EQ(MoveStab::SpreadSteps(row.step), row.impulses);
    // The project's settings with another fixed step.
    engine::test::ScratchFolder settings;
    // The layer file has to come along, or Mover could not find "WaterBarrier" under the replaced
    // settings.
    std::filesystem::copy_file(engine::ProjectSettings::DefaultFolder() / "tags_and_layers.json",
                               settings.Path() / "tags_and_layers.json");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Load reads it.
    std::ofstream(settings.Path() / "physics.json") << "{\"fixedTimestep\": " << row.step << "}";
    ASSERT_TRUE(engine::ProjectSettings::Load(settings.Path()));
    ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), row.step);
    MoveStab* stab = Mover<MoveStab>({0.0f, 10.0f * row.step});
    stab->_isMoving = false;
    stab->ylimit = -1.0f;  // held still: only the push moves it
    loop.RunFrame();
    stab->ApplyForce({1.0f, 0.0f}, engine::ForceMode2D::Impulse);
    stab->ApplyForce({1.0f, 0.0f}, engine::ForceMode2D::Impulse);  // merged into the same spread
    // The handle turns invalid when the spread is finished, so the velocity below includes the
    // last impulse.
    loop.RunWhile([&] { return stab->forceRoutine.valid(); });
    EXPECT_EQ(stab->lastSpreadSteps, row.impulses);
    auto* rb = stab->GetComponent<engine::RigidBody2D>();
    // The whole push arrives once: momentum = 2 impulse units.
    EXPECT_NEAR(rb->velocity().x * rb->mass(), 2.0f, 0.02f);
    scene.Destroy(&stab->gameObject());
    loop.RunFrame();
  }
}

TEST_F(HazardTest, ConeSpikeGeometry) {
  engine::GameObject* trap = engine::Templates::InstantiateAddress(scene, "ConeSpikes");
  ASSERT_NE(trap, nullptr) << engine::Templates::LastError();
  loop.RunFrame();
  auto* gen = trap->GetComponent<ConeSpikeTrapGenerator>();
  const std::vector<float> xs = gen->CalculateSpikePositions();
  ASSERT_EQ(xs.size(), 10u);
  // Ten spikes 0.4 apart lie evenly about the centre, from -1.8 to -1.8 + 0.4 * 9 = 1.8.
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], -1.8f + 0.4f * static_cast<float>(i), 1e-5f);
  ASSERT_EQ(gen->generatedColliders.size(), 10u);
  // The boxes narrow by 0.083333 a step, following a straight taper from 0.3 at the base to 0.05
  // at the tip: at height 0.25 that is 0.3 - 0.5 * 0.25 = 0.175.
  const float widths[3] = {0.258333f, 0.175f, 0.091667f};
  // These are the centres of three stacked slices, each 1/6 high: 1/12, 3/12 and 5/12. Together
  // they fill the spike up to its tip at 0.5.
  const float heights[3] = {1.0f / 12, 0.25f, 5.0f / 12};
  int boxes = 0;
  for (size_t i = 0; i < 10; ++i) {
    ASSERT_EQ(gen->generatedColliders[i].size(), 3u);
    for (size_t j = 0; j < 3; ++j) {
      engine::BoxCollider2D* box = gen->generatedColliders[i][j].Get();
      ASSERT_NE(box, nullptr);
      ++boxes;
      EXPECT_NEAR(box->size().x, widths[j], 1e-4f);
      EXPECT_NEAR(box->size().y, 1.0f / 6, 1e-5f);
      EXPECT_NEAR(box->transform().localPosition().y, heights[j], 1e-5f);
      EXPECT_EQ(box->gameObject().name(), "Spike_" + std::to_string(i) + "_Segment_" + std::to_string(j));
      EXPECT_EQ(box->gameObject().tag(), "pit");
    }
  }
  EXPECT_EQ(boxes, 30);
  EXPECT_NEAR(gen->GetSpikeTipPosition(0).y, 0.5f, 1e-5f);
  // Valid spike indexes run from 0 to 9, so 10 is the first one outside and gives the zero vector.
  const Vector3 outside = gen->GetSpikeTipPosition(10);
  EXPECT_EQ(outside.x, 0.0f);
  EXPECT_EQ(outside.y, 0.0f);
}

}  // namespace
