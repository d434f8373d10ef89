/*
 * Turns a JSON catalogue into a list of entries and a map from address to position in that list,
 * which lookups go through. Load reads catalog.json under the root and hands its text to Parse.
 * Parse takes the explicit entries first and then expands the folder rules by walking the disk, so
 * that an explicit entry wins over a rule. Both go through one add step that keeps addresses
 * unique. Each load starts from an empty catalogue, so pointers handed out by Find do not outlive
 * it.
 */
#include "engine/assets/asset_catalog.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json_reader.h"

namespace engine {

namespace {

using nlohmann::json;

// A path inside the root: relative, never climbing out. Returns the normalised
// '/'-separated form, or nullopt.
std::string Replace(std::string pattern, std::string_view key, std::string_view value) {
  // The search goes on behind the inserted text, so a value that contains the key cannot make this
  // loop endlessly.
  for (size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at + value.size()))
    pattern.replace(at, key.size(), value);
  return pattern;
}

AssetKind DefaultKind(std::string_view file) {
  // The test is case-sensitive, so "A.JSON" counts as Text. The length has to be checked first:
  // for a shorter name size() - 5 would wrap and substr would throw. Sound is never the default
  // and has to be named by type.
  return file.size() >= 5 && file.substr(file.size() - 5) == ".json" ? AssetKind::Json : AssetKind::Text;
}

// The catalogue's entries: each bad entry is reported and skipped, the rest load.
bool ReadLabels(JsonReader& r, const json& obj, std::vector<std::string>& out) {
  auto it = obj.find("labels");
  // A missing key is a success with no labels. On failure, out may already hold the labels before
  // the bad one, so the caller has to discard it.
  if (it == obj.end()) return true;
  JsonReader::Scope scope(r, "labels");
  if (!r.Array(*it, "an array of strings")) return false;
  for (size_t i = 0; i < it->size(); ++i) {
    JsonReader::Scope item(r, i);
    std::string label;
    if (!r.Read((*it)[i], label)) return false;
    out.push_back(std::move(label));
  }
  return true;
}

bool ReadKind(JsonReader& r, const json& obj, std::optional<AssetKind>& out) {
  std::string type;
  if (!r.Optional(obj, "type", type)) return false;
  // An empty type counts as none: out stays unset, and the caller falls back to DefaultKind.
  if (type.empty()) return true;
  if (type == "json") {
    out = AssetKind::Json;
  } else if (type == "text") {
    out = AssetKind::Text;
  } else if (type == "sound") {
    out = AssetKind::Sound;
  } else {
    JsonReader::Scope scope(r, "type");
    return r.Fail(fmt::format("unknown type '{}' (expected \"json\", \"text\" or \"sound\")", type));
  }
  return true;
}

}  // namespace

// Both are cleared together because byAddress_ holds positions in entries_.
void AssetCatalog::Clear() {
  entries_.clear();
  byAddress_.clear();
}

int AssetCatalog::Load(const std::filesystem::path& root) {
  // Clearing before the file is opened means that a failed load leaves an empty catalogue, not the
  // previous one.
  Clear();
  const std::filesystem::path file = root / "catalog.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Asset catalogue {} cannot be read: no asset can be loaded", file.string());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), root, file.string());
}

// Returns the number of errors; entries that passed can be used even when it is above 0. The root
// serves only to walk the folders, so an explicit entry is taken without a look at whether its
// file exists.
int AssetCatalog::Parse(std::string_view text, const std::filesystem::path& root, std::string_view fileName) {
  Clear();
  JsonReader reader{std::string(fileName)};
  json doc;
  if (!reader.Parse(text, doc)) {
    Log::Error("{}: no asset can be loaded", fileName);
    return static_cast<int>(reader.errorCount());
  }
  if (!reader.Object(doc, "an object with \"assets\" and \"folders\"")) return static_cast<int>(reader.errorCount());
  // The result is not used here, so loading goes on whatever it is. In the entries and rules
  // below, a false result skips the item.
  reader.KnownKeys(doc, {"assets", "folders"});

  // Decides whether a taken address is an error. A rule that meets an explicit entry gives way
  // silently, while two explicit entries or two rules with the same address are reported.
  std::set<std::string, std::less<>> explicitAddresses;
  auto add = [&](CatalogEntry entry, bool fromFolder) {
    auto found = byAddress_.find(entry.address);
    if (found != byAddress_.end()) {
      // An explicit entry overrides whatever a folder rule yields for its address.
      if (fromFolder && explicitAddresses.count(entry.address)) return;
      reader.Fail(fmt::format("address '{}' is already taken by {}; kept the first", entry.address,
                              entries_[found->second].file));
      return;
    }
    if (!fromFolder) explicitAddresses.insert(entry.address);
    // The position is taken before the push: with 3 entries present the new one gets 3. The
    // address is also copied here, before the entry is moved away.
    byAddress_.emplace(entry.address, entries_.size());
    entries_.push_back(std::move(entry));
  };

  if (auto assets = doc.find("assets"); assets != doc.end()) {
    JsonReader::Scope listScope(reader, "assets");
    if (reader.Array(*assets)) {
      for (size_t i = 0; i < assets->size(); ++i) {
        const json& item = (*assets)[i];
        JsonReader::Scope itemScope(reader, i);
        if (!reader.Object(item)) continue;
        CatalogEntry entry;
        std::string file;
        std::optional<AssetKind> kind;
        if (!reader.KnownKeys(item, {"address", "file", "name", "labels", "type"}) ||
            !reader.Required(item, "address", entry.address) || !reader.Required(item, "file", file) ||
            !reader.Optional(item, "name", entry.name) || !ReadLabels(reader, item, entry.labels) ||
            !ReadKind(reader, item, kind))
          continue;
        auto safe = Files::RelativeInside(file);
        if (!safe) {
          JsonReader::Scope scope(reader, "file");
          reader.Fail(fmt::format("'{}' is not a path inside the asset root", file));
          continue;
        }
        if (entry.address.empty()) {
          JsonReader::Scope scope(reader, "address");
          reader.Fail("an address may not be empty");
          continue;
        }
        entry.file = *safe;
        // Without a name, "art/drop.png" is called "drop".
        if (entry.name.empty()) entry.name = std::filesystem::path(entry.file).stem().string();
        entry.kind = kind.value_or(DefaultKind(entry.file));
        add(std::move(entry), false);
      }
    }
  }

  if (auto folders = doc.find("folders"); folders != doc.end()) {
    JsonReader::Scope listScope(reader, "folders");
    if (reader.Array(*folders)) {
      for (size_t i = 0; i < folders->size(); ++i) {
        const json& rule = (*folders)[i];
        JsonReader::Scope itemScope(reader, i);
        if (!reader.Object(rule)) continue;
        std::string folder, extension, pattern;
        std::vector<std::string> labels;
        std::optional<AssetKind> kind;
        bool recursive = false;
        if (!reader.KnownKeys(rule, {"folder", "extension", "recursive", "address", "labels", "type"}) ||
            !reader.Required(rule, "folder", folder) || !reader.Optional(rule, "extension", extension) ||
            !reader.Required(rule, "address", pattern) || !ReadLabels(reader, rule, labels) ||
            !ReadKind(reader, rule, kind) || !reader.Optional(rule, "recursive", recursive))
          continue;
        auto safe = Files::RelativeInside(folder);
        if (!safe) {
          JsonReader::Scope scope(reader, "folder");
          reader.Fail(fmt::format("'{}' is not a folder inside the asset root", folder));
          continue;
        }
        // With neither placeholder, all files of the folder would get one and the same address.
        if (pattern.find("{stem}") == std::string::npos && pattern.find("{file}") == std::string::npos) {
          JsonReader::Scope scope(reader, "address");
          reader.Fail("the address pattern needs {stem} or {file}");
          continue;
        }
        // Lets a rule say "json" or ".json".
        if (!extension.empty() && extension[0] != '.') extension.insert(extension.begin(), '.');

        const std::filesystem::path base = root / *safe;
        std::vector<std::string> found;  // paths inside the folder, '/'-separated
        std::error_code ec;
        // A folder that does not exist gives no entries and no error, since ec is looked at only
        // inside this block.
        if (std::filesystem::is_directory(base, ec)) {
          auto consider = [&](const std::filesystem::directory_entry& e) {
            // A separate code, so that one file that cannot be queried is passed over without
            // ending the walk through ec.
            std::error_code fec;
            if (!e.is_regular_file(fec)) return;
            std::string rel = e.path().lexically_relative(base).generic_string();
            // The length check keeps the subtraction from wrapping. It also drops a file directly
            // in the folder whose whole name is the extension, such as ".json".
            if (!extension.empty() && (rel.size() <= extension.size() ||
                                       rel.compare(rel.size() - extension.size(), extension.size(), extension) != 0))
              return;
            found.push_back(std::move(rel));
          };
          if (recursive) {
            // These overloads report through ec instead of throwing. An error ends the walk, but
            // the files found up to then are still added below.
            for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
              consider(*it);
          } else {
            for (auto it = std::filesystem::directory_iterator(base, ec);
                 !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
              consider(*it);
          }
          if (ec) {
            JsonReader::Scope scope(reader, "folder");
            reader.Fail(fmt::format("cannot list {}: {}", base.string(), ec.message()));
          }
        }
        std::sort(found.begin(), found.end());  // the same catalogue on every machine
        for (const std::string& rel : found) {
          const std::filesystem::path relPath(rel);
          // The stem keeps its subfolder. With folder "data", pattern "cfg/{stem}" and file
          // "ui/menu.json", the address is "cfg/ui/menu", the file "data/ui/menu.json" and the
          // name "menu". Files "a.json" and "a.txt" share the stem "a", so under this pattern the
          // first in sorted order is kept and the other reported.
          const std::string stem = (relPath.parent_path() / relPath.stem()).generic_string();
          CatalogEntry entry;
          entry.address = Replace(Replace(pattern, "{stem}", stem), "{file}", rel);
          entry.file = *safe + "/" + rel;
          entry.name = std::filesystem::path(rel).stem().string();
          entry.labels = labels;
          entry.kind = kind.value_or(DefaultKind(entry.file));
          add(std::move(entry), true);
        }
      }
    }
  }
  return static_cast<int>(reader.errorCount());
}

// Returns null for an unknown address. The pointer leads into entries_ and holds only until the
// next Clear, Load or Parse.
const CatalogEntry* AssetCatalog::Find(std::string_view address) const {
  auto it = byAddress_.find(address);
  return it == byAddress_.end() ? nullptr : &entries_[it->second];
}

// One shared label is enough for a match. The break lists an entry once even if several of its
// labels match; the result follows catalogue order, and an empty label list matches nothing.
std::vector<std::string> AssetCatalog::AddressesWithLabels(const std::vector<std::string>& labels) const {
  std::vector<std::string> out;
  for (const CatalogEntry& e : entries_) {
    for (const std::string& label : e.labels) {
      if (std::find(labels.begin(), labels.end(), label) != labels.end()) {
        out.push_back(e.address);
        break;
      }
    }
  }
  return out;
}

}  // namespace engine
