#pragma once
// Objects built in code for the pipeline, camera and pointer tests, on a freshly reset viewer; the
// scene frees them.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "geometry/view.h"
#include "viewer/camera.h"
#include "viewer/fill.h"
#include "viewer/pipeline.h"

// The Fixed value of a Real without the conversion's bias on negative values.
inline Fixed Exact(Real r) { return static_cast<Fixed>(std::lround(r * 65536)); }

struct Corner3 {
  Real x, y, z;
};

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    World_list = nullptr;
    Face_draw_list = nullptr;
    Init_cos_table();
    Reset_lighting();
    Reset_camera();
    Set_view_window(-20, -15, 20, 15);
    View.distance = 300 * Fixed_one;
    Near_limit = 1;
    Far_limit = 10000;
    Depth_key_mode = 4;
    Set_viewpoint(200, 0, 0, 0, 0, 0);  // on the x axis, looking back at the origin
  }

  void TearDown() override {
    for (object3d* object : objects_) {
      object->Destroy();
      delete object;
    }
    World_list = nullptr;
    Face_draw_list = nullptr;
  }

  // The eye at exactly (x, y, z).
  static void Expect_eye(Real x, Real y, Real z) {
    EXPECT_EQ(Camera.eye.x, Exact(x));
    EXPECT_EQ(Camera.eye.y, Exact(y));
    EXPECT_EQ(Camera.eye.z, Exact(z));
  }

  // An object as the model reader would build it: vertices listed in order, each face a ring of
  // vertex numbers (from 0) counter-clockwise seen from the side it faces.
  object3d* Add(std::initializer_list<Corner3> corners,
                std::initializer_list<std::initializer_list<int>> rings) {
    auto* object = new object3d;
    objects_.push_back(object);
    object->Init();
    std::vector<Vertex*> vertices;
    for (const Corner3& c : corners) {
      auto* v = new Vertex;
      Set_vertex(c.x, c.y, c.z, v);
      v->next = object->vertices;
      object->vertices = v;
      vertices.push_back(v);
    }
    object->reference = {vertices[0]->x, vertices[0]->y, vertices[0]->z};
    for (const auto& ring : rings) {
      auto* face = new Face;
      Add_face(object, 3, 1.0, face);
      for (int i : ring) Add_face_vertex(vertices[i], face);
    }
    object->Calculate_normals();
    return object;
  }

  // A box centred on the origin, half as long as `hx`, `hy`, `hz` along the axes, its six faces
  // turned outwards.
  object3d* Add_box(Real hx, Real hy, Real hz) {
    return Add({{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz},
                {-hx, -hy, hz}, {hx, -hy, hz}, {hx, hy, hz}, {-hx, hy, hz}},
               {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
  }

  // A square in the plane x = `x`, centred on the x axis and facing +x, where the eye is.
  object3d* Add_square(Real x, Real half = 5) {
    return Add({{x, -half, -half}, {x, half, -half}, {x, half, half}, {x, -half, half}},
               {{0, 1, 2, 3}});
  }

  // Project, classify and sort, as a frame does before it fills.
  static void Run_pipeline() {
    for (object3d* object = World_list; object != nullptr; object = object->next) {
      object->Project_vertices();
    }
    Classify_faces();
    Sort_faces();
    View.changed = false;
  }

 private:
  std::vector<object3d*> objects_;
};

inline std::vector<const Face*> Drawn_faces(const object3d& object) {
  std::vector<const Face*> drawn;
  for (const Face* f = object.faces; f != nullptr; f = f->next_in_object) {
    if (f->drawn) drawn.push_back(f);
  }
  return drawn;
}
