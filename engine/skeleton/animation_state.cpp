/*
 * Runs animation tracks by changing the track pointers first and telling listeners afterwards.
 * Starting, interrupting, ending and completing append notes to queue_; Drain delivers them and
 * then frees the entries marked ended. Update moves track times, fades and queued hand-overs,
 * while Apply turns the result into a pose and restores setup values for ended animations.
 * entries_ owns the entries and everything else holds raw pointers, so an ended entry must be
 * unlinked by the time Drain runs.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

float TrackEntry::AnimationTime() const {
  float d = animation_->duration;
  // A zero length would make fmod return NaN, so such an animation stays at time 0. Otherwise a 2
  // s loop at track time 4.5 samples 0.5, and a one-shot holds at 2.
  if (d <= 0.0f) return 0.0f;
  if (loop) return std::fmod(trackTime_, d);
  return std::min(trackTime_, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  emptyAnimation_.name = "<empty>";
}

AnimationState::~AnimationState() = default;

void AnimationState::SetMix(std::string_view from, std::string_view to, float seconds) {
  for (MixPair& m : mixes_) {
    if (m.from == from && m.to == to) {
      m.seconds = seconds;
      return;
    }
  }
  mixes_.push_back({std::string(from), std::string(to), seconds});
}

float AnimationState::GetMix(std::string_view from, std::string_view to) const {
  for (const MixPair& m : mixes_)
    if (m.from == from && m.to == to) return m.seconds;
  return defaultMix;
}

void AnimationState::EnsureTrack(int track) {
  // Gaps are filled with null, so starting track 3 first leaves 0 to 2 empty. A negative number
  // changes nothing here, so callers reject it before SetEntry indexes the vector.
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<size_t>(track) + 1, nullptr);
}

TrackEntry* AnimationState::GetCurrent(int track) const {
  return track >= 0 && track < static_cast<int>(tracks_.size()) ? tracks_[track] : nullptr;
}

TrackEntry* AnimationState::NewEntry(int track, const Animation& animation, bool loop) {
  auto entry = std::make_unique<TrackEntry>();
  entry->animation_ = &animation;
  entry->trackIndex_ = track;
  entry->loop = loop;
  entry->empty_ = &animation == &emptyAnimation_;
  // The unique_ptr keeps the entry's address fixed when the vector grows, which the raw track and
  // link pointers depend on.
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

void AnimationState::Notify(Note note, TrackEntry* entry) { queue_.emplace_back(note, entry); }

void AnimationState::Interrupt(TrackEntry* entry) {
  if (entry->interrupted_ || entry->ended_) return;
  entry->interrupted_ = true;
  Notify(Note::Interrupt, entry);
}

void AnimationState::End(TrackEntry* entry) {
  if (!entry || entry->ended_) return;
  entry->ended_ = true;
  if (entry->mixingFrom_) {
    End(entry->mixingFrom_);
    entry->mixingFrom_ = nullptr;
  }
  // The animation is remembered rather than the entry, which Drain destroys before the next Apply.
  if (!entry->empty_) pendingReset_.push_back(entry->animation_);
  Notify(Note::End, entry);
}

void AnimationState::DisposeQueue(TrackEntry* entry) {
  // Queued entries that never started are dropped without notifications.
  TrackEntry* next = entry->next_;
  entry->next_ = nullptr;
  while (next) {
    // This mark lets the next Drain free the entry, so a pointer kept from AddAnimation goes stale
    // then.
    next->ended_ = true;
    TrackEntry* after = next->next_;
    next->next_ = nullptr;
    next = after;
  }
}

TrackEntry* AnimationState::SetEntry(int track, TrackEntry* entry) {
  EnsureTrack(track);
  TrackEntry* current = tracks_[track];
  if (current) {
    DisposeQueue(current);
    Interrupt(current);
    // Only one fade at a time: whatever the current entry was still fading out ends now.
    if (current->mixingFrom_) {
      End(current->mixingFrom_);
      // The link is cut because current may live on as the outgoing side of the new fade, and its
      // own End would otherwise reach a freed entry.
      current->mixingFrom_ = nullptr;
    }
    if (entry->mixDuration > 0.0f) {
      entry->mixingFrom_ = current;
    } else {
      End(current);
    }
  }
  tracks_[track] = entry;
  Notify(Note::Start, entry);
  return entry;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  const Animation* animation = data_->FindAnimation(name);
  if (!animation) {
    Log::Warning("skeleton {}: no animation \"{}\"", data_->name, name);
    return nullptr;
  }
  if (track < 0) return nullptr;
  TrackEntry* entry = NewEntry(track, *animation, loop);
  TrackEntry* current = GetCurrent(track);
  entry->mixDuration = current ? GetMix(current->animationName(), name) : 0.0f;
  SetEntry(track, entry);
  Drain();
  return entry;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  TrackEntry* last = GetCurrent(track);
  if (!last) return SetAnimation(track, name, loop);
  const Animation* animation = data_->FindAnimation(name);
  if (!animation) {
    Log::Warning("skeleton {}: no animation \"{}\"", data_->name, name);
    return nullptr;
  }
  while (last->next_) last = last->next_;
  TrackEntry* entry = NewEntry(track, *animation, loop);
  entry->mixDuration = GetMix(last->animationName(), name);
  // After a 2 s entry, delay -0.5 starts this one at 1.5, 0 starts it at 2, and -3 is held at 0.
  entry->delay_ = delay > 0.0f ? delay : std::max(last->duration() + delay, 0.0f);
  last->next_ = entry;
  return entry;
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
  if (track < 0) return nullptr;
  TrackEntry* entry = NewEntry(track, emptyAnimation_, false);
  entry->mixDuration = mixDuration;
  SetEntry(track, entry);
  Drain();
  return entry;
}

TrackEntry* AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
  TrackEntry* last = GetCurrent(track);
  if (!last) return SetEmptyAnimation(track, mixDuration);
  while (last->next_) last = last->next_;
  TrackEntry* entry = NewEntry(track, emptyAnimation_, false);
  entry->mixDuration = mixDuration;
  entry->delay_ = delay > 0.0f ? delay : std::max(last->duration() + delay, 0.0f);
  last->next_ = entry;
  return entry;
}

void AnimationState::ClearTrack(int track) {
  TrackEntry* current = GetCurrent(track);
  if (!current) return;
  DisposeQueue(current);
  Interrupt(current);
  End(current);
  // Emptied before Drain, so a listener sees a free track and may start something on it.
  tracks_[track] = nullptr;
  Drain();
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < trackCount(); ++i) ClearTrack(i);
}

void AnimationState::Update(float deltaSeconds) {
  float delta = deltaSeconds * timeScale;
  for (int i = 0; i < trackCount(); ++i) {
    TrackEntry* current = tracks_[i];
    if (!current) continue;
    float step = delta * current->timeScale;
    current->trackTime_ += step;

    if (!current->loop && !current->empty_ && !current->completed_ &&
        current->trackTime_ >= current->animation_->duration) {
      current->completed_ = true;
      Notify(Note::Complete, current);
    }

    if (TrackEntry* from = current->mixingFrom_) {
      // The outgoing entry keeps playing at its own speed, while the fade runs on the incoming
      // entry's clock: at entry time scale 2, a 0.4 s fade takes 0.2 s.
      from->trackTime_ += delta * from->timeScale;
      current->mixTime_ += step;
      if (current->mixTime_ >= current->mixDuration) {
        current->mixingFrom_ = nullptr;
        End(from);
      }
    }

    // A finished empty entry clears the track.
    if (current->empty_ && !current->next_ && !current->mixingFrom_) {
      End(current);
      tracks_[i] = nullptr;
      continue;
    }

    if (TrackEntry* next = current->next_; next && current->trackTime_ >= next->delay_) {
      float overshoot = current->trackTime_ - next->delay_;
      // Detached first, since SetEntry drops whatever still hangs in current's queue and would
      // mark next as ended.
      current->next_ = nullptr;
      next->trackTime_ = overshoot;
      SetEntry(i, next);
      // With delay 1.0 and track time 1.05, the next entry begins 0.05 s in and a 0.2 s fade
      // begins a quarter done, so the overshoot is not lost.
      next->mixTime_ = std::min(overshoot, next->mixDuration);
    }
  }
  Drain();
}

void AnimationState::Apply(Skeleton& skeleton) {
  // Runs before the tracks write, so a property that a playing animation also keys is written
  // again below.
  for (const Animation* a : pendingReset_) a->ResetKeyedToSetup(skeleton);
  pendingReset_.clear();

  for (int i = 0; i < trackCount(); ++i) {
    TrackEntry* current = tracks_[i];
    if (!current) continue;
    TrackEntry* from = current->mixingFrom_;
    // Both resets come before either animation writes, or the second would wipe what the first had
    // posed. Higher tracks skip them and layer over the lower ones.
    if (i == 0) {
      if (from) from->animation_->ResetKeyedToSetup(skeleton);
      current->animation_->ResetKeyedToSetup(skeleton);
    }
    float mix = 1.0f;
    if (from) mix = current->mixDuration > 0.0f ? Mathf::Clamp01(current->mixTime_ / current->mixDuration) : 1.0f;
    if (from) {
      // Fading into nothing blends the old pose towards setup; otherwise the new
      // animation blends over the old one.
      from->animation_->Apply(skeleton, from->AnimationTime(), current->empty_ ? 1.0f - mix : 1.0f);
    }
    if (!current->empty_) current->animation_->Apply(skeleton, current->AnimationTime(), mix);
  }
}

void AnimationState::Drain() {
  // A listener that calls back into the state ends up here and returns; its notes are delivered by
  // the outer loop, which rereads the queue size on each pass.
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < queue_.size(); ++i) {
    // Copied out because a listener may grow queue_ and move its elements.
    auto [note, entry] = queue_[i];
    switch (note) {
      case Note::Start:
        entry->start.Invoke(*entry);
        start.Invoke(*entry);
        break;
      case Note::Interrupt:
        entry->interrupt.Invoke(*entry);
        interrupt.Invoke(*entry);
        break;
      case Note::End:
        entry->end.Invoke(*entry);
        end.Invoke(*entry);
        break;
      case Note::Complete:
        entry->complete.Invoke(*entry);
        complete.Invoke(*entry);
        break;
    }
  }
  queue_.clear();
  std::erase_if(entries_, [](const std::unique_ptr<TrackEntry>& e) { return e->ended_; });
  draining_ = false;
}

}  // namespace engine
