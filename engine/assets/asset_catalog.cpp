#include "engine/assets/asset_catalog.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {

using nlohmann::json;

// A path inside the root: relative, never climbing out. Returns the normalised
// '/'-separated form, or nullopt.
std::optional<std::string> SafeRelative(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::filesystem::path p(text);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
  std::filesystem::path normal = p.lexically_normal();
  for (const auto& part : normal) {
    if (part == "..") return std::nullopt;
  }
  std::string out = normal.generic_string();
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (out.empty() || out == ".") return std::nullopt;
  return out;
}

std::string Replace(std::string pattern, std::string_view key, std::string_view value) {
  for (size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at + value.size()))
    pattern.replace(at, key.size(), value);
  return pattern;
}

AssetKind DefaultKind(std::string_view file) {
  return file.size() >= 5 && file.substr(file.size() - 5) == ".json" ? AssetKind::Json : AssetKind::Text;
}

class CatalogReader {
 public:
  CatalogReader(std::string_view fileName, int& errors) : fileName_(fileName), errors_(errors) {}

  void Error(const std::string& path, const std::string& message) {
    ++errors_;
    Log::Error("{}: {}: {}", fileName_, path.empty() ? "/" : path, message);
  }

  bool String(const json& obj, const char* key, const std::string& path, std::string& out, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Error(path, fmt::format("missing \"{}\"", key));
      return !required;
    }
    if (!it->is_string()) {
      Error(path + "/" + key, "expected a string");
      return false;
    }
    out = it->get<std::string>();
    return true;
  }

  bool Labels(const json& obj, const std::string& path, std::vector<std::string>& out) {
    auto it = obj.find("labels");
    if (it == obj.end()) return true;
    if (!it->is_array()) {
      Error(path + "/labels", "expected an array of strings");
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string()) {
        Error(fmt::format("{}/labels/{}", path, i), "expected a string");
        return false;
      }
      out.push_back((*it)[i].get<std::string>());
    }
    return true;
  }

  bool Kind(const json& obj, const std::string& path, std::optional<AssetKind>& out) {
    std::string type;
    if (!String(obj, "type", path, type, false)) return false;
    if (type.empty()) return true;
    if (type == "json") {
      out = AssetKind::Json;
    } else if (type == "text") {
      out = AssetKind::Text;
    } else {
      Error(path + "/type", fmt::format("unknown type '{}' (expected \"json\" or \"text\")", type));
      return false;
    }
    return true;
  }

  bool KnownKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : obj.items()) {
      if (!key.empty() && key[0] == '_') continue;
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        Error(path + "/" + key, fmt::format("unknown key '{}'", key));
        return false;
      }
    }
    return true;
  }

 private:
  std::string fileName_;
  int& errors_;
};

}  // namespace

void AssetCatalog::Clear() {
  entries_.clear();
  byAddress_.clear();
}

int AssetCatalog::Load(const std::filesystem::path& root) {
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

int AssetCatalog::Parse(std::string_view text, const std::filesystem::path& root, std::string_view fileName) {
  Clear();
  int errors = 0;
  CatalogReader reader(fileName, errors);
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    reader.Error("", "not valid JSON: no asset can be loaded");
    return errors;
  }
  if (!doc.is_object()) {
    reader.Error("", "expected an object with \"assets\" and \"folders\"");
    return errors;
  }
  reader.KnownKeys(doc, "", {"assets", "folders"});

  std::set<std::string, std::less<>> explicitAddresses;
  auto add = [&](CatalogEntry entry, const std::string& path, bool fromFolder) {
    auto found = byAddress_.find(entry.address);
    if (found != byAddress_.end()) {
      // An explicit entry overrides whatever a folder rule yields for its address.
      if (fromFolder && explicitAddresses.count(entry.address)) return;
      reader.Error(path, fmt::format("address '{}' is already taken by {}; kept the first", entry.address,
                                     entries_[found->second].file));
      return;
    }
    if (!fromFolder) explicitAddresses.insert(entry.address);
    byAddress_.emplace(entry.address, entries_.size());
    entries_.push_back(std::move(entry));
  };

  if (auto assets = doc.find("assets"); assets != doc.end()) {
    if (!assets->is_array()) {
      reader.Error("/assets", "expected an array");
    } else {
      for (size_t i = 0; i < assets->size(); ++i) {
        const json& item = (*assets)[i];
        const std::string path = fmt::format("/assets/{}", i);
        if (!item.is_object()) {
          reader.Error(path, "expected an object");
          continue;
        }
        CatalogEntry entry;
        std::string file;
        std::optional<AssetKind> kind;
        if (!reader.KnownKeys(item, path, {"address", "file", "name", "labels", "type"}) ||
            !reader.String(item, "address", path, entry.address, true) ||
            !reader.String(item, "file", path, file, true) || !reader.String(item, "name", path, entry.name, false) ||
            !reader.Labels(item, path, entry.labels) || !reader.Kind(item, path, kind))
          continue;
        auto safe = SafeRelative(file);
        if (!safe) {
          reader.Error(path + "/file", fmt::format("'{}' is not a path inside the asset root", file));
          continue;
        }
        if (entry.address.empty()) {
          reader.Error(path + "/address", "an address may not be empty");
          continue;
        }
        entry.file = *safe;
        if (entry.name.empty()) entry.name = std::filesystem::path(entry.file).stem().string();
        entry.kind = kind.value_or(DefaultKind(entry.file));
        add(std::move(entry), path, false);
      }
    }
  }

  if (auto folders = doc.find("folders"); folders != doc.end()) {
    if (!folders->is_array()) {
      reader.Error("/folders", "expected an array");
    } else {
      for (size_t i = 0; i < folders->size(); ++i) {
        const json& rule = (*folders)[i];
        const std::string path = fmt::format("/folders/{}", i);
        if (!rule.is_object()) {
          reader.Error(path, "expected an object");
          continue;
        }
        std::string folder, extension, pattern;
        std::vector<std::string> labels;
        std::optional<AssetKind> kind;
        if (!reader.KnownKeys(rule, path, {"folder", "extension", "recursive", "address", "labels", "type"}) ||
            !reader.String(rule, "folder", path, folder, true) ||
            !reader.String(rule, "extension", path, extension, false) ||
            !reader.String(rule, "address", path, pattern, true) || !reader.Labels(rule, path, labels) ||
            !reader.Kind(rule, path, kind))
          continue;
        bool recursive = false;
        if (auto r = rule.find("recursive"); r != rule.end()) {
          if (!r->is_boolean()) {
            reader.Error(path + "/recursive", "expected a boolean");
            continue;
          }
          recursive = r->get<bool>();
        }
        auto safe = SafeRelative(folder);
        if (!safe) {
          reader.Error(path + "/folder", fmt::format("'{}' is not a folder inside the asset root", folder));
          continue;
        }
        if (pattern.find("{stem}") == std::string::npos && pattern.find("{file}") == std::string::npos) {
          reader.Error(path + "/address", "the address pattern needs {stem} or {file}");
          continue;
        }
        if (!extension.empty() && extension[0] != '.') extension.insert(extension.begin(), '.');

        const std::filesystem::path base = root / *safe;
        std::vector<std::string> found;  // paths inside the folder, '/'-separated
        std::error_code ec;
        if (std::filesystem::is_directory(base, ec)) {
          auto consider = [&](const std::filesystem::directory_entry& e) {
            std::error_code fec;
            if (!e.is_regular_file(fec)) return;
            std::string rel = e.path().lexically_relative(base).generic_string();
            if (!extension.empty() &&
                (rel.size() <= extension.size() || rel.compare(rel.size() - extension.size(), extension.size(), extension) != 0))
              return;
            found.push_back(std::move(rel));
          };
          if (recursive) {
            for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
              consider(*it);
          } else {
            for (auto it = std::filesystem::directory_iterator(base, ec);
                 !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
              consider(*it);
          }
          if (ec) reader.Error(path + "/folder", fmt::format("cannot list {}: {}", base.string(), ec.message()));
        }
        std::sort(found.begin(), found.end());  // the same catalogue on every machine
        for (const std::string& rel : found) {
          const std::filesystem::path relPath(rel);
          const std::string stem = (relPath.parent_path() / relPath.stem()).generic_string();
          CatalogEntry entry;
          entry.address = Replace(Replace(pattern, "{stem}", stem), "{file}", rel);
          entry.file = *safe + "/" + rel;
          entry.name = std::filesystem::path(rel).stem().string();
          entry.labels = labels;
          entry.kind = kind.value_or(DefaultKind(entry.file));
          add(std::move(entry), path, true);
        }
      }
    }
  }
  return errors;
}

const CatalogEntry* AssetCatalog::Find(std::string_view address) const {
  auto it = byAddress_.find(address);
  return it == byAddress_.end() ? nullptr : &entries_[it->second];
}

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
