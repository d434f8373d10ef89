// The scene system that keeps audio sources on the clock: at the start of every frame
// it advances each registered source by the frame's unscaled delta (sounds are not
// slowed or frozen by the time scale; pause screens pause music explicitly), ending
// one-shots and non-looping clips whose time is up. Sources register themselves when
// enabled or played. Added to a scene on first use (AudioSystem::Of).
#pragma once

#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene_system.h"

namespace engine {

class AudioSource;
class Scene;

class AudioSystem final : public SceneSystem {
 public:
  static AudioSystem& Of(Scene& scene);

  void OnFrameBegin() override;
  /// Advances every live source by unscaled seconds (tests may call it directly).
  void Step(float seconds);
  void Register(AudioSource* source);
  size_t sourceCount() const { return sources_.size(); }

 private:
  std::vector<Ref<AudioSource>> sources_;
};

}  // namespace engine
