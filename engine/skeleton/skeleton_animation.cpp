/*
 * Ties a skeleton and its animation state to a scene object, creating both on first use. Each
 * frame advances the state, applies it to the local pose and then rebuilds the world matrices, and
 * that order matters because each step reads the previous one's result.
 */
#include "engine/skeleton/skeleton_animation.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_data_cache.h"
#include "engine/skeleton/skeleton_drawer.h"

namespace engine {

bool SkeletonAnimation::Initialize() {
  if (skeleton_) return true;
  if (triedLoad_ || skeletonDataAsset.empty()) return false;
  // Set before loading, so a failed load is not tried again on every frame or accessor call.
  triedLoad_ = true;
  auto data = SkeletonDataCache::Load(skeletonDataAsset);
  if (!data) return false;
  Initialize(std::move(data));
  return true;
}

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
  triedLoad_ = true;
  // Replaces any earlier skeleton and state, so pointers obtained from them before this call are
  // no longer valid.
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<AnimationState>(data);
  if (!initialSkin.empty()) skeleton_->SetSkin(initialSkin);
  if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
  // Poses once now, so bone positions can be read before the first Update.
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}

Skeleton* SkeletonAnimation::skeleton() {
  Initialize();
  return skeleton_.get();
}

AnimationState* SkeletonAnimation::state() {
  Initialize();
  return state_.get();
}

Vector3 SkeletonAnimation::BoneWorldPosition(const Bone& bone) const {
  Vector2 p = bone.worldPosition();
  return transform().TransformPoint({p.x, p.y, 0.0f});
}

Vector2 SkeletonAnimation::WorldToSkeleton(Vector3 world) const {
  Vector3 p = transform().InverseTransformPoint(world);
  return {p.x, p.y};
}

void SkeletonAnimation::Advance(float seconds) {
  if (!Initialize()) return;
  state_->Update(seconds * timeScale);
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Start() {
  if (!Initialize() && !skeletonDataAsset.empty())
    Log::Error("SkeletonAnimation on {}: cannot load skeleton \"{}\"", gameObject().name(), skeletonDataAsset);
}

void SkeletonAnimation::Update() { Advance(Time::deltaTime()); }

void SkeletonAnimation::Draw(DrawList& out, const Camera& /*camera*/) {
  if (!skeleton_) return;
  // Rebuilt here to include local pose changes made after Update.
  skeleton_->UpdateWorldTransform();
  SkeletonDrawer::Draw(*skeleton_, transform().localToWorldMatrix(), out);
}

}  // namespace engine
