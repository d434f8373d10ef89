// A small fixed scene for golden-image tests: one of each kind of drawing (filled
// and outlined circle, ellipse, rounded rectangle and polygons, linear and radial
// gradients, a soft shadow and a glow, a line renderer, a trail after some frames
// of motion, English and Chinese text, the bather's skeleton in a fixed pose),
// rendered headless. Everything runs on the virtual clock from a reset, so the
// picture is the same on every run and in every process.
#pragma once

#include <functional>

#include "engine/render/image.h"
#include "engine/scene/scene.h"

namespace engine {

inline constexpr int kGoldenWidth = 240;
inline constexpr int kGoldenHeight = 320;

/// Builds the scene in a fresh Scene, runs its frames and renders it; false when
/// the render or read-back failed. beforeRender (optional) may change the posed
/// scene just before the picture (tests of the comparison itself).
bool RenderGoldenScene(Image& out, int width = kGoldenWidth, int height = kGoldenHeight,
                       const std::function<void(Scene&)>& beforeRender = {});

}  // namespace engine
