#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/draw_list.h"
#include "platform/x86.h"
#include "viewer/face_sort.h"
#include "viewer/tests/pipeline_scene.h"

namespace {

using Pipeline = Scene;

struct Projection_case {
  const char* what;
  Corner3 point;
  int16_t x, y, depth;
};

// The eye is at (200, 0, 0) looking along -x: +y is right, +z is up.
TEST_F(Pipeline, ProjectsPointsAndSaturatesWhatDoesNotFit) {
  const Projection_case cases[] = {
      {"straight ahead", {0, 0, 0}, 160, 120, 200},
      {"window's right edge", {0, 40.0 / 3, 0}, 319, 120, 200},
      {"window's top edge", {0, 0, 10}, 160, 0, 200},
      {"window's bottom-left corner", {0, -40.0 / 3, -10}, 0, 239, 200},
      {"behind the eye, right and up", {300, 5, 5}, 32767, -32768, 0},
      {"behind the eye, left and down", {300, -5, -5}, -32768, 32767, 0},
      {"at the eye", {200, 0, 0}, 32767, -32768, 0},
      {"quotient too large", {199.99, 100, -100}, 32767, 32767, 0},
      {"pixel too large", {199, -100, 100}, -32768, -32768, 1},
      {"far off, still fits", {-9800, 0, 0}, 160, 120, 10000},
  };
  object3d* probe = Add({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}});
  for (const Projection_case& c : cases) {
    probe->reference = {Real_to_fixed(c.point.x), Real_to_fixed(c.point.y),
                        Real_to_fixed(c.point.z)};
    int16_t x, y, depth;
    probe->Project_position(x, y, depth);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
    EXPECT_EQ(depth, c.depth) << c.what;
  }
}

TEST_F(Pipeline, ProjectVerticesFillsEveryVertexAndScreenExtentBoundsThem) {
  object3d* square = Add_square(0);
  square->changed = true;
  Run_pipeline();
  for (const Vertex* v = square->vertices; v != nullptr; v = v->next) {
    EXPECT_EQ(v->depth, 200);
    EXPECT_EQ(v->view_z, 200 * Fixed_one);
  }
  int16_t x_min, x_max, y_min, y_max;
  square->Screen_extent(x_min, x_max, y_min, y_max);
  // 5 units at distance 200 are 7.5 on the plane: 59.8 columns and 59.75 rows either side of
  // the centre (159.5, 119.5), rounded half up.
  EXPECT_EQ(x_min, 100);
  EXPECT_EQ(x_max, 219);
  EXPECT_EQ(y_min, 60);
  EXPECT_EQ(y_max, 179);

  auto* empty = new object3d;
  empty->Init();
  empty->Screen_extent(x_min, x_max, y_min, y_max);
  EXPECT_EQ(x_min | x_max | y_min | y_max, 0);
  empty->Done();
  delete empty;
}

struct Visibility_case {
  const char* what;
  std::initializer_list<Corner3> corners;
  bool drawn;
};

TEST_F(Pipeline, ClassifiesFacesByClipCodesFarLimitAndFacing) {
  const Visibility_case cases[] = {
      {"square facing the eye", {{0, -5, -5}, {0, 5, -5}, {0, 5, 5}, {0, -5, 5}}, true},
      {"turned away", {{0, -5, -5}, {0, -5, 5}, {0, 5, 5}, {0, 5, -5}}, false},
      {"all left of the screen", {{0, -50, -5}, {0, -20, -5}, {0, -20, 5}, {0, -50, 5}}, false},
      {"all below the screen", {{0, -5, -50}, {0, 5, -50}, {0, 5, -20}, {0, -5, -20}}, false},
      {"across the left edge", {{0, -50, -5}, {0, 5, -5}, {0, 5, 5}, {0, -50, 5}}, true},
      {"one corner beyond the far limit",
       {{0, -5, -5}, {0, 5, -5}, {0, 5, 5}, {-9801, -5, 5}}, false},
      {"edge-on: its plane holds the eye",
       {{0, -5, 0}, {0, 5, 0}, {100, 5, 0}, {100, -5, 0}}, false},
      {"on the floor, reaching behind the eye",
       {{100, -5, -2}, {300, -5, -2}, {300, 5, -2}, {100, 5, -2}}, true},
      {"wholly behind the eye", {{300, -5, -5}, {300, -5, 5}, {300, 5, 5}, {300, 5, -5}}, false},
  };
  for (const Visibility_case& c : cases) {
    SCOPED_TRACE(c.what);
    object3d* object = Add(c.corners, {{0, 1, 2, 3}});
    object->changed = true;
    Run_pipeline();
    EXPECT_EQ(object->faces->drawn, c.drawn);
    EXPECT_FALSE(object->changed);
    object->Hide();
  }
}

TEST_F(Pipeline, ClipCodesMarkEachEdgeTheVertexLiesBeyond) {
  object3d* object = Add({{0, -20, 0}, {0, 20, 0}, {0, 0, 20}, {0, 0, -20}, {250, 0, 0}, {0, 0, 0}},
                         {{0, 1, 2}});
  object->changed = true;
  Run_pipeline();
  // The vertex list holds the corners in reverse order.
  const uint8_t expected[] = {0, Clip_near | Clip_right | Clip_above, Clip_below, Clip_above,
                              Clip_right, Clip_left};
  int i = 0;
  for (const Vertex* v = object->vertices; v != nullptr; v = v->next) {
    EXPECT_EQ(v->clip_code, expected[i]) << "vertex " << 5 - i;
    ++i;
  }
}

TEST_F(Pipeline, DepthKeyModes) {
  // A square tilted away from the eye: its corners lie 160 and 200 units deep.
  object3d* object = Add({{40, -5, -5}, {0, 5, -5}, {0, 5, 5}, {40, -5, 5}}, {{0, 1, 2, 3}});
  const struct {
    uint8_t mode;
    Real key;
  } cases[] = {{1, 200}, {2, 160}, {3, 200}, {4, 180}, {0, 180}};
  for (const auto& c : cases) {
    Depth_key_mode = c.mode;
    Set_viewpoint(200, 0, 0, 0, 0, 0);
    Run_pipeline();
    ASSERT_TRUE(object->faces->drawn);
    EXPECT_EQ(object->faces->depth_key, Real_to_fixed(c.key)) << "mode " << int{c.mode};
  }
}

TEST_F(Pipeline, HiddenObjectIsNeitherDrawnNorProjectedUntilShown) {
  object3d* square = Add_square(0);
  square->changed = true;
  Run_pipeline();
  ASSERT_TRUE(square->faces->drawn);

  square->Hide();
  Set_viewpoint(100, 0, 0, 0, 0, 0);
  Run_pipeline();
  EXPECT_FALSE(square->faces->drawn);
  EXPECT_EQ(square->vertices->depth, 200);

  square->Show();
  Run_pipeline();
  EXPECT_TRUE(square->faces->drawn);
  EXPECT_EQ(square->vertices->depth, 100);
}

TEST_F(Pipeline, UnchangedObjectsKeepTheirClassification) {
  object3d* square = Add_square(0);
  square->changed = true;
  Run_pipeline();
  square->faces->drawn = false;  // what an earlier frame decided stays until something changes
  Run_pipeline();
  EXPECT_FALSE(square->faces->drawn);
  square->Translate(0, 0, 0);
  Run_pipeline();
  EXPECT_TRUE(square->faces->drawn);
}

// The same numbers on every machine, for the tests that run random input through two paths.
struct Xorshift {
  uint64_t state;
  uint32_t operator()() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state);
  }
};

// The AVX2 path must flag, key and box every face as the one-at-a-time formulas do: random faces
// of one to six corners (some without a ring; mostly three and four, some lists all of those),
// coordinates, view z and normals over the whole range (so that differences and sums wrap),
// screen corners anywhere, eyes near and far, clip codes that keep faces or not, every depth key
// mode, boxes found or cleared over known and unknown ones, and lists whose length leaves 0 to 3
// faces over.
TEST(Classify_face_list, WithAvx2FlagsKeysAndBoxesEveryFaceAsOneAtATime) {
  if (!Has_avx2) GTEST_SKIP() << "no AVX2 here";
  Xorshift random{0x9E3779B97F4A7C15ull};
  auto fixed = [&]() {
    const uint32_t r = random();
    switch (r % 4) {
      case 0: return static_cast<Fixed>(random());                              // anything
      case 1: return static_cast<Fixed>(static_cast<int32_t>(random()) >> 12);  // scene-sized
      case 2: return static_cast<Fixed>(random() % 3) - 1;                      // near zero
      default: return (r & 4) ? INT32_MAX : INT32_MIN;
    }
  };
  const uint8_t saved_mode = Depth_key_mode;
  const Point3 saved_eye = Camera.eye;
  auto screen = [&]() {
    const uint32_t r = random();
    switch (r % 3) {
      case 0: return static_cast<int16_t>(random());
      case 1: return static_cast<int16_t>(static_cast<int>(random() % 700) - 200);
      default: return static_cast<int16_t>((r & 4) ? INT16_MAX : INT16_MIN);
    }
  };
  for (int round = 0; round < 400; ++round) {
    std::vector<Vertex> vertices(12);
    for (Vertex& v : vertices) {
      v = Vertex{};
      v.screen_x = screen();
      v.screen_y = screen();
      v.x = fixed();
      v.y = fixed();
      v.z = fixed();
      v.view_z = fixed();
      v.clip_code = static_cast<uint8_t>(random() % 3 == 0 ? random() & 0x2F : 0);
    }
    const int count = 1 + static_cast<int>(random() % 13);
    std::vector<Face> faces[2] = {std::vector<Face>(count), std::vector<Face>(count)};
    std::vector<Ring_node> nodes(6 * count);
    const bool common_rings_only = random() % 2;
    for (int i = 0; i < count; ++i) {
      Face& face = faces[0][i];
      face.normal = {fixed(), fixed(), fixed()};
      const int shape = static_cast<int>(random() % 16);
      const int rare[] = {0, 1, 2, 5, 6};  // no ring, and the lengths the four lanes leave
      const int corners = !common_rings_only && shape < 5 ? rare[shape] : 3 + shape % 2;
      for (int c = corners - 1; c >= 0; --c) {
        Ring_node& node = nodes[6 * i + c];
        node.vertex = &vertices[random() % vertices.size()];
        node.next = c + 1 < corners ? &nodes[6 * i + c + 1] : nullptr;
      }
      face.ring = corners > 0 ? &nodes[6 * i] : nullptr;
      face.drawn = random() & 1;
      face.depth_key = fixed();
      if (random() & 1) face.screen_box = {screen(), screen(), screen(), screen()};
    }
    faces[1] = faces[0];
    for (std::vector<Face>& list : faces) {
      for (int i = 0; i + 1 < count; ++i) list[i].next_in_object = &list[i + 1];
    }
    Camera.eye = {fixed(), fixed(), fixed()};
    Depth_key_mode = static_cast<uint8_t>(random() % 4 + 1);
    const bool boxes = random() & 1;
    Classify_face_list(faces[0].data(), false, boxes);
    Classify_face_list(faces[1].data(), true, boxes);
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", face " << i);
      EXPECT_EQ(faces[1][i].drawn, faces[0][i].drawn);
      EXPECT_EQ(faces[1][i].depth_key, faces[0][i].depth_key);
      auto box = [](const Screen_box& b) {
        return std::array<int, 4>{b.x_min, b.x_max, b.y_min, b.y_max};
      };
      EXPECT_EQ(box(faces[1][i].screen_box), box(faces[0][i].screen_box));
    }
  }
  Depth_key_mode = saved_mode;
  Camera.eye = saved_eye;
}

// The clip codes four vertices at a time must be those of the one-at-a-time loop: random lists
// of 0 to 13 vertices with coordinates around and on every limit, some beyond the far limit
// (where both stop, leaving that vertex's code and the later ones as they were), near and far
// limits of every size.
TEST(Clip_vertices, FourAtATimeGiveTheCodesOfOneAtATime) {
  if (!Has_avx2) GTEST_SKIP() << "no AVX2 here";
  Xorshift random{0x2545F4914F6CDD1Dull};
  auto coordinate = [&](int16_t limit) {
    const uint32_t r = random();
    switch (r % 4) {
      case 0: return static_cast<int16_t>(random());
      case 1: return static_cast<int16_t>(limit + static_cast<int>(random() % 5) - 2);
      case 2: return static_cast<int16_t>(static_cast<int>(random() % 5) - 2);
      default: return static_cast<int16_t>((r & 4) ? INT16_MAX : INT16_MIN);
    }
  };
  const int16_t saved_near = Near_limit, saved_far = Far_limit;
  for (int round = 0; round < 500; ++round) {
    Near_limit = coordinate(1);
    Far_limit = random() % 2 ? 10000 : coordinate(0);
    const int count = static_cast<int>(random() % 14);
    std::vector<Vertex> lists[2] = {std::vector<Vertex>(count), std::vector<Vertex>(count)};
    for (Vertex& v : lists[0]) {
      v.screen_x = coordinate(319);
      v.screen_y = coordinate(239);
      v.depth = random() % 3 == 0 ? coordinate(Far_limit) : coordinate(Near_limit);
      v.clip_code = static_cast<uint8_t>(random());
    }
    lists[1] = lists[0];
    for (std::vector<Vertex>& list : lists) {
      for (int i = 0; i + 1 < count; ++i) list[i].next = &list[i + 1];
    }
    uint8_t clip_and[2] = {0xFF, 0xFF};
    const Clip_limits limits{Near_limit, Far_limit};
    const bool done[2] = {
        Clip_vertices(count ? lists[0].data() : nullptr, false, limits, clip_and[0]),
        Clip_vertices(count ? lists[1].data() : nullptr, true, limits, clip_and[1])};
    SCOPED_TRACE(testing::Message() << "round " << round);
    EXPECT_EQ(done[1], done[0]);
    EXPECT_EQ(clip_and[1], clip_and[0]);
    for (int i = 0; i < count; ++i) EXPECT_EQ(lists[1][i].clip_code, lists[0][i].clip_code) << i;
  }
  Near_limit = saved_near;
  Far_limit = saved_far;
}

// Faces of the draw list given keys directly: the sort orders the whole list, drawn or not.
class Sort : public Scene {
 protected:
  std::vector<Face*> With_keys(const std::vector<int>& keys) {
    object3d* object = Add({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {});
    std::vector<Face*> faces;
    for (int key : keys) {
      auto* face = new Face;
      Add_face(object, 3, 1.0, face);
      face->depth_key = key;
      faces.insert(faces.begin(), face);  // the newest face heads the draw list
    }
    return faces;
  }

  // The same draws on every machine.
  uint32_t Random(uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  }
  uint32_t seed = 1;

  // Any one face of the list.
  Face* Any_listed() {
    std::vector<Face*> list = List();
    return list[Random(static_cast<uint32_t>(list.size()))];
  }

  // The head of the list moved to its tail by the program, past the list's own operations.
  static void Move_head_to_tail() {
    Face* moved = Face_draw_list;
    Face_draw_list = moved->next_drawn;
    Face* last = Face_draw_list;
    while (last->next_drawn != nullptr) last = last->next_drawn;
    last->next_drawn = moved;
    moved->next_drawn = nullptr;
  }

  static std::vector<Face*> List() {
    std::vector<Face*> list;
    for (Face* f = Face_draw_list; f != nullptr; f = f->next_drawn) list.push_back(f);
    return list;
  }

  // The sort (Sort_faces unless told) orders the list as a stable sort of it by key does, and the
  // faces to draw follow.
  static void Sort_and_check(void (*sort)() = Sort_faces) {
    std::vector<Face*> expected = List();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Face* a, const Face* b) { return a->depth_key > b->depth_key; });
    std::vector<const Face*> drawn;
    for (const Face* f : expected)
      if (f->drawn) drawn.push_back(f);
    sort();
    EXPECT_EQ(List(), expected);
    EXPECT_EQ(Faces_to_draw(), drawn);
  }
};

TEST_F(Sort, FarthestFirstAndEqualKeysKeepTheirOrder) {
  std::vector<Face*> f = With_keys({7, 1, 5, 3, 5, -2, 5, 9});  // list: 9 5 -2 5 3 5 1 7
  Sort_faces();
  std::vector<Face*> expected = {f[0], f[7], f[1], f[3], f[5], f[4], f[6], f[2]};
  EXPECT_EQ(List(), expected);
  Sort_faces();
  EXPECT_EQ(List(), expected);
}

TEST_F(Sort, LeavesShortListsAlone) {
  Sort_faces();
  EXPECT_EQ(Face_draw_list, nullptr);
  std::vector<Face*> one = With_keys({4});
  Sort_faces();
  EXPECT_EQ(List(), one);
}

TEST_F(Sort, OrdersByFullSignedKeys) {
  std::vector<Face*> f = With_keys({INT32_MIN, -1, INT32_MAX, 0});  // list: 0 max -1 min
  Sort_faces();
  EXPECT_EQ(List(), (std::vector<Face*>{f[1], f[0], f[2], f[3]}));
}

// From one sort to the next a few faces change their keys among many that share theirs, as when
// some objects move in a crowded scene: whatever the number moved (here up to one face in
// five, past the point where the whole list is sorted again), the order is the stable sort of
// the list by key, and the faces to draw follow it.
TEST_F(Sort, AFewFacesMovedAmongManyWithEqualKeysKeepTheStableOrder) {
  seed = 3;
  auto key = [&] {
    return static_cast<Fixed>(Random(8) * 1000 + (Random(4) == 0 ? Random(3) : 0));
  };
  std::vector<int> keys(600);
  for (int& k : keys) k = key();
  With_keys(keys);
  Sort_faces();
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<Face*> list = List();
    for (uint32_t n = 1 + Random(round % 3 == 0 ? 120 : 12); n > 0; --n) {
      Face* face = list[Random(static_cast<uint32_t>(list.size()))];
      face->depth_key = key();
      face->drawn = Random(2) != 0;
    }
    Sort_and_check();
    if (HasFailure()) return;
  }
}

// The sort reads the list through the order the last sort left it in while the links agree:
// whatever happened to the list in between, it must order exactly the faces now in the list,
// as a stable sort of the list by key does, and read no face that has left it (the sanitizer
// build would catch that after a Destroy).
TEST_F(Sort, StaysExactWhateverHappensToTheListBetweenSorts) {
  uint32_t seed = 1;
  auto random = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  auto rekey = [&] {
    for (Face* f = Face_draw_list; f != nullptr; f = f->next_drawn) {
      f->depth_key = static_cast<Fixed>(random(6) * 0x01010101u - 0x03030303u);  // ties, signs
      f->drawn = random(2) != 0;
    }
  };
  std::vector<object3d*> objects;
  auto add_faces = [&](object3d* object, int count) {
    for (int i = 0; i < count; ++i) Add_face(object, 3, 1.0, new Face);
  };
  auto add_object = [&](int faces) {
    auto* object = new object3d;
    object->Init();
    add_faces(object, faces);
    objects.push_back(object);
    return object;
  };
  auto sort_and_check = [&](const char* step) {
    SCOPED_TRACE(step);
    Sort_and_check();
  };
  // Each change, sorted once with the keys as they are and once with new ones.
  auto change = [&](const char* step, auto&& what) {
    what();
    sort_and_check(step);
    rekey();
    sort_and_check(step);
  };

  add_object(20);
  add_object(25);
  change("first sorts", [&] { rekey(); });
  change("the same list again", [] {});
  change("faces added to an object", [&] {
    add_faces(objects[0], 3);
    rekey();
  });
  change("an object destroyed", [&] {
    objects[1]->Destroy();
    delete objects[1];
    objects.erase(objects.begin() + 1);
  });
  change("an object copied", [&] {
    auto* copy = new object3d;
    copy->Copy(objects[0]);
    objects.push_back(copy);
  });
  change("a face released from the middle", [&] {
    Face* f = Face_draw_list;
    for (int i = 0; i < 10; ++i) f = f->next_drawn;
    Release_face(f);
  });
  change("a new face linked at the tail by the program", [&] {
    add_faces(objects[0], 1);
    Move_head_to_tail();
  });
  change("the list cut short by the program", [&] {
    Face* f = Face_draw_list;
    for (int i = 0; i < 5; ++i) f = f->next_drawn;
    f->next_drawn = nullptr;
  });
  change("the list emptied, then a new object", [&] {
    Face_draw_list = nullptr;
    add_object(4);
  });
  for (object3d* object : objects) {
    object->Destroy();
    delete object;
  }
}

// The frame's sort between two frames of a crowded scene: the program links faces at the head of
// the list and unlinks them from anywhere (the same face out and in again, in and out again, freed
// once out), and the classification notes the faces whose keys it changes, few or more than the
// sort takes one by one, sometimes twice. Keys are mostly shared by many faces. Whatever the mix,
// the list comes out as the stable sort of it by key, and the faces to draw follow it.
TEST_F(Sort, FrameSortFollowsFacesLinkedAndUnlinkedBetweenFrames) {
  seed = 5;
  auto key = [&] { return static_cast<Fixed>(Random(5) * 0x01000000 - 0x02000000 + Random(3)); };
  std::vector<int> keys(640);
  for (int& k : keys) k = Random(3) == 0 ? key() : 7;  // many copies standing together
  With_keys(keys);
  Sort_faces();
  std::vector<Face*> out;    // faces in no list
  std::vector<Face*> ours;   // faces of no object, freed here
  auto note = [](Face* face) {
    if (!Classified.all) Classified.faces.push_back(face);
  };
  auto rekey = [&](Face* face) {
    face->depth_key = key();
    face->drawn = Random(2) != 0;
  };
  auto link_new = [&] {
    auto* face = new Face;
    ours.push_back(face);
    rekey(face);
    Link_drawn_face(face);
    if (Random(2) != 0) note(face);  // its object is new, or shown again
    return face;
  };
  auto unlink = [&](Face* face) {
    Unlink_drawn_face(face);
    out.push_back(face);
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const uint32_t what = List().size() < 300 ? 0 : Random(16);
    if (what < 4) {
      for (uint32_t n = 1 + Random(14); n > 0; --n) link_new();
    } else if (what < 8) {
      for (uint32_t n = 1 + Random(14); n > 0; --n) unlink(Any_listed());
    } else if (what < 10) {
      // Out and in again, and a new face in and out again, in the same frame.
      Face* again = Any_listed();
      Unlink_drawn_face(again);
      Link_drawn_face(again);
      rekey(again);
      note(again);
      unlink(link_new());
      unlink(Any_listed());
      link_new();
    } else if (what == 10 && !out.empty()) {
      Face* back = out[Random(static_cast<uint32_t>(out.size()))];
      out.erase(std::find(out.begin(), out.end(), back));
      Link_drawn_face(back);
    } else if (what == 11 && !out.empty()) {
      // Freed once out: the sort must not read it where it stood.
      auto mine = std::find(ours.begin(), ours.end(), out.back());
      if (mine != ours.end()) {
        delete out.back();
        ours.erase(mine);
      }
      out.pop_back();
    } else if (what == 12 && round % 5 == 0) {
      for (Face* face : List()) out.push_back(face);
      Clear_draw_list();
      for (uint32_t n = 1 + Random(40); n > 0; --n) link_new();
    }
    // The classification's note: a few faces, or now and then more than it keeps.
    for (uint32_t n = Random(4) == 0 ? 60 : Random(20); n > 0; --n) {
      Face* face = Any_listed();
      rekey(face);
      note(face);
      if (Random(8) == 0) note(face);
    }
    Sort_and_check(Sort_classified_faces);
    if (HasFailure()) break;
  }
  for (Face* face : ours) {
    Unlink_drawn_face(face);
    delete face;
  }
}

// Frames where the view moves, so that every face is classified again and the whole list is
// sorted, among frames where it stands still, with faces linked and unlinked between any two, the
// list emptied now and then, and its links changed by the program itself before a move. The
// whole list's sort reads it straight from the order the last sort left where nothing was
// linked, unlinked or reordered since and that order has no holes, and by its links otherwise;
// the frame sort leaves holes. Keys change for none, a few or all faces. Every frame comes out
// as the stable sort of the list by key, and the faces to draw follow it.
TEST_F(Sort, WholeListSortsAmongFramesOfEditsKeepTheStableOrder) {
  seed = 11;
  auto key = [&] { return static_cast<Fixed>(Random(6) * 0x00800000 - 0x01000000 + Random(2)); };
  std::vector<int> keys(400);
  for (int& k : keys) k = key();
  With_keys(keys);
  Sort_faces();
  std::vector<Face*> out;   // faces in no list
  std::vector<Face*> ours;  // faces of no object, freed here
  auto link_new = [&] {
    auto* face = new Face;
    ours.push_back(face);
    face->depth_key = key();
    Link_drawn_face(face);
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const uint32_t what = List().size() < 200 ? 0 : Random(12);
    if (what == 0) {
      for (uint32_t n = 1 + Random(8); n > 0; --n) link_new();
    } else if (what == 1) {
      for (uint32_t n = 1 + Random(8); n > 0; --n) {
        Face* face = Any_listed();
        Unlink_drawn_face(face);
        out.push_back(face);
      }
    } else if (what == 2 && !out.empty()) {
      Link_drawn_face(out.back());
      out.pop_back();
    } else if (what == 3 && round % 4 == 0) {
      for (Face* face : List()) out.push_back(face);
      Clear_draw_list();
      for (Face* face : out) Link_drawn_face(face);
      out.clear();
    } else if (what == 4) {
      Move_head_to_tail();
    } else if (what == 5) {
      // Two neighbours past the head swapped by the program.
      Face* before = Face_draw_list;
      for (uint32_t n = Random(100); n > 0; --n) before = before->next_drawn;
      Face* first = before->next_drawn;
      Face* second = first->next_drawn;
      before->next_drawn = second;
      first->next_drawn = second->next_drawn;
      second->next_drawn = first;
    }
    // (The frame sort follows the list's own operations only: the program's changes to the
    // links are made before frames that sort the whole list.)
    const bool view_moved = what == 4 || what == 5 || Random(3) != 0;
    const uint32_t how_many = Random(3);  // none, a few, or all the faces change their keys
    std::vector<Face*> list = List();
    for (uint32_t n = how_many == 2 ? static_cast<uint32_t>(list.size()) : how_many * 6; n > 0;
         --n) {
      Face* face = how_many == 2 ? list[n - 1] : list[Random(static_cast<uint32_t>(list.size()))];
      face->depth_key = key();
      face->drawn = Random(2) != 0;
      if (!Classified.all) Classified.faces.push_back(face);
    }
    if (view_moved) Classified.all = true;
    Sort_and_check(Sort_classified_faces);
    if (HasFailure()) break;
  }
  for (Face* face : ours) {
    Unlink_drawn_face(face);
    delete face;
  }
}

}  // namespace
