/*
 * Loads a JSON asset on behalf of a field reader and hands back a pointer whose json member is
 * parsed, whichever kind the asset was stored as.
 */
#include "engine/templates/field_reader.h"

#include <fmt/format.h>

#include "engine/assets/asset.h"
#include "engine/assets/asset_loader.h"

namespace engine {

bool FieldReader::LoadJsonAsset(const std::string& address, std::string_view what, std::shared_ptr<const Asset>& out) {
  std::string error;
  auto asset = AssetLoader::Instance().LoadNow(address, error);
  if (!asset) return Fail(fmt::format("{} '{}' cannot be loaded: {}", what, address, error));
  if (asset->kind != AssetKind::Json) {
    // The loaded asset is const and shared, so the parse fills a copy; the copy keeps its original
    // kind.
    auto copy = std::make_shared<Asset>(*asset);
    JsonReader parser(asset->file, /*logErrors=*/false);
    if (!parser.Parse(copy->text, copy->json))
      return Fail(fmt::format("{} '{}': {}", what, address, parser.FirstError()));
    asset = std::move(copy);
  }
  out = std::move(asset);
  return true;
}

}  // namespace engine
