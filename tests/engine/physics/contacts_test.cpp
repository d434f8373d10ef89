// Contact and trigger events: counts, points, normals, who receives them, and what
// happens when handlers destroy things during dispatch.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/collision_2d.h"
#include "physics_test_scene.h"

namespace engine::testing_physics {
namespace {

struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string name;
  std::vector<ContactPoint2D> enterContacts;
  Vector2 enterRelativeVelocity;
  int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerStays = 0, triggerExits = 0;
  void Note(const char* what) {
    if (log) log->push_back(name + ":" + what);
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++enters;
    enterRelativeVelocity = c.relativeVelocity();
    enterContacts.assign(&c.GetContact(0), &c.GetContact(0) + c.contactCount());
    Note("enter");
  }
  void OnCollisionStay2D(const Collision2D&) override { ++stays; }
  void OnCollisionExit2D(const Collision2D&) override {
    ++exits;
    Note("exit");
  }
  void OnTriggerEnter2D(Collider2D&) override {
    ++triggerEnters;
    Note("trigger-enter");
  }
  void OnTriggerStay2D(Collider2D&) override { ++triggerStays; }
  void OnTriggerExit2D(Collider2D&) override {
    ++triggerExits;
    Note("trigger-exit");
  }
};

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, TriggerEnterAndExitFireOnceEachForABodyPassingThrough) {
  auto* sensor = Box({0.0f, 0.0f}, {2.0f, 1.0f}, /*trigger=*/true);
  auto* ball = Ball({0.0f, 3.0f}, 0.25f);
  auto* onSensor = sensor->AddComponent<Recorder>();
  auto* onBall = ball->AddComponent<Recorder>();
  loop.RunFrames(120);
  ASSERT_LT(Pos(ball).y, -3.0f);  // fell all the way through
  for (Recorder* r : {onSensor, onBall}) {
    EXPECT_EQ(r->triggerEnters, 1);
    EXPECT_EQ(r->triggerExits, 1);
    EXPECT_GT(r->triggerStays, 3);
    EXPECT_EQ(r->enters, 0);
  }
}

TEST_F(ContactsTest, CollisionEnterReportsSurfacePointAndNormalsPointingAtTheReceiver) {
  auto* ground = Box({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* ball = Ball({1.5f, 2.0f}, 0.25f);
  auto* onGround = ground->AddComponent<Recorder>();
  auto* onBall = ball->AddComponent<Recorder>();
  loop.RunFrames(100);
  ASSERT_EQ(onBall->enters, 1);
  ASSERT_EQ(onGround->enters, 1);
  ASSERT_GE(onBall->enterContacts.size(), 1u);
  const ContactPoint2D& c = onBall->enterContacts[0];
  EXPECT_NEAR(c.point.x, 1.5f, 0.01f);
  EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(c.normal.x, 0.0f, 1e-4f);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f);  // ground pushes the ball up
  EXPECT_NEAR(onGround->enterContacts[0].normal.y, -1.0f, 1e-4f);
  EXPECT_GT(onBall->enterRelativeVelocity.y, 3.0f);  // ground's velocity minus a falling ball's
  EXPECT_GT(onBall->stays, 10);
  EXPECT_EQ(onBall->exits, 0);
}

TEST_F(ContactsTest, ChildCollidersReportToTheirObjectAndTheBodysObject) {
  // A body with a child collider (as a spike trap with generated segments).
  auto* trap = scene.CreateGameObject("trap");
  trap->transform().SetPosition({0.0f, 0.0f, 0.0f});
  trap->AddComponent<RigidBody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  auto* segment = scene.CreateGameObject("segment", &trap->transform());
  segment->AddComponent<BoxCollider2D>();
  auto* onTrap = trap->AddComponent<Recorder>();
  auto* onSegment = segment->AddComponent<Recorder>();
  auto* ball = Ball({0.0f, 2.0f}, 0.25f);
  auto* onBall = ball->AddComponent<Recorder>();
  struct Other : Component {
    GameObject* other = nullptr;
    void OnCollisionEnter2D(const Collision2D& c) override { other = c.gameObject(); }
  };
  auto* seen = ball->AddComponent<Other>();
  loop.RunFrames(80);
  EXPECT_EQ(onTrap->enters, 1);
  EXPECT_EQ(onSegment->enters, 1);
  EXPECT_EQ(onBall->enters, 1);
  EXPECT_EQ(seen->other, trap);  // the other side is the body's object
}

TEST_F(ContactsTest, AComponentDestroyedDuringDispatchReceivesNothingMore) {
  auto* ground = Box({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* ball = Ball({0.0f, 1.0f}, 0.25f);
  std::vector<std::string> log;
  struct Killer : Component {
    Component* victim = nullptr;
    std::vector<std::string>* log = nullptr;
    void OnCollisionEnter2D(const Collision2D&) override {
      log->push_back("killer:enter");
      if (victim) scene().DestroyImmediate(victim);
      victim = nullptr;
    }
  };
  auto* killer = ball->AddComponent<Killer>();
  killer->log = &log;
  auto* victim = ball->AddComponent<Recorder>();
  victim->log = &log;
  victim->name = "victim";
  killer->victim = victim;
  auto* onGround = ground->AddComponent<Recorder>();
  onGround->log = &log;
  onGround->name = "ground";
  loop.RunFrames(60);
  // Both sides heard the enter; the victim, destroyed by the first handler on its
  // own object, heard nothing.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"ground:enter", "killer:enter"}));
}

TEST_F(ContactsTest, DestroyingAnObjectInsideATriggerSendsTheExitToTheOtherSideOnly) {
  // Also at once right after the trigger was rebuilt, while the pair waits for the
  // next step to show that it still touches.
  for (bool rebuiltFirst : {false, true}) {
    SCOPED_TRACE(rebuiltFirst ? "rebuilt first" : "as it was");
    auto* sensor = Box({0.0f, 0.0f}, {4.0f, 4.0f}, true);
    auto* onSensor = sensor->AddComponent<Recorder>();
    auto* ball = Ball({0.0f, 0.0f}, 0.25f);
    ball->GetComponent<RigidBody2D>()->SetGravityScale(0.0f);
    auto* onBall = ball->AddComponent<Recorder>();
    loop.RunFrames(3);
    ASSERT_EQ(onSensor->triggerEnters, 1);
    ASSERT_EQ(onBall->triggerEnters, 1);
    std::vector<std::string> log;
    onSensor->log = &log;
    onSensor->name = "sensor";
    onBall->log = &log;
    onBall->name = "ball";
    if (rebuiltFirst) {
      sensor->GetComponent<BoxCollider2D>()->SetSize({3.0f, 3.0f});
      scene.DestroyImmediate(ball);
    } else {
      scene.Destroy(ball);
    }
    loop.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"sensor:trigger-exit"}));
    EXPECT_EQ(onSensor->triggerEnters, 1);
    scene.DestroyImmediate(sensor);
  }
}

TEST_F(ContactsTest, LayerMatrixKeepsLayersApart) {
  Layers::Define(8, "BanArea");
  PhysicsSettings s;
  s.SetLayersCollide(8, 0, false);
  PhysicsSettings::SetCurrent(s);
  Scene other;
  Scene::SetActive(&other);
  FrameLoop l(other);
  auto* ground = other.CreateGameObject("ban");
  ground->SetLayer(8);
  ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
  ground->AddComponent<BoxCollider2D>()->SetSize({10.0f, 1.0f});
  auto* ball = other.CreateGameObject("ball");
  ball->transform().SetPosition({0.0f, 1.0f, 0.0f});
  ball->AddComponent<RigidBody2D>();
  ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
  l.RunFrames(60);
  EXPECT_LT(ball->transform().position().y, -2.0f);  // fell through the ignored layer
  Scene::SetActive(&scene);
  Layers::ResetToBuiltIn();
}

TEST_F(ContactsTest, MirrorFlipsKeepTheContactsOfPairsThatStillTouch) {
  // A character resting on another body turns round three times; its own trigger
  // (a child collider) and a free-standing trigger that flips too each hold drops
  // at rest. Flipping rebuilds every one of those colliders; none of the pairs
  // separates, so nobody hears a second enter or an exit.
  Box({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* mosquito = Box({0.0f, 0.25f}, {1.0f, 0.5f});
  mosquito->AddComponent<RigidBody2D>();
  auto* character = Box({0.2f, 0.75f}, {0.8f, 0.5f});
  character->AddComponent<RigidBody2D>();
  auto* bathArea = scene.CreateGameObject("bath", &character->transform());
  bathArea->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
  auto* bathTrigger = bathArea->AddComponent<BoxCollider2D>();
  bathTrigger->SetSize({1.4f, 1.0f});
  bathTrigger->SetIsTrigger(true);
  auto* sensor = Box({4.0f, 3.0f}, {1.5f, 1.5f}, /*trigger=*/true);
  auto drop = [&](Vector2 at) {
    auto* d = Ball(at, 0.1f);
    d->GetComponent<RigidBody2D>()->SetGravityScale(0.0f);
    return d;
  };
  for (float x : {-0.3f, 0.0f, 0.3f}) drop({0.2f + x, 2.75f});
  for (float x : {3.6f, 4.0f, 4.4f}) drop({x, 3.0f});
  auto* onCharacter = character->AddComponent<Recorder>();
  auto* onMosquito = mosquito->AddComponent<Recorder>();
  auto* onBath = bathArea->AddComponent<Recorder>();
  auto* onSensor = sensor->AddComponent<Recorder>();
  loop.RunFrames(100);  // settled, and the resting bodies asleep
  ASSERT_EQ(onCharacter->enters, 1);
  ASSERT_EQ(onMosquito->enters, 2);  // the character and the ground
  ASSERT_EQ(onBath->triggerEnters, 3);
  ASSERT_EQ(onSensor->triggerEnters, 3);
  ASSERT_FALSE(character->GetComponent<RigidBody2D>()->IsAwake());
  for (float sx : {-1.0f, 1.0f, -1.0f}) {
    character->transform().SetLocalScale({sx, 1.0f, 1.0f});
    sensor->transform().SetLocalScale({sx, 1.0f, 1.0f});
    loop.RunFrames(5);
  }
  EXPECT_LT(character->transform().lossyScale().x, 0.0f);
  for (Recorder* r : {onCharacter, onMosquito}) {
    SCOPED_TRACE(r->gameObject().name());
    EXPECT_EQ(r->exits, 0);
    EXPECT_GT(r->stays, 0);
  }
  EXPECT_EQ(onCharacter->enters, 1);
  EXPECT_EQ(onMosquito->enters, 2);
  EXPECT_EQ(onBath->triggerEnters, 3);
  EXPECT_EQ(onBath->triggerExits, 0);
  EXPECT_EQ(onSensor->triggerEnters, 3);
  EXPECT_EQ(onSensor->triggerExits, 0);
  // A rebuild that really parts a pair still ends it: the shrunken sensor lets its
  // drops go once the step has looked.
  sensor->GetComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
  loop.RunFrames(2);
  EXPECT_EQ(onSensor->triggerExits, 2);  // the middle drop still overlaps
  EXPECT_EQ(onSensor->triggerEnters, 3);
}

TEST_F(ContactsTest, ARebuildIntoATriggerEndsTheCollisionAndEntersTheTrigger) {
  auto* ground = Box({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* ball = Ball({0.0f, 0.25f}, 0.25f);
  auto* onBall = ball->AddComponent<Recorder>();
  loop.RunFrames(20);
  ASSERT_EQ(onBall->enters, 1);
  ground->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  loop.RunFrames(2);
  EXPECT_EQ(onBall->exits, 1);
  EXPECT_EQ(onBall->triggerEnters, 1);
  loop.RunFrames(30);
  EXPECT_LT(Pos(ball).y, -1.0f);  // fell into it
  EXPECT_EQ(onBall->enters, 1);
}

TEST_F(ContactsTest, ObjectsWithoutContactHandlersRecordNothing) {
  Box({0.0f, -0.5f}, {10.0f, 1.0f});
  for (int i = 0; i < 10; ++i) Ball({-2.0f + 0.5f * static_cast<float>(i), 1.0f}, 0.2f);
  auto* listened = Ball({3.0f, 1.0f}, 0.2f);
  auto* r = listened->AddComponent<Recorder>();
  loop.RunFrames(60);
  EXPECT_EQ(r->enters, 1);  // the one object with a handler still hears its contact
  // Eleven balls rest on the ground; only the listened one's pair is tracked.
  EXPECT_EQ(PhysicsWorld::Of(scene).trackedPairCount(), 1);
}

}  // namespace
}  // namespace engine::testing_physics
