// The game's component types, registered with the engine's ComponentRegistry so that
// templates (levels, panels, the start-up scene) can name them. The app calls this once
// at start-up, after the engine's own registrations and before the first template is
// instantiated; tests that instantiate game templates call it in their set-up. Calling
// it again is harmless (a registration replaces the earlier one).
#pragma once

void RegisterGameComponents();
