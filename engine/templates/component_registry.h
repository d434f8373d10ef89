// The component registry: which component types templates may name, how to make one
// (its default construction gives the defaults of every field) and which of its fields
// a template may set, with their kinds (see field_codec.h). Game and engine code
// register their types once at start-up, before the first template is instantiated:
//
//   ComponentRegistry::Register<Mover>("Mover")
//       .Field("speed", &Mover::speed)           // float
//       .Field("target", &Mover::target)         // Ref<Transform>: {"ref": "Child/Leaf"}
//       .Field("drop", &Mover::drop)             // TemplateRef: "Drop"
//       .Property("mass", &Mover::SetMass);      // through a setter
//
// Field, Property, Setter, Nested and Custom are the one way every module (interface,
// physics, rendering, audio, skeletons, the game) exposes fields to templates.
// Register from a function the program calls, not from a static initialiser: the
// linker drops unreferenced objects of a static library, and their registrations with
// them. Registering a name again replaces the earlier registration.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/templates/field_codec.h"
#include "engine/templates/field_reader.h"

namespace engine {

struct ComponentField {
  std::string name;
  std::string kind;  // "float", "list of Vector2", "reference to Transform", ...
  /// Parses the JSON value into the field of the component; false with the error
  /// recorded in the reader.
  std::function<bool(Component&, const nlohmann::json&, FieldReader&)> read;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  const ComponentSteps* steps = nullptr;  // StepsOf<T>()
  std::vector<ComponentField> fields;

  const ComponentField* FindField(std::string_view fieldName) const;
  /// "speed (float), target (reference to Transform)" for error messages.
  std::string FieldList() const;
};

template <typename T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : type_(&type) {}

  /// A data member of T (or of a base of T) that templates may set.
  template <typename V, typename C>
  ComponentTypeBuilder& Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must be a member of the component or of a base");
    static_assert(
        requires { FieldCodec<V>::Kind(); }, "this field type has no FieldCodec");
    Add({std::move(name), FieldCodec<V>::Kind(), [member](Component& c, const nlohmann::json& j, FieldReader& r) {
           return FieldCodec<V>::Read(j, static_cast<T&>(c).*member, r);
         }});
    return *this;
  }

  /// A field with its own reader (a setter, a value kept in another shape).
  ComponentTypeBuilder& Custom(std::string name, std::string kind,
                               std::function<bool(T&, const nlohmann::json&, FieldReader&)> read) {
    Add({std::move(name), std::move(kind),
         [read = std::move(read)](Component& c, const nlohmann::json& j, FieldReader& r) {
           return read(static_cast<T&>(c), j, r);
         }});
    return *this;
  }

  /// A field written through a setter of T (or of a base): the value is read into the
  /// setter's parameter type, then the setter is called.
  ///   .Property("mass", &RigidBody2D::SetMass)
  template <typename C, typename Arg>
  ComponentTypeBuilder& Property(std::string name, void (C::*set)(Arg)) {
    static_assert(std::is_base_of_v<C, T>, "the setter must be a member of the component or of a base");
    using V = std::remove_cvref_t<Arg>;
    return Setter<V>(std::move(name), [set](T& c, V value) { (c.*set)(std::move(value)); });
  }

  /// The same with every number of the value (a float, each coordinate of a vector,
  /// each point of a list) within [min, max]: bounds that keep the engine's arithmetic
  /// finite (a collider's radius, a body's velocity).
  ///   .Property("radius", &CircleCollider2D::SetRadius, 0.0, 1e4)
  template <typename C, typename Arg>
  ComponentTypeBuilder& Property(std::string name, void (C::*set)(Arg), double min, double max) {
    static_assert(std::is_base_of_v<C, T>, "the setter must be a member of the component or of a base");
    using V = std::remove_cvref_t<Arg>;
    return Custom(std::move(name), FieldCodec<V>::Kind(),
                  [set, min, max](T& c, const nlohmann::json& j, FieldReader& r) {
                    V value{};
                    if (!FieldCodec<V>::Read(j, value, r) || !detail::CheckRange(value, min, max, r)) return false;
                    (c.*set)(std::move(value));
                    return true;
                  });
  }

  /// A field written through any callable set(T&, V), for values kept in another shape.
  ///   .Setter<LayerMask>("cullingMask", [](Camera& c, LayerMask m) { c.SetCullingMask(m.bits); })
  template <typename V, typename Set>
  ComponentTypeBuilder& Setter(std::string name, Set set) {
    static_assert(
        requires { FieldCodec<V>::Kind(); }, "this field type has no FieldCodec");
    return Custom(std::move(name), FieldCodec<V>::Kind(), [set](T& c, const nlohmann::json& j, FieldReader& r) {
      V value{};
      if (!FieldCodec<V>::Read(j, value, r)) return false;
      set(c, std::move(value));
      return true;
    });
  }

  /// A field that lives inside a member struct: get(T&) returns a V&.
  ///   .Nested<float>("size", [](TextMesh& t) -> auto& { return t.style.size; })
  template <typename V, typename Get>
  ComponentTypeBuilder& Nested(std::string name, Get get) {
    static_assert(
        requires { FieldCodec<V>::Kind(); }, "this field type has no FieldCodec");
    return Custom(std::move(name), FieldCodec<V>::Kind(),
                  [get](T& c, const nlohmann::json& j, FieldReader& r) { return FieldCodec<V>::Read(j, get(c), r); });
  }

  /// Takes over the fields registered for a base class B of T (registered before).
  template <typename B>
  ComponentTypeBuilder& Inherit();

 private:
  void Add(ComponentField field) {
    for (auto& existing : type_->fields) {
      if (existing.name == field.name) {
        existing = std::move(field);
        return;
      }
    }
    type_->fields.push_back(std::move(field));
  }
  ComponentType* type_;
};

class ComponentRegistry {
 public:
  template <typename T>
  static ComponentTypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(std::is_default_constructible_v<T>, "templates build components by default construction");
    ComponentType& type = Slot(name);
    type.name = std::move(name);
    type.type = typeid(T);
    type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    type.steps = &StepsOf<T>();
    type.fields.clear();
    ByType()[std::type_index(typeid(T))] = &type;
    return ComponentTypeBuilder<T>(type);
  }

  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(const std::type_info& type);
  /// The registered name of a C++ type, or its C++ name when it is not registered.
  static std::string NameOf(const std::type_info& type);
  /// Every registered name, sorted.
  static std::vector<std::string> TypeNames();
  /// Forgets a registration (tests).
  static void Unregister(std::string_view name);

 private:
  static ComponentType& Slot(const std::string& name);
  static std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>& ByName();
  static std::map<std::type_index, ComponentType*>& ByType();
};

template <typename T>
template <typename B>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherit() {
  static_assert(std::is_base_of_v<B, T>, "Inherit takes a base class");
  const ComponentType* base = ComponentRegistry::Find(typeid(B));
  if (!base) {
    Log::Warning("{} inherits the fields of a base that is not registered (yet)", type_->name);
    return *this;
  }
  // The base's readers cast to B&, which a T is.
  for (const ComponentField& f : base->fields) Add(f);
  return *this;
}

}  // namespace engine
