// Headless pictures of the game's own screens: the real start-up on the virtual clock
// over a scratch data folder (a first start, nothing stored), driven to the named
// screen through the panels' own entry points, then drawn into a PNG.
#pragma once

#include <string>

namespace bathline {

/// The screens `bathline screenshot --scene` knows besides the engine's showcase.
bool IsGameScreen(const std::string& scene);
/// 0 when the picture was written; 1 (logged) when the screen could not be reached.
int WriteGameScreenPng(const std::string& scene, const std::string& out, const std::string& lang, int width,
                       int height);

}  // namespace bathline
