// Plays a skeleton's animations: numbered tracks, each with a current TrackEntry, an
// optional crossfade from the entry it replaced and a queue of entries to follow.
// Update advances time and sends notifications; Apply poses a Skeleton. Owned by
// SkeletonAnimation (one per skeleton instance); game code calls SetAnimation & co.
//
// Notifications, on the entry and then on the state, in this order within one call:
//   interrupt  the entry was replaced (SetAnimation, SetEmptyAnimation, ClearTrack, or
//              a queued entry taking over); sent at once from the replacing call;
//   end        the entry left the track for good (at once without a crossfade, after
//              the fade-out with one); the entry is destroyed after its listeners ran;
//   start      an entry became current;
//   complete   a one-shot (loop false) reached its animation's end: once, at
//              duration / (entry time scale x state time scale) seconds of play. A
//              looping entry never completes; an interrupted entry no longer completes.
// Listeners may call back into the state (a completion may set the next animation).
//
// Pose rule: on track 0 every property an applied animation keys is first put back to
// its setup value, then the animations write it; properties no playing animation keys
// are left alone, so game writes to them (slot colours, foot targets) persist. When an
// entry ends, the properties it keyed go back to setup at the next Apply.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/track_entry.h"

namespace engine {

class Skeleton;

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  /// Speed of every track; multiplies each entry's own time scale.
  float timeScale = 1.0f;
  /// Crossfade seconds used between any two animations without a SetMix pair.
  float defaultMix = 0.0f;
  void SetMix(std::string_view from, std::string_view to, float seconds);
  float GetMix(std::string_view from, std::string_view to) const;

  /// Replaces the track's animation now. Returns nullptr (and logs a warning) when the
  /// skeleton has no animation of that name; the track is then left unchanged.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  /// Queues an animation after the track's last entry. delay > 0: seconds of that
  /// entry's play before this one starts; delay <= 0: that entry's length plus delay.
  /// On an empty track this is SetAnimation.
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
  /// Fades the track out to the setup pose over mixDuration seconds, then clears it.
  TrackEntry* SetEmptyAnimation(int track, float mixDuration);
  TrackEntry* AddEmptyAnimation(int track, float mixDuration, float delay);
  /// Stops the track now: its entries are interrupted and end.
  void ClearTrack(int track);
  void ClearTracks();

  /// The track's current entry, or nullptr.
  TrackEntry* GetCurrent(int track) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }
  const SkeletonData& data() const { return *data_; }

  /// Advances every track by deltaSeconds (before the time scales).
  void Update(float deltaSeconds);
  /// Writes the current pose of every track into the skeleton's local pose.
  void Apply(Skeleton& skeleton);

  TrackEvent start, interrupt, end, complete;

 private:
  enum class Note { Start, Interrupt, End, Complete };
  TrackEntry* NewEntry(int track, const Animation& animation, bool loop);
  TrackEntry* SetEntry(int track, TrackEntry* entry);
  void Interrupt(TrackEntry* entry);
  void End(TrackEntry* entry);
  void DisposeQueue(TrackEntry* entry);
  void Notify(Note note, TrackEntry* entry);
  void Drain();
  void EnsureTrack(int track);

  std::shared_ptr<const SkeletonData> data_;
  Animation emptyAnimation_;
  std::vector<TrackEntry*> tracks_;
  std::vector<std::unique_ptr<TrackEntry>> entries_;
  std::vector<std::pair<Note, TrackEntry*>> queue_;
  std::vector<const Animation*> pendingReset_;
  struct MixPair {
    std::string from, to;
    float seconds;
  };
  std::vector<MixPair> mixes_;
  bool draining_ = false;
};

}  // namespace engine
