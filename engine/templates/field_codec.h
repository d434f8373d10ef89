// How a template's JSON value becomes a C++ field value: FieldCodec<V>::Read for every
// kind a component may expose to templates, and FieldCodec<V>::Kind() naming the kind
// for error messages and listings. Kinds and their JSON forms:
//   bool                  true / false
//   integers              whole numbers (2 or 2.0), range-checked
//   float, double         numbers
//   std::string           strings
//   Vector2               [x, y] or {"x": .., "y": ..}
//   Vector3               [x, y] (z = 0), [x, y, z] or {"x", "y", "z"} (z optional)
//   Rect                  [x, y, width, height]
//   Color                 "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a] in 0..1
//   enums                 their integer value, or a name given by EnumNames<E>::Define
//   std::vector<V>        an array of V
//   Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>
//                         {"ref": "Child/Leaf"}: an object of the same template by name
//                         path from its root ("" or "." for the root), null for none
//   TemplateRef           an address string (or {"template": address}), null for none
//   LayerMask             a layer name, a list of layer names, "Everything", "Nothing",
//                         or the bit mask as an integer
//   Tag                   a tag name: "Untagged", "MainCamera" or a tag of the project
//                         settings (any name while the project has none loaded)
// Add a kind by specialising FieldCodec in namespace engine.
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/templates/field_reader.h"
#include "engine/templates/template_ref.h"

namespace engine {

/// Names an enum's values for templates: EnumNames<Side>::Define({{"Left", Side::Left}}).
template <typename E>
struct EnumNames {
  static std::vector<std::pair<std::string, int64_t>>& Table() {
    static std::vector<std::pair<std::string, int64_t>> table;
    return table;
  }
  static void Define(std::initializer_list<std::pair<const char*, E>> names) {
    auto& table = Table();
    table.clear();
    for (const auto& [name, value] : names) table.emplace_back(name, static_cast<int64_t>(value));
  }
};

/// The name templates use for a component type; registered names come from the
/// ComponentRegistry (defined there).
std::string ComponentTypeNameOf(const std::type_info& type);

template <typename V, typename Enable = void>
struct FieldCodec;  // no codec: the type cannot be a template field

template <>
struct FieldCodec<bool> {
  static std::string Kind() { return "bool"; }
  static bool Read(const nlohmann::json& j, bool& out, FieldReader& r) {
    if (!j.is_boolean()) return r.Expected("a boolean", j);
    return r.Read(j, out);
  }
};

template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static std::string Kind() { return "int"; }
  static bool Read(const nlohmann::json& j, V& out, FieldReader& r) { return r.Read(j, out); }
};

template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static std::string Kind() { return "float"; }
  static bool Read(const nlohmann::json& j, V& out, FieldReader& r) { return r.Read(j, out); }
};

template <>
struct FieldCodec<std::string> {
  static std::string Kind() { return "string"; }
  static bool Read(const nlohmann::json& j, std::string& out, FieldReader& r) {
    if (!j.is_string()) return r.Expected("a string", j);
    out = j.get<std::string>();
    return true;
  }
};

namespace detail {
/// Reads 2..maxCount numbers from [a, b, ...] or {"x", "y", ...} into out.
bool ReadNumbers(const nlohmann::json& j, FieldReader& r, const char* const* keys, int minCount, int maxCount,
                 float* out, std::string_view what);
}  // namespace detail

template <>
struct FieldCodec<Vector2> {
  static std::string Kind() { return "Vector2"; }
  static bool Read(const nlohmann::json& j, Vector2& out, FieldReader& r) {
    static const char* const keys[] = {"x", "y"};
    float v[2] = {out.x, out.y};
    if (!detail::ReadNumbers(j, r, keys, 2, 2, v, "a Vector2 ([x, y] or {\"x\", \"y\"})")) return false;
    out = {v[0], v[1]};
    return true;
  }
};

template <>
struct FieldCodec<Vector3> {
  static std::string Kind() { return "Vector3"; }
  static bool Read(const nlohmann::json& j, Vector3& out, FieldReader& r) {
    static const char* const keys[] = {"x", "y", "z"};
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (!detail::ReadNumbers(j, r, keys, 2, 3, v, "a Vector3 ([x, y, z] or {\"x\", \"y\", \"z\"})")) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }
};

template <>
struct FieldCodec<Rect> {
  static std::string Kind() { return "Rect"; }
  static bool Read(const nlohmann::json& j, Rect& out, FieldReader& r);
};

template <>
struct FieldCodec<Color> {
  static std::string Kind() { return "Color"; }
  static bool Read(const nlohmann::json& j, Color& out, FieldReader& r);
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Kind() { return "enum"; }
  static bool Read(const nlohmann::json& j, E& out, FieldReader& r) {
    const auto& names = EnumNames<E>::Table();
    if (j.is_string()) {
      const std::string text = j.get<std::string>();
      std::string known;
      for (const auto& [name, value] : names) {
        if (name == text) {
          out = static_cast<E>(value);
          return true;
        }
        known += (known.empty() ? "" : ", ") + name;
      }
      return r.Fail(known.empty() ? fmt::format("'{}' is not a value of this enum (it takes integers only)", text)
                                  : fmt::format("'{}' is not one of {}", text, known));
    }
    if (!j.is_number_integer()) return r.Expected("an enum name or integer", j);
    int64_t number = 0;
    if (!r.Read(j, number)) return false;
    if (!names.empty()) {
      // A named enum takes only the numbers of its names.
      bool known = false;
      for (const auto& [name, value] : names) known = known || value == number;
      if (!known) return r.Fail(fmt::format("{} is not a value of this enum", number));
    }
    out = static_cast<E>(number);
    return true;
  }
};

template <typename V>
struct FieldCodec<std::vector<V>, std::void_t<decltype(FieldCodec<V>::Kind())>> {
  static std::string Kind() { return "list of " + FieldCodec<V>::Kind(); }
  static bool Read(const nlohmann::json& j, std::vector<V>& out, FieldReader& r) {
    if (!j.is_array()) return r.Expected("an array", j);
    // Filled in place: deferred references keep the address of their element, which
    // stays put because nothing resizes the list until the references are resolved.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      FieldReader::Scope scope(r, i);
      V& element = out[i];
      if (!FieldCodec<V>::Read(j[i], element, r)) return false;
    }
    return true;
  }
};

namespace detail {
/// Reads {"ref": "path"} (or null) and defers the lookup; `take` turns the found object
/// into the field value and returns an error text or "".
bool ReadReference(const nlohmann::json& j, FieldReader& r, std::function<std::string(GameObject&)> take,
                   std::function<void()> clear);
}  // namespace detail

template <typename T>
struct FieldCodec<Ref<T>> {
  static std::string Kind() {
    if constexpr (std::is_same_v<T, GameObject>) {
      return "reference to GameObject";
    } else if constexpr (std::is_same_v<T, Transform>) {
      return "reference to Transform";
    } else {
      return "reference to " + ComponentTypeNameOf(typeid(T));
    }
  }
  static bool Read(const nlohmann::json& j, Ref<T>& out, FieldReader& r) {
    Ref<T>* field = &out;
    return detail::ReadReference(
        j, r,
        [field](GameObject& go) -> std::string {
          if constexpr (std::is_same_v<T, GameObject>) {
            *field = Ref<T>(&go);
          } else if constexpr (std::is_same_v<T, Transform>) {
            *field = Ref<T>(&go.transform());
          } else {
            T* component = go.GetComponent<T>();
            if (!component) return fmt::format("has no {} component", ComponentTypeNameOf(typeid(T)));
            *field = Ref<T>(component);
          }
          return {};
        },
        [field] { field->Reset(); });
  }
};

/// A set of layers as a bit mask (bit i: layer i), written in templates by layer names.
struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;
  bool operator==(const LayerMask&) const = default;
};

/// A tag name, checked against the project's tags when read from a template.
struct Tag {
  std::string name = "Untagged";
  bool operator==(const Tag&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
  static std::string Kind() { return "layer mask"; }
  static bool Read(const nlohmann::json& j, LayerMask& out, FieldReader& r);
};

template <>
struct FieldCodec<Tag> {
  static std::string Kind() { return "tag"; }
  static bool Read(const nlohmann::json& j, Tag& out, FieldReader& r);
};

namespace detail {
/// Whether every number of a value lies in [min, max]; records the error when not.
inline bool CheckRange(double v, double min, double max, FieldReader& r) {
  if (v >= min && v <= max) return true;
  return r.Fail(fmt::format("{} is out of range ({} to {})", v, min, max));
}
template <typename V>
requires std::is_arithmetic_v<V>
bool CheckRange(V v, double min, double max, FieldReader& r) { return CheckRange(static_cast<double>(v), min, max, r); }
inline bool CheckRange(Vector2 v, double min, double max, FieldReader& r) {
  return CheckRange(v.x, min, max, r) && CheckRange(v.y, min, max, r);
}
inline bool CheckRange(Vector3 v, double min, double max, FieldReader& r) {
  return CheckRange(v.x, min, max, r) && CheckRange(v.y, min, max, r) && CheckRange(v.z, min, max, r);
}
template <typename V>
bool CheckRange(const std::vector<V>& list, double min, double max, FieldReader& r) {
  for (size_t i = 0; i < list.size(); ++i) {
    FieldReader::Scope scope(r, i);
    if (!CheckRange(list[i], min, max, r)) return false;
  }
  return true;
}
}  // namespace detail

template <>
struct FieldCodec<TemplateRef> {
  static std::string Kind() { return "template address"; }
  static bool Read(const nlohmann::json& j, TemplateRef& out, FieldReader& r);
};

}  // namespace engine
