// Every engine component through templates: a level written as templates alone (a map
// and a line template by address, a rounded edge-chain barrier, 300 drops with a
// material shared by address, a trigger the drops fall through, a camera, a sound, a
// panel with a tween) runs under the real physics; the field kinds templates add
// (layer masks by name, tags, materials, sprites, clips, enums by name) and their
// errors; and assets/README.md documents every registered type and field.
#include "engine/templates/engine_components.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/test_asset_root.h"
#include "tests/engine/engine_test.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/project_settings.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/template_ref.h"
#include "engine/templates/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween_animation.h"
#include "engine/ui/ui_image.h"

namespace engine {
namespace {

// The folder patterns turn file names into the addresses used below: templates/Drop.json becomes
// "Drop", while physics/Water.json becomes "physics/Water".
constexpr std::string_view kCatalog = R"({
  "folders": [
    {"folder": "templates", "extension": ".json", "address": "{stem}"},
    {"folder": "maps", "extension": ".json", "address": "map/{stem}"},
    {"folder": "physics", "extension": ".json", "address": "physics/{stem}"},
    {"folder": "drawings", "extension": ".json", "address": "drawing/{stem}"},
    {"folder": "materials", "extension": ".json", "address": "material/{stem}"}
  ]
})";

// The game's side of the trial: a script counting the water that enters a trigger.
struct DropCounter : Component {
  // Holds colliders for identity only. Comparing its size with the enter count reveals a drop that
  // was reported twice, since a repeat raises the count but not the set.
  std::set<const Collider2D*> seen;
  int enters = 0;
  void OnTriggerEnter2D(Collider2D& other) override {
    // Colliders without the Water tag are ignored, so only drops can raise the count.
    if (!other.gameObject().CompareTag("Water")) return;
    ++enters;
    seen.insert(&other);
  }
};

// Gives each test a temporary asset root with its own catalog, an active scene, a frame loop over
// that scene and a log capture. The constructor writes the template files, but no object is
// created until a test instantiates one.
class EngineComponentsTest : public testing::EngineTest {
 protected:
  EngineComponentsTest() : root_(kCatalog) {
    // At 50 frames a second one frame is 0.02 s, and the frame counts in the tests rest on that: 5
    // frames are 0.1 s and 350 are 7 s.
    Time::setTargetFrameRate(50);
    ProjectSettings::Load(ProjectSettings::DefaultFolder());
    RegisterEngineComponents();
    Scene::SetActive(&scene_);
    root_.Write("physics/Water.json", R"({"name": "Water", "friction": 0, "bounciness": 0})");
    root_.Write("drawings/drop.json", R"({"shapes": [{"type": "circle", "radius": 0.09, "fill": "#4FC3F7"}]})");
    root_.Write("materials/barrier.json", R"({"name": "Barrier", "tileLength": 0.6, "texture": {"size": [32, 16],
      "pattern": "stripes", "colors": ["#A1887F", "#8D6E63"], "edge": 0.18, "edgeColor": "#5D4037"}})");
    // The drop collider has a radius of 0.08, so a drop is 0.16 wide. The spawn grid in the level
    // test depends on that width.
    root_.Write("templates/Drop.json", R"({
      "name": "Drop", "tag": "Water", "layer": "Water",
      "components": [
        {"type": "RigidBody2D", "fields": {"gravityScale": 1, "freezeRotation": true, "interpolation": "Interpolate"}},
        {"type": "CircleCollider2D", "fields": {"radius": 0.08, "sharedMaterial": "physics/Water"}},
        {"type": "SpriteRenderer", "fields": {"sprite": "drawing/drop", "sortingOrder": 2}}
      ]})");
    // The first edge collider defines the Barrier material with its friction, and the second
    // refers to it by name alone. The order matters, because a bare name resolves only to a
    // material defined earlier in the same template.
    root_.Write("templates/Line.json", R"({
      "name": "Line", "tag": "Barrier", "layer": "WaterBarrier",
      "components": [
        {"type": "EdgeCollider2D", "fields": {"points": [[-4, 0], [0, -2], [3, -2.6]], "edgeRadius": 0.15,
                                              "sharedMaterial": {"name": "Barrier", "friction": 0.1}}},
        {"type": "EdgeCollider2D", "fields": {"points": [[-4, 0], [-4, 3]], "sharedMaterial": {"name": "Barrier"}}},
        {"type": "LineRenderer", "fields": {"positions": [[-4, 0], [0, -2], [3, -2.6]], "width": 0.3,
                                            "color": "#FFFFFF", "useWorldSpace": false,
                                            "material": "material/barrier", "textureMode": "Tile"}}
      ]})");
    // The barrier chain ends at (3, -2.6). The basin trigger spans x 3 to 11 and y -4.2 to -3, so
    // water running off the lower end falls into it. The ledge lies lower still and shares the
    // drops' physics material by address.
    root_.Write("maps/level1.json", R"({
      "name": "Level1",
      "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "fields": {"orthographicSize": 6, "backgroundColor": "#BFE9F2",
                                                      "cullingMask": ["Default", "Water", "WaterBarrier", "UI"]}},
                        {"type": "AudioSource", "fields": {"clip": "ReachWater", "volume": 0.8, "group": "Effects"}}]},
        {"template": "Line", "name": "Barrier"},
        {"name": "Ledge", "position": [4.5, -6],
         "components": [{"type": "BoxCollider2D", "fields": {"size": [3, 0.5], "sharedMaterial": "physics/Water"}}]},
        {"name": "Basin", "position": [7, -3.6],
         "components": [{"type": "BoxCollider2D", "fields": {"size": [8, 1.2], "isTrigger": true}}]},
        {"name": "HUD", "layer": "UI", "components": [{"type": "RectTransform"},
          {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "worldCamera": {"ref": "Main Camera"}}}]},
        {"name": "Hint", "components": [{"type": "LineRenderer", "fields": {
          "positions": [[-4, 1], [3, -1.6]], "material": "material/barrier", "color": "#FFFFFF80"}}]},
        {"name": "Label", "position": [0, 5],
         "components": [{"type": "TextMesh", "fields": {"text": "Fill the tub", "size": 0.5, "align": "Center",
                                                        "color": "#FFFFFF", "outlineWidth": 0.05}}]}
      ]})");
    // Both tweens set useFrom, so their start values replace what the other components set. Both
    // also use unscaled time, which lets them run while the time scale is 0.
    root_.Write("templates/Panel.json", R"({
      "name": "Panel", "layer": "UI",
      "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay"}},
                     {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [720, 1280]}}],
      "children": [
        {"name": "Ok", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
          {"type": "Image", "fields": {"color": "#FFB300", "shape": "RoundedRect", "cornerRadius": 16}},
          {"type": "Button"},
          {"type": "TweenAnimation", "fields": {"kind": "Scale", "useFrom": true, "from": [0.2, 0.2], "to": [1, 1],
                                                "duration": 0.5, "ease": "OutBack", "unscaledTime": true}}]},
        {"name": "Shade", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [720, 1280]}},
          {"type": "Image", "fields": {"color": "#000000"}},
          {"type": "TweenAnimation", "fields": {"kind": "Fade", "useFrom": true, "fromValue": 0, "value": 0.6,
                                                "duration": 0.2, "ease": "Linear", "unscaledTime": true}}]}
      ]})");
    // The reload comes after the writes so that the catalog takes in the files just created; a
    // test that writes another file has to reload again.
    root_.Reload();
  }

  // Declared before the scene, so it is destroyed after it and the asset folder outlives the
  // objects loaded from it. The loop holds on to the scene and therefore comes later still.
  test::TestAssetRoot root_;
  Scene scene_;
  FrameLoop loop_{scene_};
  LogCapture log_;
};

TEST_F(EngineComponentsTest, ALevelWrittenAsTemplatesAloneRunsUnderThePhysics) {
  loop_.RunFrame();
  GameObject* level = Templates::InstantiateAddress(scene_, "map/level1");
  ASSERT_NE(level, nullptr) << Templates::LastError();

  // The camera, its mask by layer names, and the sound.
  auto* camera = scene_.Find("Level1/Main Camera")->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->orthographicSize(), 6.0f);
  // The mask is written as a list of layer names and must equal the mask built from the same names
  // in code.
  EXPECT_EQ(camera->cullingMask(), Layers::GetMask({"Default", "Water", "WaterBarrier", "UI"}));
  EXPECT_EQ(Camera::main(), camera);
  // The reference names a game object, and the field must end up holding that object's Camera
  // component.
  EXPECT_EQ(scene_.Find("Level1/HUD")->GetComponent<Canvas>()->worldCamera(), camera);
  auto* sound = camera->gameObject().GetComponent<AudioSource>();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->clip(), nullptr);
  EXPECT_EQ(sound->clip()->name(), "ReachWater");
  EXPECT_EQ(sound->volume(), 0.8f);

  // The barrier: a rounded edge chain and a wall sharing the material named in the template.
  GameObject* barrier = scene_.Find("Level1/Barrier");
  ASSERT_NE(barrier, nullptr);
  EXPECT_EQ(barrier->layer(), Layers::NameToLayer("WaterBarrier"));
  EXPECT_TRUE(barrier->CompareTag("Barrier"));
  std::vector<EdgeCollider2D*> edges = barrier->GetComponents<EdgeCollider2D>();
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0]->edgeRadius(), 0.15f);
  ASSERT_NE(edges[0]->sharedMaterial(), nullptr);
  // This compares pointers, not values: the two colliders must hold the same material object. The
  // wall thereby gets the friction of 0.1 although its own entry states none.
  EXPECT_EQ(edges[0]->sharedMaterial(), edges[1]->sharedMaterial());
  EXPECT_EQ(edges[0]->sharedMaterial()->friction(), 0.1f);
  auto* barrierLine = barrier->GetComponent<LineRenderer>();
  EXPECT_EQ(barrierLine->positionCount(), 3);
  ASSERT_NE(barrierLine->material, nullptr);
  EXPECT_EQ(barrierLine->material->name, "Barrier");
  ASSERT_NE(barrierLine->material->texture, nullptr);
  EXPECT_EQ(barrierLine->textureMode, LineTextureMode::Tile);
  EXPECT_EQ(scene_.Find("Level1/Hint")->GetComponent<LineRenderer>()->material, barrierLine->material)
      << "one material for every line naming its address";
  EXPECT_EQ(scene_.Find("Level1/Label")->GetComponent<TextMesh>()->text, "Fill the tub");

  // The counter is added from code before any drop exists, so no entry into the basin can go
  // uncounted.
  auto* counter = scene_.Find("Level1/Basin")->AddComponent<DropCounter>();

  // 300 drops from the drop template, one material shared with the map's ledge.
  auto dropTemplate = TemplateRef("Drop");
  std::vector<GameObject*> drops;
  for (int i = 0; i < 300; ++i) {
    // The drops start in a grid of 20 columns and 15 rows, x from -3.6 to -0.18 and y from 0.5 to
    // 3.02. The 0.18 spacing exceeds the 0.16 drop width, so none overlap at the start. Drop 45,
    // for example, is in column 5 of row 2, at (-2.7, 0.86).
    const float x = -3.6f + 0.18f * static_cast<float>(i % 20);
    const float y = 0.5f + 0.18f * static_cast<float>(i / 20);
    GameObject* drop = dropTemplate.Instantiate(scene_, nullptr, Vector3{x, y, 0.0f});
    ASSERT_NE(drop, nullptr) << Templates::LastError();
    drops.push_back(drop);
  }
  auto ledgeMaterial = scene_.Find("Level1/Ledge")->GetComponent<BoxCollider2D>()->sharedMaterial();
  ASSERT_NE(ledgeMaterial, nullptr);
  // The first and last drops must hold the very object the ledge holds, showing that an address
  // yields one shared material across separate templates and across 300 instantiations.
  EXPECT_EQ(drops[0]->GetComponent<CircleCollider2D>()->sharedMaterial(), ledgeMaterial);
  EXPECT_EQ(drops[299]->GetComponent<CircleCollider2D>()->sharedMaterial(), ledgeMaterial);
  EXPECT_EQ(ledgeMaterial->friction(), 0.0f);
  EXPECT_NE(drops[0]->GetComponent<SpriteRenderer>()->sprite(), nullptr);
  EXPECT_EQ(drops[0]->GetComponent<SpriteRenderer>()->sprite(), drops[1]->GetComponent<SpriteRenderer>()->sprite());

  // The panel pops in with the tween its template composes.
  GameObject* panel = Templates::InstantiateAddress(scene_, "Panel");
  ASSERT_NE(panel, nullptr) << Templates::LastError();
  GameObject* ok = scene_.Find("Panel/Ok");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(ok->GetComponent<Button>(), nullptr);
  // The tween's start scale must already be in place on instantiation, before a frame runs, or the
  // button would show at full size first.
  EXPECT_FLOAT_EQ(ok->transform().localScale().x, 0.2f);

  // These 7 seconds cover the 0.5 s tween many times over and give the water time to run off the
  // barrier.
  for (int frame = 0; frame < 350; ++frame) loop_.RunFrame();

  EXPECT_FLOAT_EQ(ok->transform().localScale().x, 1.0f);
  // The water ran down the barrier and through the basin, each drop counted once.
  EXPECT_GE(counter->enters, 290) << "of 300 drops";
  // Equal numbers mean that no drop entered the trigger twice.
  EXPECT_EQ(counter->enters, static_cast<int>(counter->seen.size()));
  int held = 0;
  for (GameObject* drop : drops) {
    const Vector3 p = drop->transform().position();
    // The chain ends at x 3, so a drop left of that should still be resting on it. The lowest
    // point of the chain is -2.6, and the limit of -2.8 leaves a small margin for contact.
    if (p.x < 3.0f) {
      // Still on the barrier: above the chain's lower end, never through it.
      EXPECT_GT(p.y, -2.8f) << "a drop fell through the barrier at x " << p.x;
      ++held;
    }
  }
  // Fewer than half of the drops may remain on the barrier, so water that merely piles up there
  // fails the test.
  EXPECT_LT(held, 150);

  // A level reload: everything goes, the shared material with it, and comes back.
  const std::weak_ptr<PhysicsMaterial2D> oldMaterial = ledgeMaterial;
  ledgeMaterial.reset();
  // The loop walks a copy of the root list, so destroying objects cannot disturb the iteration.
  // The object and component pointers gathered above must not be used from here on.
  for (GameObject* root : std::vector<GameObject*>(scene_.roots())) scene_.Destroy(root);
  // The roots are checked only after a frame has run, which gives the destruction time to finish.
  loop_.RunFrame();
  EXPECT_TRUE(scene_.roots().empty());
  // Expiry proves that nothing else, a cache by address included, still owns the material once its
  // users are gone.
  EXPECT_TRUE(oldMaterial.expired());
  ASSERT_NE(Templates::InstantiateAddress(scene_, "map/level1"), nullptr) << Templates::LastError();
  auto reloaded = scene_.Find("Level1/Ledge")->GetComponent<BoxCollider2D>()->sharedMaterial();
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->friction(), 0.0f);
  // The capture has been running since the fixture was built, so this covers the whole run:
  // loading, physics, teardown and reload.
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

// A panel's tweens play on a paused game (unscaled time), fade its shade, and die with
// the component.
TEST_F(EngineComponentsTest, APanelsTweensPlayWhileTheGameIsPaused) {
  loop_.RunFrame();
  // A time scale of 0 stops scaled time, so any progress below can come only from the tweens'
  // unscaled clock.
  Time::setTimeScale(0.0f);
  ASSERT_NE(Templates::InstantiateAddress(scene_, "Panel"), nullptr) << Templates::LastError();
  GameObject* ok = scene_.Find("Panel/Ok");
  auto* shade = scene_.Find("Panel/Shade")->GetComponent<UIImage>();
  // Both start values are in place before a frame has run on the paused game: the button at 0.2
  // and the shade fully transparent.
  EXPECT_FLOAT_EQ(ok->transform().localScale().x, 0.2f);
  EXPECT_FLOAT_EQ(shade->color().a, 0.0f);
  for (int frame = 0; frame < 5; ++frame) loop_.RunFrame();  // 0.1 s
  // The sample is taken early on purpose. OutBack overshoots its end value before settling, so a
  // later one could lie above 1 and fail the upper bound.
  const float early = ok->transform().localScale().x;
  EXPECT_GT(early, 0.2f);
  EXPECT_LT(early, 1.0f);
  // Half of the 0.2 s fade towards 0.6 gives 0.3. One frame changes the alpha by 0.06, so the
  // tolerance of 0.04 also catches a fade that is a single frame off.
  EXPECT_NEAR(shade->color().a, 0.3f, 0.04f) << "half way through its 0.2 s fade";
  // Another 0.6 s brings the total to 0.7 s, past the end of the longer tween.
  for (int frame = 0; frame < 30; ++frame) loop_.RunFrame();
  EXPECT_FLOAT_EQ(ok->transform().localScale().x, 1.0f);
  // The template gives only x and y for the scale, and z must still be 1 afterwards.
  EXPECT_FLOAT_EQ(ok->transform().localScale().z, 1.0f);
  EXPECT_FLOAT_EQ(shade->color().a, 0.6f);

  // Enabling plays it again from the start; disabling stops it where it is.
  auto* pop = ok->GetComponent<TweenAnimation>();
  // The tween has already finished here, so the return to 0.2 comes from enabling the component
  // again.
  pop->SetEnabled(false);
  pop->SetEnabled(true);
  EXPECT_FLOAT_EQ(ok->transform().localScale().x, 0.2f);
  // One frame moves the scale off its start value, so the check below is made on a tween stopped
  // partway.
  loop_.RunFrame();
  pop->SetEnabled(false);
  const float stopped = ok->transform().localScale().x;
  for (int frame = 0; frame < 10; ++frame) loop_.RunFrame();
  EXPECT_FLOAT_EQ(ok->transform().localScale().x, stopped);
  // Disabling ends the tween itself; it does not merely pause it.
  EXPECT_FALSE(pop->tween().IsActive());
  // The time scale is set through a static call and is not a member of the fixture, so it is put
  // back for whatever runs next.
  Time::setTimeScale(1.0f);
}

TEST_F(EngineComponentsTest, NewFieldKindsReportBadValuesWithFileAndPath) {
  struct Row {
    const char* json;
    // Compared as a prefix, so a row may leave out the end of a long message but must match the
    // file name, the path and the start of the wording exactly.
    const char* message;
  };
  const Row rows[] = {
      {R"({"components": [{"type": "Rigidbody2D"}]})",
       "t.json: /components/0/type: unknown component type 'Rigidbody2D'"},
      {R"({"components": [{"type": "RigidBody2D", "fields": {"weight": 2}}]})",
       "t.json: /components/0/fields/weight: RigidBody2D has no field 'weight'"},
      {R"({"components": [{"type": "RigidBody2D", "fields": {"bodyType": "Floating"}}]})",
       "t.json: /components/0/fields/bodyType: 'Floating' is not one of Dynamic, Kinematic, Static"},
      {R"({"components": [{"type": "RigidBody2D", "fields": {"bodyType": 7}}]})",
       "t.json: /components/0/fields/bodyType: 7 is not a value of this enum"},
      {R"({"components": [{"type": "Camera", "fields": {"cullingMask": ["Default", "Watr"]}}]})",
       "t.json: /components/0/fields/cullingMask/1: unknown layer 'Watr'"},
      {R"({"components": [{"type": "BoxCollider2D", "fields": {"sharedMaterial": {"name": "Ice"}}}]})",
       "t.json: /components/0/fields/sharedMaterial: no physics material 'Ice' is defined earlier in this template"},
      {R"({"components": [{"type": "BoxCollider2D", "fields": {"sharedMaterial": {"name": "Ice", "friction": -1}}}]})",
       "t.json: /components/0/fields/sharedMaterial/friction: -1 is out of range (0 to 1000)"},
      {R"({"components": [{"type": "BoxCollider2D", "fields": {"sharedMaterial": "physics/Lava"}}]})",
       "t.json: /components/0/fields/sharedMaterial: physics material 'physics/Lava' cannot be loaded: no asset has "
       "the address 'physics/Lava'"},
      {R"({"components": [{"type": "SpriteRenderer", "fields": {"sprite": {"shapes": [{"type": "star"}]}}}]})",
       "t.json: /components/0/fields/sprite/shapes/0/type: unknown shape type \"star\""},
      {R"({"components": [{"type": "AudioSource", "fields": {"clip": "Splash"}}]})",
       "t.json: /components/0/fields/clip: no sound clip named 'Splash'"},
      {R"({"components": [{"type": "LineRenderer", "fields": {"width": 1e39}}]})",
       "t.json: /components/0/fields/width: 1e+39 is out of range"},
      {R"({"tag": "Watter"})", "t.json: /tag: unknown tag 'Watter'"},
      // Numbers that once ended in a Box2D assertion (an infinite inertia) are refused.
      {R"({"components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "fields": {"radius": 1e30}}]})",
       "t.json: /components/1/fields/radius: 1.0000000150474662e+30 is out of range (0 to 10000)"},
      {R"({"scale": 1e30, "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]})",
       "t.json: /scale: 1e+30 is out of range (-10000 to 10000)"},
      {R"({"components": [{"type": "EdgeCollider2D", "fields": {"points": [[0, 0], [1e9, 0]]}}]})",
       "t.json: /components/0/fields/points/1: 1000000000 is out of range (-100000 to 100000)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    // The name passed here serves as the label at the front of the error; the template itself
    // comes from the string.
    EXPECT_EQ(Templates::InstantiateText(scene_, row.json, "t.json"), nullptr);
    EXPECT_TRUE(Templates::LastError().starts_with(row.message)) << Templates::LastError();
  }
  // No rejected template may leave objects behind, including those whose first component was valid
  // and whose error came in the second.
  EXPECT_TRUE(scene_.roots().empty());
  // A drawing asset with an error names its own file.
  root_.Write("drawings/bad.json", R"({"shapes": [{"type": "circle", "radius": "big"}]})");
  // The drawing was written after the fixture's own reload, so the catalog needs another one
  // before the address can be found.
  root_.Reload();
  EXPECT_EQ(
      Templates::InstantiateText(
          scene_, R"({"components": [{"type": "SpriteRenderer", "fields": {"sprite": "drawing/bad"}}]})", "t.json"),
      nullptr);
  // The full message is checked here. It chains two places: the field in the template that asked
  // for the drawing, then the file and path inside the drawing where the value is wrong.
  EXPECT_EQ(Templates::LastError(),
            "t.json: /components/0/fields/sprite: drawing 'drawing/bad': drawings/bad.json: /shapes/0/radius: expected "
            "a number, got a string");
}

// assets/README.md has a section per registered type naming each of its fields.
TEST_F(EngineComponentsTest, TheAssetReadmeDocumentsEveryRegisteredTypeAndField) {
  std::ifstream in(AssetLoader::DefaultRoot() / "README.md");
  ASSERT_TRUE(in) << "assets/README.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  // Only the engine's own types (other suites register theirs in the same process).
  for (const std::string& name : ComponentRegistry::TypeNames()) ComponentRegistry::Unregister(name);
  // The loop above also removed the types the fixture had registered, so they are registered again
  // on an empty registry.
  RegisterEngineComponents();
  // Without a minimum count, an empty registry would let the loop below pass without checking
  // anything.
  ASSERT_GE(ComponentRegistry::TypeNames().size(), 25u);
  for (const std::string& name : ComponentRegistry::TypeNames()) {
    const ComponentType* type = ComponentRegistry::Find(name);
    const size_t at = readme.find("### `" + name + "`");
    if (at == std::string::npos) {
      ADD_FAILURE() << "no section \"### `" << name << "`\"";
      // The failure is recorded and the loop goes on, so one run lists every type that lacks a
      // section.
      continue;
    }
    // The search starts just past this heading's first character and stops at the next heading of
    // the same level. The last section has no following heading and runs to the end of the file.
    const size_t end = readme.find("\n### ", at + 1);
    const std::string section = readme.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Only this type's own section is searched, so a field described under another type does not
    // count. The backticks demand the whole name: `size` is not satisfied by `sizeDelta`.
    for (const ComponentField& field : type->fields)
      EXPECT_NE(section.find("`" + field.name + "`"), std::string::npos) << name << " does not document " << field.name;
  }
}

}  // namespace
}  // namespace engine
