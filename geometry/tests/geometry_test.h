#pragma once
// What the object model's tests share: a fresh world, model files put into the test's folder,
// and the file helpers of testing/files.h (Last_line for the log a child process wrote).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/object3d.h"
#include "testing/files.h"

// Every test starts with empty world lists, no timed actions, the default lighting and no clock,
// in its own empty scratch folder, the current folder.
class World_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies a fixture of tests/models into the test's folder.
  void Copy_fixture(const std::string& fixture, const std::string& name);

  // A heap object loaded from `text`; the test's world owns it.
  object3d* Load_text(const std::string& text);

 private:
  std::vector<object3d*> made;
};

// The text of a .3d file: the vertices, then faces of hue and intensity listing vertex numbers.
struct Model_face {
  int hue = 1;
  double intensity = 1.0;
  std::vector<int> numbers;
};
std::string Model_text(const std::vector<std::vector<double>>& vertices,
                       const std::vector<Model_face>& faces);

// Runs `body` in a child process with standard output sent to OUTPUT.LOG of the test's folder;
// the child must halt with `exit_code`.
#define EXPECT_HALT_WITH(exit_code, body)                       \
  EXPECT_EXIT(                                                  \
      {                                                         \
        Assign_output("OUTPUT.LOG");                            \
        body;                                                   \
        Halt(0);                                                \
      },                                                        \
      ::testing::ExitedWithCode(exit_code), "")

// Walkers over the intrusive lists.
std::vector<object3d*> World_objects();
std::vector<Face*> Draw_list();
std::vector<Face*> Faces_of(const object3d& object);
std::vector<Vertex*> Vertices_of(const object3d& object);
std::vector<Vertex*> Ring_of(const Face& face);
std::vector<object3d*> Children_of(const object3d& object);

// The point with these coordinates exactly (multiples of 1/65536 only).
inline Point3 At(double x, double y, double z) {
  return {static_cast<Fixed>(x * 65536), static_cast<Fixed>(y * 65536),
          static_cast<Fixed>(z * 65536)};
}
inline bool operator==(const Point3& a, const Point3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline std::ostream& operator<<(std::ostream& out, const Point3& p) {
  return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}
inline Point3 Position(const Vertex& v) { return {v.x, v.y, v.z}; }
