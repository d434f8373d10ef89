// Sequence: a handle to a timeline of tweens, intervals and callbacks played as one
// tween (Tweens::NewSequence() creates and registers one; it starts playing on the
// next tween step, like any tween):
//
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Scale(bg, one, 0.5f).SetEase(Ease::OutBack))
//    .AppendInterval(0.1f)
//    .Join(Tweens::Scale(button, one, 0.4f).SetEase(Ease::OutBack));  // starts at 0.5 s
//
// Append places at the current end; Join at the start of the element placed last
// (tween, interval or callback); Insert at an absolute time. A tween handed to a
// sequence leaves the system's top level: only the sequence moves it from then on.
// Build the whole sequence in the frame that creates it. A callback may Pause the
// sequence; Play resumes it from that callback's time.
#pragma once

#include "engine/tween/tween.h"

namespace engine {

class SequenceCore;

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<SequenceCore> core);

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(Callback callback);
  Sequence& InsertCallback(float atSeconds, Callback callback);

 private:
  SequenceCore* sequence() const;
};

}  // namespace engine
