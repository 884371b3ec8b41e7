// The two world-wide lists under long random runs of what models do to them, checked after
// every step against plain vectors: faces linked, released and destroyed with their objects
// wherever the renderer's reordering put them; objects made, attached and done with in any
// order. Run under the sanitizers, a link left to a freed face or object shows there too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/draw_list.h"
#include "geometry/object3d.h"
#include "geometry/tests/geometry_test.h"

namespace {

using Draw_lists = World_test;

class Random {
 public:
  uint32_t Below(uint32_t n) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % n;
  }

 private:
  uint32_t state_ = 7;
};

TEST_F(Draw_lists, FacesLeaveFromWhereverTheReorderingPutThem) {
  Random random;
  std::vector<Face*> model;  // the draw list as it must be, head first
  auto add = [&] {
    auto* face = new Face;
    Link_drawn_face(face);
    model.insert(model.begin(), face);
  };
  auto take_out = [&](size_t i) {
    Face* face = model[i];
    model.erase(model.begin() + static_cast<long>(i));
    Unlink_drawn_face(face);
    return face;
  };
  for (int i = 0; i < 60; ++i) add();
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const uint32_t what = random.Below(10);
    auto any = [&] { return random.Below(static_cast<uint32_t>(model.size())); };
    if (what < 3 || model.size() < 4) {
      add();
    } else if (what < 7) {
      // Often a run of neighbours, as an object's faces stand together.
      const size_t at = any();
      for (uint32_t n = 1 + random.Below(4); n > 0 && at < model.size(); --n) delete take_out(at);
    } else if (what < 9) {
      std::vector<Face*> order = model;
      for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Below(i)]);
      model = order;
      Reorder_draw_list(order);
    } else {
      // Out a second time: it is in no list then, and nothing happens.
      Face* face = take_out(any());
      Unlink_drawn_face(face);
      delete face;
    }
    ASSERT_EQ(Draw_list(), model);
  }
  while (!model.empty()) delete take_out(model.size() - 1);
}

// Objects with faces, copied and destroyed at random after their faces were interleaved with
// all the others; some are children of others when they go.
TEST_F(Draw_lists, ObjectsLeaveTheWorldAndTakeOnlyTheirOwnFaces) {
  Random random;
  object3d* shape = Load_text(Model_text({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}},
                                         {{1, 1.0, {1, 2, 3}}, {2, 1.0, {1, 3, 4}},
                                          {3, 1.0, {2, 3, 4}}}));
  std::vector<object3d*> objects;  // the world list as it must be after `shape`, newest first
  auto make = [&] {
    auto* object = new object3d;
    object->Copy(shape);
    objects.insert(objects.begin(), object);
  };
  for (int i = 0; i < 30; ++i) make();
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    const uint32_t what = random.Below(10);
    if (what < 4 || objects.size() < 3) {
      make();
    } else if (what < 7) {
      const size_t i = random.Below(static_cast<uint32_t>(objects.size()));
      object3d* gone = objects[i];
      objects.erase(objects.begin() + static_cast<long>(i));
      gone->Destroy();
      delete gone;
    } else if (what < 8) {
      object3d* parent = objects[random.Below(static_cast<uint32_t>(objects.size()))];
      parent->Add_child(objects[random.Below(static_cast<uint32_t>(objects.size()))]);
    } else {
      std::vector<Face*> order = Draw_list();
      for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Below(i)]);
      Reorder_draw_list(order);
    }
    std::vector<object3d*> world = objects;
    world.push_back(shape);
    ASSERT_EQ(World_objects(), world);
    std::vector<Face*> faces;
    for (object3d* object : world)
      for (Face* face : Faces_of(*object)) faces.push_back(face);
    std::vector<Face*> listed = Draw_list();
    std::sort(faces.begin(), faces.end());
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed, faces);
    for (object3d* object : world)
      for (object3d* child : Children_of(*object))
        ASSERT_NE(std::find(world.begin(), world.end(), child), world.end());
  }
  for (object3d* object : objects) {
    object->Destroy();
    delete object;
  }
}

}  // namespace
