// Registers every engine component templates may name (interface, physics, rendering,
// audio, skeletons) with the ComponentRegistry. The program calls it once at start-up
// before the first template is instantiated (the game then registers its own types);
// calling it again re-registers the same types. assets/README.md documents each type.
#pragma once

namespace engine {

void RegisterEngineComponents();

}  // namespace engine
