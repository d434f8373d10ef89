/*
 * Poses a skeleton from keyframes. For each timeline, Apply finds the surrounding keys, eases
 * between them, combines the result with the bone's setup values and moves the current pose
 * towards it by alpha. Because it starts from the pose it finds, ResetKeyedToSetup can first clear
 * what an animation keys. Every timeline needs at least one key, sorted by time, and a target that
 * is a valid bone or slot index.
 */
#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace engine {
namespace {

// One coordinate of a curve from 0 to 1, whose first term vanishes because the start is 0. With p1
// = 0, p2 = 1 and s = 0.5 it gives 0.375 + 0.125 = 0.5.
float CubicBezier(float p1, float p2, float s) {
  float u = 1.0f - s;
  return 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s;
}

/// Index of the last key at or before `time` (0 when time precedes every key).
size_t KeyAt(const std::vector<Keyframe>& keys, float time) {
  // Finds the first key later than time and steps back one. With keys at 0, 0.5 and 1, time 0.5
  // gives index 1; of several keys at the same time, the last wins.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

/// The eased value of channel c at `time`.
float Sample(const std::vector<Keyframe>& keys, float time, int c) {
  size_t i = KeyAt(keys, time);
  const Keyframe& a = keys[i];
  // Holds the first value before the first key and the last value after the last.
  if (i + 1 >= keys.size() || time <= a.time) return a.v[c];
  const Keyframe& b = keys[i + 1];
  float span = b.time - a.time;
  // The earlier key's curve shapes the span. A linear move from 10 at time 1 to 30 at time 2 gives
  // 15 at 1.25.
  float t = span > 0.0f ? a.curve.Apply((time - a.time) / span) : 1.0f;
  return a.v[c] + (b.v[c] - a.v[c]) * t;
}

}  // namespace

float Curve::Apply(float t) const {
  t = Mathf::Clamp01(t);
  switch (type) {
    case Type::Linear:
      return t;
    case Type::Stepped:
      return t >= 1.0f ? 1.0f : 0.0f;
    case Type::Bezier:
      break;
  }
  // Find s with x(s) = t by bisection (x is monotonic for control x in [0, 1]).
  float lo = 0.0f, hi = 1.0f, s = t;
  // For t = 0.25 with cx1 = 0 and cx2 = 1, the first x is 0.156, too small, so s moves to 0.625,
  // then back to 0.4375. The cap bounds the work if the tolerance is not met.
  for (int i = 0; i < 24; ++i) {
    float x = CubicBezier(cx1, cx2, s);
    if (std::fabs(x - t) < 1e-5f) break;
    if (x < t)
      lo = s;
    else
      hi = s;
    s = 0.5f * (lo + hi);
  }
  return CubicBezier(cy1, cy2, s);
}

void Animation::Apply(Skeleton& skeleton, float time, float alpha) const {
  // Times past the end hold the final pose, so looping is up to the caller.
  time = Mathf::Clamp(time, 0.0f, duration);
  auto& bones = skeleton.bones();
  auto& slots = skeleton.slots();
  for (const Timeline& tl : timelines) {
    switch (tl.type) {
      case Timeline::Type::Rotate: {
        Bone& b = bones[tl.target];
        // Keys are offsets from the setup pose. Setup 30 and key 20 want 50; from a current 10,
        // alpha 0.5 gives 30.
        float want = b.data().rotation + Sample(tl.keys, time, 0);
        b.rotation += (want - b.rotation) * alpha;
        break;
      }
      case Timeline::Type::Translate: {
        Bone& b = bones[tl.target];
        float wx = b.data().x + Sample(tl.keys, time, 0);
        float wy = b.data().y + Sample(tl.keys, time, 1);
        b.x += (wx - b.x) * alpha;
        b.y += (wy - b.y) * alpha;
        break;
      }
      case Timeline::Type::Scale: {
        Bone& b = bones[tl.target];
        // Scale keys multiply the setup value, so the neutral key is 1, not 0.
        float wx = b.data().scaleX * Sample(tl.keys, time, 0);
        float wy = b.data().scaleY * Sample(tl.keys, time, 1);
        b.scaleX += (wx - b.scaleX) * alpha;
        b.scaleY += (wy - b.scaleY) * alpha;
        break;
      }
      case Timeline::Type::Color: {
        Slot& s = slots[tl.target];
        // Colour keys replace the setup colour instead of modifying it.
        Color want{Sample(tl.keys, time, 0), Sample(tl.keys, time, 1), Sample(tl.keys, time, 2),
                   Sample(tl.keys, time, 3)};
        s.color = alpha >= 1.0f ? want : Color::Lerp(s.color, want, alpha);
        break;
      }
      case Timeline::Type::Attachment: {
        // Attachments cannot blend: the incoming animation takes over halfway through a mix.
        if (alpha < 0.5f) break;
        Slot& s = slots[tl.target];
        // Names are not interpolated: the latest key reached applies until the next.
        const std::string& name = tl.keys[KeyAt(tl.keys, time)].name;
        if (s.attachmentName() != name) skeleton.SetAttachment(s, name);
        break;
      }
    }
  }
}

// Touches only the channels this animation has timelines for, so a bone with just a Rotate
// timeline keeps its current position and scale.
void Animation::ResetKeyedToSetup(Skeleton& skeleton) const {
  auto& bones = skeleton.bones();
  auto& slots = skeleton.slots();
  for (const Timeline& tl : timelines) {
    switch (tl.type) {
      case Timeline::Type::Rotate:
        bones[tl.target].rotation = bones[tl.target].data().rotation;
        break;
      case Timeline::Type::Translate:
        bones[tl.target].x = bones[tl.target].data().x;
        bones[tl.target].y = bones[tl.target].data().y;
        break;
      case Timeline::Type::Scale:
        bones[tl.target].scaleX = bones[tl.target].data().scaleX;
        bones[tl.target].scaleY = bones[tl.target].data().scaleY;
        break;
      case Timeline::Type::Color:
        slots[tl.target].color = slots[tl.target].data().color;
        break;
      case Timeline::Type::Attachment: {
        Slot& s = slots[tl.target];
        if (s.attachmentName() != s.data().attachment) skeleton.SetAttachment(s, s.data().attachment);
        break;
      }
    }
  }
}

// Compares type and target alone; key times and values play no part.
bool Animation::Keys(const Timeline& t) const {
  for (const Timeline& mine : timelines)
    if (mine.type == t.type && mine.target == t.target) return true;
  return false;
}

}  // namespace engine
