// One animation playing (or queued) on a track of an AnimationState: which animation,
// loop flag, time scale, how far it has played, the crossfade from the entry it
// replaced, and its own notifications. Created by AnimationState::SetAnimation /
// AddAnimation / SetEmptyAnimation; it lives until its End notification has run, so
// keep it across frames as a Ref<TrackEntry>.
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/track_event.h"

namespace engine {

class TrackEntry final : public Object {
 public:
  const Animation& animation() const { return *animation_; }
  const std::string& animationName() const { return animation_->name; }
  int trackIndex() const { return trackIndex_; }
  bool isEmptyAnimation() const { return empty_; }

  bool loop = false;
  /// Speed of this entry; multiplies the state's time scale. 0 freezes it.
  float timeScale = 1.0f;
  /// Crossfade from the replaced entry, seconds (scaled track time).
  float mixDuration = 0.0f;

  /// The animation's length in seconds at time scale 1.
  float animationEnd() const { return animation_->duration; }
  float duration() const { return animation_->duration; }
  /// Seconds this entry has played, already multiplied by its time scales.
  float trackTime() const { return trackTime_; }
  void SetTrackTime(float seconds) { trackTime_ = seconds; }
  /// Where in the animation the pose is taken: wraps when looping, holds the end otherwise.
  float AnimationTime() const;
  /// A one-shot that reached its end (looping entries never complete).
  bool IsComplete() const { return !loop && trackTime_ >= animation_->duration; }

  /// The entry being faded out under this one, or nullptr.
  TrackEntry* mixingFrom() const { return mixingFrom_; }
  /// The entry queued to follow this one, or nullptr.
  TrackEntry* next() const { return next_; }

  TrackEvent start;      // became the track's current entry
  TrackEvent interrupt;  // another entry took its place (set, queued or empty)
  TrackEvent end;        // left the track for good (after its fade-out)
  TrackEvent complete;   // a one-shot reached the end of its animation (once)

 private:
  friend class AnimationState;
  const Animation* animation_ = nullptr;
  int trackIndex_ = 0;
  bool empty_ = false;
  float trackTime_ = 0.0f;
  float mixTime_ = 0.0f;
  float delay_ = 0.0f;  // queued: the previous entry's track time at which this one starts
  bool completed_ = false;
  bool interrupted_ = false;
  bool ended_ = false;
  TrackEntry* mixingFrom_ = nullptr;
  TrackEntry* next_ = nullptr;
};

}  // namespace engine
