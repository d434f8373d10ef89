// The showcase's interface layer: a widgets card (two switches, a progress bar and
// a countdown ring whose fill amounts run with time, a small scroll view of level
// rows that glides up and down until a finger takes it) and a bar of the three
// button colours, labelled in English and Chinese, over the 1080 x 1920 design.
#pragma once

namespace engine {

class Scene;

/// Adds the canvas and its widgets to scene (the "UI" layer must exist).
void AddShowcaseInterface(Scene& scene);

}  // namespace engine
