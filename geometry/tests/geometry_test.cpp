/*
 * Gives each test of the object model a reset world and turns its linked lists into vectors that
 * can be compared whole. The world is a set of globals, so SetUp resets them before a test and
 * TearDown frees the objects that Load_text made. Model_text builds the text that Load_text writes
 * to disk and loads. The walkers keep list order, which the tests rely on because new items go to
 * the head.
 */
#include "geometry/tests/geometry_test.h"

#include <filesystem>
#include <sstream>

#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "platform/dos.h"

void World_test::SetUp() {
  World_list = nullptr;
  Face_draw_list = nullptr;
  Clear_timed_actions();
  Reset_lighting();
  World_clock = nullptr;
}

// Only objects from Load_text are freed here; a test that calls new itself must also destroy and
// delete its object.
void World_test::TearDown() {
  for (object3d* object : made) {
    object->Destroy();
    delete object;
  }
  Clear_timed_actions();
}

void World_test::Copy_fixture(const std::string& fixture, const std::string& name) {
  std::filesystem::copy_file(std::filesystem::path(GEOMETRY_FIXTURES) / fixture, name,
                             std::filesystem::copy_options::overwrite_existing);
}

// Each call overwrites model.3d, so the file holds the latest text afterwards and a test can load
// a second object from it.
object3d* World_test::Load_text(const std::string& text) {
  Write_file("model.3d", text);
  auto* object = new object3d;
  made.push_back(object);
  object->Load("model.3d");
  return object;
}

std::string Model_text(const std::vector<std::vector<double>>& vertices,
                       const std::vector<Model_face>& faces) {
  std::ostringstream out;
  out << vertices.size() << "\r\n";
  for (const auto& v : vertices) out << v[0] << " " << v[1] << " " << v[2] << "\r\n";
  // A 0 check digit closes the vertex block, each face and the whole file; the reader stops the
  // program when one is wrong.
  out << "0\r\n" << faces.size() << "\r\n";
  for (const Model_face& f : faces) {
    out << f.hue << " " << f.intensity << "\r\n" << f.numbers.size() << "\r\n";
    for (int n : f.numbers) out << n << " ";
    out << "\r\n0\r\n";
  }
  out << "0\r\n";
  return out.str();
}

std::vector<object3d*> World_objects() {
  std::vector<object3d*> all;
  for (object3d* o = World_list; o; o = o->next) all.push_back(o);
  return all;
}

std::vector<Face*> Draw_list() {
  std::vector<Face*> all;
  for (Face* f = Face_draw_list; f; f = f->next_drawn) all.push_back(f);
  return all;
}

std::vector<Face*> Faces_of(const object3d& object) {
  std::vector<Face*> all;
  for (Face* f = object.faces; f; f = f->next_in_object) all.push_back(f);
  return all;
}

std::vector<Vertex*> Vertices_of(const object3d& object) {
  std::vector<Vertex*> all;
  for (Vertex* v = object.vertices; v; v = v->next) all.push_back(v);
  return all;
}

std::vector<Vertex*> Ring_of(const Face& face) {
  std::vector<Vertex*> all;
  for (Ring_node* n = face.ring; n; n = n->next) all.push_back(n->vertex);
  return all;
}

std::vector<object3d*> Children_of(const object3d& object) {
  std::vector<object3d*> all;
  for (Child_link* l = object.children; l; l = l->next) all.push_back(l->child);
  return all;
}
