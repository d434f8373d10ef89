/*
 * Loads the mixer library at run time and fills one shared table of function pointers. Get does
 * the loading, while IfLoaded only looks at the result, so asking it never triggers a load.
 */
#include "engine/audio/mixer_api.h"

#include "engine/core/shared_library.h"

#ifndef BATHLINE_MIXER_LIBRARY
#define BATHLINE_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace engine {
namespace {

LoadedOnce<MixerApi>& Shared() {
  static LoadedOnce<MixerApi> once;
  return once;
}

}  // namespace

const MixerApi* MixerApi::Get(std::string* error) {
  return Shared().Get(error, [](MixerApi& a, std::string& e) {
    // A build may define another library name, which is passed ahead of the default one.
    auto lib = SharedLibrary::Open({BATHLINE_MIXER_LIBRARY, "libSDL2_mixer-2.0.so.0"}, e);
    if (!lib) return false;
    bool all = lib->Bind("Mix_OpenAudio", a.openAudio, e);
    // Unlike &&, &= still evaluates the right side, so every function is looked up even after one
    // fails; a single missing one rejects the table.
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
    if (!all) return false;
    // The pointers lead into the library, so the table keeps its handle with them.
    a.library_ = std::move(lib);
    return true;
  });
}

const MixerApi* MixerApi::IfLoaded() { return Shared().loaded(); }

}  // namespace engine
