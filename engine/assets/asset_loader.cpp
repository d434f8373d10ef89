#include "engine/assets/asset_loader.h"

namespace engine {

AssetLoader& AssetLoader::Instance() {
  static AssetLoader loader;
  return loader;
}

void AssetLoader::PollCompletions() {}

}  // namespace engine
