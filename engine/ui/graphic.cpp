/*
 * Turns a widget's local triangles into screen triangles in the draw list. Draw builds a fresh
 * mesh through the virtual PopulateMesh and mainTexture, then hands it to Emit, which maps, tints
 * and clips it in place. EmitCached does the same work from a mesh the caller keeps, storing the
 * outcome in a ScreenMesh so that an unchanged widget only has to append.
 */
#include "engine/ui/graphic.h"

#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const { return RectTransform::GetOrAdd(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void Graphic::PopulateMesh(UIMesh& mesh, float /*pixelsPerUnit*/) const {
  Rect r = rectTransform().rect();
  int a = mesh.AddVertex({r.x, r.y}, color_);
  int b = mesh.AddVertex({r.x + r.width, r.y}, color_);
  int c = mesh.AddVertex({r.x + r.width, r.y + r.height}, color_);
  int d = mesh.AddVertex({r.x, r.y + r.height}, color_);
  mesh.AddTriangle(a, b, c);
  mesh.AddTriangle(a, c, d);
}

void Graphic::Draw(const UIDrawContext& ctx) const {
  UIMesh mesh;
  PopulateMesh(mesh, ctx.pixelsPerUnit);
  Emit(mesh, ctx, mainTexture());
}

bool Graphic::HitTest(Vector2 localPoint) const { return rectTransform().rect().Contains(localPoint); }

void Graphic::EmitCached(const UIMesh& local, const UIDrawContext& ctx, const std::shared_ptr<Texture>& texture,
                         ScreenMesh& cache) {
  if (local.indices.empty() || !ctx.list || ctx.tint.a <= 0.0f) return;
  const Matrix2D& m = ctx.localToScreen;
  const Matrix2D& c = cache.localToScreen;
  // Exact float comparison is enough, since a tiny difference merely costs a rebuild. The clip
  // rectangle matters only while clipping is on.
  const bool same = cache.valid && m.a == c.a && m.b == c.b && m.c == c.c && m.d == c.d && m.tx == c.tx &&
                    m.ty == c.ty && ctx.tint == cache.tint && ctx.clipped == cache.clipped &&
                    (!ctx.clipped || ctx.clip == cache.clip);
  if (!same) {
    // Mapped and tinted as copied, in one pass.
    const size_t n = local.vertices.size();
    cache.mesh.vertices.resize(n);
    const DrawVertex* from = local.vertices.data();
    DrawVertex* to = cache.mesh.vertices.data();
    if (ctx.tint != Color::White()) {
      for (size_t i = 0; i < n; ++i) to[i] = {m.MultiplyPoint(from[i].position), from[i].color * ctx.tint, from[i].uv};
    } else {
      for (size_t i = 0; i < n; ++i) to[i] = {m.MultiplyPoint(from[i].position), from[i].color, from[i].uv};
    }
    cache.mesh.indices = local.indices;
    // The clip is in screen pixels, so this has to follow the mapping. It alters the copy in the
    // cache and leaves the local mesh whole for the next rebuild.
    if (ctx.clipped) cache.mesh.ClipToRect(ctx.clip);
    cache.localToScreen = m;
    cache.tint = ctx.tint;
    cache.clipped = ctx.clipped;
    cache.clip = ctx.clip;
    cache.valid = true;
  }
  // A fully clipped result stays valid, so a widget held outside its mask costs just the
  // comparison.
  if (cache.mesh.indices.empty()) return;
  cache.mesh.AppendTo(ctx.list->Batch(texture));
}

void Graphic::Emit(UIMesh& mesh, const UIDrawContext& ctx, const std::shared_ptr<Texture>& texture) {
  if (mesh.indices.empty() || !ctx.list || ctx.tint.a <= 0.0f) return;
  mesh.Transform(ctx.localToScreen);
  if (ctx.tint != Color::White()) mesh.Tint(ctx.tint);
  if (ctx.clipped) mesh.ClipToRect(ctx.clip);
  if (mesh.indices.empty()) return;
  mesh.AppendTo(ctx.list->Batch(texture));
}

}  // namespace engine
