/*
 * Finds one device that can rumble and plays a timed effect on it, trying SDL game controllers
 * before haptic devices. Both public calls first go through a one-time subsystem start. The
 * lookups then keep the opened handle in a function static for later calls.
 */
#include "engine/input/vibrator.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/log.h"

namespace engine {

namespace {

bool Started() {
  static bool tried = false;
  static bool ok = false;
  if (!tried) {
    tried = true;
    const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    const bool haptic = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    // Either subsystem is enough, and the result is kept, so a failed start is not tried again.
    ok = pads || haptic;
    if (!ok) Log::Info("Vibrator: no rumble subsystem ({})", SDL_GetError());
  }
  return ok;
}

// The first opened controller that rumbles; kept open so its motors can run on.
SDL_GameController* Controller() {
  static SDL_GameController* open = nullptr;
  // The kept handle is reused only while its controller is attached; otherwise the joysticks are
  // scanned again.
  if (open && SDL_GameControllerGetAttached(open)) return open;
  open = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (!c) continue;
    if (SDL_GameControllerHasRumble(c)) return open = c;
    SDL_GameControllerClose(c);
  }
  return nullptr;
}

SDL_Haptic* Haptic() {
  static SDL_Haptic* open = nullptr;
  if (open) return open;
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    // SDL needs the rumble effect initialised before SDL_HapticRumblePlay can use it.
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) return open = h;
    SDL_HapticClose(h);
  }
  return nullptr;
}

}  // namespace

bool Vibrator::Available() { return Started() && (Controller() || Haptic()); }

bool Vibrator::Rumble(float seconds, float intensity) {
  if (!Started()) return false;
  const float strength = std::clamp(intensity, 0.0f, 1.0f);
  const auto ms = static_cast<uint32_t>(std::max(0.0f, seconds) * 1000.0f);
  if (SDL_GameController* c = Controller()) {
    // Intensity 0.5 gives 32767, sent to both motors.
    const auto level = static_cast<uint16_t>(strength * 0xFFFF);
    return SDL_GameControllerRumble(c, level, level, ms) == 0;
  }
  if (SDL_Haptic* h = Haptic()) return SDL_HapticRumblePlay(h, strength, ms) == 0;
  return false;
}

}  // namespace engine
