// The showcase: one portrait scene with everything the renderer can draw in the
// house style (tiled bathroom wall, shower head and drops, the drawn barrier line,
// a basin of clean water, stones, spikes, lava, every shape of the vector art kit,
// text in English and Chinese), the bather going through each of its animations
// with the name on a label, a mosquito flying with a trail, and interface widgets
// (buttons, switches, a fill bar, a countdown ring, a scroll view). Used by
// `bathline screenshot --scene showcase` and the window's demo.
#pragma once

#include <string>

namespace engine {

class FrameStats;
class Scene;
struct Image;

/// Adds the showcase's camera (world 10.8 units wide at 9:16, orthographic size
/// 9.6) and objects to scene. Call once on an empty scene.
void BuildShowcaseScene(Scene& scene);

/// Builds the showcase in a fresh scene, runs `frames` frames on the virtual clock
/// (trails and animations move), renders it headless at width x height pixels and
/// writes a PNG. False (logged) when it cannot render or write.
bool RenderShowcasePng(const std::string& path, int width, int height, int frames = 45, FrameStats* stats = nullptr);

/// Builds the showcase in a fresh scene and runs `frames` frames on the virtual
/// clock, each drawn into a width x height software target (the headless capture);
/// out (optional) receives the last frame, stats (optional) the timings. False when
/// it cannot render.
bool CaptureShowcase(int width, int height, int frames, Image* out, FrameStats* stats = nullptr);

}  // namespace engine
