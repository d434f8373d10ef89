// Templates against the real scene, loader and frame loop: every field kind, object
// keys, nested templates with overrides, name-path references in their own scopes,
// the lifecycle order of an instantiated tree, and each kind of template error with
// its message (and nothing left behind).
#include "engine/templates/templates.h"

#include <gtest/gtest.h>

#include "engine/assets/test_asset_root.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/templates/component_registry.h"
#include "tests/engine/engine_test.h"

namespace engine {
namespace {

// Templates may give an enumerator by name or by number, so "Right" and 1 read as the same value,
// and 2 reads as Up. A name outside this list, such as "Down", is used below as an error case.
enum class Side { Left = 0, Right = 1, Up = 2 };

// Components have no access to the fixture, so the lifecycle log is a function-local static that
// they and the tests share. It outlives a single test, which is why the fixture's constructor
// empties it.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Several defaults differ from zero (count 7, speed 1.5, label "default", dir (0, 1)). A field
// that a template leaves out can therefore be told apart from one that was reset to zero.
struct Probe : Component {
  bool flag = false;
  int count = 7;
  float speed = 1.5f;
  std::string label = "default";
  Vector2 dir{0.0f, 1.0f};
  Vector3 offset{};
  Color tint = Color::White();
  Side side = Side::Left;
  std::vector<int> counts;
  std::vector<Vector2> points;
  std::vector<Side> sides;
  std::vector<std::string> words;
  Ref<GameObject> targetObject;
  Ref<Transform> targetTransform;
  Ref<Probe> peer;
  std::vector<Ref<Transform>> waypoints;
  TemplateRef spawn;
  // The narrow type exercises the range check: 255 fits and is stored, while 256 must be refused
  // instead of wrapping to 0.
  uint8_t small = 0;

  // The entry includes the peer's name, which makes the order visible: a name in the log proves
  // the reference was already resolved when Awake ran, and "-" stands for an empty reference.
  void Awake() override {
    Events().push_back("Awake " + gameObject().name() + " label=" + label +
                       " peer=" + (peer ? peer->gameObject().name() : std::string("-")));
  }
  void OnEnable() override { Events().push_back("OnEnable " + gameObject().name()); }
  // The frame number is recorded so a test can tell in which frame Start ran, not merely that it
  // ran.
  void Start() override {
    Events().push_back("Start " + gameObject().name() + " frame=" + std::to_string(Time::frameCount()));
  }
};

// Instantiates its template in the Update of frame 2, under itself.
struct Spawner : Component {
  TemplateRef what;
  // Serves two purposes: non-null stops a second instantiation, and the test reads the result
  // through it.
  GameObject* spawned = nullptr;
  void Update() override {
    if (Time::frameCount() != 2 || spawned) return;
    // The position is a world position, even with a parent given. The test puts the holder at x =
    // 10 and expects the new object at world x = 5, not 15.
    spawned = what.Instantiate(scene(), &transform(), Vector3{5.0f, 0.0f, 0.0f});
    // Logged after Instantiate returns, so entries ahead of it in the log were made inside the
    // call.
    Events().push_back("spawned frame=2");
  }
};

// Registered without fields. It stands for a component that exists but has the wrong type for a
// reference or is absent from the object an override names.
struct Plain : Component {};

// The address comes from the file's stem: templates/Thing.json is loaded as "Thing", and
// maps/level1.json as "map/level1". Nested templates, TemplateRef fields and the "@" error cases
// depend on this mapping.
constexpr std::string_view kCatalog = R"({
  "folders": [
    {"folder": "templates", "extension": ".json", "address": "{stem}"},
    {"folder": "maps", "extension": ".json", "address": "map/{stem}"}
  ]
})";

class TemplatesTest : public engine::testing::EngineTest {
 protected:
  // Runs before each test, since the test framework builds a new fixture for each one. A test may
  // therefore rely on an empty event log, the registered components and the Thing template.
  TemplatesTest() : root_(kCatalog) {
    Events().clear();
    // Registration order is visible in messages: the unknown-field error lists the fields as "flag
    // (bool), count (int), ...", so moving these lines changes the expected text.
    ComponentRegistry::Register<Probe>("Probe")
        .Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("dir", &Probe::dir)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("side", &Probe::side)
        .Field("counts", &Probe::counts)
        .Field("points", &Probe::points)
        .Field("sides", &Probe::sides)
        .Field("words", &Probe::words)
        .Field("targetObject", &Probe::targetObject)
        .Field("targetTransform", &Probe::targetTransform)
        .Field("peer", &Probe::peer)
        .Field("waypoints", &Probe::waypoints)
        .Field("spawn", &Probe::spawn)
        .Field("small", &Probe::small);
    ComponentRegistry::Register<Spawner>("Spawner").Field("what", &Spawner::what);
    ComponentRegistry::Register<Plain>("Plain");
    // The names are listed in this order by the error for an unknown enumerator: "'Down' is not
    // one of Left, Right, Up".
    EnumNames<Side>::Define({{"Left", Side::Left}, {"Right", Side::Right}, {"Up", Side::Up}});
    root_.Write("templates/Thing.json",
                R"({"name": "Thing", "components": [{"type": "Probe", "fields": {"label": "thing"}}]})");
  }

  // "t.json" is the source name given to the parser, and it is what the expected error messages
  // start with when the template comes from text.
  GameObject* FromText(std::string_view text, Transform* parent = nullptr) {
    return Templates::InstantiateText(scene_, text, "t.json", parent);
  }

  test::TestAssetRoot root_;
  // Must be declared before loop_, because members are initialised in declaration order and the
  // loop is built from this scene.
  Scene scene_;
  FrameLoop loop_{scene_};
  LogCapture log_;
};

TEST_F(TemplatesTest, SetsFieldsOfEveryKindAndKeepsDefaultsForTheRest) {
  // The input mixes the accepted spellings: vectors as arrays or as x/y objects, enumerators as
  // names or numbers, colours as hex text or number arrays, and an integer written as 3.0. The
  // second Probe sets few fields, to show that the rest keep their defaults.
  GameObject* root = FromText(R"({
    "name": "Root", "tag": "Player", "layer": "Water",
    "position": [1, 2], "rotation": 90, "scale": [2, 3],
    "_comment": "keys starting with an underscore are ignored",
    "components": [
      {"type": "Probe", "fields": {
        "flag": true, "count": 3.0, "speed": 2.5, "label": "hello",
        "dir": {"x": 1, "y": -1}, "offset": [1, 2, 3], "tint": "#FF8000", "side": "Right",
        "counts": [1, 2, 3], "points": [[0, 0], {"x": 1, "y": 2}], "sides": ["Up", 1], "words": ["a", "b"],
        "targetObject": {"ref": "Child"}, "targetTransform": {"ref": "Child/Leaf"}, "peer": {"ref": "Child"},
        "waypoints": [{"ref": "."}, {"ref": "Child/Leaf"}], "spawn": "Thing", "small": 255}},
      {"type": "Probe", "enabled": false, "fields": {"tint": [0.25, 0.5, 0.75], "side": 2, "offset": {"x": 4, "y": 5}}}
    ],
    "children": [
      {"name": "Child", "components": [{"type": "Probe"}],
       "children": [{"name": "Leaf", "position": {"x": 0.5, "y": 0, "z": -1}}]},
      {"name": "Off", "active": false, "scale": 2, "components": [{"type": "Probe"}]}
    ]
  })");
  ASSERT_NE(root, nullptr) << Templates::LastError();
  // A successful call leaves the error text empty, so LastError can be used to tell success from
  // failure.
  EXPECT_EQ(Templates::LastError(), "");
  EXPECT_EQ(root->name(), "Root");
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), Layers::NameToLayer("Water"));
  // Two numbers are enough for a 3D position, and z becomes 0. For scale the missing z becomes 1,
  // so [2, 3] gives (2, 3, 1).
  EXPECT_EQ(root->transform().localPosition(), (Vector3{1, 2, 0}));
  EXPECT_FLOAT_EQ(root->transform().localRotation(), 90.0f);
  EXPECT_EQ(root->transform().localScale(), (Vector3{2, 3, 1}));

  auto probes = root->GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  const Probe& p = *probes[0];
  EXPECT_TRUE(p.flag);
  // 3.0 has no fractional part, so it is accepted for an int field. The error cases show that 2.5
  // is not.
  EXPECT_EQ(p.count, 3);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.label, "hello");
  EXPECT_EQ(p.dir, (Vector2{1, -1}));
  EXPECT_EQ(p.offset, (Vector3{1, 2, 3}));
  EXPECT_EQ(p.tint, Color::Hex(0xFF8000));
  EXPECT_EQ(p.side, Side::Right);
  EXPECT_EQ(p.counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.points, (std::vector<Vector2>{{0, 0}, {1, 2}}));
  // Both spellings work inside one list: "Up" is read by name and 1 by value, giving Right.
  EXPECT_EQ(p.sides, (std::vector<Side>{Side::Up, Side::Right}));
  EXPECT_EQ(p.words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.small, 255);

  GameObject* child = root->transform().Find("Child") ? &root->transform().Find("Child")->gameObject() : nullptr;
  Transform* leaf = root->transform().Find("Child/Leaf");
  // Both pointers are dereferenced or compared below, so the test stops here if either object is
  // missing.
  ASSERT_TRUE(child && leaf);
  EXPECT_EQ(leaf->localPosition(), (Vector3{0.5f, 0, -1}));
  EXPECT_EQ(p.targetObject.Get(), child);
  EXPECT_EQ(p.targetTransform.Get(), leaf);
  // The path names an object, while the field wants a component, so the reference resolves to the
  // Probe on Child.
  EXPECT_EQ(p.peer.Get(), child->GetComponent<Probe>());
  ASSERT_EQ(p.waypoints.size(), 2u);
  // The path "." means the object at the root of the template.
  EXPECT_EQ(p.waypoints[0].Get(), &root->transform());
  EXPECT_EQ(p.waypoints[1].Get(), leaf);
  EXPECT_EQ(p.spawn.address(), "Thing");
  // The referenced template is already loaded when instantiation returns, so a TemplateRef can be
  // used without a further load.
  ASSERT_NE(p.spawn.asset(), nullptr);
  EXPECT_EQ(p.spawn.asset()->json["name"], "Thing");

  // The second component: given fields set, the others at their constructed defaults.
  const Probe& q = *probes[1];
  EXPECT_FALSE(q.enabled());
  // Three numbers give an opaque colour, as alpha defaults to 1.
  EXPECT_EQ(q.tint, (Color{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(q.side, Side::Up);
  EXPECT_EQ(q.offset, (Vector3{4, 5, 0}));
  EXPECT_EQ(q.count, 7);
  EXPECT_FLOAT_EQ(q.speed, 1.5f);
  EXPECT_EQ(q.label, "default");
  EXPECT_EQ(q.dir, (Vector2{0, 1}));
  EXPECT_FALSE(q.peer);
  EXPECT_EQ(q.typeName(), "Probe");

  // Find also reaches inactive children, which is how the test gets at "Off".
  GameObject& off = root->transform().Find("Off")->gameObject();
  EXPECT_FALSE(off.activeSelf());
  // A single number scales uniformly, z included, unlike the two-number form, which leaves z at 1.
  EXPECT_EQ(off.transform().localScale(), (Vector3{2, 2, 2}));
  // Awake everywhere active, OnEnable only for enabled components; nothing in "Off".
  EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Root label=hello peer=Child", "OnEnable Root",
                                                "Awake Root label=default peer=-", "Awake Child label=default peer=-",
                                                "OnEnable Child"}));
}

TEST_F(TemplatesTest, AwakeAndOnEnableRunAfterTheTreeExistsAndStartInTheNextFrame) {
  // The holder stands away from the origin so that world and local positions of the spawned object
  // differ.
  GameObject* holder = FromText(R"({"name": "Holder", "position": [10, 0],
                                    "components": [{"type": "Spawner", "fields": {"what": "Thing"}}]})");
  ASSERT_NE(holder, nullptr) << Templates::LastError();
  // A tree whose root refers to a child made after it: the reference is set by Awake.
  ASSERT_NE(FromText(R"({"name": "A", "components": [{"type": "Probe", "fields": {"peer": {"ref": "B"}}}],
                         "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"label": "b"}}],
                                       "children": [{"name": "C", "components": [{"type": "Probe"}]}]}]})"),
            nullptr);
  // The order is depth first, parent before child, with an object's OnEnable directly after its
  // Awake and before the next object's Awake. A's entry already names B, although B comes later in
  // the tree.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Awake A label=default peer=B", "OnEnable A", "Awake B label=b peer=-",
                                                "OnEnable B", "Awake C label=default peer=-", "OnEnable C"}));
  Events().clear();
  loop_.RunFrame();
  // Start did not run during instantiation. It is held back until the next frame, after the whole
  // tree has been woken.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Start A frame=1", "Start B frame=1", "Start C frame=1"}));
  Events().clear();

  loop_.RunFrame();  // frame 2: the spawner instantiates its TemplateRef from Update
  auto* spawner = holder->GetComponent<Spawner>();
  ASSERT_NE(spawner->spawned, nullptr);
  // Awake and OnEnable of the new object come before "spawned", so they ran inside the Instantiate
  // call. Its Start is missing here, because the object was made during this frame's Update.
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"Awake Thing label=thing peer=-", "OnEnable Thing", "spawned frame=2"}));
  EXPECT_EQ(spawner->spawned->transform().parent(), &holder->transform());
  EXPECT_EQ(spawner->spawned->transform().position(), (Vector3{5, 0, 0}));
  Events().clear();
  loop_.RunFrame();
  // Created in frame 2, started in frame 3. A, B and C add nothing, so Start is not repeated for
  // them.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Start Thing frame=3"}));
}

// Three levels are involved: the level uses Wall twice, and Wall uses Brick. Two copies of one
// template let the test detect a reference or an override that leaks from one copy into the other.
TEST_F(TemplatesTest, NestedTemplatesTakeOverridesAndResolveReferencesInTheirOwnScope) {
  // "Cap" is a path below Wall's own root. In the level the same object is reached as "Left/Cap"
  // or "Right/Cap", depending on the copy.
  root_.Write("templates/Wall.json", R"({
    "name": "Wall", "tag": "Wall",
    "components": [{"type": "Probe", "fields": {"label": "wall", "targetTransform": {"ref": "Cap"}}}],
    "children": [{"name": "Cap", "position": [0, 1], "components": [{"type": "Probe", "fields": {"count": 1}}]},
                 {"template": "Brick", "name": "Base"}]
  })");
  root_.Write("templates/Brick.json", R"({"name": "Brick", "scale": [0.5, 0.5]})");
  root_.Write("maps/level1.json", R"({
    "name": "Level",
    "components": [{"type": "Probe", "fields": {"targetTransform": {"ref": "Right/Cap"},
                                                "waypoints": [{"ref": "Left"}, {"ref": "Right/Base"}]}}],
    "children": [
      {"template": "Wall", "name": "Left", "position": [-3, 0],
       "overrides": [{"type": "Probe", "fields": {"label": "left", "peer": {"ref": "Right"}}},
                     {"object": "Cap", "type": "Probe", "enabled": false, "fields": {"speed": 9}}]},
      {"template": "Wall", "name": "Right", "position": [3, 0], "rotation": 45, "tag": "Edge",
       "children": [{"name": "Extra"}],
       "components": [{"type": "Probe", "fields": {"label": "added", "peer": {"ref": "Left"}}}]}
    ]
  })");
  AssetHandle level = AssetLoader::Instance().LoadAsync("map/level1");
  // The load completes while a frame runs, so the handle must not be used for instantiation before
  // this call.
  loop_.RunFrame();
  ASSERT_TRUE(level.Succeeded()) << level.error();
  GameObject* root = Templates::Instantiate(scene_, level, nullptr, Vector3{0, -2, 0});
  ASSERT_NE(root, nullptr) << Templates::LastError();
  // Released before the checks, so they also show that the built tree does not depend on this
  // handle.
  level.Release();

  EXPECT_EQ(root->transform().position(), (Vector3{0, -2, 0}));
  Transform& t = root->transform();
  ASSERT_EQ(t.childCount(), 2);
  GameObject& left = t.GetChild(0)->gameObject();
  GameObject& right = t.GetChild(1)->gameObject();
  EXPECT_EQ(left.name(), "Left");
  // Left gives no tag and keeps "Wall" from the nested template, while Right's own "Edge" replaces
  // it.
  EXPECT_EQ(left.tag(), "Wall");
  EXPECT_EQ(right.tag(), "Edge");
  EXPECT_EQ(left.transform().localPosition(), (Vector3{-3, 0, 0}));
  EXPECT_FLOAT_EQ(right.transform().localRotation(), 45.0f);
  EXPECT_EQ(t.Find("Left/Base")->localScale(), (Vector3{0.5f, 0.5f, 1}));
  // Cap and Base come from Wall, and the child added by the level follows them: 2 + 1 = 3, with
  // Extra at index 2.
  ASSERT_EQ(right.transform().childCount(), 3);
  EXPECT_EQ(right.transform().GetChild(2)->gameObject().name(), "Extra");

  // Each wall's own reference points at its own cap.
  EXPECT_EQ(left.GetComponent<Probe>()->targetTransform.Get(), t.Find("Left/Cap"));
  auto rightProbes = right.GetComponents<Probe>();
  // Index 0 is the Probe that Wall defines, index 1 the one the level adds. The checks below rely
  // on that order.
  ASSERT_EQ(rightProbes.size(), 2u);
  EXPECT_EQ(rightProbes[0]->targetTransform.Get(), t.Find("Right/Cap"));
  // Overrides change the nested components' fields; their references use the level's scope.
  const Probe& leftProbe = *left.GetComponent<Probe>();
  EXPECT_EQ(leftProbe.label, "left");
  // Right carries two Probes, and a reference to the object picks the first, which is Wall's own.
  EXPECT_EQ(leftProbe.peer.Get(), rightProbes[0]);
  const Probe& leftCap = *t.Find("Left/Cap")->gameObject().GetComponent<Probe>();
  EXPECT_FLOAT_EQ(leftCap.speed, 9.0f);
  // An override changes just the fields it lists: speed becomes 9, while count keeps the 1 set in
  // Wall.json.
  EXPECT_EQ(leftCap.count, 1);
  EXPECT_FALSE(leftCap.enabled());
  EXPECT_EQ(rightProbes[0]->label, "wall");
  // Left's override of its Cap leaves Right's Cap at the default 1.5, so overrides apply to one
  // instance and not to the shared template.
  EXPECT_FLOAT_EQ(t.Find("Right/Cap")->gameObject().GetComponent<Probe>()->speed, 1.5f);
  // What the level adds to a nested root is read in the level's scope.
  EXPECT_EQ(rightProbes[1]->label, "added");
  EXPECT_EQ(rightProbes[1]->peer.Get(), left.GetComponent<Probe>());
  const Probe& top = *root->GetComponent<Probe>();
  EXPECT_EQ(top.targetTransform.Get(), t.Find("Right/Cap"));
  ASSERT_EQ(top.waypoints.size(), 2u);
  EXPECT_EQ(top.waypoints[0].Get(), &left.transform());
  EXPECT_EQ(top.waypoints[1].Get(), t.Find("Right/Base"));
}

TEST_F(TemplatesTest, EachKindOfErrorNamesTheFileAndPathAndLeavesNothing) {
  // A and B nest each other. Starting from A, the chain is A -> B -> A, and the error is reported
  // at the place in B.json that closes the circle.
  root_.Write("templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})");
  root_.Write("templates/B.json", R"({"name": "B", "children": [{"template": "A"}]})");
  // An integer is not converted to a boolean, so 1 is an error here.
  root_.Write("templates/Broken.json", R"({"components": [{"type": "Probe", "fields": {"flag": 1}}]})");
  // The root has no name, so the message about its reference shows the default name 'GameObject'.
  root_.Write("templates/BadRef.json",
              R"({"components": [{"type": "Probe", "fields": {"targetObject": {"ref": "Nope"}}}]})");
  root_.Write("templates/NotJson.json", R"({"name": )");
  // Two valid children come before the bad one, which checks that a failure late in a tree still
  // leaves nothing in the scene.
  root_.Write("maps/bad.json", R"({"name": "Level", "children": [{}, {"name": "x"},
      {"components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})");

  struct Case {
    std::string text;     // template text, or "@address" to instantiate an address
    std::string message;  // the exact error, or its start when it ends in "..."
  };
  // Messages give the file, then the path of the offending JSON value with zero-based indices,
  // then the reason. When the error lies in a nested template, the file is that template's own,
  // and a suffix tells where it was nested.
  const std::vector<Case> cases = {
      {R"({"name": "x",})", "t.json: /: not valid JSON: [json.exception.parse_error.101]..."},
      {R"([1, 2])", "t.json: /: expected an object, got an array"},
      {R"({"components": [{"type": "Nope"}]})", "t.json: /components/0/type: unknown component type 'Nope'"},
      {R"({"children": [{"components": [{"type": "Probe", "fields": {"sped": 1}}]}]})",
       "t.json: /children/0/components/0/fields/sped: Probe has no field 'sped' (fields: flag (bool), count (int), "
       "..."},
      {"@map/bad", "maps/bad.json: /children/2/components/0/fields/speed: expected a number, got a string"},
      {R"({"components": [{"type": "Probe", "fields": {"counts": [1, 2.5]}}]})",
       "t.json: /components/0/fields/counts/1: expected an integer, got a number"},
      {R"({"components": [{"type": "Probe", "fields": {"small": 256}}]})",
       "t.json: /components/0/fields/small: 256 is out of range (0 to 255)"},
      {R"({"components": [{"type": "Probe", "fields": {"tint": "#GG0000"}}]})",
       R"(t.json: /components/0/fields/tint: '#GG0000' is not a colour ("#RRGGBB" or "#RRGGBBAA"))"},
      {R"({"components": [{"type": "Probe", "fields": {"side": "Down"}}]})",
       "t.json: /components/0/fields/side: 'Down' is not one of Left, Right, Up"},
      {R"({"components": [{"type": "Probe", "fields": {"dir": [1]}}]})",
       "t.json: /components/0/fields/dir: expected 2 numbers, got 1"},
      {R"({"components": [{"type": "Probe", "fields": {"points": [[0, 0], [1, "y"]]}}]})",
       "t.json: /components/0/fields/points/1/1: expected a number, got a string"},
      {R"({"components": [{"type": "Probe", "fields": {"peer": "Child"}}]})",
       R"(t.json: /components/0/fields/peer: expected a reference {"ref": "name/path"} or null, got a string)"},
      {R"({"components": [{"type": "Probe", "fields": {"targetTransform": {"ref": "Missing/Leaf"}}}]})",
       "t.json: /components/0/fields/targetTransform: reference 'Missing/Leaf' names no object of this template "
       "(paths start below its root 'GameObject')"},
      {R"({"components": [{"type": "Probe", "fields": {"peer": {"ref": "Child"}}}],
           "children": [{"name": "Child", "components": [{"type": "Plain"}]}]})",
       "t.json: /components/0/fields/peer: reference 'Child': the object has no Probe component"},
      {R"({"children": [{"template": "Nope"}]})",
       "t.json: /children/0/template: template 'Nope' cannot be loaded: no asset has the address 'Nope'"},
      {R"({"children": [{"template": "NotJson"}]})",
       "t.json: /children/0/template: template 'NotJson' cannot be loaded: templates/NotJson.json: /: not valid "
       "JSON: ..."},
      {"@A",
       "templates/B.json: /children/0/template: template 'A' nests itself (A -> B -> A) (in template 'B' at "
       "templates/A.json: /children/0)"},
      {R"({"children": [{"name": "ok"}, {"template": "Broken"}]})",
       "templates/Broken.json: /components/0/fields/flag: expected a boolean, got an integer (in template 'Broken' at "
       "t.json: /children/1)"},
      {R"({"children": [{"template": "BadRef"}]})",
       "templates/BadRef.json: /components/0/fields/targetObject: reference 'Nope' names no object of this template "
       "(paths start below its root 'GameObject') (in template 'BadRef' at t.json: /children/0)"},
      {R"({"components": [{"type": "Probe", "fields": {"spawn": "Ghost"}}]})",
       "t.json: /components/0/fields/spawn: template 'Ghost' cannot be loaded: no asset has the address 'Ghost'"},
      {R"({"children": [{"template": "Thing", "overrides": [{"type": "Plain", "fields": {}}]}]})",
       "t.json: /children/0/overrides/0/type: 'Thing' has no Plain component"},
      {R"({"children": [{"template": "Thing", "overrides": [{"object": "Arm", "type": "Probe"}]}]})",
       "t.json: /children/0/overrides/0/object: the nested template has no object 'Arm'"},
      {R"({"children": [{"template": "Thing", "overrides": [{"type": "Probe", "fields": {"count": "2"}}]}]})",
       "t.json: /children/0/overrides/0/fields/count: expected an integer, got a string"},
      {R"({"children": [{"name": "x", "overrides": []}]})", "t.json: /children/0/overrides: unknown key 'overrides'"},
      {R"({"layer": "Lava"})", "t.json: /layer: unknown layer 'Lava'"},
      {R"({"childs": []})", "t.json: /childs: unknown key 'childs'"},
      {R"({"components": [{"type": "Probe", "enabled": "no"}]})",
       "t.json: /components/0/enabled: expected a boolean, got a string"},
  };

  GameObject* holder = scene_.CreateGameObject("Holder");
  // Counted after the holder is made, so a failed case must bring the scene back to exactly this
  // number.
  const size_t objectsBefore = scene_.objectCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log_.Clear();
    // A leading "@" is stripped and the rest is used as an address. JSON text cannot start with
    // that character, so the two forms do not collide.
    GameObject* made = c.text[0] == '@' ? Templates::InstantiateAddress(scene_, c.text.substr(1), &holder->transform())
                                        : FromText(c.text, &holder->transform());
    EXPECT_EQ(made, nullptr);
    const std::string& error = Templates::LastError();
    // The three dots are cut off and the remainder is compared as a prefix. This avoids repeating
    // the JSON parser's wording and the full field list.
    if (c.message.ends_with("...")) {
      EXPECT_TRUE(error.starts_with(c.message.substr(0, c.message.size() - 3))) << error;
    } else {
      EXPECT_EQ(error, c.message);
    }
    // The same text must reach the log as an error, not just LastError. The log is cleared for
    // each case, so an earlier message cannot satisfy this.
    EXPECT_TRUE(log_.Has(LogLevel::Error, error));
    EXPECT_EQ(scene_.objectCount(), objectsBefore);
    EXPECT_EQ(holder->transform().childCount(), 0);
    // The streamed part is evaluated on failure alone, so front() is not called on an empty list.
    // An entry here would mean a component woke in a tree that was then discarded.
    EXPECT_TRUE(Events().empty()) << Events().front();
  }
  // No batch was left open: a component added now wakes at once.
  scene_.CreateGameObject("after")->AddComponent<Probe>();
  EXPECT_EQ(Events().front(), "Awake after label=default peer=-");
}

// Adds one plain field and one that is filled by a custom reader. Awake and OnEnable are inherited
// from Probe.
struct FastProbe : Probe {
  float boost = 0.0f;
  int doubled = 0;
};

TEST_F(TemplatesTest, DerivedTypesInheritFieldsAndCustomFieldsReadTheirOwnWay) {
  // Inherit brings in Probe's registered fields, so "label" and "peer" can be set on a FastProbe
  // without listing them again.
  ComponentRegistry::Register<FastProbe>("FastProbe")
      .Inherit<Probe>()
      .Field("boost", &FastProbe::boost)
      .Custom("half", "int", [](FastProbe& p, const nlohmann::json& j, FieldReader& r) {
        // The standard int codec does the parsing and reports type errors. Returning false passes
        // the failure on, so the doubling is applied to a value that was read successfully: 21
        // becomes 42.
        if (!FieldCodec<int>::Read(j, p.doubled, r)) return false;
        p.doubled *= 2;
        return true;
      });
  GameObject* go = FromText(R"({"components": [{"type": "FastProbe",
      "fields": {"label": "fast", "boost": 2, "half": 21, "peer": {"ref": "."}}}]})");
  ASSERT_NE(go, nullptr) << Templates::LastError();
  auto* p = go->GetComponent<FastProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->typeName(), "FastProbe");
  EXPECT_EQ(p->label, "fast");
  EXPECT_FLOAT_EQ(p->boost, 2.0f);
  EXPECT_EQ(p->doubled, 42);
  // The field is a Ref<Probe>, yet it resolves to the FastProbe on the same object, so references
  // also match derived component types.
  EXPECT_EQ(p->peer.Get(), p);
  EXPECT_EQ(ComponentRegistry::NameOf(typeid(FastProbe)), "FastProbe");
  // A custom field is listed under the type text given at registration, here "int", next to the
  // type derived for "boost".
  EXPECT_NE(ComponentRegistry::Find("FastProbe")->FieldList().find("boost (float), half (int)"), std::string::npos);
}

TEST_F(TemplatesTest, AHandleThatHasNotLoadedInstantiatesNothing) {
  // No frame has run since the request, so the load is still pending when Instantiate is called.
  AssetHandle pending = AssetLoader::Instance().LoadAsync("Thing");
  EXPECT_EQ(Templates::Instantiate(scene_, pending), nullptr);
  EXPECT_EQ(Templates::LastError(), "Template 'Thing' cannot be instantiated: its load has not completed");
  AssetHandle missing = AssetLoader::Instance().LoadAsync("map/none");
  // One frame settles both requests: "Thing" succeeds, and "map/none" fails because no such map
  // file was written.
  loop_.RunFrame();
  EXPECT_EQ(Templates::Instantiate(scene_, missing), nullptr);
  EXPECT_TRUE(Templates::LastError().starts_with("Template 'map/none' cannot be instantiated: its load failed: "));
  // The same handle that was refused above now works, so an attempt made too early does not spoil
  // it.
  ASSERT_NE(Templates::Instantiate(scene_, pending), nullptr);
  pending.Release();
  missing.Release();
  // Thing is a single object, so a count of 1 shows that the two refused calls added nothing and
  // that the instance remains after the handles are released.
  EXPECT_EQ(scene_.objectCount(), 1u);
}

}  // namespace
}  // namespace engine
