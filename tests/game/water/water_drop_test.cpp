/*
 * Runs real drop templates through the physics loop and checks how they dye each other, attract,
 * list neighbours, draw lines and trails, and get destroyed. Each test places drops by world
 * position and scale, changes their public settings or velocities, and then runs frames, as
 * contacts and neighbour lists are updated there. Tests of drop-to-drop behaviour mostly turn
 * gravity off first, so that falling does not disturb the distances. Where a drop may be
 * destroyed, a Ref is kept to observe it.
 */
#include "game/water/water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/water/water_fixture.h"

namespace {

// Counts what enters a trigger, as a character's trigger does with drops.
class DropCounter : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    // Objects without a Water component are ignored. Entries are counted, not distinct drops, so
    // one drop entering twice would give 2.
    if (other.gameObject().GetComponent<Water>()) ++entered;
  }
  int entered = 0;
};

struct WaterDropTest : game::test::WaterFixture {
  WaterDropTest() { loop.RunFrame(); }

  // The scale sets the size of the circle: a radius of 0.04 at scale 0.1 means 0.1 at the default
  // 0.25. Tests with close neighbours pass 0.1 so that the circles do not touch at the start.
  Water* MakeDrop(const char* templ, engine::Vector2 at, float scale = 0.25f) {
    engine::GameObject* go = engine::TemplateRef(templ).Instantiate(scene, nullptr, engine::Vector3{at.x, at.y, 0.0f});
    go->transform().SetLocalScale({scale, scale, scale});
    return go->GetComponent<Water>();
  }
  // The box gets no rigid body, so it stays in place while drops fall onto or through it. A null
  // tag leaves the object's default tag.
  engine::GameObject* StaticBox(const char* name, engine::Vector2 at, engine::Vector2 size, bool trigger,
                                const char* tag = nullptr) {
    engine::GameObject* go = scene.CreateGameObject(name);
    if (tag) go->SetTag(tag);
    go->transform().SetPosition({at.x, at.y, 0.0f});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }
  void NoGravity() { engine::PhysicsWorld::Of(scene).SetGravity({0.0f, 0.0f}); }
};

}  // namespace

TEST_F(WaterDropTest, ACleanDropTouchingADirtyOneTurnsDirtyAndTwoCleanOnesStayClean) {
  NoGravity();
  Water* clean = MakeDrop("WaterDrop", {-0.4f, 0.0f});
  Water* dirty = MakeDrop("DirtyWaterDrop", {0.4f, 0.0f});
  // The clean pair is 3 units above the other, too far for the dirty drop to reach it, and serves
  // as the control.
  Water* a = MakeDrop("WaterDrop", {-0.4f, 3.0f});
  Water* b = MakeDrop("WaterDrop", {0.4f, 3.0f});
  // Read before any contact, so it is the dirty template's own colour and not the result of
  // mixing.
  const engine::Color dirtyColor = dirty->GetComponent<engine::SpriteRenderer>()->color();
  loop.RunFrame();
  // Each pair starts 0.8 apart and closes at 4 units per second, so the drops meet within about
  // 0.2 s.
  clean->rb->SetVelocity({2.0f, 0.0f});
  dirty->rb->SetVelocity({-2.0f, 0.0f});
  a->rb->SetVelocity({2.0f, 0.0f});
  b->rb->SetVelocity({-2.0f, 0.0f});
  loop.RunFrames(20);
  EXPECT_EQ(clean->gameObject().tag(), "DirtyWater");
  EXPECT_EQ(clean->GetComponent<engine::SpriteRenderer>()->color(), dirtyColor);
  // The trail has its own colour and must be dyed along with the sprite, or a dirty drop would
  // draw a clean trail.
  EXPECT_EQ(clean->_trailRenderer->startColor, dirtyColor);
  EXPECT_EQ(dirty->gameObject().tag(), "DirtyWater");
  EXPECT_EQ(a->gameObject().tag(), "Water");
  EXPECT_EQ(b->gameObject().tag(), "Water");
  EXPECT_NE(a->GetComponent<engine::SpriteRenderer>()->color(), dirtyColor);
}

TEST_F(WaterDropTest, TheAttractionIsFullAtTheInnerEdgeOfTheBandAndZeroAtTheOuter) {
  Water* w = MakeDrop("WaterDrop", {0.0f, 0.0f});
  const float step = 0.02f;
  struct Case {
    // The pull falls linearly across the band from 0.1 to 0.5 and is scaled by the time step. At
    // 0.3 the share is (0.5 - 0.3) / 0.4 = 0.5, so a force of 2 gives 1 * step. Closer than 0.1
    // there is no pull at all.
    float d, expected;
  } cases[] = {{0.05f, 0.0f}, {0.1f, 2.0f * step}, {0.3f, 1.0f * step}, {0.5f, 0.0f}, {0.6f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(w->AttractionAt(c.d, step), c.expected, 1e-6f) << "d = " << c.d;
  // Equal bounds make the band's width zero, so the falloff cannot come from a plain division: it
  // would be 0 / 0.
  w->minAttractionDistance = w->maxAttractionDistance = 0.2f;  // an empty band pulls fully at its one point
  EXPECT_NEAR(w->AttractionAt(0.2f, step), 2.0f * step, 1e-6f);
}

TEST_F(WaterDropTest, NeighboursAreThoseInTheBandNearestFirstAndAtMostFive) {
  NoGravity();
  Water* centre = MakeDrop("WaterDrop", {0.0f, 0.0f}, 0.1f);  // radius 0.04
  // Larger than the distance to the farthest drop, 0.6, so the band and not this radius decides
  // who counts.
  centre->adhesionRadius = 1.0f;
  // In the band [0.1, 0.5]: six, at the edges too; outside it: two.
  const engine::Vector2 in[] = {{0.45f, 0.0f}, {0.0f, 0.5f}, {-0.2f, 0.0f},
                                {0.0f, -0.1f}, {0.3f, 0.3f}, {-0.3f, -0.3f}};
  for (engine::Vector2 p : in) MakeDrop("WaterDrop", p, 0.1f);
  MakeDrop("WaterDrop", {0.0f, 0.09f}, 0.1f);
  MakeDrop("WaterDrop", {-0.6f, 0.0f}, 0.1f);
  for (Water* w : scene.FindObjectsOfType<Water>()) w->attractionForce = 0.0f;  // nothing moves
  loop.RunFrame();
  // The six distances are 0.1, 0.2, about 0.424 twice, 0.45 and 0.5. The limit of five cuts off
  // the drop at 0.5.
  ASSERT_EQ(centre->GetNearbyWaterDropCount(), 5);
  float last = 0.0f;
  for (const auto& n : centre->nearbyWaterDrops) {
    // The small tolerance admits drops placed exactly on an edge of the band, whose distance may
    // be off by rounding.
    EXPECT_GE(n.distance, 0.1f - 1e-5f);
    EXPECT_LE(n.distance, 0.5f + 1e-5f);
    // Equal distances are allowed, as the two diagonal drops are equally far away.
    EXPECT_GE(n.distance, last);
    last = n.distance;
    ASSERT_NE(centre->NeighbourDrop(n), nullptr);
    EXPECT_NE(centre->NeighbourDrop(n), centre);
  }
  // With room for all, the six in the band and none outside it.
  centre->maxNearbyDrops = 10;
  // The list is rebuilt during a frame, so the new limit has no effect until one has run.
  loop.RunFrame();
  EXPECT_EQ(centre->GetNearbyWaterDropCount(), 6);
}

TEST_F(WaterDropTest, TwoDropsInTheBandDrawTogether) {
  NoGravity();
  Water* a = MakeDrop("WaterDrop", {-0.15f, 0.0f}, 0.1f);
  Water* b = MakeDrop("WaterDrop", {0.15f, 0.0f}, 0.1f);
  loop.RunFrames(60);
  // The drops start 0.3 apart, inside the band. The margin of 0.01 rules out mere rounding as the
  // cause of the change.
  EXPECT_LT((b->rb->position() - a->rb->position()).Magnitude(), 0.3f - 0.01f);
  // Opposite signs show that both drops move inwards, not that one chases the other.
  EXPECT_GT(a->rb->velocity().x, 0.0f);
  EXPECT_LT(b->rb->velocity().x, 0.0f);
}

TEST_F(WaterDropTest, ConnectionLinesNeedATemplateAndFollowTheNeighbourCount) {
  NoGravity();
  Water* a = MakeDrop("WaterDrop", {0.0f, 0.0f}, 0.1f);
  MakeDrop("WaterDrop", {0.3f, 0.0f}, 0.1f);
  MakeDrop("WaterDrop", {-0.2f, 0.0f}, 0.1f);
  a->showConnectionLines = true;
  loop.RunFrames(2);
  EXPECT_EQ(a->GetNearbyWaterDropCount(), 2);
  // Switching lines on is not enough: without a template none are made, and the search of the
  // children confirms that no stray renderer was left.
  EXPECT_TRUE(a->connectionLines.empty());
  EXPECT_TRUE(a->gameObject().GetComponentsInChildren<engine::LineRenderer>().empty());

  a->connectionLineTemplate = engine::TemplateRef("WaterConnectionLine");
  loop.RunFrame();
  ASSERT_EQ(a->connectionLines.size(), 2u);
  // Lines follow the order of the neighbour list, so index 0 belongs to the drop 0.2 away, not the
  // one at 0.3.
  const engine::LineRenderer* nearest = a->connectionLines[0].Get();
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->positionCount(), 2);
  EXPECT_GT(nearest->startColor.a, 0.0f);
  EXPECT_LE(nearest->startColor.a, 0.5f);
  a->showConnectionLines = false;  // lines are left as they are, not updated
  loop.RunFrame();
  EXPECT_EQ(a->connectionLines.size(), 2u);
}

TEST_F(WaterDropTest, OtherTriggersSeeTheDropsSolidCircleAndLavaDestroysIt) {
  // The drop has no trigger of its own: a character's trigger and lava's see its circle.
  engine::GameObject* bath = StaticBox("Bath", {0.0f, -1.0f}, {2.0f, 0.5f}, true);
  auto* counter = bath->AddComponent<DropCounter>();
  // Lava lies below the bath, so the drop passes the counter before it is destroyed. Both boxes
  // are triggers and do not stop its fall.
  StaticBox("Lava", {0.0f, -3.0f}, {2.0f, 0.5f}, true, "Lava");
  Water* drop = MakeDrop("WaterDrop", {0.0f, 0.0f});
  EXPECT_EQ(drop->colliderTrigger, nullptr);
  ASSERT_NE(drop->colliderCollision, nullptr);
  engine::Ref<Water> ref(drop);
  loop.RunFrames(150);
  // Exactly one entry, since the drop has a single collider: a second one could be reported as
  // another entry.
  EXPECT_EQ(counter->entered, 1);
  EXPECT_FALSE(ref);
}

TEST_F(WaterDropTest, ADropBelowTheMainCamerasViewIsDestroyed) {
  engine::GameObject* camObject = scene.CreateGameObject("Main Camera");
  // The tag matters, as the lower limit is taken from the main camera's view.
  camObject->SetTag("MainCamera");
  camObject->AddComponent<engine::Camera>()->SetOrthographicSize(5.0f);
  // The view's lower edge is at -5, so this drop starts just inside it, 0.2 above, and must cross
  // the edge to be removed. The other drop stays well inside and shows that the rule spares
  // visible drops.
  Water* low = MakeDrop("WaterDrop", {0.0f, -4.8f});
  Water* high = MakeDrop("WaterDrop", {2.0f, 3.0f});
  engine::Ref<Water> lowRef(low), highRef(high);
  loop.RunFrame();
  low->rb->SetVelocity({0.0f, -5.0f});
  loop.RunFrames(10);
  EXPECT_FALSE(lowRef);
  EXPECT_TRUE(highRef);
}

TEST_F(WaterDropTest, TheTrailShowsOnlyAboveItsSpeed) {
  NoGravity();
  Water* d = MakeDrop("WaterDrop", {0.0f, 0.0f});
  // A threshold of 1 lies between the two speeds used below, 0.5 and 3, so the trail must switch
  // from off to on.
  d->showTrailSpeed = 1.0f;
  loop.RunFrame();
  d->rb->SetVelocity({0.5f, 0.0f});
  loop.RunFrames(2);
  EXPECT_FALSE(d->_trailRenderer->enabled());
  d->rb->SetVelocity({3.0f, 0.0f});
  loop.RunFrames(2);
  EXPECT_TRUE(d->_trailRenderer->enabled());
}
