/*
 * Holds weak-style references to a scene's sources and steps them once per frame. Destroyed
 * sources are dropped at the start of each step.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace engine {

AudioSystem& AudioSystem::Of(Scene& scene) {
  if (auto* s = scene.GetSystem<AudioSystem>()) return *s;
  return *scene.AddSystem(std::make_unique<AudioSystem>());
}

void AudioSystem::OnFrameBegin() { Step(Time::unscaledDeltaTime()); }

void AudioSystem::Step(float seconds) {
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  for (size_t i = 0; i < sources_.size(); ++i) {
    if (AudioSource* s = sources_[i].Get()) s->Advance(seconds);
  }
}

void AudioSystem::Register(AudioSource* source) {
  if (!source) return;
  // A source registers on enable and on every play; a second entry would advance it twice a frame
  // and end its sounds early.
  for (const auto& r : sources_) {
    if (r.Get() == source) return;
  }
  sources_.emplace_back(source);
}

}  // namespace engine
