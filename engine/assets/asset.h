// One loaded asset: what the catalogue says about it (address, name, file, labels)
// and its content. Every asset keeps its raw bytes as `text`; assets of kind Json are
// also parsed once at load and keep the tree in `json`; sound assets also carry their
// ready clip. Shared read-only between the
// handles that loaded it (std::shared_ptr<const Asset>); it stays valid for whoever
// still holds it after the loader unloaded its cache entry.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AssetKind {
  Text,   // raw bytes, not parsed (tables the game parses itself, configuration, sounds)
  Json,   // parsed at load; a file that is not valid JSON fails the load
  Sound,  // a sound recipe: parsed and rendered at load into a ready clip (AudioClipLibrary)
};

class AudioClip;

struct Asset {
  std::string address;              // the catalogue address it was loaded by
  std::string name;                 // short name (file stem unless the catalogue says)
  std::string file;                 // path relative to the asset root, '/'-separated
  std::vector<std::string> labels;  // catalogue labels
  AssetKind kind = AssetKind::Text;
  std::string text;                 // the file's bytes
  nlohmann::json json;              // the parsed tree (kinds Json and Sound), else null
  std::shared_ptr<AudioClip> clip;  // the ready clip (kind Sound), else null
};

}  // namespace engine
