/*
 * Runs the modules' registration functions in a fixed order, which matters wherever one type
 * inherits another's fields: Inherit needs the base registered first.
 */
#include "engine/templates/engine_components.h"

#include "engine/audio/audio_components.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/skeleton/skeleton_components.h"
#include "engine/ui/ui_components.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterAudioComponents();
  RegisterSkeletonComponents();
  RegisterUiComponents();
}

}  // namespace engine
