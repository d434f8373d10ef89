// Test helper: a throw-away asset root with its own catalog.json. The loader points at
// it while the helper lives and goes back to the default root afterwards.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/assets/asset_loader.h"
#include "engine/io/scratch_folder.h"

namespace engine::test {

class TestAssetRoot {
 public:
  explicit TestAssetRoot(std::string_view catalog) {
    Write("catalog.json", catalog);
    AssetLoader::Instance().SetRoot(folder_.Path());
  }
  ~TestAssetRoot() {
    AssetLoader::Instance().UnloadUnusedAssets();
    AssetLoader::Instance().SetRoot(AssetLoader::DefaultRoot());
  }
  TestAssetRoot(const TestAssetRoot&) = delete;
  TestAssetRoot& operator=(const TestAssetRoot&) = delete;

  /// Writes a file under the root, creating its folders.
  void Write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = folder_ / relative;
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file, bytes);
  }
  /// Re-reads catalog.json after files were added for its folder rules.
  void Reload() const { AssetLoader::Instance().SetRoot(folder_.Path()); }
  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  ScratchFolder folder_;
};

}  // namespace engine::test
