/*
 * Runs one spawner for the asked number of frames and boils the outcome down to counts and a hash.
 * A routine adds a ball under the spawner about every 0.1 seconds, each ball falls, bounces and
 * destroys itself once its life runs out, and the hash then walks the transforms that are left.
 * Clock and random seed are set before the loop runs, because the balls draw their start values
 * from that shared state.
 */
#include "engine/scenes/smoke_scene.h"

#include <cstring>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// A bouncing ball that expires after a while.
class SmokeBall : public Component {
 public:
  Vector2 velocity;
  float life = 0.0f;
  void FixedUpdate() override {
    velocity.y -= 9.81f * Time::deltaTime();
    Vector3 p = transform().position() + Vector3(velocity * Time::deltaTime());
    if (p.y < 0.0f) {
      p.y = -p.y;
      // A landing speed of 5 comes back as 4 upwards.
      velocity.y = -velocity.y * 0.8f;
    }
    transform().SetPosition(p);
  }
  void Update() override {
    life -= Time::deltaTime();
    if (life <= 0.0f) scene().Destroy(&gameObject());
  }
};

// Spawns balls from a routine, in scaled time.
class SmokeSpawner : public Component {
 public:
  int spawned = 0;
  void Start() override { StartRoutine(Spawn()); }

 private:
  Routine Spawn() {
    for (;;) {
      GameObject* go = scene().CreateGameObject("ball", &transform());
      // Braces evaluate left to right, so x is drawn before y and one seed gives one sequence.
      go->transform().SetLocalPosition({Random::Range(-2.0f, 2.0f), Random::Range(2.0f, 6.0f), 0.0f});
      auto* ball = go->AddComponent<SmokeBall>();
      ball->velocity = Random::insideUnitCircle() * 4.0f;
      // With the default life of 0 the ball would be destroyed on its first Update.
      ball->life = Random::Range(1.0f, 3.0f);
      ++spawned;
      co_await WaitForSeconds(0.1f);
    }
  }
};

// Folds in the raw float bits of x and y, parent before children, so the order of siblings counts
// too.
void HashPoses(const Transform& t, uint64_t& hash) {
  Vector3 p = t.position();
  float values[2] = {p.x, p.y};
  unsigned char bytes[sizeof(values)];
  std::memcpy(bytes, values, sizeof(values));
  for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;  // FNV-1a
  for (const Transform* child : t.children()) HashPoses(*child, hash);
}

}  // namespace

SmokeResult RunSmokeScene(int frames, uint32_t seed, FrameStats* stats) {
  Time::Reset();
  Time::setTargetFrameRate(45);
  Random::InitState(seed);
  Scene scene;
  FrameLoop loop(scene, FrameLoop::ClockMode::Virtual);
  loop.SetStats(stats);
  auto* spawner = scene.CreateGameObject("Spawner")->AddComponent<SmokeSpawner>();
  loop.RunFrames(frames);
  SmokeResult result;
  result.frames = frames;
  result.spawned = spawner->spawned;
  result.liveObjects = static_cast<int>(scene.objectCount());
  result.poseHash = 1469598103934665603ull;
  for (const GameObject* root : scene.roots()) HashPoses(root->transform(), result.poseHash);
  return result;
}

}  // namespace engine
