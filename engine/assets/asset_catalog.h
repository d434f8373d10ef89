// The asset catalogue: which addresses and labels exist and which file under the
// asset root each address names. Read from <root>/catalog.json by the AssetLoader; an
// address is only ever looked up here, never opened as a path, so a request can reach
// no file the catalogue does not list.
//
// catalog.json holds one object (keys starting with '_' are comments and ignored):
//   "assets":  [ { "address": "Line", "file": "templates/line.json",
//                  "name": "line", "labels": ["x"], "type": "json" }, ... ]
//       Explicit entries. "address" and "file" are required; "name" defaults to the
//       file's stem, "labels" to none, "type" to "json" for *.json files and "text"
//       for everything else.
//   "folders": [ { "folder": "maps", "extension": ".json", "recursive": false,
//                  "address": "map/{stem}", "labels": [], "type": "json" }, ... ]
//       Folder rules: every regular file of `folder` (with `extension`, when given;
//       also in sub-folders when `recursive`) becomes an asset whose address is the
//       pattern with {stem} replaced by the path inside the folder without the
//       extension ("sub/level1") and {file} by the path with it. A missing folder adds
//       nothing. The folder is listed when the catalogue is read.
// Files and folders are relative to the root and may not leave it ("..", absolute
// paths). An explicit entry wins over a folder rule that yields the same address;
// any other repeated address keeps the first one and logs an error.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

struct CatalogEntry {
  std::string address;
  std::string file;  // relative to the root, '/'-separated
  std::string name;
  std::vector<std::string> labels;
  AssetKind kind = AssetKind::Text;
};

class AssetCatalog {
 public:
  /// Reads <root>/catalog.json. Every problem is logged as an error naming the catalogue
  /// file and the JSON path; bad entries are skipped, an unreadable catalogue is empty.
  /// Returns the number of errors (0 when the catalogue is clean).
  int Load(const std::filesystem::path& root);
  /// Parses catalogue text as Load does (tests, tools); `root` is listed for folder rules.
  int Parse(std::string_view text, const std::filesystem::path& root, std::string_view fileName);

  const CatalogEntry* Find(std::string_view address) const;
  /// Addresses carrying any of the labels, each once, in catalogue order.
  std::vector<std::string> AddressesWithLabels(const std::vector<std::string>& labels) const;
  const std::vector<CatalogEntry>& entries() const { return entries_; }
  void Clear();

 private:
  std::vector<CatalogEntry> entries_;  // explicit entries first, then folder rules, in file order
  std::map<std::string, size_t, std::less<>> byAddress_;
};

}  // namespace engine
