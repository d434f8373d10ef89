/*
 * Applies the layer, physics and fixed-step settings from a folder, or restores their defaults.
 */
#include "engine/loop/project_settings.h"

#include "engine/assets/asset_root.h"
#include "engine/core/time.h"
#include "engine/physics/physics_settings.h"
#include "engine/scene/layers.h"

namespace engine {

bool ProjectSettings::Load(const std::filesystem::path& folder) {
  // Layers first: the physics file's collision matrix refers to them by name.
  const bool layersOk = Layers::Load(folder / "tags_and_layers.json");
  // Starts from the default, not the clock's current value, so a step from an earlier load cannot
  // linger.
  float step = TimeState{}.fixedDeltaTime;
  const bool physicsOk = PhysicsSettings::Load(folder / "physics.json", step);
  Time::SetFixedDeltaTime(step);
  // Both loads have already run here, so a failure in the first does not skip the second.
  return layersOk && physicsOk;
}

std::filesystem::path ProjectSettings::DefaultFolder() { return AssetRoot::Path() / "settings"; }

void ProjectSettings::ResetToDefaults() {
  Layers::ResetToBuiltIn();
  PhysicsSettings::ResetToDefaults();
  Time::SetFixedDeltaTime(TimeState{}.fixedDeltaTime);
}

}  // namespace engine
