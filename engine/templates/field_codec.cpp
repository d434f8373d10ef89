/*
 * Parses the template values that have several JSON forms or need a lookup, such as number tuples,
 * references, colours, layers and tags. Each reader first picks a branch by JSON type, then reads
 * through the FieldReader, and false means the field was refused. Object references are the
 * exception in timing: their syntax is checked here, but the target is found later through a
 * callback.
 */
#include "engine/templates/field_codec.h"

#include "engine/scene/layers.h"

namespace engine {

namespace detail {

// The caller presets out with maxCount values, and numbers absent from the JSON keep their preset:
// [1, 2] read as a Vector3 leaves z at 0. A failure midway can leave out partly written, so
// callers pass a local array and copy it on success.
bool ReadNumbers(const nlohmann::json& j, FieldReader& r, const char* const* keys, int minCount, int maxCount,
                 float* out, std::string_view what) {
  if (j.is_array()) {
    const int n = static_cast<int>(j.size());
    if (n < minCount || n > maxCount) {
      return r.Fail(minCount == maxCount ? fmt::format("expected {} numbers, got {}", minCount, n)
                                         : fmt::format("expected {} to {} numbers, got {}", minCount, maxCount, n));
    }
    for (int i = 0; i < n; ++i) {
      FieldReader::Scope scope(r, static_cast<size_t>(i));
      if (!r.Read(j[static_cast<size_t>(i)], out[i])) return false;
    }
    return true;
  }
  if (j.is_object()) {
    // Unknown keys are refused before missing ones are looked for, so {"x": 1, "yy": 2} names the
    // misspelt "yy" rather than a missing "y".
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (int i = 0; i < maxCount; ++i) known = known || key == keys[i];
      if (!known) {
        FieldReader::Scope scope(r, key);
        return r.Fail(fmt::format("unknown key '{}'", key));
      }
    }
    for (int i = 0; i < maxCount; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end()) {
        // Only the first minCount keys are required. With 2 and 3 as the limits, "x" and "y" must
        // be present while "z" may be left out.
        if (i < minCount) return r.Fail(fmt::format("missing \"{}\"", keys[i]));
        continue;
      }
      FieldReader::Scope scope(r, keys[i]);
      if (!r.Read(*it, out[i])) return false;
    }
    return true;
  }
  return r.Expected(what, j);
}

bool ReadReference(const nlohmann::json& j, FieldReader& r, std::function<std::string(GameObject&)> take,
                   std::function<void()> clear) {
  if (j.is_null()) {
    clear();
    return true;
  }
  // The size test refuses an object with any key besides "ref".
  if (!j.is_object() || !j.contains("ref") || j.size() != 1)
    return r.Expected("a reference {\"ref\": \"name/path\"} or null", j);
  const auto& path = j["ref"];
  if (!path.is_string()) {
    FieldReader::Scope scope(r, "ref");
    return r.Expected("a name path string", path);
  }
  // True here means only that the reference is well formed. take runs later and writes through the
  // field address it captured, so the field must stay where it is until then.
  r.DeferReference(path.get<std::string>(), std::move(take));
  return true;
}

}  // namespace detail

bool FieldCodec<Rect>::Read(const nlohmann::json& j, Rect& out, FieldReader& r) {
  if (!j.is_array() || j.size() != 4) return r.Expected("[x, y, width, height]", j);
  float v[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    FieldReader::Scope scope(r, i);
    if (!r.Read(j[i], v[i])) return false;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, FieldReader& r) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    // The '#' is demanded before parsing, so any other text form the parser might accept is
    // refused.
    if (text.empty() || text[0] != '#' || !Color::TryParseHtml(text, out))
      return r.Fail(fmt::format("'{}' is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", text));
    return true;
  }
  if (j.is_array()) {
    static const char* const keys[] = {"r", "g", "b", "a"};
    // Alpha starts at 1, so [1, 0, 0] becomes opaque red. Only arrays reach ReadNumbers from here,
    // which leaves the keys and the empty description unused.
    float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!detail::ReadNumbers(j, r, keys, 3, 4, v, "")) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  return r.Expected("a colour (\"#RRGGBB\" or [r, g, b, a])", j);
}

bool FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& out, FieldReader& r) {
  auto layerBit = [&](const nlohmann::json& name, uint32_t& bits) {
    if (!name.is_string()) return r.Expected("a layer name", name);
    const std::string text = name.get<std::string>();
    const int layer = Layers::NameToLayer(text);
    if (layer < 0) return r.Fail(fmt::format("unknown layer '{}'", text));
    // Bits are OR-ed together: layer 4 adds 0x10, and naming a layer twice changes nothing.
    bits |= 1u << layer;
    return true;
  };
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    // The two special words are tested before the layer lookup and only as the whole value. Inside
    // an array they are looked up like any other layer name.
    if (text == "Everything") {
      out.bits = 0xFFFFFFFFu;
      return true;
    }
    if (text == "Nothing") {
      out.bits = 0;
      return true;
    }
    uint32_t bits = 0;
    if (!layerBit(j, bits)) return false;
    out.bits = bits;
    return true;
  }
  if (j.is_array()) {
    // Bits gather in a local, so a bad name partway leaves the field unchanged. An empty array
    // gives 0, the same as "Nothing".
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
      FieldReader::Scope scope(r, i);
      if (!layerBit(j[i], bits)) return false;
    }
    out.bits = bits;
    return true;
  }
  if (j.is_number()) {
    uint32_t bits = 0;
    if (!r.Read(j, bits)) return false;
    out.bits = bits;
    return true;
  }
  return r.Expected("layer names ([\"Default\", \"Water\"], \"Everything\", \"Nothing\") or a bit mask", j);
}

bool FieldCodec<Tag>::Read(const nlohmann::json& j, Tag& out, FieldReader& r) {
  std::string name;
  if (!r.Read(j, name)) return false;
  const auto& known = Layers::Tags();
  // With no project tags loaded there is nothing to check against, so any name passes.
  if (!known.empty() && name != "MainCamera" && !Layers::IsTag(name)) {
    std::string list = "Untagged, MainCamera";
    for (const std::string& t : known) list += ", " + t;
    return r.Fail(fmt::format("unknown tag '{}' (tags: {})", name, list));
  }
  out.name = std::move(name);
  return true;
}

bool FieldCodec<TemplateRef>::Read(const nlohmann::json& j, TemplateRef& out, FieldReader& r) {
  if (j.is_null()) {
    out = TemplateRef();
    return true;
  }
  const nlohmann::json* address = &j;
  // The wrapper counts only when "template" is its sole key. Null is tested on the outer value
  // alone, so {"template": null} is an error, not an empty reference.
  if (j.is_object() && j.size() == 1 && j.contains("template")) address = &j["template"];
  if (!address->is_string()) return r.Expected("a template address string or null", j);
  return r.ResolveTemplate(address->get<std::string>(), out);
}

}  // namespace engine
