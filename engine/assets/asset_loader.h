// The asset catalogue and loader: maps addresses and labels onto files under assets/
// and loads them asynchronously, completing on the main loop in a later frame.
// (Being fleshed out: catalogue, handles, labels, reference counting.)
#pragma once

namespace engine {

class AssetLoader {
 public:
  static AssetLoader& Instance();
  /// Runs the completions that are due; called once a frame by the FrameLoop.
  void PollCompletions();
};

}  // namespace engine
