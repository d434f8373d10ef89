// The showcase: one portrait scene with everything the renderer can draw in the
// house style (tiled bathroom wall, shower head and drops, the drawn barrier line,
// a trail, stones, spikes, lava, clean water, the kitten and a mosquito, every
// shape of the vector art kit, text in English and Chinese), used by
// `bathline screenshot --scene showcase`, the window's demo and the golden tests.
#pragma once

#include <string>

namespace engine {

class Scene;

/// Adds the showcase's camera (world 10.8 units wide at 9:16, orthographic size
/// 9.6) and objects to scene. Call once on an empty scene.
void BuildShowcaseScene(Scene& scene);

/// Builds the showcase in a fresh scene, runs `frames` frames on the virtual clock
/// (trails and animations move), renders it headless at width x height pixels and
/// writes a PNG. False (logged) when it cannot render or write.
bool RenderShowcasePng(const std::string& path, int width, int height, int frames = 45);

}  // namespace engine
