/*
 * Builds a timeline by turning each fluent call into a placement on the SequenceCore behind the
 * handle. Each call goes through sequence(), so building is possible only until the sequence
 * starts; the core keeps the current end and the last insert time that Append and Join read.
 */
#include "engine/tween/sequence.h"

#include <utility>

#include "engine/tween/sequence_core.h"

namespace engine {

Sequence::Sequence(std::shared_ptr<SequenceCore> core) : Tween(std::move(core)) {}

SequenceCore* Sequence::sequence() const {
  // Null for an ended or already started sequence, which makes the building calls silent no-ops
  // that still return the handle.
  if (!IsActive() || core_->started()) return nullptr;
  return static_cast<SequenceCore*>(core_.get());
}

Sequence& Sequence::Append(const Tween& tween) {
  if (auto* s = sequence()) s->InsertChild(s->duration(), tween.core());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto* s = sequence()) s->InsertChild(s->lastInsertTime, tween.core());
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  if (auto* s = sequence()) s->InsertChild(atSeconds, tween.core());
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  if (auto* s = sequence(); s && tween.core()) {
    // Shift before inserting, or the new child would move too. The span counts delay and loops:
    // 0.1 s delay and two 0.5 s loops shift the rest by 1.1 s.
    s->ShiftAll(static_cast<float>(tween.core()->span()));
    s->InsertChild(0.0f, tween.core());
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = sequence()) {
    // Taken before the length grows, so a following Join starts where the interval begins, not
    // where it ends.
    s->lastInsertTime = s->duration();
    s->ExtendTo(s->duration() + (seconds > 0.0f ? seconds : 0.0f));
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = sequence(); s && seconds > 0.0f) s->ShiftAll(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
  if (auto* s = sequence()) s->InsertCallback(s->duration(), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback callback) {
  if (auto* s = sequence()) s->InsertCallback(atSeconds, std::move(callback));
  return *this;
}

}  // namespace engine
