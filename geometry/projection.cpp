// Projection of objects onto the 320x240 screen with the current view: world to view
// coordinates by the view matrix, then the perspective divide and the window mapping, all in
// 16.16 fixed point. Results that do not fit a 16-bit pixel coordinate saturate to 32767 or
// -32768, which the fill treats as ordinary far-off points.
#include "geometry/projection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "geometry/fixed_avx2.h"
#include "geometry/fixed_simd128.h"
#include "geometry/off_screen.h"
#include "geometry/repeats.h"
#include "geometry/walk.h"
#include "geometry/view.h"

View_state View;

namespace {

constexpr int16_t Most = 32767;
constexpr int16_t Least = -32768;

// Column c of the view matrix applied to a world point.
inline Fixed View_coordinate(const Matrix4& m, int c, Fixed x, Fixed y, Fixed z) {
  return Wrap_add(Wrap_add(Wrap_add(Fixed_mul(x, m.m[c]), Fixed_mul(y, m.m[4 + c])),
                           Fixed_mul(z, m.m[8 + c])),
                  m.m[12 + c]);
}

// The side a coordinate saturates to: right and up are the plus sides of view x and y, and
// screen rows grow downwards.
inline int16_t Saturated(Fixed c_view, bool row) {
  if (row) return c_view >= 0 ? Least : Most;
  return c_view >= 0 ? Most : Least;
}

// c_view x distance / z_view on the projection plane, then the window's scale and offset,
// rounded half up to a whole pixel. z_view > 0. Inlined, as is Project_point, so that the two
// divisions of a vertex and the next vertex's products overlap.
[[gnu::always_inline]] inline int16_t Project_coordinate(Fixed c_view, Fixed z_view, Fixed scale,
                                                         Fixed offset, bool row) {
  uint64_t magnitude = c_view < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c_view))
                                  : static_cast<uint64_t>(c_view);
  uint64_t product = magnitude * static_cast<uint64_t>(static_cast<uint32_t>(View.distance));
  auto divisor = static_cast<uint64_t>(z_view);
  if ((product >> 32) >= divisor) return Saturated(c_view, row);
  uint64_t q = product / divisor;
  if (product % divisor >= divisor / 2) ++q;
  if (q >= (uint64_t{1} << 31)) return Saturated(c_view, row);
  int64_t plane = c_view < 0 ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);

  int64_t p = plane * scale + 0x8000;
  int64_t high = p >> 32;
  if (high > 0x7FFF || high < -0x8000) return p >= 0 ? Most : Least;
  // p shifted right by 16 fits 32 bits now; each of the two additions may overflow them.
  int32_t pixel = 0;
  if (__builtin_add_overflow(static_cast<int32_t>(p >> 16), offset, &pixel) ||
      __builtin_add_overflow(pixel, 0x8000, &pixel)) {
    return Most;
  }
  return static_cast<int16_t>(pixel >> 16);
}

struct Projected {
  int16_t x, y, depth;
  Fixed view_z;
};

// The screen point of the view coordinates, whose depth the caller has set.
[[gnu::always_inline]] inline void Project_view_point(Fixed x_view, Fixed y_view, Projected& out) {
  if (out.view_z <= 0) {
    out.x = Saturated(x_view, false);
    out.y = Saturated(y_view, true);
  } else {
    out.x = Project_coordinate(x_view, out.view_z, View.x_scale, View.x_offset, false);
    out.y = Project_coordinate(y_view, out.view_z, View.y_scale, View.y_offset, true);
  }
}

[[gnu::always_inline]] inline Projected Project_point(Fixed x, Fixed y, Fixed z) {
  const Matrix4& m = View.matrix;
  Projected out;
  out.view_z = View_coordinate(m, 2, x, y, z);
  Fixed rounded = Wrap_add(out.view_z, 0x8000);
  out.depth = rounded > 0 ? static_cast<int16_t>(rounded >> 16) : 0;
  Project_view_point(View_coordinate(m, 0, x, y, z), View_coordinate(m, 1, x, y, z), out);
  return out;
}

[[gnu::always_inline]] inline void Project(Vertex& v) {
  Projected p = Project_point(v.x, v.y, v.z);
  v.view_z = p.view_z;
  v.depth = p.depth;
  v.screen_x = p.x;
  v.screen_y = p.y;
}

void Project_one_by_one(Vertex* v) {
  for (; v != nullptr; v = v->next) Project(*v);
}

// The clip codes found as the vertices are projected: Clip_vertices' limits, result and AND.
struct Clip_state {
  Clip_limits limits;
  bool within_far = true;  // no vertex so far beyond the far limit; from the first one on, the
                           // codes are left as they were
  uint8_t clip_and = 0xFF;
};

// The clip code of a vertex just projected, as Clip_vertices gives it.
inline void Clip(Vertex& v, Clip_state& c) {
  if (!c.within_far) return;
  if (v.depth > c.limits.far_limit) {
    c.within_far = false;
    return;
  }
  v.clip_code = Clip_code(v, c.limits);
  c.clip_and &= v.clip_code;
}

void Project_and_clip_one_by_one(Vertex* v, Clip_state& c) {
  for (; v != nullptr; v = v->next) {
    Project(*v);
    Clip(*v, c);
  }
}

#if TALON_X86
// One by one, with the clip codes where asked.
void Project_rest(Vertex* v, Clip_state* c) {
  if (c != nullptr) return Project_and_clip_one_by_one(v, *c);
  Project_one_by_one(v);
}

// Project_point for four vertices at once with AVX2, for the common case. The view coordinates
// are Fixed_mul's products with wrapped sums. Each divide's quotient rounded half up is the
// floor of (product + ceil(divisor / 2)) / divisor, which a double estimate gives to within one
// and the 64-bit remainder of the estimate then makes exact. A vertex behind the eye or whose
// quotient comes near 2^31 or near where its pixel saturates is projected by Project_point
// instead, as is every vertex of a view whose window offsets are far out.

// The view's constants, each in the four 64-bit lanes.
struct View_lanes {
  __m256i column[3][3];  // column c of the view matrix's first three rows
  __m256i shift[3];      // column c's translation t, as t * 2^16 + 8000h
  __m256i distance;
  __m256d distance_real;
  __m256i x_scale, y_scale, x_offset, y_offset;  // the offsets with the final rounding's 8000h
  __m256d x_limit, y_limit;  // where the quotient estimates stop being usual
};

// Adding t * 2^16 before the shift adds t to the first product, as the sum's last term does.
TALON_AVX2 __m256i View_coordinates(const View_lanes& view, int c, __m256i x, __m256i y,
                                    __m256i z) {
  const __m256i* m = view.column[c];
  const __m256i first =
      _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epi32(x, m[0]), view.shift[c]), 16);
  return _mm256_add_epi64(_mm256_add_epi64(first, Fixed_products(y, m[1])),
                          Fixed_products(z, m[2]));
}

// The largest quotient whose pixel stays a factor of four within the window mapping's limits,
// and below 2^31 with room for the estimate's error.
double Quotient_limit(Fixed scale) {
  const int64_t magnitude = scale < 0 ? -int64_t{scale} : scale;
  const double limit = 2147483644.0;
  if (magnitude == 0) return limit;
  return std::min(limit, static_cast<double>(((int64_t{1} << 45) - (1 << 16)) / magnitude));
}

// The divisors of four divides, with what the quotients need of them.
struct Divisors {
  __m256i divisor, less_one, half_up;
  __m256d per_unit;  // the view's distance divided by the divisor
};

// floor(dividend / divisor) from an estimate that is it or one below it.
TALON_AVX2 __m256i Quotients(__m256d estimate, __m256i dividend, const Divisors& d) {
  const __m256i q = _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(estimate));
  const __m256i r = _mm256_sub_epi64(dividend, _mm256_mul_epu32(q, d.divisor));
  return _mm256_sub_epi64(q, _mm256_cmpgt_epi64(r, d.less_one));
}

// The pixels of the view coordinates c_view (in the low halves, as the results are), for
// divisors above 1; `unusual` gains the lanes whose estimate reaches `limit`. The estimate of
// |c_view| x distance / divisor + 1/2 carries an error far below 2^-10 where it is below 2^31,
// so that taking 2^-10 off it leaves it at most one below the quotient.
TALON_AVX2 __m256i Pixels(__m256i c_view, const Divisors& d, const View_lanes& view, __m256i scale,
                          __m256i offset, __m256d limit, __m256i& unusual) {
  const __m256d magnitude = _mm256_and_pd(_mm256_cvtepi32_pd(Low_halves(c_view)),
                                          _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX)));
  const __m256d estimate =
      _mm256_add_pd(_mm256_mul_pd(magnitude, d.per_unit), _mm256_set1_pd(0.5 - 1.0 / 1024));
  unusual = _mm256_or_si256(unusual,
                            _mm256_castpd_si256(_mm256_cmp_pd(estimate, limit, _CMP_NLT_UQ)));
  const __m256i product = _mm256_mul_epu32(_mm256_abs_epi32(c_view), view.distance);
  const __m256i q = Quotients(estimate, _mm256_add_epi64(product, d.half_up), d);
  const __m256i p = _mm256_add_epi64(_mm256_mul_epi32(_mm256_sign_epi32(q, c_view), scale),
                                     _mm256_set1_epi64x(0x8000));
  return _mm256_srai_epi32(_mm256_add_epi32(_mm256_srli_epi64(p, 16), offset), 16);
}

// Lane k's results: its screen x and y in 16-bit lanes k and 4 + k of `pixels`, its depth in
// 16-bit lane k of `depths`, its view z in 32-bit lane k of `view_z`.
template <int k>
TALON_AVX2 void Store_lane(__m128i pixels, __m128i depths, __m128i view_z, Vertex& v) {
  v.screen_x = static_cast<int16_t>(_mm_extract_epi16(pixels, k));
  v.screen_y = static_cast<int16_t>(_mm_extract_epi16(pixels, 4 + k));
  v.depth = static_cast<int16_t>(_mm_extract_epi16(depths, k));
  v.view_z = _mm_extract_epi32(view_z, k);
}

// The clip codes' limits in the 16-bit lanes of the packed results below: screen x in lanes 0
// to 3, screen y in 4 to 7, and the depths in 0 to 3.
struct Clip_lanes {
  __m128i high;        // 319 for x, 239 for y
  __m128i low_codes;   // the codes of x < 0 and y < 0
  __m128i high_codes;  // those of x > 319 and y > 239
  __m128i near_limit, far_limit;
};

TALON_AVX2 Clip_lanes Clip_lanes_of(Clip_limits limits) {
  return {_mm_setr_epi16(319, 319, 319, 319, 239, 239, 239, 239),
          _mm_setr_epi16(Clip_left, Clip_left, Clip_left, Clip_left, Clip_above, Clip_above,
                         Clip_above, Clip_above),
          _mm_setr_epi16(Clip_right, Clip_right, Clip_right, Clip_right, Clip_below, Clip_below,
                         Clip_below, Clip_below),
          _mm_set1_epi16(limits.near_limit), _mm_set1_epi16(limits.far_limit)};
}

// Clip for the group of four just projected, from its packed screen points and depths; the
// lanes in `redone` were projected again one by one, and their codes are found from the
// vertices.
TALON_AVX2 void Clip_four(__m128i pixels, __m128i depths, int redone, Vertex* const group[4],
                          const Clip_lanes& lanes, Clip_state& c) {
  __m128i codes =
      _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi16(_mm_setzero_si128(), pixels), lanes.low_codes),
                   _mm_and_si128(_mm_cmpgt_epi16(pixels, lanes.high), lanes.high_codes));
  codes = _mm_or_si128(codes, _mm_srli_si128(codes, 8));
  codes = _mm_or_si128(
      codes, _mm_and_si128(_mm_cmpgt_epi16(lanes.near_limit, depths), _mm_set1_epi16(Clip_near)));
  const int far = _mm_movemask_epi8(_mm_cmpgt_epi16(depths, lanes.far_limit));
  alignas(16) uint16_t code[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(code), codes);
  for (int k = 0; k < 4; ++k) {
    if (far >> (2 * k) & 1) {
      c.within_far = false;
      return;
    }
    Vertex& v = *group[k];
    v.clip_code = redone >> k & 1 ? Clip_code(v, c.limits) : static_cast<uint8_t>(code[k]);
    c.clip_and &= v.clip_code;
  }
}

// The world coordinates x, y, z and the view z of a vertex, in that order, 16 bytes.
static_assert(offsetof(Vertex, y) == offsetof(Vertex, x) + 4 &&
              offsetof(Vertex, z) == offsetof(Vertex, x) + 8 &&
              offsetof(Vertex, view_z) == offsetof(Vertex, x) + 12);
TALON_AVX2 __m256i Coordinates(const Vertex& low, const Vertex& high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&low.x))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(&high.x)), 1);
}

// With `c`, the clip codes too, as Project_and_clip_one_by_one finds them.
[[gnu::target("avx2")]] void Project_with_avx2(Vertex* v, Clip_state* c) {
  constexpr Fixed Offset_limit = 1 << 29;
  if (View.x_offset >= Offset_limit || View.x_offset <= -Offset_limit ||
      View.y_offset >= Offset_limit || View.y_offset <= -Offset_limit) {
    return Project_rest(v, c);
  }
  const Clip_lanes clip_lanes = Clip_lanes_of(c != nullptr ? c->limits : Clip_limits{});
  View_lanes view;
  for (int c = 0; c < 3; ++c) {
    for (int row = 0; row < 3; ++row) {
      view.column[c][row] = _mm256_set1_epi64x(View.matrix.m[4 * row + c]);
    }
    view.shift[c] = _mm256_set1_epi64x(int64_t{View.matrix.m[12 + c]} * 65536 + 0x8000);
  }
  const auto distance = static_cast<uint32_t>(View.distance);
  view.distance = _mm256_set1_epi64x(distance);
  view.distance_real = _mm256_set1_pd(distance);
  view.x_scale = _mm256_set1_epi64x(View.x_scale);
  view.y_scale = _mm256_set1_epi64x(View.y_scale);
  view.x_offset = _mm256_set1_epi64x(View.x_offset + 0x8000);
  view.y_offset = _mm256_set1_epi64x(View.y_offset + 0x8000);
  view.x_limit = _mm256_set1_pd(Quotient_limit(View.x_scale));
  view.y_limit = _mm256_set1_pd(Quotient_limit(View.y_scale));
  while (v != nullptr) {
    Vertex* const v0 = v;
    Vertex* const v1 = v0->next;
    Vertex* const v2 = v1 ? v1->next : nullptr;
    Vertex* const v3 = v2 ? v2->next : nullptr;
    if (v3 == nullptr) return Project_rest(v, c);
    // Lane k's x, y, z in the low halves of the 64-bit lanes k.
    const __m256i even = Coordinates(*v0, *v2);
    const __m256i odd = Coordinates(*v1, *v3);
    const __m256i x = _mm256_unpacklo_epi64(even, odd);
    const __m256i y = _mm256_srli_epi64(x, 32);
    const __m256i z = _mm256_unpackhi_epi64(even, odd);
    const __m256i x_view = View_coordinates(view, 0, x, y, z);
    const __m256i y_view = View_coordinates(view, 1, x, y, z);
    const __m128i z_view = Low_halves(View_coordinates(view, 2, x, y, z));
    const __m128i depth = _mm_srai_epi32(
        _mm_max_epi32(_mm_add_epi32(z_view, _mm_set1_epi32(0x8000)), _mm_setzero_si128()), 16);

    const __m256i divisor = _mm256_cvtepu32_epi64(z_view);
    const Divisors d{divisor, _mm256_sub_epi64(divisor, _mm256_set1_epi64x(1)),
                     _mm256_srli_epi64(_mm256_add_epi64(divisor, _mm256_set1_epi64x(1)), 1),
                     _mm256_div_pd(view.distance_real, _mm256_cvtepi32_pd(z_view))};
    // A z of 1 is left to Project_point too: there a c_view of 0 has the quotient 1, which the
    // sign of c_view would take away.
    __m256i unusual = _mm256_cvtepi32_epi64(_mm_cmpgt_epi32(_mm_set1_epi32(2), z_view));
    const __m256i x_pixel =
        Pixels(x_view, d, view, view.x_scale, view.x_offset, view.x_limit, unusual);
    const __m256i y_pixel =
        Pixels(y_view, d, view, view.y_scale, view.y_offset, view.y_limit, unusual);

    const __m128i pixels = _mm_packs_epi32(Low_halves(x_pixel), Low_halves(y_pixel));
    const __m128i depths = _mm_packs_epi32(depth, depth);
    Store_lane<0>(pixels, depths, z_view, *v0);
    Store_lane<1>(pixels, depths, z_view, *v1);
    Store_lane<2>(pixels, depths, z_view, *v2);
    Store_lane<3>(pixels, depths, z_view, *v3);
    Vertex* const group[4] = {v0, v1, v2, v3};
    const int redone = _mm256_movemask_pd(_mm256_castsi256_pd(unusual));
    if (redone != 0) {
      for (int k = 0; k < 4; ++k) {
        if (redone & (1 << k)) Project(*group[k]);
      }
    }
    if (c != nullptr && c->within_far) Clip_four(pixels, depths, redone, group, clip_lanes, *c);
    v = v3->next;
  }
}
#endif  // TALON_X86

#if TALON_WASM_SIMD
// Project_point for four vertices at once with WebAssembly SIMD: their view coordinates and
// depths in lanes, with Fixed_mul's products and the wrapped sums (geometry/fixed_simd128.h);
// then each vertex's divides as Project_point makes them.
void Project_with_simd128(Vertex* v) {
  static_assert(offsetof(Vertex, y) == offsetof(Vertex, x) + 4 &&
                offsetof(Vertex, z) == offsetof(Vertex, x) + 8 &&
                offsetof(Vertex, x) + 16 <= sizeof(Vertex));
  const Turn4 view = Turn4_of(View.matrix);
  const Fixed shift[3] = {View.matrix.m[12], View.matrix.m[13], View.matrix.m[14]};
  while (v != nullptr) {
    Vertex* group[4];
    v = Next_four_items(v, &Vertex::next, group);
    Fixed* const points[4] = {&group[0]->x, &group[1]->x, &group[2]->x, &group[3]->x};
    const Points4 seen = Turned(view, Load_points(points), shift);
    const v128_t depths = wasm_i32x4_shr(
        wasm_i32x4_max(wasm_i32x4_add(seen.z, wasm_i32x4_splat(0x8000)), wasm_i32x4_splat(0)),
        16);
    alignas(16) Fixed x_view[4], y_view[4], z_view[4], depth[4];
    wasm_v128_store(x_view, seen.x);
    wasm_v128_store(y_view, seen.y);
    wasm_v128_store(z_view, seen.z);
    wasm_v128_store(depth, depths);
    for (int k = 0; k < 4; ++k) {
      Projected out;
      out.view_z = z_view[k];
      out.depth = static_cast<int16_t>(depth[k]);
      Project_view_point(x_view[k], y_view[k], out);
      Vertex& vertex = *group[k];
      vertex.view_z = out.view_z;
      vertex.depth = out.depth;
      vertex.screen_x = out.x;
      vertex.screen_y = out.y;
    }
  }
}
#endif  // TALON_WASM_SIMD

}  // namespace

void Project_vertex_list(Vertex* first, [[maybe_unused]] bool avx2) {
#if TALON_X86
  if (avx2) return Project_with_avx2(first, nullptr);
#elif TALON_WASM_SIMD
  return Project_with_simd128(first);
#endif
  Project_one_by_one(first);
}

bool Project_and_clip_vertex_list(Vertex* first, [[maybe_unused]] bool avx2, Clip_limits limits,
                                  uint8_t& clip_and) {
  Clip_state c{limits};
  c.clip_and = clip_and;
#if TALON_X86
  if (avx2) {
    Project_with_avx2(first, &c);
    clip_and = c.clip_and;
    return c.within_far;
  }
#elif TALON_WASM_SIMD
  Project_with_simd128(first);
  return Clip_vertices(first, false, limits, clip_and);
#endif
  Project_and_clip_one_by_one(first, c);
  clip_and = c.clip_and;
  return c.within_far;
}

Clip_request* Projection_clip_request = nullptr;

// Only objects that moved, or all of them after a view change; the changed flag stays set for
// the classification that follows. Asked for the clip codes, an object found off the screen from
// its box waits to be projected until its screen places are asked for, and an object that
// repeats one projected before it in the walk takes that one's results.
void object3d::Project_vertices() {
  if (!visible || !(changed || View.changed)) return;
  if (Clip_request* request = Projection_clip_request) {
    Note_changes(*this);
    if (Passed_over_off_screen(*this, *request)) return;
    walk.pending = false;
    if (const object3d* first = Repeated_object(*this, *request)) {
      Copy_projection(*first, *this);
      request->repeats = first;
      return;
    }
    request->within_far =
        Project_and_clip_vertex_list(vertices, Has_avx2, request->limits, request->clip_and);
    request->clipped = true;
    // Beyond the far limit, the codes of the vertices after the first one there are left as
    // they were: an object then repeats none.
    if (request->within_far) Answer_repeats(*this, *request);
    // Off the screen and standing still, it may well be so in the next frames too.
    if (request->clip_and != 0 && !changed) Note_off_screen(*this);
    return;
  }
  walk.pending = false;
  Project_vertex_list(vertices, Has_avx2);
}

void object3d::Project_position(int16_t& screen_x, int16_t& screen_y, int16_t& depth) {
  Projected p = Project_point(reference.x, reference.y, reference.z);
  screen_x = p.x;
  screen_y = p.y;
  depth = p.depth;
}

void object3d::Screen_extent(int16_t& x_min, int16_t& x_max, int16_t& y_min, int16_t& y_max) {
  if (walk.pending) Project_pending(*this);
  if (vertices == nullptr) {
    x_min = x_max = y_min = y_max = 0;
    return;
  }
  x_min = y_min = Most;
  x_max = y_max = Least;
  for (const Vertex* v = vertices; v != nullptr; v = v->next) {
    if (v->screen_x < x_min) x_min = v->screen_x;
    if (v->screen_x > x_max) x_max = v->screen_x;
    if (v->screen_y < y_min) y_min = v->screen_y;
    if (v->screen_y > y_max) y_max = v->screen_y;
  }
}
