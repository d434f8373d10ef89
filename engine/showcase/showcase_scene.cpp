/*
 * Fills a scene with the showcase's objects and can render it to a PNG. Static pictures become
 * sprites through AddShape, while the wall, the pools and the kit panel are renderers that emit
 * their geometry again on each Draw. Movement is worked out from the shared clock, either in Draw
 * or in ShowcaseMotion's Update, so a given time gives the same pools and drops. Sorting layers
 * and orders decide what overlaps what, and the layers must be defined before objects name them.
 * For the PNG, frames run first to move things along, and only the final state is drawn.
 */
#include "engine/showcase/showcase_scene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/vector_art.h"
#include "engine/scene/scene.h"
#include "engine/scene/layers.h"
#include "engine/showcase/bathroom_art.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace engine {
namespace {

const Color kInk = Color::Hex(0x5A3E36);

/// Bathroom tiles over the whole view, with grout and a faint diagonal sheen.
class TileWall : public Renderer {
 public:
  float tile = 1.08f;
  // Covers whatever the camera sees, but counts tiles from the world origin, so the pattern stays
  // put when the camera moves.
  void Draw(DrawList& out, const Camera& camera) override {
    Rect view = camera.WorldBounds();
    const Matrix2D id;
    // The base colour shows between the tiles as grout. It overshoots the view by 0.1 so that no
    // edge is left bare.
    VectorArt::FillRoundedRect(out, id, {view.x - 0.1f, view.y - 0.1f, view.width + 0.2f, view.height + 0.2f}, 0,
                               Color::Hex(0xE6F5FA));
    // Rounding outwards includes tiles cut by the view's edge. For a view from y -9.6 to 9.6, the
    // rows run from -9 up to, but not including, 9, which makes 18.
    int x0 = static_cast<int>(std::floor(view.x / tile)), x1 = static_cast<int>(std::ceil((view.x + view.width) / tile));
    int y0 = static_cast<int>(std::floor(view.y / tile)), y1 = static_cast<int>(std::ceil((view.y + view.height) / tile));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // The low bit alternates on both sides of zero (-1 & 1 is 1), so the checkerboard has no
        // seam at the origin.
        Color c = ((x + y) & 1) ? Color::Hex(0xAEDDEC) : Color::Hex(0xBFE6F2);
        // An inset of 0.03 on each side leaves a tile face of 1.02 and 0.06 of grout between
        // neighbours.
        Rect r{x * tile + 0.03f, y * tile + 0.03f, tile - 0.06f, tile - 0.06f};
        VectorArt::FillRoundedRect(out, id, r, 0.1f, Paint::Linear({r.x, r.y + r.height}, {r.x + r.width, r.y}, c * Color(1.03f, 1.02f, 1.01f), c));
      }
    }
    for (float d : {-6.0f, -1.5f, 4.5f}) {
      // Each band is 1.2 wide and shifts 9.8 to the right from the view's bottom to its top. The
      // corners go round the shape, since swapping the last two would make its sides cross.
      std::vector<Vector2> band = {{d - 3, view.y}, {d - 1.8f, view.y}, {d + 8, view.y + view.height}, {d + 6.8f, view.y + view.height}};
      VectorArt::FillPolygon(out, id, band, Color::White().WithAlpha(0.1f));
    }
  }
};

/// A pool of clean water with a moving surface, a lighter rim and a darker deep.
class WaterPool : public Renderer {
 public:
  // In world units, because Draw passes an identity matrix and moving the object has no effect.
  // The ends at x -5.6 and 5.6 lie just outside a view 10.8 wide.
  Rect area{-5.6f, -9.8f, 11.2f, 2.4f};
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    const float t = static_cast<float>(Time::time());
    std::vector<Vector2> surface;
    for (int i = 0; i <= 48; ++i) {
      float x = area.x + area.width * static_cast<float>(i) / 48.0f;
      // The first wave travels left and the second right, so the surface never looks like one
      // sliding curve. Together they stay within 0.13 of the area's top.
      surface.push_back({x, area.y + area.height + 0.08f * std::sin(x * 1.7f + t * 2.0f) + 0.05f * std::sin(x * 3.1f - t * 3.0f)});
    }
    std::vector<Vector2> body = surface;
    // The surface runs from left to right, so the right bottom corner has to come first for the
    // outline to close without crossing itself.
    body.push_back({area.x + area.width, area.y});
    body.push_back({area.x, area.y});
    const float top = area.y + area.height;
    VectorArt::FillPolygon(out, Matrix2D(), body,
                           Paint::Linear({0, top}, {0, area.y}, Color::Hex(0x3FB8F5, 0.9f), Color::Hex(0x2295D6, 0.95f)));
    StrokeStyle rim;
    rim.width = 0.12f;
    VectorArt::Polyline(out, Matrix2D(), surface, rim, Color::Hex(0xA6E6FF));
    for (int i = 0; i < 6; ++i) {
      float x = area.x + 1.0f + 1.8f * static_cast<float>(i);
      // The absolute value makes the bubbles bob between 0.5 and 1.1 above the pool's floor, well
      // below the surface at 2.4. The index shifts each one's phase so that they do not move
      // together.
      float y = area.y + 0.5f + 0.6f * std::fabs(std::sin(static_cast<float>(i) * 1.3f + t));
      VectorArt::StrokeCircle(out, Matrix2D(), {x, y}, 0.08f + 0.03f * static_cast<float>(i % 3), 0.03f,
                              Color::White().WithAlpha(0.6f));
    }
  }
};

/// Lava with a soft glow and slow bubbles.
class LavaPool : public Renderer {
 public:
  // World units again. The pool has the same bottom line and height as the spikes placed to its
  // left.
  Rect area{0.6f, -5.0f, 4.4f, 0.9f};
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    const float t = static_cast<float>(Time::time());
    const Matrix2D id;
    VectorArt::SoftShadow(out, id, {area.x - 0.3f, area.y - 0.2f, area.width + 0.6f, area.height + 0.9f}, 0.5f, 0.9f,
                          Color::Hex(0xFF7A2F, 0.45f));
    VectorArt::FillRoundedRect(out, id, area, 0.3f,
                               Paint::Linear({0, area.y + area.height}, {0, area.y}, Color::Hex(0xFFC53D), Color::Hex(0xFF5A1F)));
    for (int i = 0; i < 4; ++i) {
      float x = area.x + 0.6f + 1.05f * static_cast<float>(i);
      // The inner bracket maps the sine to 0..1, so the radius swells between 0.07 and 0.12 and
      // never reaches zero.
      float r = 0.07f + 0.05f * (0.5f + 0.5f * std::sin(t * 2.0f + static_cast<float>(i) * 2.1f));
      VectorArt::FillCircle(out, id, {x, area.y + area.height * 0.55f}, r, Color::Hex(0xFFE27A));
    }
    // Drawn last to keep the rim whole over the fill and the bubbles.
    VectorArt::StrokeRoundedRect(out, id, area, 0.3f, 0.04f, Color::Hex(0xB8401A));
  }
};

/// Every primitive of the vector art kit in a row, outlined in the house ink.
class KitSampler : public Renderer {
 public:
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    // Unlike the wall and the pools, the panel is laid out in local coordinates and follows its
    // object's transform.
    const Matrix2D m = transform().localToWorldMatrix();
    VectorArt::SoftShadow(out, m, {-4.9f, -0.75f, 9.8f, 1.6f}, 0.4f, 0.3f, Color(0.1f, 0.2f, 0.3f, 0.25f));
    VectorArt::FillRoundedRect(out, m, {-4.9f, -0.7f, 9.8f, 1.5f}, 0.35f, Color::White());
    VectorArt::FillCircle(out, m, {-4.1f, 0.05f}, 0.45f, Paint::Radial({-4.25f, 0.2f}, 0.6f, Color::Hex(0x9BE27D), Color::Hex(0x5CCB5F)));
    VectorArt::StrokeCircle(out, m, {-4.1f, 0.05f}, 0.45f, 0.04f, kInk);
    VectorArt::FillEllipse(out, m, {-2.85f, 0.05f}, {0.55f, 0.32f}, Color::Hex(0xFFB23F), 20.0f);
    VectorArt::StrokeEllipse(out, m, {-2.85f, 0.05f}, {0.55f, 0.32f}, 0.04f, kInk, 20.0f);
    VectorArt::FillRoundedRect(out, m, {-2.05f, -0.4f, 1.0f, 0.9f}, 0.2f,
                               Paint::Linear({0, 0.5f}, {0, -0.4f}, Color::Hex(0x7DC0FA), Color::Hex(0x4FA9F7)));
    VectorArt::StrokeRoundedRect(out, m, {-2.05f, -0.4f, 1.0f, 0.9f}, 0.2f, 0.04f, kInk);
    std::vector<Vector2> star;
    // Ten points, 36 degrees apart, alternate between radius 0.5 and 0.22. The first points
    // straight up, which gives a five-pointed star.
    for (int i = 0; i < 10; ++i) star.push_back(Vector2::Rotate({0, i % 2 ? 0.22f : 0.5f}, 36.0f * static_cast<float>(i)) + Vector2{-0.3f, 0.02f});
    VectorArt::FillPolygon(out, m, star, Color::Hex(0xFFC53D));
    VectorArt::StrokePolygon(out, m, star, 0.04f, kInk);
    // An uneven U with a notch between x 0.7 and 1.0: a concave outline, which a plain triangle
    // fan from the first corner would fill wrongly.
    std::vector<Vector2> hook = {{0.4f, -0.45f}, {1.3f, -0.45f}, {1.3f, 0.5f}, {1.0f, 0.5f}, {1.0f, -0.15f}, {0.7f, -0.15f}, {0.7f, 0.3f}, {0.4f, 0.3f}};
    VectorArt::FillPolygon(out, m, hook, Color::Hex(0xF25F5C));
    VectorArt::StrokePolygon(out, m, hook, 0.04f, kInk);
    StrokeStyle wave;
    wave.width = 0.14f;
    std::vector<Vector2> zig = {{1.7f, -0.3f}, {2.1f, 0.35f}, {2.5f, -0.3f}, {2.9f, 0.35f}};
    // One colour for each of the four points of the line above, so the two lists have to grow
    // together.
    std::vector<Color> cols = {Color::Hex(0x4FA9F7), Color::Hex(0x5CCB5F), Color::Hex(0xFFB23F), Color::Hex(0xF25F5C)};
    VectorArt::Polyline(out, m, zig, wave, cols, {});
    out.SetBlend(BlendMode::Additive);
    VectorArt::SoftCircle(out, m, {3.95f, 0.05f}, 0.55f, 0.5f, Color::Hex(0xFFC53D, 0.8f));
    // Without switching back, the solid disc below would be added onto the glow instead of
    // covering it.
    out.SetBlend(BlendMode::Alpha);
    VectorArt::FillCircle(out, m, {3.95f, 0.05f}, 0.22f, Color::Hex(0xFFF3C4));
  }
};

/// Moves its object along a figure eight (the trail's drop) or down in a loop (falling drops).
class ShowcaseMotion : public Component {
 public:
  enum class Kind { FigureEight, Fall, Hover } kind = Kind::FigureEight;
  // The path's centre for the figure eight and Hover, but the top of the drop for Fall.
  Vector2 origin;
  // Seconds added to the clock, so that objects of the same kind can be spread along their path.
  float phase = 0.0f;
  // Sets the position outright from the clock instead of adding steps, so no error builds up and
  // any position given earlier is overwritten.
  void Update() override {
    float t = static_cast<float>(Time::time()) + phase;
    switch (kind) {
      case Kind::FigureEight:
        // The y wave runs at twice the frequency of the x wave, which crosses the path at the
        // origin. One full loop takes pi seconds.
        transform().SetPosition({origin.x + 1.5f * std::sin(t * 2.0f), origin.y + 0.7f * std::sin(t * 4.0f), 0.0f});
        break;
      case Kind::Fall: {
        // At 2.5 units a second the drop covers 2.6 units and jumps back to the top every 1.04
        // seconds.
        float y = std::fmod(t * 2.5f, 2.6f);
        transform().SetPosition({origin.x, origin.y - y, 0.0f});
        break;
      }
      case Kind::Hover:
        transform().SetPosition({origin.x + 0.3f * std::sin(t * 1.3f), origin.y + 0.15f * std::sin(t * 5.0f), 0.0f});
        break;
    }
  }
};

// Takes the drawing by value and moves it into the sprite, so a temporary from BathroomArt goes
// straight in. The scale applies to x and y alone.
GameObject* AddShape(Scene& scene, const char* name, VectorDrawing shape, Vector3 at, float scale = 1.0f, int order = 0) {
  GameObject* go = scene.CreateGameObject(name);
  go->transform().SetPosition(at);
  go->transform().SetLocalScale({scale, scale, 1.0f});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(Sprite::FromShape(std::move(shape)));
  sr->SetSortingOrder(order);
  return go;
}

TextMesh* AddText(Scene& scene, const char* text, Vector3 at, float size, Color color, float outline) {
  GameObject* go = scene.CreateGameObject("text");
  go->transform().SetPosition(at);
  auto* t = go->AddComponent<TextMesh>();
  t->text = text;
  t->style.size = size;
  t->style.color = color;
  t->style.outlineWidth = outline;
  t->style.outlineColor = Color::Hex(0x4A3328);
  // Higher than any other order used in this scene, the next being the barrier core's 11.
  t->SetSortingOrder(50);
  return t;
}

// Creates the object under its parent with a RectTransform, sets size and position, and leaves the
// visible parts to the caller.
GameObject* AddWidget(Scene& scene, const char* name, Transform* parent, Vector2 pos, Vector2 size) {
  GameObject* go = scene.CreateGameObject(name, parent);
  go->SetLayer(Layers::NameToLayer("UI"));
  RectTransform& rt = RectTransform::GetOrAdd(*go);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return go;
}

// The label serves as both the object's name and the caption. The background image sits on the
// button's own object and the caption on a child, which is therefore drawn separately.
void AddButton(Scene& scene, Transform* parent, const char* label, Vector2 pos, Color color) {
  GameObject* go = AddWidget(scene, label, parent, pos, {300, 160});
  auto* img = go->AddComponent<UIImage>();
  img->SetColor(color);
  img->style.shape = UIImage::Shape::RoundedRect;
  img->style.cornerRadius = 48;
  img->style.outlineWidth = 5;
  img->style.depth = 14;
  img->style.shade = 0.12f;
  img->style.shadowSoftness = 18;
  go->AddComponent<Button>();
  GameObject* t = AddWidget(scene, "Text", &go->transform(), {0, 4}, {280, 120});
  auto* text = t->AddComponent<Text>();
  text->SetText(label);
  text->fontSize = 52;
  text->outlineWidth = 4;
  text->SetColor(Color::White());
  // Keeps the caption out of raycasts, so that a press on the letters reaches the button's image.
  text->raycastTarget = false;
}

/// The interface on top: a bar of the three button colours, labels in both languages.
void AddInterface(Scene& scene) {
  // The canvas object comes first because the bar, and through it the buttons, are parented to it.
  GameObject* root = scene.CreateGameObject("Canvas");
  root->SetLayer(Layers::NameToLayer("UI"));
  RectTransform::GetOrAdd(*root);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingLayerName("UI");
  canvas->SetSortingOrder(10);
  root->AddComponent<CanvasScaler>();
  root->AddComponent<GraphicRaycaster>();
  GameObject* bar = AddWidget(scene, "Bar", &root->transform(), {0, -640}, {1020, 230});
  auto* panel = bar->AddComponent<UIImage>();
  panel->style.shape = UIImage::Shape::RoundedRect;
  panel->style.cornerRadius = 60;
  panel->style.shadowSoftness = 30;
  panel->SetColor(Color::White().WithAlpha(0.92f));
  // Buttons 300 wide at -330, 0 and 330 leave gaps of 30 between them, and the outer edges at 480
  // leave the same 30 to the bar's ends at 510.
  AddButton(scene, &bar->transform(), "开始 Play", {-330, 0}, Color::Hex(0x5CCB5F));
  AddButton(scene, &bar->transform(), "Retry", {0, 0}, Color::Hex(0xFFB23F));
  AddButton(scene, &bar->transform(), "提示", {330, 0}, Color::Hex(0x4FA9F7));
}

}  // namespace

void BuildShowcaseScene(Scene& scene) {
  // Listed from back to front. The names passed to SetSortingLayerName further down have to match
  // these.
  SortingLayers::Define({"Background", "Default", "Water", "UI"});
  GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  // Half the visible height, so the view covers 19.2 units from bottom to top.
  cam->SetOrthographicSize(9.6f);
  cam->SetBackgroundColor(Color::Hex(0xBFE6F2));

  scene.CreateGameObject("wall")->AddComponent<TileWall>()->SetSortingLayerName("Background");

  AddText(scene, "bathline", {0, 8.35f, 0}, 1.5f, Color::White(), 0.1f);
  AddText(scene, "Bath time!  洗澡时间到！", {0, 7.25f, 0}, 0.62f, Color::Hex(0x4A3328), 0.0f);

  // Shower head with falling drops.
  AddShape(scene, "shower", BathroomArt::ShowerHead(), {-3.2f, 4.3f, 0}, 1.0f, 5);
  for (int i = 0; i < 5; ++i) {
    GameObject* d = AddShape(scene, "drop", BathroomArt::Drop(), {0, 0, 0}, 1.3f, 4);
    auto* m = d->AddComponent<ShowcaseMotion>();
    m->kind = ShowcaseMotion::Kind::Fall;
    // The drops start at y 3.55, where their tips still reach behind the head's lower edge at 3.7.
    // Their order 4 against the head's 5 makes them seem to come out of it.
    m->origin = {-3.75f + 0.28f * static_cast<float>(i), 3.55f};
    // The multiplication scrambles the delays to 0, 0.69, 0.23, 0.92 and 0.46 seconds, so
    // neighbouring drops fall at clearly different heights instead of in a slanted row.
    m->phase = 0.23f * static_cast<float>(i * 3 % 5);
  }

  // The drawn barrier: a chocolate stroke with a lighter core.
  std::vector<Vector3> stroke;
  for (int i = 0; i <= 24; ++i) {
    float t = static_cast<float>(i) / 24.0f;
    // A falling line with a sine bulge on top: it starts at (-4.8, 1.5), passes (-3.3, 1.65)
    // halfway and ends at (-1.8, 0.6).
    stroke.push_back({-4.8f + 3.0f * t, 1.5f - 0.9f * t + 0.6f * std::sin(t * Mathf::kPi), 0.0f});
  }
  // Both passes follow the same points. The core, 0.09 wide and one order higher, leaves 0.075 of
  // the dark stroke on each side.
  for (int pass = 0; pass < 2; ++pass) {
    auto* line = scene.CreateGameObject(pass ? "barrier core" : "barrier")->AddComponent<LineRenderer>();
    line->SetPositions(stroke);
    line->SetWidth(pass ? 0.09f : 0.24f);
    line->SetColor(pass ? Color::Hex(0x8C6650) : Color::Hex(0x6B4A3A));
    line->numCapVertices = 6;
    line->numCornerVertices = 4;
    line->SetSortingOrder(10 + pass);
  }

  // Ledge with the kitten, stones, a mosquito with a trail.
  AddShape(scene, "ledge", BathroomArt::Ledge({-2.4f, -0.55f, 4.8f, 0.55f}), {0, 0, 0}, 1.0f, 2);
  // The kitten's feet are at its local y 0, which matches the top of the ledge at -0.55 + 0.55.
  AddShape(scene, "kitten", BathroomArt::Kitten(), {1.1f, 0, 0}, 1.3f, 8);
  GameObject* bather = scene.CreateGameObject("bather");
  bather->transform().SetPosition({-1.0f, 1.0f, 0.0f});
  bather->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
  auto* skeleton = bather->AddComponent<SkeletonAnimation>();
  skeleton->skeletonDataAsset = "bather";
  skeleton->animationName = "idle";
  skeleton->SetSortingOrder(8);
  AddShape(scene, "stone", BathroomArt::Stone(0.42f, 1), {3.6f, 2.4f, 0}, 1.0f, 6);
  AddShape(scene, "stone", BathroomArt::Stone(0.3f, 4), {4.35f, 2.15f, 0}, 1.0f, 6);
  AddShape(scene, "ledge", BathroomArt::Ledge({2.6f, 1.2f, 2.6f, 0.45f}), {0, 0, 0}, 1.0f, 2);

  GameObject* mosquito = AddShape(scene, "mosquito", BathroomArt::Mosquito(), {0, 0, 0}, 1.4f, 9);
  auto* hover = mosquito->AddComponent<ShowcaseMotion>();
  hover->kind = ShowcaseMotion::Kind::FigureEight;
  // The loop spans x 1.4 to 4.4 and y 4.0 to 5.4, clear of the title above.
  hover->origin = {2.9f, 4.7f};
  auto* trail = mosquito->AddComponent<TrailRenderer>();
  // One second of trail covers about a third of the loop, so its faded end stays away from the
  // mosquito.
  trail->time = 1.0f;
  trail->minVertexDistance = 0.05f;
  trail->startWidth = 0.2f;
  trail->endWidth = 0.02f;
  trail->startColor = Color::Hex(0x4FA9F7, 0.85f);
  trail->endColor = Color::Hex(0xA6E6FF, 0.0f);
  trail->SetSortingOrder(7);

  // Hazards.
  AddShape(scene, "spikes", BathroomArt::Spikes(4.4f, 0.9f, 6), {-5.0f, -5.0f, 0}, 1.0f, 3);
  scene.CreateGameObject("lava")->AddComponent<LavaPool>()->SetSortingOrder(3);

  // The kit's shapes.
  GameObject* sampler = scene.CreateGameObject("kit");
  // Puts the panel between x -4.9 and 4.9 and between y -3.3 and -1.8.
  sampler->transform().SetPosition({0, -2.6f, 0});
  sampler->AddComponent<KitSampler>()->SetSortingOrder(1);

  auto* water = scene.CreateGameObject("water")->AddComponent<WaterPool>();
  water->SetSortingLayerName("Water");
  AddInterface(scene);
}

bool RenderShowcasePng(const std::string& path, int width, int height, int frames) {
  // Starts the clock afresh, since the pools and moving objects read it directly.
  Time::Reset();
  Scene scene;
  BuildShowcaseScene(scene);
  FrameLoop loop(scene);
  // Moving shapes are created at the origin and get their real place in Update, so at least one
  // frame has to run before the picture is taken.
  loop.RunFrames(frames);  // no device yet: frames advance without drawing
  auto& rs = RenderSystem::Of(scene);
  rs.UseHeadlessDevice(width, height);
  Image img;
  if (!rs.RenderToImage(img)) {
    Log::Error("showcase: cannot render {}x{}", width, height);
    return false;
  }
  if (!img.WritePng(path)) return false;
  Log::Info("showcase: wrote {} ({}x{}, {} triangles in {} draw calls)", path, width, height, rs.lastTriangles(),
            rs.lastDrawCalls());
  return true;
}

}  // namespace engine
