// The engine's loaders as fuzz targets: each function takes the bytes of one file and
// feeds them through the real loader the way the game does (and then uses what loaded:
// instantiates and runs it, poses it, renders it), so every input must end in a loaded
// result or a logged error, never a crash, an abort or a hang.
//
// Called by the libFuzzer harnesses (fuzz/*_fuzzer.cpp, built by the `fuzz` preset with
// clang and the sanitizers) and by the corpus replay test, which runs every file under
// fuzz/corpus/<target>/ and fuzz/regressions/<target>/ with the normal compiler, so a
// crashing input found once fails ./test on every machine. Main thread only.
#pragma once

#include <string_view>
#include <vector>

namespace bathline::fuzz {

/// Silences the console log (once), and makes sure the loaders point at a scratch asset
/// root, the engine's components are registered and the project's layers are loaded.
/// Every target calls it first.
void Setup();

/// A template file, loaded by address through the asset loader and instantiated into a
/// fresh scene, which then runs two frames.
void Templates(std::string_view bytes);
/// A skeleton file: parsed, posed in every animation, drawn.
void Skeleton(std::string_view bytes);
/// A catalogue (catalog.json), read against a small asset root; every entry it gives
/// must name a file inside that root.
void Catalogue(std::string_view bytes);
/// A sound recipe, found by the clip library and rendered.
void SoundRecipe(std::string_view bytes);
/// A settings file: the first byte picks physics.json (even) or tags_and_layers.json
/// (odd), the rest is its text; the other file is the shipped one. A body then falls
/// a few steps under the loaded settings; the project's settings are restored after.
void Settings(std::string_view bytes);

struct Target {
  const char* name;  // the folder name under fuzz/corpus and fuzz/regressions
  void (*run)(std::string_view bytes);
};
/// Every engine target.
const std::vector<Target>& EngineTargets();

}  // namespace bathline::fuzz
