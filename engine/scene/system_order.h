// Where each scene system runs within a stage of the frame (SceneSystem::order(),
// lower first), named in one place so that the order can be read without visiting
// every system. Systems that do not care keep kDefault.
#pragma once

namespace engine {

class SystemOrder {
 public:
  /// The physics step comes first among the fixed-step systems, so that everything
  /// else in the step sees this step's poses and contacts.
  static constexpr int kPhysics = -100;
  /// Tweens, audio, skeletons: any order among themselves.
  static constexpr int kDefault = 0;
  /// Input latches the frame's events after every other frame-begin hook (a window's
  /// SDL pump among them), so nothing pumped this frame is missed.
  static constexpr int kInput = 1000;
  /// The interface reads the pointer events only after Input has latched them.
  static constexpr int kInterfaceEvents = kInput + 10;
  /// Drawing, after every other system has had its say this frame.
  static constexpr int kRender = 1000;
};

}  // namespace engine
