#include "geometry/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <random>
#include <vector>

#include "geometry/fixed_avx2.h"
#include "geometry/view.h"

namespace {

// The four-at-a-time path against the one-at-a-time path, vertex for vertex, over views and
// points that reach every case of the projection: behind the eye, saturating quotients, pixels
// beyond the 16-bit range, quotients on and beside their rounding halves and near 2^31, and the
// 32-bit wrap of the view coordinates' sums.
class Projection_paths : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Has_avx2) GTEST_SKIP() << "no AVX2 on this machine";
    saved_ = View;
  }
  void TearDown() override { View = saved_; }

  // Projects `points` by both paths, in lists of every length up to 9 and then all of them;
  // and with the clip codes found as they are projected, by both paths, against the plain
  // projection followed by Clip_vertices one at a time, with depth limits that some of the
  // vertices lie beyond (where all stop writing codes).
  static void Expect_same_projection(const std::vector<Point3>& points) {
    std::vector<size_t> counts = {points.size()};
    for (size_t count = 0; count < 9 && count < points.size(); ++count) counts.push_back(count);
    for (size_t count : counts) {
      std::vector<Vertex> one(count), four(count);
      for (size_t i = 0; i < count; ++i) {
        for (Vertex* v : {&one[i], &four[i]}) {
          v->x = points[i].x;
          v->y = points[i].y;
          v->z = points[i].z;
          v->clip_code = static_cast<uint8_t>(i * 37);
          v->next = i + 1 < count ? v + 1 : nullptr;
        }
      }
      const std::vector<Vertex> unprojected = one;
      Project_vertex_list(count ? one.data() : nullptr, false);
      Project_vertex_list(count ? four.data() : nullptr, true);
      if (!Expect_same_vertices(one, four, "four at a time")) return;

      std::vector<Clip_limits> limits = {{1, 10000}, {-1, -1}};
      if (count > 0) {
        limits.push_back({one[count / 3].depth, one[count / 2].depth});
        limits.push_back({one[count - 1].depth, one[count - 1].depth});
      }
      for (Clip_limits limit : limits) {
        std::vector<Vertex> clipped = one;
        uint8_t clip_and = 0xFF;
        const bool within = Clip_vertices(Head(clipped), false, limit, clip_and);
        for (const bool avx2 : {false, true}) {
          std::vector<Vertex> both = unprojected;
          uint8_t both_and = 0xFF;
          const bool both_within = Project_and_clip_vertex_list(Head(both), avx2, limit, both_and);
          const char* path = avx2 ? "four at a time, clipped" : "one at a time, clipped";
          if (!Expect_same_vertices(clipped, both, path)) return;
          EXPECT_EQ(both_within, within) << path;
          EXPECT_EQ(both_and, clip_and) << path;
        }
      }
    }
  }

  // The list in `vertices`, relinked where it was copied.
  static Vertex* Head(std::vector<Vertex>& vertices) {
    for (size_t i = 0; i + 1 < vertices.size(); ++i) vertices[i].next = &vertices[i + 1];
    return vertices.empty() ? nullptr : vertices.data();
  }

  static bool Expect_same_vertices(const std::vector<Vertex>& expected,
                                   const std::vector<Vertex>& got, const char* path) {
    for (size_t i = 0; i < expected.size(); ++i) {
      const Vertex& a = expected[i];
      const Vertex& b = got[i];
      if (a.screen_x != b.screen_x || a.screen_y != b.screen_y || a.depth != b.depth ||
          a.view_z != b.view_z || a.clip_code != b.clip_code) {
        ADD_FAILURE() << "vertex " << i << " of " << expected.size() << " at (" << a.x << ", "
                      << a.y << ", " << a.z << "): one at a time (" << a.screen_x << ", "
                      << a.screen_y << ", " << a.depth << ", " << a.view_z << ", code "
                      << int{a.clip_code} << "), " << path << " (" << b.screen_x << ", "
                      << b.screen_y << ", " << b.depth << ", " << b.view_z << ", code "
                      << int{b.clip_code} << ")";
        return false;
      }
    }
    return true;
  }

  static void Set_identity_view() {
    View.matrix = Matrix4{};
    for (int i = 0; i < 16; i += 5) View.matrix.m[i] = Fixed_one;
  }

  std::mt19937 random_{12};

  Fixed Any() { return static_cast<Fixed>(random_()); }
  // Mostly small values, some of any size.
  Fixed Coordinate() {
    switch (random_() % 4) {
      case 0: return Any();
      case 1: return Any() >> 8;
      default: return Any() >> 14;
    }
  }

 private:
  View_state saved_;
};

TEST_F(Projection_paths, AgreeOnAScreenLikeView) {
  // A view turned about two axes and moved back, mapped onto 320 x 240 as the camera maps it.
  const Fixed c = 60547, s = 25080;  // about 22.5 degrees
  Fixed m[16] = {c, Fixed_mul(s, s), Fixed_mul(-s, c), 0, 0, c, s, 0, s, Fixed_mul(-c, s),
                 Fixed_mul(c, c), 0, 5 << 16, -(3 << 16), 400 << 16, Fixed_one};
  for (int i = 0; i < 16; ++i) View.matrix.m[i] = m[i];
  View.distance = 300 << 16;
  View.x_scale = Real_to_fixed(319.0 / 400);
  View.x_offset = Real_to_fixed(159.5);
  View.y_scale = Real_to_fixed(-239.0 / 300);
  View.y_offset = Real_to_fixed(119.5);
  std::vector<Point3> points;
  for (int i = 0; i < 20000; ++i) {
    points.push_back({Coordinate() >> 2, Coordinate() >> 2, Coordinate() >> 2});
  }
  Expect_same_projection(points);
}

TEST_F(Projection_paths, AgreeOnRandomViews) {
  for (int view = 0; view < 200; ++view) {
    SCOPED_TRACE(view);
    for (Fixed& e : View.matrix.m) e = random_() % 2 ? Any() : Coordinate();
    const Fixed distances[] = {300 << 16, 1, 0, -1, Fixed_min, Any()};
    View.distance = distances[view % 6];
    View.x_scale = Coordinate();
    View.y_scale = Coordinate();
    // Offsets from the 16.16 screen's to any: the fast path takes only the smaller ones.
    View.x_offset = view % 3 ? Coordinate() : Any();
    View.y_offset = view % 5 ? Coordinate() : Any();
    std::vector<Point3> points;
    for (int i = 0; i < 500; ++i) points.push_back({Coordinate(), Coordinate(), Coordinate()});
    Expect_same_projection(points);
  }
}

// With the identity view the view coordinates are the points themselves, so the quotients can
// be aimed at. Here each point's x and y give a quotient just below, on or just above 2^31 and
// 2^32, where the projection saturates, or a random one.
TEST_F(Projection_paths, AgreeOnQuotientsNearTheirLimits) {
  Set_identity_view();
  const Fixed distances[] = {300 << 16, 1 << 16, 1, 7, Fixed_max, -1};
  const Fixed scales[] = {Fixed_one, -Fixed_one, 1 << 24, Fixed_max, Fixed_min, 3};
  const Fixed edges[] = {0, 1, -1, 2, Fixed_max, Fixed_min, Fixed_min + 1, Fixed_max - 1};
  for (Fixed distance : distances) {
    for (Fixed scale : scales) {
      SCOPED_TRACE(testing::Message() << "distance " << distance << ", scale " << scale);
      View.distance = distance;
      View.x_scale = scale;
      View.y_scale = Wrap_sub(0, scale);
      View.x_offset = 160 << 16;
      View.y_offset = -(120 << 16);
      const uint64_t d = static_cast<uint32_t>(distance);
      std::vector<Point3> points;
      for (Fixed x : edges) {
        for (Fixed z : edges) points.push_back({x, Wrap_sub(0, x), z});
      }
      for (int i = 0; i < 3000; ++i) {
        const auto z = static_cast<uint64_t>(random_() % 4 ? random_() % 4096 + 1
                                                           : random_() % INT32_MAX + 1);
        const uint64_t quotients[] = {uint64_t{1} << 32, uint64_t{1} << 31,
                                      random_() % (uint64_t{1} << 31)};
        // The c_view whose quotient |c| d / z is nearest the one aimed at.
        const uint64_t aimed = d ? (quotients[i % 3] * z + d / 2) / d : 0;
        for (int offset = -2; offset <= 2; ++offset) {
          const Fixed c = Wrap_add(aimed > INT32_MAX ? Fixed_max : static_cast<Fixed>(aimed),
                                   offset);
          points.push_back({c, Wrap_sub(0, c), static_cast<Fixed>(z)});
        }
      }
      Expect_same_projection(points);
    }
  }
}

// The inverse of a modulo m, for a and m without a common factor.
int64_t Inverse(int64_t a, int64_t m) {
  int64_t r0 = m, r1 = a % m, t0 = 0, t1 = 1;
  while (r1 != 0) {
    const int64_t q = r0 / r1;
    r0 -= q * r1;
    t0 -= q * t1;
    std::swap(r0, r1);
    std::swap(t0, t1);
  }
  return t0 < 0 ? t0 + m : t0;
}

// Points whose products |c| d leave a chosen remainder by z: none, one, just below, on and just
// above half of z, and z - 1, so that the quotient's estimate and its rounding meet every edge.
// Each view puts a pixel edge on either side of the rounded quotient's pixel: x one unit above
// the edge, y one below it, so a quotient one off in either direction moves x or y a pixel.
TEST_F(Projection_paths, AgreeOnRemaindersAtTheRoundingEdges) {
  Set_identity_view();
  View.x_scale = Fixed_one;
  View.y_scale = Fixed_one;
  for (Fixed distance : {300 << 16, Fixed_max, -1, 7, 1}) {
    SCOPED_TRACE(testing::Message() << "distance " << distance);
    View.distance = distance;
    const auto d = static_cast<int64_t>(static_cast<uint32_t>(distance));
    for (int i = 0; i < 12000; ++i) {
      int64_t z = 0;
      do {
        z = static_cast<int64_t>(random_() % 2 ? random_() % INT32_MAX : random_() % 65536) + 2;
      } while (std::gcd(z, d) != 1);
      const int64_t remainders[] = {0, 1, z / 2 - 1, z / 2, z / 2 + 1, z - 1};
      const int64_t r = remainders[i % 6];
      // |c| d leaves r, and adding multiples of z to c keeps it; the quotient stays below 2^28,
      // where the offsets below stay within the fast path's.
      int64_t c = static_cast<int64_t>((static_cast<uint64_t>(r) * Inverse(d % z, z)) % z);
      const int64_t most = std::min<int64_t>(INT32_MAX, (int64_t{1} << 28) * z / d);
      if (c > most) continue;
      c += z * static_cast<int64_t>(random_() % ((most - c) / z + 1));
      const uint64_t product = static_cast<uint64_t>(c) * static_cast<uint64_t>(d);
      const auto z_fixed = static_cast<uint64_t>(z);
      const auto q = static_cast<Fixed>(product / z_fixed +
                                        (product % z_fixed >= z_fixed / 2 ? 1 : 0));
      View.x_offset = Fixed_one - q - 0x8000;
      View.y_offset = Fixed_one - q - 0x8000 - 1;
      const Point3 point{static_cast<Fixed>(c), static_cast<Fixed>(c), static_cast<Fixed>(z)};
      Expect_same_projection({point, point, point, point});
      if (HasFailure()) return;
    }
  }
}

}  // namespace
