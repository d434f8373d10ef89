// SDL2_mixer, opened when the audio device first opens (SharedLibrary) rather than
// linked: with the MIDI synthesiser, tracker and codec libraries it pulls in, it is
// some 14 libraries that a run which never sounds (the showcase, a headless check)
// would load and relocate at every start. AudioDevice opens it; clips and sources
// use it only while the device is open. Main thread only.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>

namespace engine {

class SharedLibrary;

struct MixerApi {
  /// The library's functions, typed as its header declares them.
  decltype(Mix_OpenAudio)* openAudio = nullptr;
  decltype(Mix_CloseAudio)* closeAudio = nullptr;
  decltype(Mix_QuerySpec)* querySpec = nullptr;
  decltype(Mix_AllocateChannels)* allocateChannels = nullptr;
  decltype(Mix_LoadWAV_RW)* loadWavRw = nullptr;
  decltype(Mix_QuickLoad_RAW)* quickLoadRaw = nullptr;
  decltype(Mix_FreeChunk)* freeChunk = nullptr;
  decltype(Mix_PlayChannelTimed)* playChannelTimed = nullptr;
  decltype(Mix_Playing)* playing = nullptr;
  decltype(Mix_HaltChannel)* haltChannel = nullptr;
  decltype(Mix_Pause)* pause = nullptr;
  decltype(Mix_Resume)* resume = nullptr;
  decltype(Mix_Volume)* volume = nullptr;

  /// The table, opening the library on the first call; null when it cannot be
  /// loaded, with why in error (the same on every later call).
  static const MixerApi* Get(std::string* error = nullptr);
  /// The table once Get has opened the library, else null (nothing opened it yet).
  static const MixerApi* IfLoaded();

 private:
  std::shared_ptr<SharedLibrary> library_;
};

}  // namespace engine
