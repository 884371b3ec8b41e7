// The fill's pictures of many generated faces against stored ones: faces of every kind it meets
// (small convex ones as models give, concave and crossed rings, corners far off the screen or
// saturated, corners nearer than the near limit, both page offsets, chained planes), and one ring
// of 32,000 corners that crosses the near limit at every edge. Each face is drawn on a cleared
// page and the page with the map mask left behind is reduced to one hash, a line of
// fill_pictures.txt. With TALON_UPDATE_GOLDEN=1 the file is written instead of compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/off_screen.h"
#include "geometry/repeats.h"
#include "platform/host/harness.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "testing/files.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/tests/display_page.h"
#include "viewer/tests/fill_corners.h"
#include "viewer/tests/pipeline_scene.h"

namespace {

// A generator of our own, so that the faces are the same with every standard library.
class Numbers {
 public:
  // A whole number from lo to hi inclusive.
  int Between(int lo, int hi) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return lo + static_cast<int>(state_ % static_cast<uint64_t>(hi - lo + 1));
  }

 private:
  uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

int16_t Coordinate(int value) {
  return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The corners of one generated face.
std::vector<Corner> Generated_face(Numbers& numbers) {
  const int kind = numbers.Between(0, 5);
  const int count = kind <= 1 ? numbers.Between(3, 4) : kind == 2 ? numbers.Between(1, 40)
                                                                  : numbers.Between(3, 12);
  const int spread = kind <= 1 ? 30 : kind == 2 ? 32768 : kind == 3 ? 400 : 150;
  const int cx = numbers.Between(-60, 380), cy = numbers.Between(-60, 300);
  std::vector<Corner> corners;
  for (int i = 0; i < count; ++i) {
    Corner c{Coordinate(cx + numbers.Between(-spread, spread)),
             Coordinate(cy + numbers.Between(-spread, spread)), 0};
    if (numbers.Between(0, 25) == 0) c.x = numbers.Between(0, 1) ? 32767 : -32768;
    if (numbers.Between(0, 25) == 0) c.y = numbers.Between(0, 1) ? 32767 : -32768;
    const int depth = numbers.Between(0, 4);
    c.depth = static_cast<int16_t>(depth == 0 ? 0 : depth == 1 ? numbers.Between(0, 3)
                                                               : numbers.Between(4, 400));
    if (kind == 0) c.depth = static_cast<int16_t>(numbers.Between(50, 60));
    corners.push_back(c);
  }
  return corners;
}

// FNV-1a over the drawing page's memory words and the map mask.
uint64_t Page_hash() {
  uint64_t hash = 0xCBF29CE484222325ull;
  auto add = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001B3ull;
  };
  for (uint32_t a = 0; a < Page_size; ++a) {
    const uint32_t word = Vga.memory[Drawing_page_offset + a];
    for (int k = 0; k < 4; ++k) add(static_cast<uint8_t>(word >> 8 * k));
  }
  add(Vga.sequencer[Map_mask_register]);
  return hash;
}

// The hashes of every generated face's picture, one a line.
std::string Generated_pictures() {
  harness::Power_on();
  Set_unchained_mode();
  Numbers numbers;
  std::ostringstream hashes;
  auto draw = [&](const std::vector<Corner>& corners, bool chained) {
    Port_out_word(Sequencer_port, chained ? 0x0E04 : 0x0604);  // chain-4 on or off
    Clear_page();
    Set_map_mask(static_cast<uint8_t>(numbers.Between(0, 15)));
    Fill_face(Corner_face(corners, static_cast<uint8_t>(numbers.Between(1, 255))).face());
    hashes << std::hex << Page_hash() << '\n';
  };
  for (int face = 0; face < 2000; ++face) {
    Drawing_page_offset = numbers.Between(0, 1) ? Second_page : 0;
    Near_limit = static_cast<int16_t>(numbers.Between(0, 3) == 0 ? numbers.Between(0, 8) : 1);
    const std::vector<Corner> corners = Generated_face(numbers);
    draw(corners, numbers.Between(0, 15) == 0);
  }
  Drawing_page_offset = Second_page;
  Near_limit = 1;
  draw(Near_cut_comb(32000), false);
  return hashes.str();
}

// Both ways of stepping a band's edges, where the processor has AVX2, give the stored pictures.
TEST(Fill_pictures, GeneratedFacesGiveTheirStoredPictures) {
  const bool avx2 = Fill_with_avx2;
  const std::filesystem::path golden = Source_path("fill_pictures.txt");
  const char* update = std::getenv("TALON_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    Write_file(golden, Generated_pictures());
    return;
  }
  for (const bool lanes : {false, true}) {
    if (lanes && !avx2) continue;
    Fill_with_avx2 = lanes;
    const std::string pictures = Generated_pictures();
    Fill_with_avx2 = avx2;
    std::istringstream stored(Read_file(golden)), drawn(pictures);
    std::string want, got;
    for (int line = 1; std::getline(drawn, got); ++line) {
      ASSERT_TRUE(std::getline(stored, want)) << "fill_pictures.txt ends before face " << line;
      ASSERT_EQ(got, want) << "face " << line << " draws another picture"
                           << (lanes ? " with AVX2" : "");
    }
  }
}

// Calls draw(lanes) with the fill's AVX2 lanes off and, where the processor has them, on, and
// leaves the setting as it was.
template <typename Draw>
void With_and_without_lanes(Draw draw) {
  const bool avx2 = Fill_with_avx2;
  for (const bool lanes : {false, true}) {
    if (lanes && !avx2) continue;
    Fill_with_avx2 = lanes;
    draw(lanes);
  }
  Fill_with_avx2 = avx2;
}

// A small face of three or four corners, as the faces of a model mostly are, with level
// edges, ties and crossings as likely as not; some reach past the screen's top or bottom row.
std::vector<Corner> Small_face(Numbers& numbers) {
  const int spread = numbers.Between(1, 3) == 1 ? 3 : numbers.Between(4, 40);
  const int cx = numbers.Between(0, 319), cy = numbers.Between(-10, 250);
  std::vector<Corner> corners;
  for (int i = numbers.Between(3, 4); i > 0; --i) {
    corners.push_back({static_cast<int16_t>(std::clamp(cx + numbers.Between(-spread, spread), 0, 319)),
                       static_cast<int16_t>(cy + numbers.Between(-spread, spread)), 50});
  }
  return corners;
}

// A list of faces drawn by Fill_faces gives the page and map mask that Fill_face gives drawing
// them one by one, with chain-4 off and on, with and without AVX2 (where the lanes draw the
// common faces eight at a time): generated faces of every kind, and many small ones drawn over
// each other.
TEST(Fill_pictures, AListOfFacesIsDrawnAsFaceByFace) {
  harness::Power_on();
  Set_unchained_mode();
  Numbers numbers;
  std::vector<std::unique_ptr<Corner_face>> faces;
  for (int face = 0; face < 3000; ++face) {
    faces.push_back(std::make_unique<Corner_face>(
        face < 300 ? Generated_face(numbers) : Small_face(numbers),
        static_cast<uint8_t>(numbers.Between(1, 255))));
  }
  std::vector<const Face*> list;
  for (const auto& face : faces) list.push_back(&face->face());
  With_and_without_lanes([&](bool lanes) {
    for (const bool chained : {false, true}) {
      Port_out_word(Sequencer_port, chained ? 0x0E04 : 0x0604);
      Clear_page();
      for (const Face* face : list) Fill_face(*face);
      const uint64_t one_by_one = Page_hash();
      for (const List_order order : {List_order::Painted, List_order::Nearest_first}) {
        Fill_list_order = order;
        Clear_page();
        Set_map_mask(0x05);
        Fill_faces(list);
        EXPECT_EQ(Page_hash(), one_by_one)
            << (chained ? "chain-4" : "unchained") << (lanes ? ", AVX2" : "")
            << (order == List_order::Painted ? ", painted" : ", nearest first");
      }
    }
  });
  Fill_list_order = List_order::Chosen;
}

// Filled nearest first, a face is passed over where its box lies within the box of one found
// covered before it, so that copies of a picture on top of each other cost little. A face whose box
// reaches a pixel past such a box, on any of its four sides, is still drawn where it shows: behind
// a square, a face whose box is the square's pixels exactly (found covered, its box kept), then one
// grown by a pixel. Seven small faces in front fill the lanes' batch, so that the square is drawn
// before the others are looked at, with AVX2 too.
TEST(Fill_pictures, AFaceReachingPastACoveredBoxIsDrawn) {
  harness::Power_on();
  Set_unchained_mode();
  auto rectangle = [](int x0, int y0, int x1, int y1, uint8_t colour) {
    return std::make_unique<Corner_face>(
        std::vector<Corner>{{static_cast<int16_t>(x0), static_cast<int16_t>(y0), 50},
                            {static_cast<int16_t>(x1), static_cast<int16_t>(y0), 50},
                            {static_cast<int16_t>(x1), static_cast<int16_t>(y1), 50},
                            {static_cast<int16_t>(x0), static_cast<int16_t>(y1), 50}},
        colour);
  };
  const auto square = rectangle(40, 40, 120, 100, 1);
  Clear_page();
  Fill_face(square->face());
  // The square's pixels.
  const std::vector<uint8_t> page = Read_page();
  int x0 = Screen_width, x1 = -1, y0 = Screen_height, y1 = -1;
  for (int y = 0; y < Screen_height; ++y) {
    for (int x = 0; x < Screen_width; ++x) {
      if (Pixel(page, x, y) != 1) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  const auto hidden = rectangle(x0, y0, x1, y1, 2);
  std::vector<std::unique_ptr<Corner_face>> in_front;
  for (int i = 0; i < 7; ++i) in_front.push_back(rectangle(200 + 10 * i, 200, 205 + 10 * i, 205, 3));
  Fill_list_order = List_order::Nearest_first;
  for (const int side : {0, 1, 2, 3}) {
    const auto grown = rectangle(x0 - (side == 0), y0 - (side == 1), x1 + (side == 2),
                                 y1 + (side == 3), 4);
    std::vector<const Face*> list = {&grown->face(), &hidden->face(), &square->face()};
    for (const auto& face : in_front) list.push_back(&face->face());
    Clear_page();
    for (const Face* face : list) Fill_face(*face);
    const uint64_t painted = Page_hash();
    With_and_without_lanes([&](bool lanes) {
      Clear_page();
      Fill_faces(list);
      EXPECT_EQ(Page_hash(), painted) << "grown on side " << side << (lanes ? ", AVX2" : "");
    });
  }
  Fill_list_order = List_order::Chosen;
}

// A crowd of squares facing the eye, over each other in planes at the same depth and at depths
// a step of the fixed-point numbers apart, so that many depth keys are equal or nearly so, some
// squares moving a little from frame to frame, some further, some hidden and shown again, one
// added: in each frame the frame's sort gives the stable sort by key of the list as it stood,
// and its faces filled nearest first give the page and map mask of painting them one by one in
// that order, with and without AVX2, the screen boxes found from the corners or kept in the
// sort's entries, with and without the boxes of runs of entries kept from frame to frame, while
// the eye stands still and while it moves, also once a square in front covers the whole screen
// and the fill stops early.
TEST_F(Scene, ACrowdFilledNearestFirstGivesThePaintedPicture) {
  harness::Power_on();
  Set_unchained_mode();
  Numbers numbers;
  std::vector<object3d*> squares;
  for (int i = 0; i < 400; ++i) {
    const Real depth = numbers.Between(0, 3) == 0 ? numbers.Between(0, 3) / 65536.0 : 0;
    const Real half = numbers.Between(1, 80) / 8.0;
    object3d* square = Add_square(depth + numbers.Between(0, 2) * 10, half);
    square->Translate(0, numbers.Between(-120, 120) / 8.0, numbers.Between(-90, 90) / 8.0);
    square->Set_colour(static_cast<uint8_t>(numbers.Between(0, 15)), numbers.Between(0, 15) / 15.0);
    squares.push_back(square);
  }
  auto list = [] {
    std::vector<Face*> faces;
    for (Face* f = Face_draw_list; f != nullptr; f = f->next_drawn) faces.push_back(f);
    return faces;
  };
  Fill_list_order = List_order::Nearest_first;
  for (int frame = 0; frame < 24; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 22) Add_square(150, 100);  // between the eye and all the others
    if (frame == 9 || frame == 10) {  // the eye moves: every square is looked at again
      Move_right(Fixed_one / 2);
      Rebuild_view();
    }
    for (int n = frame == 0 || frame == 5 ? 0 : 20; n > 0; --n) {
      const Real step = numbers.Between(-1, 1) / 65536.0;
      object3d* square = squares[numbers.Between(0, 399)];
      const int what = numbers.Between(0, 9);
      if (what == 0) {
        square->visible ? square->Hide() : square->Show();
      } else if (what == 1) {
        square->Translate(numbers.Between(-1, 1) * 10, 0, 0);  // past a whole layer of squares
      } else {
        square->Translate(step, numbers.Between(-8, 8) / 8.0, 0);
      }
    }
    std::vector<Face*> expected = list();
    Project_and_classify_faces();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Face* a, const Face* b) { return a->depth_key > b->depth_key; });
    Sort_classified_faces();
    View.changed = false;
    ASSERT_EQ(list(), expected);
    const std::vector<const Face*>& faces = Faces_to_draw();
    std::vector<const Face*> drawn;
    for (const Face* f : expected)
      if (f->drawn) drawn.push_back(f);
    ASSERT_EQ(faces, drawn);

    Drawing_page_offset = frame % 2 ? Second_page : 0;
    Clear_page();
    for (const Face* face : faces) Fill_face(*face);
    const uint64_t painted = Page_hash();
    With_and_without_lanes([&](bool lanes) {
      for (const int listed : {0, 1, 2}) {
        Clear_page();
        Set_map_mask(static_cast<uint8_t>(numbers.Between(0, 15)));
        if (listed == 0) {
          Fill_faces(faces);
        } else {
          Fill_listed_faces(Listed_faces(), listed == 2 ? &Listed_runs() : nullptr);
        }
        EXPECT_EQ(Page_hash(), painted)
            << (lanes ? "AVX2" : "without AVX2")
            << (listed == 1 ? ", boxes kept in the entries" : listed == 2 ? ", and runs" : "");
      }
    });
  }
  Fill_list_order = List_order::Chosen;
}

// The hash of the page with the last sort's drawn faces painted one by one, farthest first.
uint64_t Painted_in_turn() {
  Clear_page();
  for (const Face* face : Faces_to_draw()) Fill_face(*face);
  return Page_hash();
}

// A frame of the scene as Draw_frame makes it up to the fill (on the page of the frame's number),
// its faces then painted in turn.
uint64_t Painted_frame(int frame) {
  Project_and_classify_faces();
  Sort_classified_faces();
  View.changed = false;
  Drawing_page_offset = frame % 2 ? Second_page : 0;
  return Painted_in_turn();
}

// A pile of small squares standing still behind a near one that hides them, with two of them
// moving out from behind its sides a fraction of a pixel a frame, and the eye moving for two
// frames: filling the frame's list by runs, whose boxes the fill keeps from frame to frame and
// the sort forgets where it rewrites their entries, gives the painted picture in every frame,
// the one a square shows its first pixel past the near one's edge included.
TEST_F(Scene, APileHiddenByRunsGivesThePaintedPicture) {
  harness::Power_on();
  Set_unchained_mode();
  Numbers numbers;
  Add_square(10, 8)->Set_colour(1, 1.0);
  std::vector<object3d*> pile;
  for (int i = 0; i < 300; ++i) {
    object3d* square = Add_square(numbers.Between(0, 3) / 65536.0, 2);
    square->Translate(0, numbers.Between(-40, 40) / 8.0, numbers.Between(-40, 40) / 8.0);
    square->Set_colour(static_cast<uint8_t>(numbers.Between(2, 15)), 1.0);
    pile.push_back(square);
  }
  object3d* right = Add_square(0, 2);
  object3d* left = Add_square(0, 2);
  right->Translate(0, 3, 0);
  left->Translate(0, -3, 1);
  Fill_list_order = List_order::Nearest_first;
  for (int frame = 0; frame < 48; ++frame) {
    SCOPED_TRACE(frame);
    right->Translate(0, 1 / 8.0, 0);
    left->Translate(0, -1 / 8.0, 1 / 16.0);
    if (frame == 20 || frame == 21) {
      Move_up(Fixed_one / 4);
      Rebuild_view();
    }
    const uint64_t painted = Painted_frame(frame);
    Clear_page();
    Fill_listed_faces(Listed_faces(), &Listed_runs());
    EXPECT_EQ(Page_hash(), painted);
  }
  Fill_list_order = List_order::Chosen;
}

// Copies of a picture waiting exactly on top of each other: four small squares, so that each run
// of the frame's list holds the same four faces' boxes in turns, one box holding them all showing
// the page between the squares, and two triangles that share one box, halves of a square, whose
// boxes stay open beside the nearest copy. A copy slides out sideways from the stack a fraction of
// a pixel a frame, one sinks through the stack's depth, and a near square lies over part of it.
// Filled nearest first, by runs with each run's boxes kept apart and looked at again as its
// nearest copy is filled, and each copy behind a face filled already passed over, the list gives
// the painted picture, with and without AVX2.
TEST_F(Scene, CopiesOnTopOfEachOtherFilledByRunsGiveThePaintedPicture) {
  harness::Power_on();
  Set_unchained_mode();
  auto copy = [this] {
    return Add({{0, -6, -6}, {0, -4, -6}, {0, -4, -4}, {0, -6, -4},
                {0, 4, -6}, {0, 6, -6}, {0, 6, -4}, {0, 4, -4},
                {0, 4, 4}, {0, 6, 4}, {0, 6, 6}, {0, 4, 6},
                {0, -6, 4}, {0, -4, 4}, {0, -4, 6}, {0, -6, 6}},
               {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}});
  };
  auto halves = [this](object3d* beside) {
    object3d* halves =
        Add({{0, 8, -3}, {0, 14, -3}, {0, 14, 3}, {0, 8, 3}}, {{0, 1, 3}, {1, 2, 3}});
    beside->Add_child(halves);
    return halves;
  };
  for (int i = 0; i < 60; ++i) {
    object3d* picture = copy();
    picture->Set_colour(static_cast<uint8_t>(1 + i % 14), 1.0);
    halves(picture)->Set_colour(static_cast<uint8_t>(1 + i % 13), 1.0);
  }
  object3d* sliding = copy();
  halves(sliding);
  object3d* sinking = copy();
  halves(sinking);
  sinking->Translate(3 / 65536.0, 0, 0);
  for (int i = 0; i < 60; ++i) {
    object3d* picture = copy();
    picture->Set_colour(static_cast<uint8_t>(1 + i % 14), 0.5);
    halves(picture)->Set_colour(static_cast<uint8_t>(2 + i % 13), 0.5);
  }
  Add_square(20, 2)->Translate(0, 5, 5);
  Fill_list_order = List_order::Nearest_first;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    sliding->Translate(0, 1 / 8.0, 1 / 16.0);
    sinking->Translate(-1 / 65536.0, 0, 0);
    const uint64_t painted = Painted_frame(frame);
    With_and_without_lanes([&](bool lanes) {
      for (const bool runs : {false, true}) {
        Clear_page();
        Fill_listed_faces(Listed_faces(), runs ? &Listed_runs() : nullptr);
        EXPECT_EQ(Page_hash(), painted)
            << (lanes ? "AVX2" : "without AVX2") << (runs ? ", by runs" : "");
      }
    });
  }
  Fill_list_order = List_order::Chosen;
}

// What the frame's walk found of every vertex, or of every face, of the world's visible objects.
struct Walk_results {
  std::vector<int64_t> values;
  bool operator==(const Walk_results&) const = default;
};

Walk_results Vertices_walked() {
  Walk_results results;
  for (const object3d* object = World_list; object != nullptr; object = object->next) {
    if (!object->visible) continue;
    for (const Vertex* v = object->vertices; v != nullptr; v = v->next) {
      results.values.insert(results.values.end(),
                            {v->screen_x, v->screen_y, v->depth, v->view_z, v->clip_code});
    }
  }
  return results;
}

Walk_results Faces_walked() {
  Walk_results results;
  for (const object3d* object = World_list; object != nullptr; object = object->next) {
    if (!object->visible) continue;
    for (const Face* f = object->faces; f != nullptr; f = f->next_in_object) {
      const Screen_box& b = f->screen_box;
      results.values.insert(results.values.end(),
                            {f->drawn, f->depth_key, b.x_min, b.x_max, b.y_min, b.y_max});
    }
  }
  return results;
}

// Asks every object whose vertices wait to be projected for its screen places, as a pick does;
// returns how many there were.
size_t Ask_screen_places() {
  size_t pending = 0;
  for (object3d* object = World_list; object != nullptr; object = object->next) {
    if (!object->walk.pending) continue;
    ++pending;
    int16_t x_min, x_max, y_min, y_max;
    object->Screen_extent(x_min, x_max, y_min, y_max);
  }
  return pending;
}

// Walks the world again with `shortcut` off, as after a move of the view, and expects every face
// and vertex as the walk with it left them; returns the hash of the page with every drawn face
// painted in turn.
uint64_t Walk_again_without(bool& shortcut, const Walk_results& faces,
                            const Walk_results& vertices) {
  shortcut = false;
  View.changed = true;
  Project_and_classify_faces();
  Sort_classified_faces();
  View.changed = false;
  EXPECT_TRUE(Faces_walked() == faces);
  EXPECT_TRUE(Vertices_walked() == vertices);
  return Painted_in_turn();
}

// Copies of a block standing on one another in two stacks, in many colours, with faces that turn
// away, and two copies half off the screen's side, one of whose faces turns towards the eye off
// it; an object that shares a copy's first vertex, first normal and place but not its shape; one
// copy sliding out of a stack, one leaving a stack and coming back to it exactly, the copy met
// first hidden for a few frames, the eye moving, two frames in which only the objects that moved
// are projected, and two with every object beyond the far limit. Each frame, the walk that
// copies the results of the object first met to those that repeat it gives every vertex and face
// what the walk that projects each object on its own gives them, once their screen places are
// asked for; and the list filled nearest first, or painted leaving out the faces of repeats that
// a later twin paints over, in frames of its own, gives the picture of every face painted in
// turn, with and without AVX2.
TEST_F(Scene, RepeatsProjectClassifyAndPaintAsObjectsOnTheirOwn) {
  harness::Power_on();
  Set_unchained_mode();
  auto block = [this](Real y, Real z) {
    object3d* b = Add_box(2, 3, 2);
    b->Rotate_z(20);
    b->Rotate_y(15);
    b->Translate(0, y, z);
    return b;
  };
  std::vector<object3d*> stack;
  for (int i = 0; i < 30; ++i) {
    stack.push_back(block(0, 0));
    stack.back()->Set_colour(static_cast<uint8_t>(1 + i % 15), 1.0);
  }
  for (int i = 0; i < 8; ++i) block(8, 4)->Set_colour(static_cast<uint8_t>(1 + i % 7), 0.5);
  for (int i = 0; i < 2; ++i) block(-14, 0)->Set_colour(static_cast<uint8_t>(4 + i), 1.0);
  object3d* impostor = block(0, 0);
  impostor->vertices->next->next->next->x += Fixed_one;
  impostor->changed = true;
  object3d* sliding = block(0, 0);
  object3d* returning = block(8, 4);
  object3d* first_met = block(0, 0);
  Fill_list_order = List_order::Painted;
  for (int frame = 0; frame < 24; ++frame) {
    SCOPED_TRACE(frame);
    sliding->Translate(0, 1 / 16.0, 0);
    if (frame == 4) returning->Translate(0, 2, 0);
    if (frame == 9) returning->Translate(0, -2, 0);
    first_met->visible = frame < 6 || frame > 8;
    first_met->changed = true;
    if (frame == 3 || frame == 4 || frame == 15) {
      Move_up(Fixed_one / 4);
      Move_forward(3 * Fixed_one);
      Rebuild_view();
    }
    Far_limit = frame == 12 || frame == 13 ? 150 : 10000;
    // Each way of filling the list reads the corners the walk left, in frames of its own (four
    // in a row, so that a still frame's boxes are found as the frame before found them).
    Fill_list_order = frame / 4 % 2 ? List_order::Painted : List_order::Nearest_first;
    const bool still = frame == 10 || frame == 11;  // only the objects that moved are projected
    View.changed = !still;

    Find_repeats = true;
    Project_and_classify_faces();
    Sort_classified_faces();
    View.changed = false;
    const bool repeats = !Repeated_faces().empty();
    const Walk_results faces = Faces_walked();
    std::vector<uint64_t> pictures;
    With_and_without_lanes([&](bool) {
      Clear_page();
      Fill_listed_faces(Listed_faces(), &Listed_runs());
      pictures.push_back(Page_hash());
    });
    Ask_screen_places();
    const Walk_results vertices = Vertices_walked();

    EXPECT_EQ(repeats, !still && frame != 12 && frame != 13);
    const uint64_t painted = Walk_again_without(Find_repeats, faces, vertices);
    for (const uint64_t picture : pictures) EXPECT_EQ(picture, painted);
  }
  Find_repeats = true;
  Far_limit = 10000;
  Fill_list_order = List_order::Chosen;
}

// Small blocks standing all round the screen's sides, some a pixel or two beyond one, some across
// one; a row of them whose far sides lie about the near limit, and some across the plane of the
// eye out to the sides; a few blocks moving, and some that stand off the screen for a while and
// then come onto it; and the eye creeping forward and sideways frame after frame, one frame with
// a far limit that every block passes. The walk that passes over the blocks found wholly beyond a
// side or the near limit from their boxes draws the faces that the walk projecting every vertex
// draws, with the same keys and the same picture, and the vertices of those passed over, once
// their screen places are asked for, get the places and clip codes that projecting them would
// have given.
TEST_F(Scene, ObjectsOffTheScreenArePassedOverAsTheirVerticesWouldBe) {
  harness::Power_on();
  Set_unchained_mode();
  Numbers numbers;
  auto block = [&](Real h, Real x, Real y, Real z) {
    object3d* b = Add_box(h, h, h);
    b->Translate(x, y, z);
    b->Set_colour(static_cast<uint8_t>(numbers.Between(1, 15)), 1.0);
    return b;
  };
  std::vector<object3d*> blocks;
  for (int i = 0; i < 400; ++i) {
    blocks.push_back(block(numbers.Between(2, 8) / 4.0, numbers.Between(-400, 950) / 4.0,
                           numbers.Between(-900, 900) / 40.0, numbers.Between(-700, 700) / 40.0));
  }
  // The eye starts at x = 200, looking down the x axis, the near limit one unit before it. The
  // far sides of the row's blocks, tiny ones on the line of sight, come to it in turns.
  for (int i = 0; i < 6; ++i) block(0.02, 198.98 - i * 0.09, 0.01 * i, -0.01 * i);
  for (int i = 0; i < 20; ++i) {
    block(0.25, 199.25 - numbers.Between(0, 40) / 100.0, numbers.Between(-40, 40) / 10.0,
          numbers.Between(-30, 30) / 10.0);
    const Real side = i < 4 ? numbers.Between(-10, 10) / 10.0 : numbers.Between(30, 120) / 10.0;
    block(1, 200 + numbers.Between(-50, 50) / 100.0, i % 2 ? side : -side,
          numbers.Between(-60, 60) / 10.0);
  }
  std::vector<object3d*> arriving;
  for (int i = 0; i < 10; ++i) arriving.push_back(block(1, 0, 30 + i, numbers.Between(-5, 5)));
  Fill_list_order = List_order::Painted;
  size_t passed_over = 0;
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    for (int i = 0; i < 5; ++i) blocks[(frame * 5 + i) % blocks.size()]->Translate(0, 0.05, 0);
    if (frame >= 10 && frame < 20) arriving[frame - 10]->Translate(0, -30, 0);
    Move_forward(Fixed_one / 64);
    if (frame % 2) Move_right(Fixed_one / 8);
    Rebuild_view();
    Far_limit = frame == 20 ? 10 : 10000;

    Pass_over_off_screen = true;
    Project_and_classify_faces();
    Sort_classified_faces();
    View.changed = false;
    const Walk_results faces = Faces_walked();
    Clear_page();
    Fill_listed_faces(Listed_faces(), &Listed_runs());
    const uint64_t picture = Page_hash();
    passed_over += Ask_screen_places();
    const Walk_results vertices = Vertices_walked();

    EXPECT_EQ(Walk_again_without(Pass_over_off_screen, faces, vertices), picture);
  }
  EXPECT_GT(passed_over, 1000u);
  Pass_over_off_screen = true;
  Far_limit = 10000;
  Fill_list_order = List_order::Chosen;
}

// A block passed over off the screen, copied, and then moved into view before the next frame:
// until that frame its screen places are those of the walk that passed it over, off the screen,
// as they would be had the walk projected it, and the copy's are the same.
TEST_F(Scene, AnObjectPassedOverAndMovedKeepsItsPlacesUntilTheNextFrame) {
  object3d* block = Add_square(0, 2);
  block->Translate(0, 40, 0);
  for (int frame = 0; frame < 3; ++frame) {
    View.changed = true;
    Project_and_classify_faces();
  }
  ASSERT_TRUE(block->walk.pending);
  // A copy made meanwhile gets the same places and codes.
  object3d copy;
  copy.Copy(block);
  block->Translate(0, -40, 0);
  int16_t x_min, x_max, y_min, y_max;
  block->Screen_extent(x_min, x_max, y_min, y_max);
  EXPECT_TRUE(x_max < 0 || x_min > 319 || y_max < 0 || y_min > 239)
      << x_min << ".." << x_max << ", " << y_min << ".." << y_max;
  int16_t copy_box[4];
  copy.Screen_extent(copy_box[0], copy_box[1], copy_box[2], copy_box[3]);
  EXPECT_EQ(copy_box[0], x_min);
  EXPECT_EQ(copy_box[1], x_max);
  EXPECT_EQ(copy_box[2], y_min);
  EXPECT_EQ(copy_box[3], y_max);
  // (A copy lists the vertices the other way round.)
  auto codes = [](const object3d& object) {
    std::vector<uint8_t> all;
    for (const Vertex* v = object.vertices; v != nullptr; v = v->next) all.push_back(v->clip_code);
    return all;
  };
  std::vector<uint8_t> copied = codes(copy);
  std::reverse(copied.begin(), copied.end());
  EXPECT_EQ(codes(*block), copied);
  copy.Destroy();
}

// The copies of a block stacked, in many colours, frame after frame: the eye moving in some
// frames and standing still in others, the list filled nearest first in some and painted in
// others, one copy sliding out of the stack. With repeats found, each frame's picture is the one
// the same frames give without, also in still frames after one that painted some copies over.
TEST_F(Scene, RepeatsGiveTheSamePicturesFrameAfterFrame) {
  harness::Power_on();
  Set_unchained_mode();
  auto pictures = [this](bool repeats) {
    Find_repeats = repeats;
    Set_viewpoint(200, 0, 0, 0, 0, 0);
    std::vector<object3d*> made;
    for (int i = 0; i < 20; ++i) {
      object3d* b = Add_box(2, 3, 2);
      b->Rotate_z(20);
      b->Rotate_y(15);
      b->Set_colour(static_cast<uint8_t>(1 + i % 15), 1.0);
      made.push_back(b);
    }
    std::vector<uint64_t> hashes;
    for (int frame = 0; frame < 16; ++frame) {
      made[frame % 3]->Translate(0, frame == 7 ? 1 / 16.0 : 0, 0);
      const bool still = frame == 4 || frame == 8 || frame == 10 || frame == 11;
      if (!still) {
        Move_forward(4 * Fixed_one);
        Move_right(Fixed_one);
        Rebuild_view();
      }
      Fill_list_order = frame % 3 ? List_order::Painted : List_order::Nearest_first;
      Drawing_page_offset = frame % 2 ? Second_page : 0;
      Project_and_classify_faces();
      Sort_classified_faces();
      View.changed = false;
      Clear_page();
      Fill_listed_faces(Listed_faces(), &Listed_runs());
      hashes.push_back(Page_hash());
    }
    for (object3d* b : made) b->Destroy();
    return hashes;
  };
  const std::vector<uint64_t> with = pictures(true);
  EXPECT_EQ(with, pictures(false));
  Find_repeats = true;
  Fill_list_order = List_order::Chosen;
}

}  // namespace
