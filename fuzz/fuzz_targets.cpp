/*
 * Writes arbitrary bytes into a per-process scratch folder, or parses them directly, then
 * exercises whatever loaded. Setup prepares the process-wide state that the targets share: asset
 * root, component registry and layers. Because the loaders are singletons, a target that changes
 * such state has to put it back or let the next Setup call repair it. Scenes live in inner blocks,
 * so they are gone before assets are unloaded or settings restored. EngineTargets lists the
 * functions by name for callers that choose one at run time.
 */
#include "fuzz/fuzz_targets.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/asset_loader.h"
#include "engine/audio/audio_clip_library.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/json_reader.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/project_settings.h"
#include "engine/math/matrix2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_drawer.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/templates/templates.h"
#include "engine/scene/layers.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/engine_components.h"

namespace bathline::fuzz {

namespace {

using namespace engine;

// A scratch asset root, made once per process and removed at exit: the inputs are
// written here as the files the loaders read.
struct Scratch {
  std::filesystem::path root;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bathline-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters inside a
    // destructor.
    std::filesystem::remove_all(root, ec);
  }
};

Scratch& TheScratch() {
  // Built on first use, so the folder exists only once a target needs it, and removed during
  // static destruction.
  static Scratch scratch;
  return scratch;
}

void Write(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  // Truncation matters because the same path is rewritten for each input: a short input must not
  // keep the tail of a longer one.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The asset root the template and catalogue targets load from: one template at the
// address "fuzz" plus a small shared template it may nest.
constexpr const char* kCatalog = R"({
  "assets": [{"address": "fuzz", "file": "templates/fuzz.json"},
             {"address": "Wall", "file": "templates/wall.json"}],
  "folders": [{"folder": "templates", "extension": ".json", "address": "t/{stem}"}]
})";
constexpr const char* kWall = R"({"name": "Wall", "position": [1, 2], "children": [{"name": "Brick"}]})";

std::filesystem::path AssetRoot() { return TheScratch().root / "assets"; }

void RunFrames(Scene& scene, int frames) {
  FrameLoop loop(scene);
  loop.RunFrames(frames);
}

}  // namespace

void Setup() {
  static bool written = false;
  if (!written) {
    // Only the fixed files and the log switch are done once; the checks below repair state that
    // may have been reset since.
    written = true;
    Log::SilenceConsole();
    Write(AssetRoot() / "catalog.json", kCatalog);
    Write(AssetRoot() / "templates" / "wall.json", kWall);
  }
  // Checked on every call: in the test suite other tests reset process-wide state.
  if (!ComponentRegistry::Find("RigidBody2D")) RegisterEngineComponents();
  if (Layers::NameToLayer("WaterBarrier") < 0) ProjectSettings::Load(ProjectSettings::DefaultFolder());
  // The root is set only when it differs, so repeated inputs do not point the loader at the same
  // folder again.
  if (AssetLoader::Instance().root() != AssetRoot()) AssetLoader::Instance().SetRoot(AssetRoot());
}

void Templates(std::string_view bytes) {
  Setup();
  Write(AssetRoot() / "templates" / "fuzz.json", bytes);
  Time::Reset();
  {
    Scene scene;
    Scene::SetActive(&scene);
    GameObject* camera = scene.CreateGameObject("Main Camera");
    camera->AddComponent<Camera>();
    // The engine qualifier is needed because the function Templates in this namespace hides the
    // engine's name. Input that yields no object skips the frames and the rendering.
    if (engine::Templates::InstantiateAddress(scene, "fuzz")) {
      RunFrames(scene, 2);
      RenderSystem& render = RenderSystem::Of(scene);
      render.UseHeadlessDevice(48, 64);
      Image image;
      render.RenderToImage(image);
    }
    // The active pointer refers to a local scene, so it is cleared before the scene is destroyed
    // at the end of this block.
    Scene::SetActive(nullptr);
  }
  // Runs after the scene is gone, so its objects no longer hold on to what they loaded.
  AssetLoader::Instance().UnloadUnusedAssets();
}

void Skeleton(std::string_view bytes) {
  Setup();
  std::shared_ptr<const SkeletonData> data = SkeletonJson::Parse(bytes, "fuzz.json");  // logs what is wrong
  if (!data) return;
  engine::Skeleton skeleton(data);
  skeleton.SetToSetupPose();
  skeleton.UpdateWorldTransform();
  for (const std::string& skin : {std::string("default"), std::string("1")}) skeleton.SetSkin(skin);
  AnimationState state(data);
  for (const Animation& animation : data->animations) {
    // Samples both ends and the middle: a duration of 2 gives times 0, 1 and 2, and a duration of
    // 0 applies time 0 three times.
    for (float t : {0.0f, animation.duration * 0.5f, animation.duration}) {
      animation.Apply(skeleton, t, 1.0f);
      skeleton.UpdateWorldTransform();
    }
    // The same animation is then played by name through AnimationState, a second route to the pose
    // besides the direct Apply above.
    state.SetAnimation(0, animation.name, true);
    state.Update(0.1f);
    state.Apply(skeleton);
  }
  // The last state.Apply changed the pose after the latest world update, so the transforms are
  // recomputed before drawing.
  skeleton.UpdateWorldTransform();
  DrawList list;
  list.SetWorldPixelSize(0.01f);
  SkeletonDrawer::Draw(skeleton, Matrix2D::Identity(), list);
}

void Catalogue(std::string_view bytes) {
  Setup();
  AssetCatalog catalog;
  catalog.Parse(bytes, AssetRoot(), "catalog.json");
  // Every address it gives must name a file inside the root.
  const std::string rootText = AssetRoot().lexically_normal().string() + "/";
  for (const CatalogEntry& entry : catalog.entries()) {
    // Normalising is purely textual, so the file need not exist. An entry "a/../../x" becomes a
    // path beside the assets folder, and an absolute entry replaces the root altogether; both then
    // fail the prefix test.
    const std::filesystem::path file = (AssetRoot() / entry.file).lexically_normal();
    // rootText ends in a slash, so a sibling folder such as "assets2" does not pass as being
    // inside "assets".
    if (file.string().compare(0, rootText.size(), rootText) != 0) {
      // A loader bug, not bad input: let the fuzzer (and the replay test) see it.
      abort();
    }
  }
}

void SoundRecipe(std::string_view bytes) {
  Setup();
  const std::filesystem::path folder = TheScratch().root / "audio";
  Write(folder / "fuzz.json", bytes);
  AudioClipLibrary& library = AudioClipLibrary::Instance();
  library.SetFolder(folder);
  // Listing the names is not enough to exercise a recipe; each one is also requested as a clip.
  for (const std::string& name : library.Names()) library.Get(name);
  library.LoadLabel("Sfx");
}

void Settings(std::string_view bytes) {
  Setup();
  const std::filesystem::path folder = TheScratch().root / "settings";
  // Only the lowest bit counts: the character '0' (48) selects physics and '1' (49) selects tags
  // and layers. Empty input means an empty physics file.
  const bool physics = bytes.empty() || (static_cast<unsigned char>(bytes[0]) & 1) == 0;
  if (!bytes.empty()) bytes.remove_prefix(1);
  const std::filesystem::path shipped = ProjectSettings::DefaultFolder();
  // Both shipped files are copied afresh for each input, which undoes what an earlier input wrote.
  // The tested file must be written after this loop or the copy would replace it.
  for (const char* name : {"physics.json", "tags_and_layers.json"}) {
    std::ifstream in(shipped / name, std::ios::binary);
    Write(folder / name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  Write(folder / (physics ? "physics.json" : "tags_and_layers.json"), bytes);
  Time::Reset();
  ProjectSettings::Load(folder);
  {
    Scene scene;
    Scene::SetActive(&scene);
    GameObject* ball = scene.CreateGameObject("ball");
    ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    GameObject* ground = scene.CreateGameObject("ground");
    ground->transform().SetPosition({0.0f, -1.0f, 0.0f});
    ground->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    RunFrames(scene, 3);
    Scene::SetActive(nullptr);
  }
  // Defaults come first, then the shipped files, so a value set by the input does not linger where
  // the shipped files leave it out.
  ProjectSettings::ResetToDefaults();
  ProjectSettings::Load(shipped);
}

const std::vector<Target>& EngineTargets() {
  // Built on the first call and kept for the life of the process, so callers may hold the returned
  // reference.
  static const std::vector<Target> targets = {
      {"templates", &Templates},      {"skeleton", &Skeleton}, {"catalogue", &Catalogue},
      {"sound_recipe", &SoundRecipe}, {"settings", &Settings},
  };
  return targets;
}

}  // namespace bathline::fuzz
