// The end of a stroke: a 2,000-point hand-like stroke simplified and built into a
// barrier through our CurveBarrierGenerator (Douglas-Peucker, a pooled object, the
// rounded edge chain's fixtures on a dynamic body, the barrier line), against the bare
// Douglas-Peucker loop plus raw Box2D fixture creation for the same points (a box
// along every segment and a circle at every point of the simplified chain, on one new
// dynamic body). The two are timed in alternating rounds; the medians give
// microseconds per barrier. Also printed: one 100,000-point stroke simplified.
// Last line: ratio=<ours/bare>.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/project_settings.h"
#include "engine/physics/physics_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/drawing/curve_barrier_generator.h"
#include "game/game_components.h"
#include "engine/templates/engine_components.h"

namespace {

using engine::Vector2;
using Clock = std::chrono::steady_clock;
// An odd number of rounds gives Median a true middle sample. With 20 barriers to a round, each
// side builds 15 x 20 = 300.
constexpr int kRounds = 15;
constexpr int kPerRound = 20;

// n must be at least 2, because t divides by n - 1. With n = 2000, neighbouring points lie about
// 0.004 apart in x before the jitter, less than its deviation of 0.015, so the stroke also steps
// backwards here and there.
std::vector<Vector2> HandStroke(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> jitter(0.0f, 0.015f);
  std::vector<Vector2> points;
  points.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    points.push_back({-4.0f + 8.0f * t + jitter(rng),
                      2.0f - 1.5f * std::sin(t * 3.14159f) + 0.3f * std::sin(t * 17.0f) + jitter(rng)});
  }
  return points;
}

// ---------------------------------------------------------------- bare

float Distance(Vector2 a, Vector2 b, Vector2 p) {
  // Twice the triangle's area over its base is its height, the distance from p to the infinite
  // line through a and b. For a = (0, 0), b = (4, 0), p = (1, 3) the area is 6, the base 4 and the
  // result 3. When a and b coincide there is no line, and the distance to a is used.
  const float area = std::fabs(0.5f * (a.x * b.y + b.x * p.y + p.x * a.y - b.x * a.y - p.x * b.y - a.x * p.y));
  const float base = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
  return base == 0.0f ? std::hypot(p.x - a.x, p.y - a.y) : area / base * 2.0f;
}

// Recursion handles the part left of a split and the loop the part right of it. Only the splits
// are added, and out of order, so the caller has to add both ends and sort.
void Reduce(const std::vector<Vector2>& p, size_t first, size_t last, float tol, std::vector<size_t>& keep) {
  while (first < last) {
    float dmax = 0.0f;
    size_t index = 0;
    for (size_t i = first; i < last; ++i) {
      const float d = Distance(p[first], p[last], p[i]);
      if (d > dmax) {
        dmax = d;
        index = i;
      }
    }
    // A split lies strictly between first and last, since p[first] itself is at a distance of
    // practically 0, far below the tolerance. Each pass therefore shortens the range, and the loop
    // ends.
    if (!(dmax > tol) || index == 0) return;
    keep.push_back(index);
    Reduce(p, first, index, tol, keep);
    first = index;
  }
}

size_t BareBarrier(b2World& world, const std::vector<Vector2>& raw) {
  // raw must not be empty, or size() - 1 wraps round. The sort below restores stroke order, which
  // the fixture loop needs to join true neighbours.
  std::vector<size_t> keep{0, raw.size() - 1};
  Reduce(raw, 0, raw.size() - 1, 0.08f, keep);
  std::sort(keep.begin(), keep.end());
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.bullet = true;
  b2Body* body = world.CreateBody(&def);
  const float r = 0.1f;
  // Five kept points make five circles and at most four boxes; the circles share the boxes' half
  // thickness and round off the joints. CreateFixture clones the shape, so these locals may go out
  // of scope.
  for (size_t k = 0; k < keep.size(); ++k) {
    const Vector2 a = raw[keep[k]];
    b2CircleShape circle;
    circle.m_p.Set(a.x, a.y);
    circle.m_radius = r;
    body->CreateFixture(&circle, 1.0f);
    if (k + 1 == keep.size()) break;
    const Vector2 b = raw[keep[k + 1]];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // Coinciding neighbours would give a box of zero width.
    if (len <= 0.0f) continue;
    b2PolygonShape box;
    box.SetAsBox(len * 0.5f, r, b2Vec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), std::atan2(b.y - a.y, b.x - a.x));
    body->CreateFixture(&box, 1.0f);
  }
  const size_t count = keep.size();
  // Destroying the body inside the timed call keeps the world from growing with each barrier.
  world.DestroyBody(body);
  return count;
}

// Sorts its own copy, so the caller's samples keep their order. v must not be empty; of 15 samples
// it returns index 7.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  engine::Time::Reset();
  engine::Time::setTargetFrameRate(45);

  const std::vector<Vector2> stroke = HandStroke(2000, 5);

  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  engine::FrameLoop loop(scene);
  auto* gen = scene.CreateGameObject("Line")->AddComponent<CurveBarrierGenerator>();
  loop.RunFrame();  // Start: the pool
  // This world is never stepped, so the bare figure holds no simulation time.
  b2World world({0.0f, -9.81f});

  std::vector<double> ours, bare;
  size_t oursPoints = 0, barePoints = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    for (int i = 0; i < kPerRound; ++i) {
      // Clearing the previous barrier counts towards our time, as DestroyBody does towards the
      // bare one.
      gen->ClearBarriers();
      gen->BuildBarrier(stroke);
    }
    auto t1 = Clock::now();
    oursPoints = gen->simplifiedPoints().size();
    for (int i = 0; i < kPerRound; ++i) barePoints = BareBarrier(world, stroke);
    auto t2 = Clock::now();
    ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kPerRound);
    bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kPerRound);
  }
  const double o = Median(ours), b = Median(bare);

  const std::vector<Vector2> huge = HandStroke(100000, 9);
  auto h0 = Clock::now();
  const size_t hugeKept = CurveBarrierGenerator::DouglasPeucker(huge, 0.08f).size();
  auto h1 = Clock::now();

  std::printf("stroke of %zu points -> %zu (ours) / %zu (bare) barrier points\n", stroke.size(), oursPoints,
              barePoints);
  std::printf("ours  %.1f us per barrier (median of %d rounds)\n", o, kRounds);
  std::printf("bare  %.1f us per barrier\n", b);
  std::printf("100000-point stroke simplified in %.2f ms to %zu points (a frame at 45 fps: 22.2 ms)\n",
              std::chrono::duration<double, std::milli>(h1 - h0).count(), hugeKept);
  std::printf("ratio=%.2f\n", o / b);
  return 0;
}
