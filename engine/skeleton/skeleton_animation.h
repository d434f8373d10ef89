// The skeletal animation component: owns a Skeleton and its AnimationState, advances
// them every Update by the frame's scaled time (times its own timeScale) and draws the
// pose through the render system like any renderer. Game code plays animations via
// state(), reveals or tints parts via skeleton()->FindSlot(...)->color, and moves bones
// (foot placement) by writing their local pose in LateUpdate, after this component's
// Update, then calling skeleton()->UpdateWorldTransform(); the draw uses that pose.
//
// Set skeletonDataAsset (a SkeletonDataCache address) and optionally initialSkin,
// animationName and loop before the first frame, or call Initialize at any time.
#pragma once

#include <memory>
#include <string>

#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

class SkeletonAnimation : public Renderer {
 public:
  std::string skeletonDataAsset;
  std::string initialSkin;
  /// Played looping (or once) on track 0 when the component initialises; may be empty.
  std::string animationName;
  bool loop = true;
  /// Speed of this skeleton on top of the game's time scale.
  float timeScale = 1.0f;

  /// Loads skeletonDataAsset (when not yet loaded); false when it cannot be read.
  bool Initialize();
  /// Uses `data` from now on: a fresh skeleton in setup pose and an empty state.
  void Initialize(std::shared_ptr<const SkeletonData> data);
  bool valid() const { return skeleton_ != nullptr; }

  /// Null until initialised (the accessors initialise on first use when they can).
  Skeleton* skeleton();
  AnimationState* state();

  /// World position (scene units) of a bone, and the skeleton-space point of a world one.
  Vector3 BoneWorldPosition(const Bone& bone) const;
  Vector2 WorldToSkeleton(Vector3 world) const;

  /// Advances by `seconds` of game time now (also what Update does with the frame time):
  /// state update, pose, world transforms.
  void Advance(float seconds);

  void Start() override;
  void Update() override;
  void Draw(DrawList& out, const Camera& camera) override;

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  bool triedLoad_ = false;
};

}  // namespace engine
