// A scene with one camera rendered headless into small pictures, and a renderer
// that draws whatever a test hands it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "tests/engine/engine_test.h"

namespace engine::testing {

// Lets a test supply its drawing as a function. The matrix handed over is the object's
// local-to-world transform, so shapes are given in local units; with no function set, nothing is
// drawn.
class LambdaRenderer : public Renderer {
 public:
  std::function<void(DrawList&, const Matrix2D&)> draw;
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    if (draw) draw(out, transform().localToWorldMatrix());
  }
};

class RenderFixture : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
    camera->gameObject().SetTag("MainCamera");
    // Half the view's height in world units. A 100 x 100 picture therefore shows -5 to 5 both ways
    // at 10 pixels per unit, with the origin at pixel (50, 50) and y = 3 at row 20. The pixel
    // positions in the tests depend on this.
    camera->SetOrthographicSize(5.0f);
    camera->SetBackgroundColor(Color::Black());
  }

  LambdaRenderer* AddDrawer(std::function<void(DrawList&, const Matrix2D&)> fn, Vector3 at = {}, int layer = 0) {
    GameObject* go = scene.CreateGameObject("drawer");
    go->transform().SetPosition(at);
    go->SetLayer(layer);
    auto* r = go->AddComponent<LambdaRenderer>();
    r->draw = std::move(fn);
    return r;
  }

  // A failed render is reported without stopping the test, as ASSERT cannot be used in a function
  // returning a value.
  Image Render(int width = 100, int height = 100) {
    Image img;
    EXPECT_TRUE(RenderSystem::Of(scene).RenderCameraToImage(*camera, width, height, img));
    return img;
  }

  Scene scene;
  // Built from the scene, so it must stay declared after it.
  FrameLoop loop{scene};
  Camera* camera = nullptr;
};

/// Two lists hold the same batches: kind, texture, triangles and vertices to the bit.
inline void ExpectSameBatches(const DrawList& a, const DrawList& b, const std::string& what) {
  // Fatal, because the loop indexes both lists by the first one's size. It returns from this
  // helper; the calling test carries on.
  ASSERT_EQ(a.batches().size(), b.batches().size()) << what;
  for (size_t i = 0; i < a.batches().size(); ++i) {
    const DrawBatch& x = a.batches()[i];
    const DrawBatch& y = b.batches()[i];
    EXPECT_EQ(x.quads, y.quads) << what << ", batch " << i;
    EXPECT_EQ(x.texture, y.texture) << what << ", batch " << i;
    EXPECT_EQ(x.indices, y.indices) << what << ", batch " << i;
    ASSERT_EQ(x.vertices.size(), y.vertices.size()) << what << ", batch " << i;
    for (size_t v = 0; v < x.vertices.size(); ++v) {
      EXPECT_EQ(x.vertices[v].position, y.vertices[v].position) << what << ", batch " << i << " vertex " << v;
      EXPECT_EQ(x.vertices[v].color, y.vertices[v].color) << what << ", batch " << i << " vertex " << v;
      EXPECT_EQ(x.vertices[v].uv, y.vertices[v].uv) << what << ", batch " << i << " vertex " << v;
    }
  }
}

/// Max channel difference between two colours in 8-bit steps.
inline int ColorDistance(Color a, Color b) {
  // Alpha is left out. Colours (255, 0, 0) and (250, 3, 0) are 5 apart, the largest of 5, 3 and 0.
  return std::max({std::abs(a.R8() - b.R8()), std::abs(a.G8() - b.G8()), std::abs(a.B8() - b.B8())});
}

}  // namespace engine::testing
