/*
 * Builds, copies, recolours and takes apart objects and the linked lists that hold them. Init puts
 * an object at the head of the world list, and a new face goes on both its object's list and the
 * draw list; Done and Release_face undo those links. Init clears the list heads without freeing
 * what hung from them, so an object already in use needs Destroy first. A child's holders_ counts
 * the child lists it is in, and every change to such a list must keep that count in step.
 */
#include "geometry/object3d.h"

#include <unordered_map>

#include "geometry/draw_list.h"
#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "platform/fatal.h"

object3d* World_list = nullptr;
Face* Face_draw_list = nullptr;

void No_click(object3d*) {}

namespace {

void Link_face(object3d* object, Face* face) {
  face->next_in_object = object->faces;
  object->faces = face;
  Link_drawn_face(face);
}

void Free_ring(Face* face) {
  while (Ring_node* node = face->ring) {
    face->ring = node->next;
    delete node;
  }
}

// Child links taken out of child lists, kept for the next Add_child: animated models hang
// pictures under other objects and take them off again all the time.
Child_link* spare_links = nullptr;

Child_link* New_link(object3d* child, Child_link* next) {
  Child_link* link = spare_links;
  // The spare list is shared by all objects and its links are not given back to the heap; a new
  // one is allocated only when it is empty.
  if (link == nullptr) return new Child_link{child, next};
  spare_links = link->next;
  *link = {child, next};
  return link;
}

void Free_link(Child_link* link) {
  link->next = spare_links;
  spare_links = link;
}

// Whether `target` is `from` or one of the objects below it.
bool Reaches(const object3d* from, const object3d* target) {
  if (from == target) return true;
  // The recursion ends because Add_child refuses any link that would close a loop.
  for (const Child_link* link = from->children; link; link = link->next)
    if (Reaches(link->child, target)) return true;
  return false;
}

}  // namespace

// Frees no vertices or faces: only Destroy does that. After an earlier Done, a second one finds
// nothing left to unlink.
object3d::~object3d() { Done(); }

void object3d::Init() {
  vertices = nullptr;
  faces = nullptr;
  children = nullptr;
  visible = true;
  changed = false;
  reference = {};
  click = No_click;
  walk = {};
  in_world_ = true;
  previous_ = nullptr;
  next = World_list;
  if (next != nullptr) next->previous_ = this;
  World_list = this;
}

void object3d::Copy(const object3d* source) {
  if (source == nullptr) Fatal_error("Trying to copy a nil object3d");
  Init();
  box_min = source->box_min;
  box_max = source->box_max;
  reference = source->reference;

  // Maps each source vertex to its copy, so that corners shared between faces stay shared in the
  // copy.
  std::unordered_map<const Vertex*, Vertex*> twin;
  for (const Vertex* v = source->vertices; v; v = v->next) {
    auto* copy = new Vertex;
    copy->screen_x = v->screen_x;
    copy->screen_y = v->screen_y;
    copy->depth = v->depth;
    copy->x = v->x;
    copy->y = v->y;
    copy->z = v->z;
    copy->clip_code = v->clip_code;
    // Putting each copy at the head reverses the order: source vertices A, B, C become C, B, A.
    // The faces are reversed likewise.
    copy->next = vertices;
    vertices = copy;
    twin[v] = copy;
  }
  // Its vertices' screen places are the source's, which may wait to be projected.
  walk.pending = source->walk.pending;
  walk.pending_near = source->walk.pending_near;
  walk.pending_far = source->walk.pending_far;
  for (const Face* f = source->faces; f; f = f->next_in_object) {
    auto* copy = new Face;
    Link_face(this, copy);
    copy->intensity = f->intensity;
    copy->palette_index = f->palette_index;
    copy->hue = f->hue;
    copy->drawn = f->drawn;
    copy->normal = f->normal;
    // Unlike the lists, the ring grows at its tail, so the corners keep the source's order round
    // the face.
    Ring_node** tail = &copy->ring;
    for (const Ring_node* node = f->ring; node; node = node->next) {
      auto found = twin.find(node->vertex);
      if (found == twin.end()) continue;  // not a vertex of the source: nothing to refer to
      *tail = new Ring_node{found->second, nullptr};
      tail = &(*tail)->next;
    }
  }
}

void object3d::Done() {
  if (in_world_) {
    // The link that points to the object, from the one before it where the links agree, else
    // found along the list.
    object3d* before = previous_;
    object3d** link = before != nullptr ? &before->next : &World_list;
    if (*link != this) {
      before = nullptr;
      for (link = &World_list; *link != nullptr && *link != this; link = &(*link)->next) {
        before = *link;
      }
    }
    if (*link == this) {
      *link = next;
      if (next != nullptr && next->previous_ == this) next->previous_ = before;
    }
    in_world_ = false;
    previous_ = nullptr;
  }
  if (holders_ > 0) {
    // The walk over the whole world is made only for an object that some list holds. Remove_child
    // lowers holders_ for each parent found.
    for (object3d* parent = World_list; parent; parent = parent->next) parent->Remove_child(this);
  }
  while (Child_link* link = children) {
    children = link->next;
    --link->child->holders_;
    Free_link(link);
  }
  Cancel_timed_actions(this);
}

void object3d::Destroy() {
  while (Vertex* v = vertices) {
    vertices = v->next;
    delete v;
  }
  while (Face* f = faces) {
    faces = f->next_in_object;
    // The vertices are already gone here; freeing a ring deletes its nodes without touching the
    // vertices they point to.
    Release_face(f);
    delete f;
  }
  Done();
}

void object3d::Add_child(object3d* child) {
  // Reaches also covers child == this, so an object can't become its own child.
  if (child == nullptr || Reaches(child, this)) return;
  // A child is listed once per parent, which lets Remove_child stop at the first match.
  for (const Child_link* link = children; link; link = link->next)
    if (link->child == child) return;
  children = New_link(child, children);
  ++child->holders_;
}

void object3d::Remove_child(object3d* child) {
  for (Child_link** link = &children; *link; link = &(*link)->next) {
    if ((*link)->child == child) {
      Child_link* gone = *link;
      *link = gone->next;
      --child->holders_;
      Free_link(gone);
      return;
    }
  }
}

void object3d::Set_colour(uint8_t hue, Real intensity) {
  // Values out of range are ignored here, where Add_face stops the program.
  if (hue > 15 || intensity < 0 || intensity > 1) return;
  for (Face* f = faces; f; f = f->next_in_object) {
    f->hue = hue;
    f->intensity = Real_to_fixed(intensity);
    Shade_face(f);
  }
  changed = true;
}

void object3d::Show() {
  visible = true;
  changed = true;
}

void object3d::Hide() { visible = false; }

void Add_face(object3d* object, int hue, Real intensity, Face* face) {
  Link_face(object, face);
  if (hue < 0 || hue > 15) Fatal_error("Error! - Face color outside range 0 to 15.");
  face->hue = static_cast<uint8_t>(hue);
  if (intensity < 0 || intensity > 1) Fatal_error("Error! - Face intensity outside range 0 to 1.");
  face->intensity = Real_to_fixed(intensity);
  // Hue in the high four bits, shade step added: hue 3 with step 5 gives 53.
  face->palette_index = static_cast<uint8_t>(hue * 16 + Shade_step(face->intensity));
  // An existing ring would be lost, so corners are added only after this call.
  face->ring = nullptr;
  face->normal = {};
}

void Add_face_vertex(Vertex* vertex, Face* face) {
  if (vertex == nullptr) return;
  // Corners go in at the head: adding 1, 2, 3 leaves the ring as 3, 2, 1.
  face->ring = new Ring_node{vertex, face->ring};
}

void Release_face(Face* face) {
  // The face stays in its object's own list, and its storage is left to the caller, as Destroy
  // shows.
  Unlink_drawn_face(face);
  Free_ring(face);
}

void Set_vertex(Real x, Real y, Real z, Vertex* vertex) {
  vertex->x = Real_to_fixed(x);
  vertex->y = Real_to_fixed(y);
  vertex->z = Real_to_fixed(z);
}
