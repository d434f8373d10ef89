// Placement ids the game and the layer pass with every banner and interstitial request.
// The timed interstitial of the agents uses 99999, which normally has no server entry.
#pragma once

struct ZorvAdLocation {
  static constexpr int None = 0;
  static constexpr int Home = 1;
  static constexpr int Level = 2;
  static constexpr int Skin = 3;
  static constexpr int Game = 4;
  static constexpr int Pause = 5;
  static constexpr int Over = 6;
  static constexpr int TimedInterstitial = 99999;
};
