// Registers the skeleton component with the ComponentRegistry so that templates (a
// character, a mosquito, a victory panel's ribbons) can carry one:
//   "SkeletonAnimation": skeletonDataAsset, initialSkin, animationName, loop, timeScale,
//                        sortingLayerName, sortingOrder.
// The program calls it once at start-up, before the first template is instantiated.
#pragma once

namespace engine {

void RegisterSkeletonComponents();

}  // namespace engine
