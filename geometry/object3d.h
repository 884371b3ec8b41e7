#pragma once
// object3d: a rigid polyhedron of shared vertices and flat faces, with a reference point, a world
// bounding box, child objects that follow its transforms, and a click procedure. Every object is
// in the world list and every face in the face draw list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "geometry/fixed.h"

struct Point3 {
  Fixed x = 0, y = 0, z = 0;
};

// Row-major, applied to row vectors with the translation in the fourth row: M[4r + c].
struct Matrix4 {
  Fixed m[16] = {};
};

// Fills m.m[0] to m.m[15] from m0 to m15 in that order.
void Set_matrix(Fixed m0, Fixed m1, Fixed m2, Fixed m3, Fixed m4, Fixed m5, Fixed m6, Fixed m7,
                Fixed m8, Fixed m9, Fixed m10, Fixed m11, Fixed m12, Fixed m13, Fixed m14,
                Fixed m15, Matrix4& m);

struct Vertex {
  int16_t screen_x = 0;
  int16_t screen_y = 0;
  int16_t depth = 0;  // view depth rounded to whole units, never below 0
  Vertex* next = nullptr;
  uint8_t clip_code = 0;
  Fixed x = 0, y = 0, z = 0;  // world coordinates
  Fixed view_z = 0;
  // Kept packed by kind (geometry/record_pool.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size) noexcept;
};

struct Ring_node {
  Vertex* vertex = nullptr;
  Ring_node* next = nullptr;
  // Kept packed by kind (geometry/record_pool.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size) noexcept;
};

// The smallest and largest screen x and y of a face's corners; none (x_min > x_max) where not
// known.
struct Screen_box {
  int16_t x_min = 0, x_max = -1, y_min = 0, y_max = -1;
  bool Known() const { return x_min <= x_max; }
};

struct Face {
  Ring_node* ring = nullptr;
  uint8_t palette_index = 0;  // hue x 16 + shade step
  bool drawn = false;
  Point3 normal;
  Face* next_drawn = nullptr;
  Face* next_in_object = nullptr;
  Fixed intensity = 0;
  uint8_t hue = 0;
  Fixed depth_key = 0;
  // Of its corners, kept by the fill while they stay where the renderer last put them.
  mutable Screen_box screen_box;
  // Where the last reordering of the draw list placed the face (geometry/draw_list.h).
  static constexpr uint32_t Unplaced = UINT32_MAX;
  uint32_t draw_place = Unplaced;
  // Kept packed by kind (geometry/record_pool.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size) noexcept;
};

class object3d;

// What the frames' walks of the world keep of an object from one to the next
// (geometry/walk.h): its shape's version, and what the repeats and the off-screen test found.
struct Walk_note {
  uint64_t version = 0;      // new whenever a walk found it changed, unique among all objects;
                             // 0 where none yet
  uint64_t key = 0;          // of its place and shape (geometry/repeats.h),
  uint64_t key_version = 0;  // found for this version
  uint64_t checked = 0;      // the version of the object it was last compared with,
  uint64_t checked_own = 0;  // its own version then,
  bool same = false;         // and whether it repeated that object
  uint64_t box_version = 0;  // the version whose box round the vertices is known
  Point3 low, high;          // that box (geometry/off_screen.h)
  bool pending = false;      // its vertices wait to be projected with the last walk's view,
  int16_t pending_near = 0, pending_far = 0;  // and clip-coded with these limits
};

struct Child_link {
  object3d* child = nullptr;
  Child_link* next = nullptr;
};

using Click_procedure = void (*)(object3d* object);

// The two world-wide lists, newest first.
extern object3d* World_list;
extern Face* Face_draw_list;

// Construction is in two steps, as for the objects of the old toolkits: the C++ constructor only
// clears the fields, and Init, Load or Copy (or a descendant's own constructor method) builds the
// object, so that every virtual operation they call is already the descendant's.
class object3d {
 public:
  Vertex* vertices = nullptr;
  Face* faces = nullptr;
  bool visible = false;
  bool changed = false;
  Point3 reference;
  Point3 box_min;
  Point3 box_max;
  Child_link* children = nullptr;
  object3d* next = nullptr;
  Click_procedure click = nullptr;
  Walk_note walk;

  object3d() = default;
  virtual ~object3d();  // Done, so that freeing an object never leaves a link to it behind
  object3d(const object3d&) = delete;
  object3d& operator=(const object3d&) = delete;

  // Constructor methods.
  void Init();
  // Init, then the .3d file of that name (its first 12 characters, found ignoring case). An error
  // in the file stops the program with its message followed by the file's name in brackets.
  void Load(std::string_view file_name);
  void Copy(const object3d* source);
  // Destructor methods; the object's own storage stays its owner's to free. Both also take the
  // object out of every child list of the world, so no parent keeps a link to it.
  void Done();
  void Destroy();

  // The virtual operations, in slot order.
  virtual void Calculate_normals();
  virtual void Normalise_normals();
  virtual void Project_vertices();
  virtual void Project_position(int16_t& screen_x, int16_t& screen_y, int16_t& depth);
  virtual void Screen_extent(int16_t& x_min, int16_t& x_max, int16_t& y_min, int16_t& y_max);
  virtual void Apply_matrix(Matrix4 m);
  virtual void Transform_geometry(const Matrix4& m);
  virtual void Set_position(Real x, Real y, Real z);
  virtual void Translate(Real dx, Real dy, Real dz);
  virtual void Scale(Real sx, Real sy, Real sz);
  virtual void Rotate_x(Real angle);
  virtual void Rotate_y(Real angle);
  virtual void Rotate_z(Real angle);
  virtual void Scale_about(Real sx, Real sy, Real sz, Real px, Real py, Real pz);
  virtual void Rotate_x_about(Real angle, Real px, Real py, Real pz);
  virtual void Rotate_y_about(Real angle, Real px, Real py, Real pz);
  virtual void Rotate_z_about(Real angle, Real px, Real py, Real pz);
  virtual void Move_to(Real x, Real y, Real z);
  virtual void Timed_translate(Real dx, Real dy, Real dz, Real start, Real duration);
  virtual void Timed_scale(Real sx, Real sy, Real sz, Real start, Real duration);
  virtual void Timed_rotate_x(Real angle, Real start, Real duration);
  virtual void Timed_rotate_y(Real angle, Real start, Real duration);
  virtual void Timed_rotate_z(Real angle, Real start, Real duration);
  virtual void Timed_scale_about(Real sx, Real sy, Real sz, Real px, Real py, Real pz, Real start,
                                 Real duration);
  virtual void Timed_rotate_x_about(Real angle, Real px, Real py, Real pz, Real start,
                                    Real duration);
  virtual void Timed_rotate_y_about(Real angle, Real px, Real py, Real pz, Real start,
                                    Real duration);
  virtual void Timed_rotate_z_about(Real angle, Real px, Real py, Real pz, Real start,
                                    Real duration);
  virtual void Timed_move_to(Real x, Real y, Real z, Real start, Real duration);
  virtual void Timed_translate_rate(Real vx, Real vy, Real vz, Real start, Real duration);
  virtual void Timed_scale_rate(Real sx, Real sy, Real sz, Real start, Real duration);
  virtual void Timed_rotate_x_rate(Real rate, Real start, Real duration);
  virtual void Timed_rotate_y_rate(Real rate, Real start, Real duration);
  virtual void Timed_rotate_z_rate(Real rate, Real start, Real duration);
  virtual void Timed_scale_about_rate(Real sx, Real sy, Real sz, Real px, Real py, Real pz,
                                      Real start, Real duration);
  virtual void Timed_rotate_x_about_rate(Real rate, Real px, Real py, Real pz, Real start,
                                         Real duration);
  virtual void Timed_rotate_y_about_rate(Real rate, Real px, Real py, Real pz, Real start,
                                         Real duration);
  virtual void Timed_rotate_z_about_rate(Real rate, Real px, Real py, Real pz, Real start,
                                         Real duration);
  virtual void Show();
  virtual void Hide();

  // A child that would close a loop (the object itself or one of its ancestors) is refused.
  void Add_child(object3d* child);
  void Remove_child(object3d* child);
  void Set_colour(uint8_t hue, Real intensity);

 private:
  // So that an object leaves the world at the cost of its own links, not of the world's.
  bool in_world_ = false;         // from Init until Done
  object3d* previous_ = nullptr;  // the object before it in the world list, if any
  int holders_ = 0;               // the child lists that hold it
};

// The click procedure of a new object: does nothing.
void No_click(object3d* object);

// Record operations shared by the loader, the copy and the box. Add_face links the face first,
// then stops the program on a hue outside 0 to 15 or an intensity outside 0 to 1.
void Add_face(object3d* object, int hue, Real intensity, Face* face);
void Add_face_vertex(Vertex* vertex, Face* face);
void Release_face(Face* face);
void Set_vertex(Real x, Real y, Real z, Vertex* vertex);
