#include "viewer/fill.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/host/harness.h"
#include "viewer/display.h"
#include "viewer/tests/display_page.h"
#include "viewer/tests/fill_corners.h"

namespace {

constexpr uint8_t Colour = 0x2B;

// Which pixels of a row a face should cover: the span xl..xr, or none when xl > xr.
struct Span {
  int xl, xr;
};
using Rows = std::function<Span(int y)>;

class Fill : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Power_on();
    Set_unchained_mode();
    Drawing_page_offset = Second_page;
    Near_limit = 1;
  }

  // The drawing page holds exactly the spans `rows` gives, in the face colour, on black.
  static void Expect_page(const Rows& rows) {
    const std::vector<uint8_t> page = Read_page();
    for (int y = 0; y < Screen_height; ++y) {
      const Span span = rows(y);
      for (int x = 0; x < Screen_width; ++x) {
        const uint8_t expected = x >= span.xl && x <= span.xr ? Colour : 0;
        ASSERT_EQ(Pixel(page, x, y), expected) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
};

constexpr Span None{1, 0};

Span Between(int y, int top, int bottom, Span span) {
  return y >= top && y <= bottom ? span : None;
}

TEST(Edge, StepsByEachOfTheSevenRules) {
  struct Case {
    int32_t dx, dy;
    std::vector<int32_t> xs;  // x at the start of each row, top to bottom
  };
  const Case cases[] = {
      {0, 3, {5, 5, 5, 5}},
      {3, 6, {5, 6, 6, 7, 7, 8, 8}},
      {-3, 6, {5, 4, 4, 3, 3, 2, 2}},
      {3, 3, {5, 6, 7, 8}},
      {-3, 3, {5, 4, 3, 2}},
      {10, 2, {5, 8, 13}},  // flat edges give the first pixel of each row's run
      {-10, 2, {5, 2, -3}},
  };
  for (const Case& c : cases) {
    Edge edge = Make_edge(5, 20, c.dx, c.dy);
    EXPECT_EQ(edge.top, 20);
    EXPECT_EQ(edge.bottom, 20 + c.dy);
    std::vector<int32_t> xs;
    for (size_t row = 0; row < c.xs.size(); ++row) {
      xs.push_back(edge.x);
      Step_edge(edge);
    }
    EXPECT_EQ(xs, c.xs) << "dx " << c.dx << " dy " << c.dy;
  }
}

TEST_F(Fill, TriangleWithHorizontalBottomFillsItsBottomRow) {
  Fill_face(Corner_face({{10, 10, 5}, {10, 30, 5}, {30, 30, 5}}, Colour).face());
  Expect_page([](int y) { return Between(y, 10, 30, {10, 10 + (y - 10)}); });
}

TEST_F(Fill, TriangleWithHorizontalTopFillsItsTopRow) {
  Fill_face(Corner_face({{10, 10, 5}, {30, 10, 5}, {10, 30, 5}}, Colour).face());
  Expect_page([](int y) { return Between(y, 10, 30, {10, 30 - (y - 10)}); });
}

TEST_F(Fill, FacesWhollyOffTheTopOrBottomDrawNothing) {
  Fill_face(Corner_face({{10, -60, 5}, {200, -30, 5}, {50, -1, 5}}, Colour).face());
  Fill_face(Corner_face({{10, 240, 5}, {200, 260, 5}, {50, 300, 5}}, Colour).face());
  Fill_face(Corner_face({{-32768, -32768, 5}, {32767, -32768, 5}, {0, -5, 5}}, Colour).face());
  Expect_page([](int) { return None; });
}

TEST_F(Fill, FaceCrossingRowZeroKeepsItsEdgesInStep) {
  // Left edge vertical at x = 50, right edge one pixel per row from (50, -20).
  Fill_face(Corner_face({{50, -20, 5}, {50, 40, 5}, {110, 40, 5}}, Colour).face());
  Expect_page([](int y) { return Between(y, 0, 40, {50, 50 + (y + 20)}); });
}

TEST_F(Fill, FaceBeyondTheSidesAndBottomIsClipped) {
  Fill_face(
      Corner_face({{-100, 200, 5}, {500, 200, 5}, {500, 400, 5}, {-100, 400, 5}}, Colour).face());
  Expect_page([](int y) { return Between(y, 200, 239, {0, 319}); });
}

TEST_F(Fill, SaturatedCornersAreOrdinaryInputs) {
  // Edges 32767 pixels wide: the whole screen is inside the face above its bottom corner. On the
  // bottom row each edge gives the first pixel of a run of 327, about 163 either side of 0.
  Fill_face(Corner_face({{-32768, 100, 5}, {32767, 100, 5}, {0, 200, 5}}, Colour).face());
  const std::vector<uint8_t> page = Read_page();
  for (int y = 0; y < Screen_height; ++y) {
    if (y == 200) continue;
    for (int x = 0; x < Screen_width; ++x) {
      ASSERT_EQ(Pixel(page, x, y), y >= 100 && y < 200 ? Colour : 0) << x << ", " << y;
    }
  }
  EXPECT_EQ(Pixel(page, 0, 200), Colour);
  EXPECT_EQ(Pixel(page, 319, 200), 0);
}

TEST_F(Fill, ConcaveLLeavesItsNotchEmpty) {
  Fill_face(
      Corner_face({{20, 20, 5}, {60, 20, 5}, {60, 30, 5}, {30, 30, 5}, {30, 60, 5}, {20, 60, 5}},
                  Colour)
          .face());
  // Each band leaves its end row to the next, so row 30 belongs to the lower arm.
  Expect_page([](int y) {
    if (y >= 20 && y < 30) return Span{20, 60};
    return Between(y, 30, 60, {20, 30});
  });
}

TEST_F(Fill, QuadrilateralIsCutAndClosedAtTheNearLimit) {
  // The two lower corners lie behind the eye: the sides are cut at 9/10 and 19/20 of the way
  // down, and the cut points are joined by a flat edge.
  Fill_face(
      Corner_face({{100, 50, 20}, {200, 50, 10}, {200, 150, 0}, {100, 150, 0}}, Colour).face());
  Expect_page([](int y) {
    if (y >= 50 && y <= 140) return Span{100, 200};
    const int right[] = {190, 170, 150, 130, 110};
    return Between(y, 141, 145, {100, right[y >= 141 && y <= 145 ? y - 141 : 0]});
  });
}

TEST_F(Fill, NearLimitIsRespected) {
  // With the limit above every depth, the whole face lies too near and nothing is drawn.
  Near_limit = 6;
  Fill_face(Corner_face({{10, 10, 5}, {10, 30, 5}, {30, 30, 5}}, Colour).face());
  Expect_page([](int) { return None; });
}

TEST_F(Fill, FaceWithManyNearCutPointsIsDrawn) {
  // Eight teeth pointing down, their tips behind the eye: sixteen edges cross the near limit.
  std::vector<Corner> corners;
  for (int i = 0; i < 8; ++i) {
    corners.push_back({static_cast<int16_t>(10 + 20 * i), 50, 10});
    corners.push_back({static_cast<int16_t>(20 + 20 * i), 150, 0});
  }
  corners.push_back({170, 50, 10});
  Fill_face(Corner_face(corners, Colour).face());
  const std::vector<uint8_t> page = Read_page();
  for (int i = 0; i < 8; ++i) {
    const int tip = 20 + 20 * i;
    EXPECT_EQ(Pixel(page, tip, 60), Colour) << "tooth " << i;
    EXPECT_EQ(Pixel(page, tip, 140), Colour) << "tooth " << i;
    EXPECT_EQ(Pixel(page, tip - 6, 100), 0) << "gap before tooth " << i;
  }
  for (int y = 141; y < Screen_height; ++y) {
    for (int x = 0; x < Screen_width; ++x) ASSERT_EQ(Pixel(page, x, y), 0) << x << ", " << y;
  }
}

TEST_F(Fill, SpansAreClippedAndWrittenThroughTheirPlaneMasks) {
  struct Case {
    int32_t xl, xr;
    Span drawn;
  };
  const Case cases[] = {
      {6, 5, None},      // xl > xr within one plane byte
      {9, 2, None},      // xl > xr across bytes
      {1, 2, {1, 2}},    // inside one byte
      {3, 4, {3, 4}},    // two edge bytes, nothing between
      {2, 13, {2, 13}},  // odd number of whole bytes between
      {1, 17, {1, 17}},  // even number of whole bytes between
      {-40, 3, {0, 3}},  // clamped on the left
      {316, 900, {316, 319}}, {-5, 400, {0, 319}}, {320, 400, None}, {-9, -1, None},
  };
  for (const Case& c : cases) {
    Clear_page();
    Port_out(Sequencer_port, Map_mask_register);
    Fill_spans(7, 1, &c.xl, &c.xr, Colour);
    Expect_page([&](int y) { return y == 7 ? c.drawn : None; });
    if (HasFatalFailure()) {
      ADD_FAILURE() << "span " << c.xl << ".." << c.xr;
      return;
    }
  }
}

}  // namespace
