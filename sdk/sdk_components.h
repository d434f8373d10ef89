// Registers the layer's components that templates may name (the drop-in ad components
// and the recommendation icon). The program calls it once at start-up, with the game's.
#pragma once

void RegisterSdkComponents();
