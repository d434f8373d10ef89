/*
 * Reads drawings, materials and sprites out of template JSON and binds the JSON field names of the
 * rendering components to their setters and members. Each Read takes null, an address string or a
 * value written in place. For materials and sprites an address is first looked up in a map of weak
 * pointers; on a miss the asset is loaded, parsed and then entered there, so later reads share the
 * same object while someone still holds it. The maps have no lock, so reads must not overlap
 * across threads.
 */
#include "engine/render/render_components.h"

#include <fmt/format.h>

#include <map>

#include "engine/assets/asset.h"
#include "engine/assets/asset_loader.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/templates/component_registry.h"

namespace engine {

namespace {

// Sprites loaded by address, shared while any renderer holds them (keyed by asset
// root too: tests switch roots).
std::map<std::string, std::weak_ptr<Sprite>>& SpritesByAddress() {
  // The map owns nothing: once the last holder lets go of a sprite, its entry stays behind
  // expired, and the next read of that address loads the asset again and overwrites the entry.
  static std::map<std::string, std::weak_ptr<Sprite>> sprites;
  return sprites;
}

// Loads and parses a drawing asset afresh on each call; sharing is left to the caller. A false
// return means the error has already been passed to r.
bool ReadDrawingAsset(const std::string& address, FieldReader& r, VectorDrawing& out) {
  std::shared_ptr<const Asset> asset;
  if (!r.LoadJsonAsset(address, "drawing", asset)) return false;
  // The asset gets a reader of its own, so errors are placed in the asset's file and not in the
  // template naming it. That reader does not log; its first error is passed on through r with the
  // address in front, so the template's reader reports the failure.
  JsonReader file(asset->file, /*logErrors=*/false);
  if (!VectorDrawing::FromJson(asset->json, file, out))
    return r.Fail(fmt::format("drawing '{}': {}", address, file.FirstError()));
  return true;
}

std::map<std::string, std::weak_ptr<Material>>& MaterialsByAddress() {
  static std::map<std::string, std::weak_ptr<Material>> materials;
  return materials;
}

// Adds the sorting fields to a builder of a component that has both setters. The chain's result is
// dropped, so this relies on Property changing b itself.
template <typename T>
void RendererFields(ComponentTypeBuilder<T>& b) {
  b.Property("sortingLayerName", &T::SetSortingLayerName).Property("sortingOrder", &T::SetSortingOrder);
}

}  // namespace

// Gives each field a drawing of its own, even when two name the same address. The parser writes
// straight into out, so after a false return out must not be taken to hold its earlier value.
bool FieldCodec<VectorDrawing>::Read(const nlohmann::json& j, VectorDrawing& out, FieldReader& r) {
  if (j.is_null()) {
    out = VectorDrawing();
    return true;
  }
  if (j.is_string()) return ReadDrawingAsset(j.get<std::string>(), r, out);
  // Other kinds of JSON, such as a number or an array, end here with a message naming the accepted
  // forms.
  if (!j.is_object()) return r.Expected("a drawing address, {\"shapes\": [...]} or null", j);
  return VectorDrawing::FromJson(j, r, out);
}

// Assigns out only once a material is complete, so a failed read leaves the caller's earlier
// material in place. Null is a valid value and clears it.
bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, std::shared_ptr<Material>& out,
                                                 FieldReader& r) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (j.is_string()) {
    const std::string address = j.get<std::string>();
    // The root is part of the key, as the same address under another root is another asset: root
    // "/game/assets" and address "material/barrier" give "/game/assets|material/barrier".
    const std::string key = AssetLoader::Instance().root().string() + "|" + address;
    // Indexing adds an empty entry for a new key, and lock() yields null for it just as for an
    // expired one, so both go on to load. If loading then fails, the entry stays empty and the
    // next read tries again.
    if (auto shared = MaterialsByAddress()[key].lock()) {
      out = std::move(shared);
      return true;
    }
    std::shared_ptr<const Asset> asset;
    if (!r.LoadJsonAsset(address, "material", asset)) return false;
    JsonReader file(asset->file, /*logErrors=*/false);
    auto material = std::make_shared<Material>();
    // Only a material loaded by address takes the asset's name; one written in place has no asset
    // to take it from.
    material->name = asset->name;
    if (!Material::FromJson(asset->json, file, *material))
      return r.Fail(fmt::format("material '{}': {}", address, file.FirstError()));
    // Entered only after a successful parse, so a half-read material is never shared, and before
    // the move below, which leaves the local pointer empty.
    MaterialsByAddress()[key] = material;
    out = std::move(material);
    return true;
  }
  // A recipe in place makes a new material on each read, so two equal recipes give two materials.
  // Its errors go straight to r, since the JSON belongs to the template itself. Values that are
  // not objects also come this way, unlike in the drawing and sprite readers.
  auto material = std::make_shared<Material>();
  if (!Material::FromJson(j, r, *material)) return false;
  out = std::move(material);
  return true;
}

// Follows the same path as the material reader: out changes only on success, and sprites made from
// drawings in place are not entered in the map.
bool FieldCodec<std::shared_ptr<Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, FieldReader& r) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (j.is_string()) {
    const std::string address = j.get<std::string>();
    const std::string key = AssetLoader::Instance().root().string() + "|" + address;
    if (auto shared = SpritesByAddress()[key].lock()) {
      out = std::move(shared);
      return true;
    }
    VectorDrawing drawing;
    if (!ReadDrawingAsset(address, r, drawing)) return false;
    auto sprite = Sprite::FromShape(std::move(drawing));
    // The weak entry must be made while the local pointer still holds the sprite; after the move
    // it would record nothing.
    SpritesByAddress()[key] = sprite;
    out = std::move(sprite);
    return true;
  }
  if (!j.is_object()) return r.Expected("a drawing address, {\"shapes\": [...]} or null", j);
  VectorDrawing drawing;
  if (!VectorDrawing::FromJson(j, r, drawing)) return false;
  out = Sprite::FromShape(std::move(drawing));
  return true;
}

// The strings are the template format, so renaming one breaks the templates that use it. Property
// goes through a setter, Field writes a data member directly, and Nested reaches a value inside
// the component through a returned reference.
void RegisterRenderComponents() {
  EnumNames<CameraClearFlags>::Define(
      {{"SolidColor", CameraClearFlags::SolidColor}, {"Nothing", CameraClearFlags::Nothing}});
  EnumNames<BlendMode>::Define({{"Alpha", BlendMode::Alpha}, {"Additive", BlendMode::Additive}});
  EnumNames<LineTextureMode>::Define({{"Stretch", LineTextureMode::Stretch}, {"Tile", LineTextureMode::Tile}});
  EnumNames<SpriteDrawMode>::Define({{"Simple", SpriteDrawMode::Simple}, {"Tiled", SpriteDrawMode::Tiled}});
  EnumNames<TextAlign>::Define({{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});

  // The mask is read as a LayerMask but the camera's setter takes its bits, so a lambda unwraps it
  // instead of a plain member pointer.
  ComponentRegistry::Register<Camera>("Camera")
      .Property("orthographicSize", &Camera::SetOrthographicSize)
      .Setter<LayerMask>("cullingMask", [](Camera& c, LayerMask m) { c.SetCullingMask(m.bits); })
      .Property("depth", &Camera::SetDepth)
      .Property("clearFlags", &Camera::SetClearFlags)
      .Property("backgroundColor", &Camera::SetBackgroundColor)
      .Property("rect", &Camera::SetRect);
  {
    // The builder is kept in a variable so that RendererFields can add the shared sorting fields
    // before the component's own chain goes on.
    auto b = ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    RendererFields(b);
    b.Property("sprite", &SpriteRenderer::SetSprite)
        .Property("color", &SpriteRenderer::SetColor)
        .Property("flipX", &SpriteRenderer::SetFlipX)
        .Property("flipY", &SpriteRenderer::SetFlipY)
        .Property("drawMode", &SpriteRenderer::SetDrawMode)
        .Property("size", &SpriteRenderer::SetSize);
  }
  {
    auto b = ComponentRegistry::Register<LineRenderer>("LineRenderer");
    RendererFields(b);
    // The width and color entries go through setters, while the start and end values are written
    // directly to their members.
    b.Property("positions", &LineRenderer::SetPositions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Property("width", &LineRenderer::SetWidth)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Property("color", &LineRenderer::SetColor)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("numCapVertices", &LineRenderer::numCapVertices)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices)
        .Field("material", &LineRenderer::material)
        .Field("textureMode", &LineRenderer::textureMode);
  }
  {
    auto b = ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
    RendererFields(b);
    b.Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("numCapVertices", &TrailRenderer::numCapVertices)
        .Field("emitting", &TrailRenderer::emitting);
  }
  {
    auto b = ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    RendererFields(b);
    // The accessors return auto& so that the arrays are read into the component's own mesh;
    // returning by value would fill a copy that is then thrown away.
    b.Property("color", &MeshRenderer::SetColor)
        .Field("blend", &MeshRenderer::blend)
        .Nested<std::vector<Vector2>>(
            "vertices", [](MeshRenderer & m) -> auto& { return m.mesh().vertices; })
        .Nested<std::vector<Vector2>>(
            "uv", [](MeshRenderer & m) -> auto& { return m.mesh().uv; })
        .Nested<std::vector<Color>>(
            "colors", [](MeshRenderer & m) -> auto& { return m.mesh().colors; })
        .Nested<std::vector<int>>(
            "triangles", [](MeshRenderer & m) -> auto& { return m.mesh().triangles; });
  }
  {
    auto b = ComponentRegistry::Register<TextMesh>("TextMesh");
    RendererFields(b);
    // The style values appear flat in the template: "size" beside "text" lands in style.size, with
    // no "style" object in the JSON.
    b.Field("text", &TextMesh::text)
        .Field("pivot", &TextMesh::pivot)
        .Nested<float>(
            "size", [](TextMesh & t) -> auto& { return t.style.size; })
        .Nested<Color>(
            "color", [](TextMesh & t) -> auto& { return t.style.color; })
        .Nested<TextAlign>(
            "align", [](TextMesh & t) -> auto& { return t.style.align; })
        .Nested<float>(
            "lineSpacing", [](TextMesh & t) -> auto& { return t.style.lineSpacing; })
        .Nested<float>(
            "maxWidth", [](TextMesh & t) -> auto& { return t.style.maxWidth; })
        .Nested<float>(
            "outlineWidth", [](TextMesh & t) -> auto& { return t.style.outlineWidth; })
        .Nested<Color>(
            "outlineColor", [](TextMesh & t) -> auto& { return t.style.outlineColor; });
  }
}

}  // namespace engine
