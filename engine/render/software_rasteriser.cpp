#include "engine/render/software_rasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/texture.h"

namespace engine {
namespace {

using Target = SoftwareRasteriser::Target;

// round(x / 255) for 0 <= x <= 255 * 255.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Div255(lane * w) in both 8-bit lanes of 0x00XX00YY at once, exactly as Div255.
inline uint32_t ScaleLanes(uint32_t lanes, uint32_t w) {
  const uint32_t t = lanes * w + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t ToByte(float v) {
  v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
  return static_cast<uint32_t>(v + 0.5f);
}

// Straight colour bytes to a premultiplied 0xAARRGGBB word.
inline uint32_t Premultiply(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (a << 24) | ScaleLanes((r << 16) | b, a) | (Div255(g * a) << 8);
}

// A premultiplied pixel over the target pixel: colour and alpha as SDL blends them
// (dst = src + dst * (1 - srcA)), or its colour added (alpha kept).
inline void Over(uint32_t& d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 0) return;
  if (a == 255) {
    d = s;
    return;
  }
  const uint32_t ia = 255u - a;
  d = s + ScaleLanes(d & 0x00FF00FFu, ia) + (ScaleLanes((d >> 8) & 0x00FF00FFu, ia) << 8);
}
inline void AddTo(uint32_t& d, uint32_t s) {
  if ((s >> 24) == 0) return;
  const uint32_t r = std::min(255u, ((d >> 16) & 255u) + ((s >> 16) & 255u));
  const uint32_t g = std::min(255u, ((d >> 8) & 255u) + ((s >> 8) & 255u));
  const uint32_t b = std::min(255u, (d & 255u) + (s & 255u));
  d = (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}
inline void Put(uint32_t& d, uint32_t s, bool add) {
  if (add) {
    AddTo(d, s);
  } else {
    Over(d, s);
  }
}

#if defined(__SSE2__)
// Div255(lane * w) in each 16-bit lane: with t = lane * w + 128 (at most 65153),
// (t + (t >> 8)) >> 8 is exactly the high half of t * 257.
inline __m128i Scale16(__m128i lanes, __m128i w) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, w), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Four premultiplied pixels s over four target pixels d, each exactly as Over
// blends it (a clear pixel leaves d, an opaque one replaces it).
inline __m128i Over4(__m128i d, __m128i s) {
  const __m128i zero = _mm_setzero_si128();
  // 255 - alpha of each pixel, in all four 16-bit lanes of that pixel.
  __m128i ia = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
  ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
  const __m128i lo = Scale16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(ia, ia));
  const __m128i hi = Scale16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(ia, ia));
  return _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
}

// A tint's straight bytes in the 16-bit lanes of two texels (R, G, B, A each).
inline __m128i TintLanes(uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
  const __m128i one = _mm_setr_epi16(static_cast<int16_t>(tr), static_cast<int16_t>(tg), static_cast<int16_t>(tb),
                                     static_cast<int16_t>(ta), 0, 0, 0, 0);
  return _mm_unpacklo_epi64(one, one);
}

// Two straight texels in 16-bit lanes (R, G, B, A each), tinted and premultiplied
// exactly as Shade: lanes B, G, R, A of its 0xAARRGGBB words (a clear result is 0).
inline __m128i Shade2(__m128i texels, __m128i tint) {
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i tinted = Scale16(texels, tint);
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i colour = Scale16(tinted, alpha);
  const __m128i argb = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, tinted));
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(argb, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}
#endif

// Lane-wise mix of two texel words, w of 256 towards b.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = (((a & 0x00FF00FFu) * (256u - w) + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * (256u - w) + ((b >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// A straight RGBA texel word (bytes R, G, B, A in memory) tinted by straight tint
// bytes and premultiplied.
inline uint32_t Shade(uint32_t texel, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
  const uint32_t a = Div255((texel >> 24) * ta);
  if (a == 0) return 0;
  return Premultiply(Div255((texel & 255u) * tr), Div255(((texel >> 8) & 255u) * tg), Div255(((texel >> 16) & 255u) * tb),
                     a);
}

// A texel word (bytes R, G, B, A) premultiplied, bytes kept in place.
inline uint32_t PremultiplyTexel(uint32_t t) {
  const uint32_t a = t >> 24;
  if (a == 255) return t;
  return (a << 24) | ScaleLanes(t & 0x00FF00FFu, a) | (Div255(((t >> 8) & 255u) * a) << 8);
}

inline uint32_t Texel(const uint8_t* rgba, int stride, int x, int y) {
  uint32_t v;
  std::memcpy(&v, rgba + (static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)) * 4, 4);
  return v;
}

// f(x, y) = base + dx * x + dy * y over a triangle, from its value at each corner.
struct Plane {
  float base = 0.0f, dx = 0.0f, dy = 0.0f;
  Plane() = default;
  Plane(Vector2 a, Vector2 b, Vector2 c, float fa, float fb, float fc, float inverseArea) {
    dx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) * inverseArea;
    dy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) * inverseArea;
    base = fa - dx * a.x - dy * a.y;
  }
  float At(float x, float y) const { return base + dx * x + dy * y; }
};

// One edge p -> q as A x + B y + C >= 0 inside. Doubles and a set-up that is exactly
// the negation for q -> p, so a shared edge splits its pixels the same way from both
// sides.
struct Edge {
  double a, b, c, inverseA;
  Edge(Vector2 p, Vector2 q) {
    a = static_cast<double>(p.y) - static_cast<double>(q.y);
    b = static_cast<double>(q.x) - static_cast<double>(p.x);
    c = static_cast<double>(p.x) * static_cast<double>(q.y) - static_cast<double>(p.y) * static_cast<double>(q.x);
    inverseA = a != 0.0 ? 1.0 / a : 0.0;
  }
};

// ceil and floor of values already clamped well inside the int range (std::ceil is
// a library call on the baseline instruction set).
inline int Ceil(double v) {
  const int i = static_cast<int>(v);
  return static_cast<double>(i) < v ? i + 1 : i;
}
inline int Floor(double v) {
  const int i = static_cast<int>(v);
  return static_cast<double>(i) > v ? i - 1 : i;
}

// Calls span(y, x0, x1) for every row of the triangle with the pixels x0 <= x < x1
// whose centres lie inside (left and top edges inclusive), within the clip.
template <class Span>
void Fill(const Target& t, Vector2 a, Vector2 b, Vector2 c, Span&& span) {
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) return;  // degenerate, NaN or infinite
  if (area < 0.0f) std::swap(b, c);
  const Edge edges[3] = {Edge(a, b), Edge(b, c), Edge(c, a)};
  // Each slanted edge bounds a row on one side at x = m * y + k; a level edge
  // admits rows on one side of it. A triangle has at most two edges on a side: the
  // missing one is a bound that never binds (0 * y - 1e9), so every row takes the
  // same steps whatever the triangle's shape.
  // Sorted without a branch per edge (which side an edge bounds is as good as
  // random from one triangle to the next): every edge is written to the next slot
  // of both sides and counted on its own, and a slot left over by a triangle with
  // one edge on a side gets the bound that never binds. A triangle has an edge on
  // each side.
  double leftM[3], leftK[3], rightM[3], rightK[3];
  int lefts = 0, rights = 0;
  const Edge* level = nullptr;
  for (const Edge& e : edges) {
    const double m = -e.b * e.inverseA, k = -e.c * e.inverseA;
    leftM[lefts] = m;
    leftK[lefts] = k;
    rightM[rights] = m;
    rightK[rights] = k;
    lefts += e.a > 0.0 ? 1 : 0;
    rights += e.a < 0.0 ? 1 : 0;
    level = e.a == 0.0 ? &e : level;
  }
  leftM[1] = lefts > 1 ? leftM[1] : 0.0;
  leftK[1] = lefts > 1 ? leftK[1] : -1e9;
  rightM[1] = rights > 1 ? rightM[1] : 0.0;
  rightK[1] = rights > 1 ? rightK[1] : 1e9;
  const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  int y0 = std::max(t.clipY0, Ceil(std::clamp(minY, -2.0f, 1e7f) - 0.5f));
  int y1 = std::min(t.clipY1 - 1, Floor(std::clamp(maxY, -2.0f, 1e7f) - 0.5f));
  if (level) {
    // The rows on its inner side (its own row included when it is a top edge).
    for (; y0 <= y1; ++y0) {
      const double v = level->b * (static_cast<double>(y0) + 0.5) + level->c;
      if (!(v < 0.0 || (v == 0.0 && !(level->b > 0.0)))) break;
    }
    for (; y1 >= y0; --y1) {
      const double v = level->b * (static_cast<double>(y1) + 0.5) + level->c;
      if (!(v < 0.0 || (v == 0.0 && !(level->b > 0.0)))) break;
    }
  }
  const double clipLeft = static_cast<double>(t.clipX0), clipRight = static_cast<double>(t.clipX1);
#if defined(__SSE2__)
  // Both bounds of a row at once: the right one negated, so that one max takes the
  // left bound and (as -min(-x)) the right; each step is the scalar one's below,
  // rounding included.
  const __m128d m0 = _mm_setr_pd(leftM[0], -rightM[0]), k0 = _mm_setr_pd(leftK[0], -rightK[0]);
  const __m128d m1 = _mm_setr_pd(leftM[1], -rightM[1]), k1 = _mm_setr_pd(leftK[1], -rightK[1]);
  const __m128d never = _mm_set1_pd(-1e9), sign = _mm_setr_pd(1.0, -1.0), half = _mm_set1_pd(0.5);
  const __m128d lo = _mm_set1_pd(clipLeft), hi = _mm_set1_pd(clipRight);
  for (int y = y0; y <= y1; ++y) {
    const __m128d yc = _mm_set1_pd(static_cast<double>(y) + 0.5);
    const __m128d e0 = _mm_add_pd(_mm_mul_pd(m0, yc), k0), e1 = _mm_add_pd(_mm_mul_pd(m1, yc), k1);
    // std::max(a, b) is _mm_max_pd(b, a), ties and all.
    const __m128d bounds = _mm_max_pd(e1, _mm_max_pd(e0, never));
    const __m128d v = _mm_min_pd(_mm_max_pd(_mm_sub_pd(_mm_mul_pd(bounds, sign), half), lo), hi);
    // Ceil: the truncation, plus one where it lies below.
    const __m128i whole = _mm_cvttpd_epi32(v);
    const __m128i below = _mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(whole), v));
    const __m128i x = _mm_sub_epi32(whole, _mm_shuffle_epi32(below, _MM_SHUFFLE(3, 3, 2, 0)));
    const int x0 = _mm_cvtsi128_si32(x), x1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(x, _MM_SHUFFLE(1, 1, 1, 1)));
    if (x1 > x0) span(y, x0, x1);
  }
#else
  for (int y = y0; y <= y1; ++y) {
    const double yc = static_cast<double>(y) + 0.5;
    const double left = std::max(std::max(-1e9, leftM[0] * yc + leftK[0]), leftM[1] * yc + leftK[1]);
    const double right = std::min(std::min(1e9, rightM[0] * yc + rightK[0]), rightM[1] * yc + rightK[1]);
    // First and last pixel centres inside, x + 0.5 >= left and x + 0.5 < right,
    // clamped to the clip first so the conversions stay in range.
    const int x0 = Ceil(std::clamp(left - 0.5, clipLeft, clipRight));
    const int x1 = Ceil(std::clamp(right - 0.5, clipLeft, clipRight));
    if (x1 > x0) span(y, x0, x1);
  }
#endif
}

// A straight RGBA texel word premultiplied into 0xAARRGGBB: Shade under a white tint.
inline uint32_t ShadeWhite(uint32_t texel) {
  const uint32_t a = texel >> 24;
  if (a == 0) return 0;
  const uint32_t rb = ((texel & 255u) << 16) | ((texel >> 16) & 255u);
  return (a << 24) | ScaleLanes(rb, a) | (Div255(((texel >> 8) & 255u) * a) << 8);
}

// std::lround for values well inside the int range; -1 (no region starts there) for
// values outside it and NaN.
inline int RoundToInt(float v) {
  if (!(v > -1e9f && v < 1e9f)) return -1;
  const double d = v;  // exact: half a float's step never rounds here
  return d >= 0.0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d);
}

constexpr float kTanHalfDegree = 0.00872686779f;
constexpr size_t kMaxSprites = 4096;

// A picture region of a texture's straight RGBA texels.
struct Region {
  const uint8_t* texels;
  int stride;  // texels per row
  int x, y, w, h;
};

// 16.16 fixed point of a texel coordinate (textures are far smaller than 2^14).
inline int64_t Fixed(float v) { return static_cast<int64_t>(std::clamp(v, -16384.0f, 16384.0f) * 65536.0f); }

// A quad of a quad batch as drawn: its corners in target pixels, its sides and the
// texture region it shows.
struct QuadShape {
  Vector2 p0, p1, p2, p3, across, down;
  float ww, hh;  // squared sides
  SoftwareRasteriser::QuadRegion region;
};

// The region of a quad whose top-left and bottom-right corners take uv0 and uv2 of a
// texture tw x th: none (w == 0) unless inside it.
inline SoftwareRasteriser::QuadRegion RegionOf(Vector2 uv0, Vector2 uv2, int tw, int th) {
  const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
  SoftwareRasteriser::QuadRegion r;
  r.x = RoundToInt(uv0.x * ftw);
  r.y = RoundToInt(uv0.y * fth);
  r.w = RoundToInt(uv2.x * ftw) - r.x;
  r.h = RoundToInt(uv2.y * fth) - r.y;
  if (!(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= tw && r.y + r.h <= th)) r = {};
  return r;
}

// Whether quad k of a mapped quad batch is drawn (and counted): sides of a quarter
// pixel or more, and a region inside the texture.
inline bool ShapeQuad(const SoftwareRasteriser::Mapped& m, size_t k, QuadShape& q) {
  const SoftwareRasteriser::QuadRegion& r = m.regions[k];
  if (r.w == 0) return false;
  const size_t v = k * 4;
  q.p0 = m.points[v];
  q.p1 = m.points[v + 1];
  q.p2 = m.points[v + 2];
  q.p3 = m.points[v + 3];
  q.across = q.p1 - q.p0;
  q.down = q.p3 - q.p0;
  // Squared sides: a quarter pixel is 1/16 squared.
  q.ww = q.across.SqrMagnitude();
  q.hh = q.down.SqrMagnitude();
  if (!(q.ww >= 0.0625f && q.hh >= 0.0625f) || !std::isfinite(q.ww + q.hh)) return false;
  q.region = r;
  return true;
}

// Whether triangle k of a mapped batch (indices 3k .. 3k + 2) is drawn and counted:
// its corners exist and it has an area.
inline bool TriangleCorners(const SoftwareRasteriser::Mapped& m, size_t k, Vector2& a, Vector2& b, Vector2& c,
                            int (&corner)[3]) {
  const size_t i = k * 3;
  if (i + 2 >= m.indices.size()) return false;
  const int i0 = m.indices[i], i1 = m.indices[i + 1], i2 = m.indices[i + 2];
  if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= m.points.size()) return false;
  a = m.points[static_cast<size_t>(i0)];
  b = m.points[static_cast<size_t>(i1)];
  c = m.points[static_cast<size_t>(i2)];
  corner[0] = i0;
  corner[1] = i1;
  corner[2] = i2;
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return std::fabs(area) > 1e-6f && std::isfinite(area);
}

// A turned (or mirrored) quad q (corners top-left, top-right, bottom-right,
// bottom-left of the region) as two triangles sampling the region, filtered
// (kSmooth) or nearest, tinted. Texel coordinates step along each row in 16.16
// fixed point and are clamped to the region as integers.
template <bool kAdd, bool kSmooth>
void TurnedQuad(const Target& t, const Vector2 (&q)[4], const Region& r, uint32_t tr, uint32_t tg, uint32_t tb,
                uint32_t ta, bool white) {
  const float minU = static_cast<float>(r.x), maxU = static_cast<float>(r.x + r.w);
  const float minV = static_cast<float>(r.y), maxV = static_cast<float>(r.y + r.h);
  const Vector2 uv[4] = {{minU, minV}, {maxU, minV}, {maxU, maxV}, {minU, maxV}};
  const int lastX = r.x + r.w - 1, lastY = r.y + r.h - 1;
  const int64_t loU = static_cast<int64_t>(r.x) << 16, hiU = static_cast<int64_t>(lastX) << 16;
  const int64_t loV = static_cast<int64_t>(r.y) << 16, hiV = static_cast<int64_t>(lastY) << 16;
  // Filtering samples between texel centres: the coordinate less half a texel.
  const float half = kSmooth ? 0.5f : 0.0f;
  const size_t stride = static_cast<size_t>(r.stride) * 4;
  uint32_t lastTexel = 0, lastShade = 0;  // a clear texel shades to clear
  for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
    const Vector2 a = q[tri[0]], b = q[tri[1]], c = q[tri[2]];
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(area) > 1e-6f)) continue;
    const Plane pu(a, b, c, uv[tri[0]].x, uv[tri[1]].x, uv[tri[2]].x, 1.0f / area);
    const Plane pv(a, b, c, uv[tri[0]].y, uv[tri[1]].y, uv[tri[2]].y, 1.0f / area);
    const int64_t du = Fixed(pu.dx), dv = Fixed(pv.dx);
    Fill(t, a, b, c, [&](int y, int x0, int x1) {
      uint32_t* d = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch);
      const float xc = static_cast<float>(x0) + 0.5f, yc = static_cast<float>(y) + 0.5f;
      int64_t u = Fixed(pu.At(xc, yc) - half), v = Fixed(pv.At(xc, yc) - half);
      int x = x0;
#if defined(__SSE2__)
      if constexpr (kSmooth && !kAdd) {
        // Four pixels at a time, without a branch per pixel: the texels are fetched
        // one by one, mixed, shaded and blended in 16-bit lanes, each step exactly
        // as Lerp, Shade and Over below (a mix of equal texels is that texel, a
        // clear one shades to clear).
        const __m128i zero = _mm_setzero_si128(), w256 = _mm_set1_epi16(256), tint = TintLanes(tr, tg, tb, ta);
        auto spread = [](__m128i w) {  // four weights to their pixels' lanes: lo pixels 0-1, hi 2-3
          const __m128i both = _mm_or_si128(w, _mm_slli_epi32(w, 16));
          return std::pair{_mm_unpacklo_epi32(both, both), _mm_unpackhi_epi32(both, both)};
        };
        auto mix = [&](__m128i a, __m128i b, __m128i w) {
          return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(w256, w)), _mm_mullo_epi16(b, w)), 8);
        };
        for (; x + 4 <= x1; x += 4) {
          uint32_t q00[4], q10[4], q01[4], q11[4], wx[4], wy[4];
          uint32_t any = 0;
          bool flat = true;  // each pixel's four texels alike: its mix is that texel
          for (int k = 0; k < 4; ++k, u += du, v += dv) {
            const int64_t cu = std::clamp(u, loU, hiU), cv = std::clamp(v, loV, hiV);
            const int ix = static_cast<int>(cu >> 16), iy = static_cast<int>(cv >> 16);
            const uint8_t* p = r.texels + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * 4;
            const size_t right = ix < lastX ? 4 : 0, below = iy < lastY ? stride : 0;
            std::memcpy(&q00[k], p, 4);
            std::memcpy(&q10[k], p + right, 4);
            std::memcpy(&q01[k], p + below, 4);
            std::memcpy(&q11[k], p + below + right, 4);
            any |= q00[k] | q10[k] | q01[k] | q11[k];
            flat &= ((q00[k] ^ q10[k]) | (q00[k] ^ q01[k]) | (q00[k] ^ q11[k])) == 0;
            wx[k] = static_cast<uint32_t>(cu >> 8) & 255u;
            wy[k] = static_cast<uint32_t>(cv >> 8) & 255u;
          }
          if ((any >> 24) == 0) continue;  // all clear
          // Put together in registers (a wide load of four narrow stores would wait).
          auto lanes = [](const uint32_t (&w)[4]) {
            return _mm_setr_epi32(static_cast<int>(w[0]), static_cast<int>(w[1]), static_cast<int>(w[2]),
                                  static_cast<int>(w[3]));
          };
          const __m128i a = lanes(q00);
          __m128i lo = _mm_unpacklo_epi8(a, zero), hi = _mm_unpackhi_epi8(a, zero);
          if (!flat) {
            const auto [wxLo, wxHi] = spread(lanes(wx));
            const auto [wyLo, wyHi] = spread(lanes(wy));
            const __m128i b = lanes(q10), c = lanes(q01), e = lanes(q11);
            lo = mix(mix(lo, _mm_unpacklo_epi8(b, zero), wxLo), mix(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(e, zero), wxLo),
                     wyLo);
            hi = mix(mix(hi, _mm_unpackhi_epi8(b, zero), wxHi), mix(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(e, zero), wxHi),
                     wyHi);
          }
          const __m128i out = _mm_packus_epi16(Shade2(lo, tint), Shade2(hi, tint));
          const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), Over4(dst, out));
        }
      }
#endif
      for (; x < x1; ++x, u += du, v += dv) {
        const int64_t cu = std::clamp(u, loU, hiU), cv = std::clamp(v, loV, hiV);
        const int ix = static_cast<int>(cu >> 16), iy = static_cast<int>(cv >> 16);
        const uint8_t* p = r.texels + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * 4;
        uint32_t texel;
        if constexpr (kSmooth) {
          // The next texel right and down, or this one again at the region's edge.
          const size_t right = ix < lastX ? 4 : 0, below = iy < lastY ? stride : 0;
          uint32_t t00, t10, t01, t11;
          std::memcpy(&t00, p, 4);
          std::memcpy(&t10, p + right, 4);
          std::memcpy(&t01, p + below, 4);
          std::memcpy(&t11, p + below + right, 4);
          if (((t00 | t10 | t01 | t11) >> 24) == 0) continue;
          if (t00 == t10 && t00 == t01 && t00 == t11) {
            texel = t00;  // inside a flat area: the mix of four equal texels is that texel
          } else {
            const uint32_t wx = static_cast<uint32_t>(cu >> 8) & 255u, wy = static_cast<uint32_t>(cv >> 8) & 255u;
            texel = Lerp(Lerp(t00, t10, wx), Lerp(t01, t11, wx), wy);
          }
        } else {
          std::memcpy(&texel, p, 4);
        }
        if (texel != lastTexel) {  // runs of one colour are shaded once
          lastTexel = texel;
          lastShade = white ? ShadeWhite(texel) : Shade(texel, tr, tg, tb, ta);
        }
        const uint32_t s = lastShade;
        if constexpr (kAdd) {
          AddTo(d[x], s);
        } else {
          Over(d[x], s);
        }
      }
    });
  }
}

// A vertex colour as bytes in a 0xAARRGGBB word, and its channels.
inline uint32_t Pack(const Color& c) {
  return (static_cast<uint32_t>(c.A8()) << 24) | (static_cast<uint32_t>(c.R8()) << 16) |
         (static_cast<uint32_t>(c.G8()) << 8) | c.B8();
}
inline float Channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 255u); }
struct Rgba {
  float r, g, b, a;
};
Rgba Bytes(uint32_t argb) { return {Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24)}; }

// count premultiplied pixels over the target's, four at a time as Over blends each;
// kSkipClear passes over fours that are all clear (worth it where many are).
template <bool kSkipClear = true>
inline void BlendSpan(uint32_t* dst, const uint32_t* src, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if constexpr (kSkipClear) {
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF) continue;  // all clear
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Over4(d, s));
  }
#endif
  for (; i < count; ++i) Over(dst[i], src[i]);
}

// One premultiplied colour over count target pixels, as Over blends each.
inline void BlendSolid(uint32_t* d, uint32_t s, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i ia = _mm_set1_epi16(static_cast<int16_t>(255u - (s >> 24)));
  const __m128i src = _mm_set1_epi32(static_cast<int>(s));
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i mixed = _mm_packus_epi16(Scale16(_mm_unpacklo_epi8(v, zero), ia), Scale16(_mm_unpackhi_epi8(v, zero), ia));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(src, mixed));
  }
#endif
  for (; i < count; ++i) Over(d[i], s);
}

// Colours interpolated along a row: r, g, b and alpha in 16.16 fixed point from the
// first pixel, stepped by dr, dg, db and da per pixel, premultiplied and put over
// (or added to) d[x0] .. d[x1 - 1].
inline void GradientSpan(uint32_t* d, int x0, int x1, int64_t r, int64_t g, int64_t b, int64_t al, int64_t dr,
                         int64_t dg, int64_t db, int64_t da, bool add) {
  auto byte = [](int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v >> 16, 0, 255)); };
  int x = x0;
#if defined(__SSE2__)
  // Four pixels at a time in 32-bit lanes, exact while no value over the span
  // leaves +-2^30 (inside a triangle the colours stay within the corners').
  const int64_t reach = x1 - x0 + 4;
  auto fits = [reach](int64_t v, int64_t dv) { return (v < 0 ? -v : v) + (dv < 0 ? -dv : dv) * reach < (int64_t{1} << 30); };
  if (!add && x1 - x0 >= 4 && fits(r, dr) && fits(g, dg) && fits(b, db) && fits(al, da)) {
    auto lanes = [](int64_t v, int64_t dv) {
      return _mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + dv), static_cast<int>(v + 2 * dv),
                            static_cast<int>(v + 3 * dv));
    };
    __m128i vr = lanes(r, dr), vg = lanes(g, dg), vb = lanes(b, db), va = lanes(al, da);
    const __m128i sr = _mm_set1_epi32(static_cast<int>(dr * 4)), sg = _mm_set1_epi32(static_cast<int>(dg * 4));
    const __m128i sb = _mm_set1_epi32(static_cast<int>(db * 4)), sa = _mm_set1_epi32(static_cast<int>(da * 4));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= x1; x += 4) {
      // Bytes clamped to 0..255 as byte() does: r0..3 g0..3 b0..3 a0..3.
      const __m128i rg = _mm_packs_epi32(_mm_srai_epi32(vr, 16), _mm_srai_epi32(vg, 16));
      const __m128i ba = _mm_packs_epi32(_mm_srai_epi32(vb, 16), _mm_srai_epi32(va, 16));
      const __m128i bytes = _mm_packus_epi16(rg, ba);
      const __m128i rg16 = _mm_unpacklo_epi8(bytes, zero), ba16 = _mm_unpackhi_epi8(bytes, zero);
      const __m128i a16 = _mm_unpackhi_epi64(ba16, ba16);  // a0..3 twice
      const __m128i rgp = Scale16(rg16, a16), bp = Scale16(ba16, a16);  // premultiplied (b in the low half)
      // Pixels as bytes B, G, R, A.
      const __m128i bg = _mm_unpacklo_epi16(bp, _mm_unpackhi_epi64(rgp, rgp));
      const __m128i ra = _mm_unpacklo_epi16(rgp, a16);
      const __m128i s = _mm_packus_epi16(_mm_unpacklo_epi32(bg, ra), _mm_unpackhi_epi32(bg, ra));
      const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), Over4(dst, s));
      vr = _mm_add_epi32(vr, sr);
      vg = _mm_add_epi32(vg, sg);
      vb = _mm_add_epi32(vb, sb);
      va = _mm_add_epi32(va, sa);
    }
    const int64_t done = x - x0;
    r += dr * done;
    g += dg * done;
    b += db * done;
    al += da * done;
  }
#endif
  for (; x < x1; ++x, r += dr, g += dg, b += db, al += da) {
    Put(d[x], Premultiply(byte(r), byte(g), byte(b), byte(al)), add);
  }
}

}  // namespace

void SoftwareRasteriser::BlendRow(uint32_t* dst, const uint32_t* src, int count) { BlendSpan(dst, src, count); }

bool SoftwareRasteriser::CanDraw(const DrawBatch& batch) { return !batch.texture || batch.texture->cpuPixels(); }

size_t SoftwareRasteriser::SpriteKeyHash::operator()(const SpriteKey& k) const {
  uint64_t h = k.pixelsVersion * 0x9E3779B97F4A7C15ull;
  for (uint64_t v : {static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32 | static_cast<uint32_t>(k.y),
                     static_cast<uint64_t>(static_cast<uint32_t>(k.w)) << 32 | static_cast<uint32_t>(k.h),
                     static_cast<uint64_t>(k.tint) << 1 | (k.mirrored ? 1u : 0u)})
    h = (h ^ v) * 0x100000001B3ull + (h >> 29);
  return static_cast<size_t>(h);
}

void SoftwareRasteriser::TrimSprites() {
  // Keep the more recently used half: pictures on screen are used every frame.
  std::vector<uint64_t> uses;
  uses.reserve(sprites_.size());
  for (const auto& [key, s] : sprites_) uses.push_back(s.lastUse);
  auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
  std::nth_element(uses.begin(), middle, uses.end());
  const uint64_t keepFrom = *middle;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.lastUse < keepFrom) {
      spriteBytes_ -= it->second.pixels.size() * sizeof(uint32_t) + it->second.spans.size() * sizeof(uint16_t);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
  lastSprite_ = nullptr;
}

const SoftwareRasteriser::Sprite* SoftwareRasteriser::TintedSprite(const uint8_t* rgba, int textureWidth,
                                                                   const SpriteKey& key) {
  if (lastSprite_ && key == lastKey_) {
    lastSprite_->lastUse = ++uses_;
    return lastSprite_;
  }
  auto found = sprites_.find(key);
  if (found == sprites_.end()) {
    // A key met once (a picture shown once, the tint of one fading instance) only
    // leaves its hash in a slot; meeting it again makes the sprite.
    const uint64_t hash = SpriteKeyHash{}(key);
    uint64_t& slot = seen_[hash % seen_.size()];
    if (slot != hash) {
      slot = hash;
      return nullptr;
    }
    const int w = key.w, h = key.h;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(uint32_t);
    if (bytes > kSpriteBudgetBytes / 4 || w > 0xFFFF) return nullptr;  // a picture this large is shaded as copied
    found = sprites_.try_emplace(key).first;
    Sprite& made = found->second;
    // Rows padded with three clear texels, so a visible run blends in whole fours.
    const size_t pitch = static_cast<size_t>(w) + 3;
    made.pixels.assign(pitch * static_cast<size_t>(h), 0u);
    made.spans.assign(static_cast<size_t>(h) * 2, 0);
    const uint32_t tint = key.tint;
    const uint32_t tr = (tint >> 16) & 255u, tg = (tint >> 8) & 255u, tb = tint & 255u, ta = tint >> 24;
    for (int row = 0; row < h; ++row) {
      uint32_t* out = &made.pixels[static_cast<size_t>(row) * pitch];
      int first = w, last = 0;
      for (int col = 0; col < w; ++col) {
        const int from = key.mirrored ? key.x + w - 1 - col : key.x + col;
        out[col] = Shade(Texel(rgba, textureWidth, from, key.y + row), tr, tg, tb, ta);
        if (out[col] >> 24) {
          first = std::min(first, col);
          last = col + 1;
        }
      }
      made.spans[static_cast<size_t>(row) * 2] = static_cast<uint16_t>(first);
      made.spans[static_cast<size_t>(row) * 2 + 1] = static_cast<uint16_t>(last);
    }
    spriteBytes_ += made.pixels.size() * sizeof(uint32_t) + made.spans.size() * sizeof(uint16_t);
    made.lastUse = ++uses_;
    if (spriteBytes_ > kSpriteBudgetBytes || sprites_.size() > kMaxSprites) TrimSprites();  // keeps this one
  }
  Sprite* s = &found->second;
  s->lastUse = ++uses_;
  lastSprite_ = s;
  lastKey_ = key;
  return s;
}

void SoftwareRasteriser::StretchUpright(const Target& t, const uint8_t* texels, int tw, int sx, int sy, int sw, int sh,
                                        Vector2 topLeft, Vector2 bottomRight, bool visible, uint32_t tr, uint32_t tg,
                                        uint32_t tb, uint32_t ta, bool add) {
  if (!visible) return;
  const float left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
  if (!(right > left && bottom > top)) return;
  const int x0 = std::max(t.clipX0, Ceil(std::clamp(left, -2.0f, 1e7f) - 0.5f));
  const int x1 = std::min(t.clipX1, Ceil(std::clamp(right, -2.0f, 1e7f) - 0.5f));
  const int y0 = std::max(t.clipY0, Ceil(std::clamp(top, -2.0f, 1e7f) - 0.5f));
  const int y1 = std::min(t.clipY1, Ceil(std::clamp(bottom, -2.0f, 1e7f) - 0.5f));
  if (x1 <= x0 || y1 <= y0) return;
  // The picture premultiplied once, in the target's byte order (a clear texel is 0),
  // and the runs of visible texels of each row: a stretched picture that is mostly
  // clear (a liquid over the view) costs its visible runs, and each texel is
  // premultiplied once instead of at every pixel that mixes it.
  premultiplied_.resize(static_cast<size_t>(sw) * static_cast<size_t>(sh));
  runs_.clear();
  rowRuns_.resize(static_cast<size_t>(sh) + 1);
  for (int r = 0; r < sh; ++r) {
    rowRuns_[static_cast<size_t>(r)] = static_cast<int>(runs_.size());
    const uint8_t* p = texels + (static_cast<size_t>(sy + r) * static_cast<size_t>(tw) + static_cast<size_t>(sx)) * 4;
    uint32_t* out = &premultiplied_[static_cast<size_t>(r) * static_cast<size_t>(sw)];
    int c = 0, runStart = -1;
    while (c < sw) {
#if defined(__SSE2__)
      if (runStart < 0 && c + 4 <= sw) {
        // Four clear texels at once.
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + static_cast<size_t>(c) * 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(q, 24), _mm_setzero_si128())) == 0xFFFF) {
          std::fill(out + c, out + c + 4, 0u);
          c += 4;
          continue;
        }
      }
#endif
      uint32_t texel;
      std::memcpy(&texel, p + static_cast<size_t>(c) * 4, 4);
      if ((texel >> 24) == 0) {
        out[c] = 0;
        if (runStart >= 0) {
          runs_.push_back({runStart, c});
          runStart = -1;
        }
      } else {
        const uint32_t m = PremultiplyTexel(texel);
        out[c] = (m & 0xFF00FF00u) | ((m & 255u) << 16) | ((m >> 16) & 255u);
        if (runStart < 0) runStart = c;
      }
      ++c;
    }
    if (runStart >= 0) runs_.push_back({runStart, sw});
  }
  rowRuns_[static_cast<size_t>(sh)] = static_cast<int>(runs_.size());
  // Columns: the two texels each pixel mixes and the weight of the second.
  const float scaleU = static_cast<float>(sw) / (right - left), scaleV = static_cast<float>(sh) / (bottom - top);
  columns_.resize(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) {
    const float u = std::clamp((static_cast<float>(x) + 0.5f - left) * scaleU, 0.5f, static_cast<float>(sw) - 0.5f) - 0.5f;
    const int i = static_cast<int>(u);
    columns_[static_cast<size_t>(x - x0)] = {i, std::min(i + 1, sw - 1),
                                             static_cast<uint32_t>((u - static_cast<float>(i)) * 256.0f)};
  }
  const bool white = tr == 255 && tg == 255 && tb == 255 && ta == 255;
  for (int y = y0; y < y1; ++y) {
    const float v = std::clamp((static_cast<float>(y) + 0.5f - top) * scaleV, 0.5f, static_cast<float>(sh) - 0.5f) - 0.5f;
    const int iy = static_cast<int>(v), jy = std::min(iy + 1, sh - 1);
    const uint32_t wy = static_cast<uint32_t>((v - static_cast<float>(iy)) * 256.0f);
    const uint32_t* r0 = &premultiplied_[static_cast<size_t>(iy) * static_cast<size_t>(sw)];
    const uint32_t* r1 = &premultiplied_[static_cast<size_t>(jy) * static_cast<size_t>(sw)];
    uint32_t* d = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch);
    // The runs of both rows in column order; each reaches the pixels whose two
    // columns touch it, and a pixel reached by two runs is drawn once.
    int a = rowRuns_[static_cast<size_t>(iy)], aEnd = rowRuns_[static_cast<size_t>(iy) + 1];
    int b = rowRuns_[static_cast<size_t>(jy)], bEnd = jy == iy ? b : rowRuns_[static_cast<size_t>(jy) + 1];
    int done = x0;
    while (a < aEnd || b < bEnd) {
      const Run run = (b >= bEnd || (a < aEnd && runs_[static_cast<size_t>(a)].first <= runs_[static_cast<size_t>(b)].first))
                          ? runs_[static_cast<size_t>(a++)]
                          : runs_[static_cast<size_t>(b++)];
      const int from = std::max(
          done, std::max(x0, Floor(std::clamp(left + static_cast<float>(run.first - 1) / scaleU - 1.0f, -2.0f, 1e7f))));
      const int to = std::min(x1, Ceil(std::clamp(left + static_cast<float>(run.last + 1) / scaleU, -2.0f, 1e7f)) + 1);
      if (to <= from) continue;
      done = to;
      rowOut_.resize(static_cast<size_t>(to - from));
      for (int x = from; x < to; ++x) {
        const Column& col = columns_[static_cast<size_t>(x - x0)];
        const uint32_t t00 = r0[col.first], t10 = r0[col.second], t01 = r1[col.first], t11 = r1[col.second];
        uint32_t m;
        if (t00 == t10 && t00 == t01 && t00 == t11) {
          m = t00;  // a flat area (or a clear one): every mix gives the texel itself
        } else {
          // Mixed premultiplied: a clear texel's colour (often black) does not bleed in.
          m = Lerp(Lerp(t00, t10, col.weight), Lerp(t01, t11, col.weight), wy);
        }
        uint32_t out = m;
        if (!white && (m >> 24) != 0) {
          const uint32_t al = m >> 24;
          out = (Div255(al * ta) << 24) | (Div255(Div255(((m >> 16) & 255u) * tr) * ta) << 16) |
                (Div255(Div255(((m >> 8) & 255u) * tg) * ta) << 8) | Div255(Div255((m & 255u) * tb) * ta);
        }
        rowOut_[static_cast<size_t>(x - from)] = out;
      }
      if (add) {
        for (int x = from; x < to; ++x) AddTo(d[x], rowOut_[static_cast<size_t>(x - from)]);
      } else {
        BlendRow(d + from, rowOut_.data(), to - from);
      }
    }
  }
  return;
}

int SoftwareRasteriser::DrawQuads(const Target& t, const DrawBatch& batch, const Mapped& mapped, Items items) {
  const uint8_t* texels = batch.texture->cpuPixels();
  const int tw = batch.texture->width();
  const uint64_t version = batch.texture->pixelsVersion();
  const bool add = batch.blend == BlendMode::Additive;
  const bool smooth = batch.texture->smooth();
  auto row = [&t](int y) { return t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch); };
  const size_t quads = mapped.regions.size();
  int triangles = 0;
  for (size_t k = 0; k < items.count; ++k) {
    const size_t quad = items[k];
    if (quad >= quads) continue;
    QuadShape shape;
    if (!ShapeQuad(mapped, quad, shape)) continue;
    triangles += 2;
    const Vector2 p0 = shape.p0, p1 = shape.p1, p2 = shape.p2, p3 = shape.p3;
    Vector2 across = shape.across;
    const Vector2 down = shape.down;
    const float ww = shape.ww, hh = shape.hh;
    const bool mirrored = Vector2::Cross(across, down) < 0.0f;
    if (mirrored) across = across * -1.0f;
    // Upright within half a degree: the width runs right and rises or falls by at
    // most tan(0.5 degrees) of it.
    const bool turned = !(across.x > 0.0f && std::fabs(across.y) <= across.x * kTanHalfDegree);
    const int sx = shape.region.x, sy = shape.region.y, sw = shape.region.w, sh = shape.region.h;
    const uint32_t colour = mapped.colours[quad * 4];  // the quad's tint, 0xAARRGGBB
    // Within a pixel of the region's size: |side - size| < 1.
    const float fsw = static_cast<float>(sw), fsh = static_cast<float>(sh);
    const bool atSize = ww > (fsw - 1.0f) * (fsw - 1.0f) && ww < (fsw + 1.0f) * (fsw + 1.0f) &&
                        hh > (fsh - 1.0f) * (fsh - 1.0f) && hh < (fsh + 1.0f) * (fsh + 1.0f);
    if (!turned && atSize) {
      // At the size it was rasterised for and upright: texel for texel.
      const uint32_t tint = colour;
      if ((tint >> 24) == 0) continue;
      const Vector2 centre = (p0 + p2) * 0.5f;
      const float fx = std::round(centre.x - fsw * 0.5f);
      const float fy = std::round(centre.y - fsh * 0.5f);
      if (!(fx > -1e7f && fx < 1e7f && fy > -1e7f && fy < 1e7f)) continue;
      const int dx = static_cast<int>(fx), dy = static_cast<int>(fy);
      const int y0 = std::max(t.clipY0, dy), y1 = std::min(t.clipY1, dy + sh);
      const int x0 = std::max(t.clipX0, dx), x1 = std::min(t.clipX1, dx + sw);
      if (y1 <= y0 || x1 <= x0) continue;
      const Sprite* sprite = TintedSprite(texels, tw, {version, sx, sy, sw, sh, tint, mirrored});
      if (!sprite) {
        const uint32_t tr = (colour >> 16) & 255u, tg = (colour >> 8) & 255u, tb = colour & 255u, ta = colour >> 24;
        for (int y = y0; y < y1; ++y) {
          uint32_t* d = row(y);
          for (int x = x0; x < x1; ++x) {
            const int from = mirrored ? sx + sw - 1 - (x - dx) : sx + (x - dx);
            Put(d[x], Shade(Texel(texels, tw, from, sy + y - dy), tr, tg, tb, ta), add);
          }
        }
        continue;
      }
      const Sprite& s = *sprite;
      for (int y = y0; y < y1; ++y) {
        const size_t r = static_cast<size_t>(y - dy);
        const int from = std::max(x0, dx + s.spans[r * 2]), to = std::min(x1, dx + s.spans[r * 2 + 1]);
        if (to <= from) continue;
        const uint32_t* src = &s.pixels[r * (static_cast<size_t>(sw) + 3) + static_cast<size_t>(from - dx)];
        uint32_t* d = row(y) + from;
        if (add) {
          for (int k = 0; k < to - from; ++k) AddTo(d[k], src[k]);
        } else {
          // Whole fours where the clip allows: the padding is clear and leaves the
          // target as it was.
          BlendSpan<false>(d, src, std::min(x1, from + ((to - from + 3) & ~3)) - from);  // runs of visible texels
        }
      }
      continue;
    }
    // Turned, mirrored or scaled: the two triangles sample the picture, filtered
    // within its region.
    const uint32_t tr = (colour >> 16) & 255u, tg = (colour >> 8) & 255u, tb = colour & 255u, ta = colour >> 24;
    if (ta == 0) continue;
    if (!turned && !mirrored && smooth) {
      StretchUpright(t, texels, tw, sx, sy, sw, sh, p0, p2, Premultiply(tr, tg, tb, ta) != 0, tr, tg, tb, ta, add);
      continue;
    }
    const Vector2 q[4] = {p0, p1, p2, p3};
    const Region region{texels, tw, sx, sy, sw, sh};
    const bool white = (tr & tg & tb & ta) == 255u;
    if (smooth) {
      if (add) {
        TurnedQuad<true, true>(t, q, region, tr, tg, tb, ta, white);
      } else {
        TurnedQuad<false, true>(t, q, region, tr, tg, tb, ta, white);
      }
    } else if (add) {
      TurnedQuad<true, false>(t, q, region, tr, tg, tb, ta, white);
    } else {
      TurnedQuad<false, false>(t, q, region, tr, tg, tb, ta, white);
    }
  }
  return triangles;
}

SoftwareRasteriser::MapSizes SoftwareRasteriser::SizesOf(const DrawBatch& batch) {
  MapSizes sizes;
  sizes.points = batch.vertices.size();
  if (batch.quads && batch.texture) {
    sizes.regions = batch.vertices.size() / 4;
  } else {
    sizes.indices = batch.indices.size();
    if (batch.texture) sizes.uvs = batch.vertices.size();
  }
  return sizes;
}

void SoftwareRasteriser::Map(const DrawBatch& batch, const Matrix2D& toPixels, int targetHeightPixels, Vector2 offset,
                             Vector2* points, uint32_t* colours, Vector2* uvs, int* indices, QuadRegion* regions) {
  const float height = static_cast<float>(targetHeightPixels);
  if (batch.space == DrawSpace::World) {
    for (const DrawVertex& v : batch.vertices) {
      const Vector2 q = toPixels.MultiplyPoint(v.position);
      *points++ = {q.x - offset.x, q.y - offset.y};
    }
  } else {
    for (const DrawVertex& v : batch.vertices) *points++ = {v.position.x - offset.x, height - v.position.y - offset.y};
  }
#if defined(__SSE2__)
  static_assert(sizeof(Color) == 4 * sizeof(float) && offsetof(Color, g) == 4 && offsetof(Color, a) == 12,
                "a colour is four floats, r g b a");
  // Four channels at once, each as Color::To8 rounds it (a channel not a number gives 0).
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  for (const DrawVertex& v : batch.vertices) {
    const __m128 rgba = _mm_loadu_ps(&v.color.r);
    const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(rgba, zero), one), full), half));
    const __m128i bgra = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i words = _mm_packs_epi32(bgra, bgra);
    *colours++ = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  }
#else
  for (const DrawVertex& v : batch.vertices) *colours++ = Pack(v.color);
#endif
  if (batch.quads && batch.texture) {
    const int tw = batch.texture->width(), th = batch.texture->height();
    for (size_t v = 0; v + 3 < batch.vertices.size(); v += 4)
      *regions++ = RegionOf(batch.vertices[v].uv, batch.vertices[v + 2].uv, tw, th);
    return;
  }
  std::copy(batch.indices.begin(), batch.indices.end(), indices);
  if (batch.texture)
    for (const DrawVertex& v : batch.vertices) *uvs++ = v.uv;
}

int SoftwareRasteriser::Count(const DrawBatch& batch, const Mapped& mapped, size_t first, size_t stride) {
  if (batch.texture && !batch.texture->cpuPixels()) return 0;
  stride = std::max<size_t>(stride, 1);
  int triangles = 0;
  if (batch.quads && batch.texture) {
    QuadShape shape;
    for (size_t q = first; q < mapped.regions.size(); q += stride)
      if (ShapeQuad(mapped, q, shape)) triangles += 2;
    return triangles;
  }
  Vector2 a, b, c;
  int corner[3];
  for (size_t k = first; k < mapped.indices.size() / 3; k += stride)
    if (TriangleCorners(mapped, k, a, b, c, corner)) ++triangles;
  return triangles;
}

int SoftwareRasteriser::Draw(const Target& t, const DrawBatch& batch, const Matrix2D& toPixels, int targetHeightPixels,
                             Vector2 offset) {
  if (!t.pixels || t.clipX1 <= t.clipX0 || t.clipY1 <= t.clipY0) return 0;
  if (batch.texture && !batch.texture->cpuPixels()) return 0;
  const MapSizes sizes = SizesOf(batch);
  points_.resize(sizes.points);
  colours_.resize(sizes.points);
  uvs_.resize(sizes.uvs);
  indices_.resize(sizes.indices);
  regions_.resize(sizes.regions);
  Map(batch, toPixels, targetHeightPixels, offset, points_.data(), colours_.data(), uvs_.data(), indices_.data(),
      regions_.data());
  const Mapped mapped{points_, colours_, uvs_, indices_, regions_};
  const bool quads = batch.quads && batch.texture;
  return DrawMapped(t, batch, mapped, {nullptr, quads ? regions_.size() : indices_.size() / 3});
}

int SoftwareRasteriser::DrawMapped(const Target& t, const DrawBatch& batch, const Mapped& mapped, Items items) {
  if (!t.pixels || t.clipX1 <= t.clipX0 || t.clipY1 <= t.clipY0) return 0;
  const bool add = batch.blend == BlendMode::Additive;
  const uint8_t* texels = nullptr;
  int tw = 0, th = 0;
  if (batch.texture) {
    texels = batch.texture->cpuPixels();
    if (!texels) return 0;
    tw = batch.texture->width();
    th = batch.texture->height();
  }
  if (batch.quads && texels) return DrawQuads(t, batch, mapped, items);
  const std::span<const uint32_t> colours = mapped.colours;
  auto row = [&t](int y) { return t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch); };
  int triangles = 0;
  for (size_t item = 0; item < items.count; ++item) {
    Vector2 a, b, c;
    int corner[3];
    if (!TriangleCorners(mapped, items[item], a, b, c, corner)) continue;
    ++triangles;
    const int i0 = corner[0], i1 = corner[1], i2 = corner[2];
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const float inverseArea = 1.0f / area;
    const uint32_t ka = colours[static_cast<size_t>(i0)], kb = colours[static_cast<size_t>(i1)],
                   kc = colours[static_cast<size_t>(i2)];
    const uint32_t differ = (ka ^ kb) | (ka ^ kc);
    const bool sameColour = (differ & 0x00FFFFFFu) == 0, sameAlpha = (differ >> 24) == 0;
    if (!texels && sameColour) {
      const uint32_t r = (ka >> 16) & 255u, g = (ka >> 8) & 255u, bl = ka & 255u;
      if (sameAlpha) {
        const uint32_t pm = Premultiply(r, g, bl, ka >> 24);
        if ((pm >> 24) == 0) continue;
        if (add) {
          Fill(t, a, b, c, [&](int y, int x0, int x1) {
            uint32_t* d = row(y);
            for (int x = x0; x < x1; ++x) AddTo(d[x], pm);
          });
        } else if ((pm >> 24) == 255) {
          Fill(t, a, b, c, [&](int y, int x0, int x1) {
            uint32_t* d = row(y);
            for (int x = x0; x < x1; ++x) d[x] = pm;
          });
        } else {
          Fill(t, a, b, c, [&](int y, int x0, int x1) { BlendSolid(row(y) + x0, pm, x1 - x0); });
        }
        continue;
      }
      // One colour fading (a feathered rim): only alpha varies.
      const Plane pa(a, b, c, Channel(ka, 24), Channel(kb, 24), Channel(kc, 24), inverseArea);
      const uint32_t rb = (r << 16) | bl;
      Fill(t, a, b, c, [&](int y, int x0, int x1) {
        uint32_t* d = row(y);
        float fa = pa.At(static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f);
        for (int x = x0; x < x1; ++x, fa += pa.dx) {
          const uint32_t al = ToByte(fa);
          if (al == 0) continue;
          Put(d[x], (al << 24) | ScaleLanes(rb, al) | (Div255(g * al) << 8), add);
        }
      });
      continue;
    }
    const Rgba ca = Bytes(ka), cb = Bytes(kb), cc = Bytes(kc);
    const Plane pr(a, b, c, ca.r, cb.r, cc.r, inverseArea), pg(a, b, c, ca.g, cb.g, cc.g, inverseArea);
    const Plane pb(a, b, c, ca.b, cb.b, cc.b, inverseArea), pa(a, b, c, ca.a, cb.a, cc.a, inverseArea);
    if (!texels) {
      Fill(t, a, b, c, [&](int y, int x0, int x1) {
        uint32_t* d = row(y);
        const float fx = static_cast<float>(x0) + 0.5f, yc = static_cast<float>(y) + 0.5f;
        // 16.16 fixed point along the row: the planes stay within the corners'
        // colours inside the triangle, but clamp the rounding at its rim.
        auto fixed = [](float v) { return static_cast<int64_t>(std::clamp(v, -16.0f, 272.0f) * 65536.0f) + 32768; };
        auto step = [](float v) { return static_cast<int64_t>(std::clamp(v, -512.0f, 512.0f) * 65536.0f); };
        int64_t r = fixed(pr.At(fx, yc)), g = fixed(pg.At(fx, yc)), b = fixed(pb.At(fx, yc)), al = fixed(pa.At(fx, yc));
        GradientSpan(d, x0, x1, r, g, b, al, step(pr.dx), step(pg.dx), step(pb.dx), step(pa.dx), add);
      });
      continue;
    }
    // Textured triangles (glyphs, patterns) take the nearest texel.
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    const Vector2 ua = mapped.uvs[static_cast<size_t>(i0)], ub = mapped.uvs[static_cast<size_t>(i1)],
                  uc = mapped.uvs[static_cast<size_t>(i2)];
    const Plane pu(a, b, c, ua.x * fw, ub.x * fw, uc.x * fw, inverseArea);
    const Plane pv(a, b, c, ua.y * fh, ub.y * fh, uc.y * fh, inverseArea);
    if (sameColour && sameAlpha) {
      // One tint (a label's glyphs): runs of the same texel (a glyph's solid
      // inside) are shaded once.
      const uint32_t tr = (ka >> 16) & 255u, tg = (ka >> 8) & 255u, tb = ka & 255u, ta = ka >> 24;
      uint32_t lastTexel = 0, lastShade = 0;  // a clear texel is never shaded
      Fill(t, a, b, c, [&](int y, int x0, int x1) {
        uint32_t* d = row(y);
        const float fx = static_cast<float>(x0) + 0.5f, yc = static_cast<float>(y) + 0.5f;
        float u = pu.At(fx, yc), v = pv.At(fx, yc);
        int x = x0;
#if defined(__SSE2__)
        if (!add) {
          // Four pixels at a time: the texels fetched one by one as below, then
          // shaded and blended without a branch per pixel.
          const __m128i zero = _mm_setzero_si128(), tint = TintLanes(tr, tg, tb, ta);
          for (; x + 4 <= x1; x += 4) {
            uint32_t four[4];
            uint32_t any = 0;
            for (int k = 0; k < 4; ++k, u += pu.dx, v += pv.dx) {
              const int ix = static_cast<int>(std::clamp(u, 0.0f, fw - 1.0f));
              const int iy = static_cast<int>(std::clamp(v, 0.0f, fh - 1.0f));
              four[k] = Texel(texels, tw, ix, iy);
              any |= four[k];
            }
            if ((any >> 24) == 0) continue;  // all clear
            const __m128i q = _mm_setr_epi32(static_cast<int>(four[0]), static_cast<int>(four[1]),
                                             static_cast<int>(four[2]), static_cast<int>(four[3]));
            const __m128i out = _mm_packus_epi16(Shade2(_mm_unpacklo_epi8(q, zero), tint),
                                                 Shade2(_mm_unpackhi_epi8(q, zero), tint));
            uint32_t* at = d + x;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), Over4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), out));
          }
        }
#endif
        for (; x < x1; ++x, u += pu.dx, v += pv.dx) {
          const int ix = static_cast<int>(std::clamp(u, 0.0f, fw - 1.0f));
          const int iy = static_cast<int>(std::clamp(v, 0.0f, fh - 1.0f));
          const uint32_t texel = Texel(texels, tw, ix, iy);
          if ((texel >> 24) == 0) continue;
          if (texel != lastTexel) {
            lastTexel = texel;
            lastShade = Shade(texel, tr, tg, tb, ta);
          }
          Put(d[x], lastShade, add);
        }
      });
      continue;
    }
    Fill(t, a, b, c, [&](int y, int x0, int x1) {
      uint32_t* d = row(y);
      const float fx = static_cast<float>(x0) + 0.5f, yc = static_cast<float>(y) + 0.5f;
      float u = pu.At(fx, yc), v = pv.At(fx, yc);
      float fr = pr.At(fx, yc), fg = pg.At(fx, yc), fb = pb.At(fx, yc), fa = pa.At(fx, yc);
      for (int x = x0; x < x1; ++x, u += pu.dx, v += pv.dx, fr += pr.dx, fg += pg.dx, fb += pb.dx, fa += pa.dx) {
        const int ix = static_cast<int>(std::clamp(u, 0.0f, fw - 1.0f));
        const int iy = static_cast<int>(std::clamp(v, 0.0f, fh - 1.0f));
        const uint32_t texel = Texel(texels, tw, ix, iy);
        if ((texel >> 24) == 0) continue;
        Put(d[x], Shade(texel, ToByte(fr), ToByte(fg), ToByte(fb), ToByte(fa)), add);
      }
    });
  }
  return triangles;
}

}  // namespace engine
