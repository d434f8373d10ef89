#include "engine/audio/mixer_api.h"

#include <mutex>

#include "engine/core/shared_library.h"

#ifndef BATHLINE_MIXER_LIBRARY
#define BATHLINE_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace engine {
namespace {

struct State {
  std::once_flag once;
  MixerApi api;
  bool ok = false;
  std::string error;
};

State& Shared() {
  static State s;
  return s;
}

}  // namespace

const MixerApi* MixerApi::Get(std::string* error) {
  State& s = Shared();
  std::call_once(s.once, [&s] {
    auto lib = SharedLibrary::Open({BATHLINE_MIXER_LIBRARY, "libSDL2_mixer-2.0.so.0"}, s.error);
    if (!lib) return;
    MixerApi& a = s.api;
    std::string& e = s.error;
    bool all = lib->Bind("Mix_OpenAudio", a.openAudio, e);
    all &= lib->Bind("Mix_CloseAudio", a.closeAudio, e);
    all &= lib->Bind("Mix_QuerySpec", a.querySpec, e);
    all &= lib->Bind("Mix_AllocateChannels", a.allocateChannels, e);
    all &= lib->Bind("Mix_LoadWAV_RW", a.loadWavRw, e);
    all &= lib->Bind("Mix_QuickLoad_RAW", a.quickLoadRaw, e);
    all &= lib->Bind("Mix_FreeChunk", a.freeChunk, e);
    all &= lib->Bind("Mix_PlayChannelTimed", a.playChannelTimed, e);
    all &= lib->Bind("Mix_Playing", a.playing, e);
    all &= lib->Bind("Mix_HaltChannel", a.haltChannel, e);
    all &= lib->Bind("Mix_Pause", a.pause, e);
    all &= lib->Bind("Mix_Resume", a.resume, e);
    all &= lib->Bind("Mix_Volume", a.volume, e);
    if (!all) return;
    a.library_ = std::move(lib);
    s.ok = true;
  });
  if (error) *error = s.error;
  return s.ok ? &s.api : nullptr;
}

const MixerApi* MixerApi::IfLoaded() {
  State& s = Shared();
  return s.ok ? &s.api : nullptr;
}

}  // namespace engine
