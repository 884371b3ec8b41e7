/*
 * Follows an object3d through its life: creation, faces and vertices, children, colour, copying
 * and removal. An object stands in several linked structures at once, namely the world list, its
 * parents' child lists, the timed actions and, through its faces, the shared draw list. Much of
 * the checking is therefore that a change to one object leaves the others' links whole and in
 * order. New entries go to the head of a list, so expected orders read newest first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "geometry/tests/geometry_test.h"
#include "geometry/timed_action.h"
#include "platform/dos.h"

namespace {

using Object3d = World_test;

const std::string Square = Model_text({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                      {{3, 1.0, {1, 2, 3, 4}}});
// The second face has half intensity and uses another set of vertices, so a copy that mixed up
// faces or rings would show.
const std::string Two_triangles = Model_text({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                             {{1, 1.0, {1, 2, 3}}, {2, 0.5, {1, 2, 4}}});

// Neither object is loaded, so this is the state that Init alone leaves; the later one stands
// first in the world list.
TEST_F(Object3d, InitMakesAnEmptyVisibleObjectAtTheWorldListHead) {
  object3d first, second;
  first.Init();
  second.Init();
  EXPECT_EQ(World_objects(), (std::vector<object3d*>{&second, &first}));
  EXPECT_TRUE(second.visible);
  EXPECT_FALSE(second.changed);
  EXPECT_EQ(second.vertices, nullptr);
  EXPECT_EQ(second.faces, nullptr);
  EXPECT_EQ(second.children, nullptr);
  EXPECT_EQ(second.reference, Point3{});
  EXPECT_EQ(second.click, &No_click);
}

// The face already in the draw list must stay behind the new ones. Intensity 0.5 picks shade 0.5 *
// 15 = 7.5, rounded to 8, so hue 3 gives entry 56. The normal set beforehand is cleared, so it has
// to be computed after this call.
TEST_F(Object3d, AddFaceLinksAtBothHeadsWithTheUnlitShade) {
  object3d object;
  object.Init();
  Face other, a, b;
  other.next_drawn = nullptr;
  Face_draw_list = &other;
  a.normal = {1, 2, 3};
  Add_face(&object, 3, 0.5, &a);
  Add_face(&object, 15, 1.0, &b);
  EXPECT_EQ(Faces_of(object), (std::vector<Face*>{&b, &a}));
  EXPECT_EQ(Draw_list(), (std::vector<Face*>{&b, &a, &other}));
  EXPECT_EQ(a.palette_index, 3 * 16 + 8);
  EXPECT_EQ(a.intensity, 32768);
  EXPECT_EQ(a.normal, Point3{});
  EXPECT_EQ(b.palette_index, 255);
  for (Face* f : {&a, &b}) Release_face(f);
}

TEST_F(Object3d, AddFaceVertexPutsEachVertexAtTheFrontOfTheRing) {
  Face face;
  Vertex v1, v2, v3;
  // The null in the middle is skipped and the ring goes on with v3.
  for (Vertex* v : std::initializer_list<Vertex*>{&v1, &v2, nullptr, &v3}) Add_face_vertex(v, &face);
  EXPECT_EQ(Ring_of(face), (std::vector<Vertex*>{&v3, &v2, &v1}));
  Release_face(&face);
  EXPECT_EQ(face.ring, nullptr);
}

// Adding a child again neither duplicates its link nor moves it: a stays behind b although it was
// added last.
TEST_F(Object3d, ChildListKeepsOneLinkPerChildNewestFirst) {
  object3d parent, a, b;
  for (object3d* o : {&parent, &a, &b}) o->Init();
  parent.Add_child(&a);
  parent.Add_child(nullptr);
  parent.Add_child(&b);
  parent.Add_child(&a);
  EXPECT_EQ(Children_of(parent), (std::vector<object3d*>{&b, &a}));
}

// A loop is refused at any depth, whether the object would become its own child, its parent's or
// its grandparent's. Operations that descend to the children would otherwise not end.
TEST_F(Object3d, AddChildRefusesALoop) {
  object3d top, middle, bottom;
  for (object3d* o : {&top, &middle, &bottom}) o->Init();
  top.Add_child(&middle);
  middle.Add_child(&bottom);
  top.Add_child(&top);
  bottom.Add_child(&middle);
  bottom.Add_child(&top);
  EXPECT_TRUE(Children_of(bottom).empty());
  EXPECT_TRUE(Children_of(top) == std::vector<object3d*>{&middle});
  // Not a loop: a second path to an object is the caller's business.
  top.Add_child(&bottom);
  EXPECT_EQ(Children_of(top), (std::vector<object3d*>{&bottom, &middle}));
}

// Covers the head, the middle and the tail of the list, plus an object that is not in it, which
// must change nothing.
TEST_F(Object3d, RemoveChildLeavesTheOtherLinksInOrder) {
  struct Case {
    int removed;  // index into the children, -1 for an object that is no child
    std::vector<int> left;
  } cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}, {-1, {0, 1, 2}}};
  for (const Case& c : cases) {
    object3d parent, stranger, kids[3];
    parent.Init();
    // Adding from the last to the first makes the list read kids[0], kids[1], kids[2], so the
    // indices in the cases match list positions.
    for (int i = 2; i >= 0; --i) parent.Add_child(&kids[i]);
    parent.Remove_child(c.removed < 0 ? &stranger : &kids[c.removed]);
    std::vector<object3d*> left;
    for (int i : c.left) left.push_back(&kids[i]);
    EXPECT_EQ(Children_of(parent), left) << c.removed;
  }
}

// The two faces start with different hues and intensities and must end the same. The child keeps
// its shade 3 * 16 + 15 = 63 and its unchanged mark.
TEST_F(Object3d, SetColourReshadesEveryFaceButNotTheChildren) {
  object3d* object = Load_text(Two_triangles);
  object3d* child = Load_text(Square);
  object->Add_child(child);
  object->Set_colour(5, 0.5);
  for (Face* f : Faces_of(*object)) {
    EXPECT_EQ(f->hue, 5);
    EXPECT_EQ(f->intensity, 32768);
    EXPECT_EQ(f->palette_index, 5 * 16 + 8);
  }
  EXPECT_TRUE(object->changed);
  EXPECT_EQ(Faces_of(*child)[0]->palette_index, 3 * 16 + 15);
  EXPECT_FALSE(child->changed);
}

// One bad argument rejects the whole call: in each case but the last the other argument is valid,
// yet neither the shade nor the changed mark moves.
TEST_F(Object3d, SetColourIgnoresAHueOrIntensityOutOfRange) {
  object3d* object = Load_text(Square);
  struct Case {
    uint8_t hue;
    Real intensity;
  } cases[] = {{16, 0.5}, {3, 1.5}, {3, -0.1}, {255, 1.0}};
  for (const Case& c : cases) {
    object->Set_colour(c.hue, c.intensity);
    EXPECT_EQ(Faces_of(*object)[0]->palette_index, 3 * 16 + 15);
    EXPECT_FALSE(object->changed);
  }
}

TEST_F(Object3d, ShowMarksChangedHideDoesNot) {
  object3d object;
  object.Init();
  // Hide comes first because Show sets the changed mark, after which it could no longer be seen
  // that Hide leaves it alone.
  object.Hide();
  EXPECT_FALSE(object.visible);
  EXPECT_FALSE(object.changed);
  object.Show();
  EXPECT_TRUE(object.visible);
  EXPECT_TRUE(object.changed);
}

// Copy walks the source from its head and links each twin at the head of the new list, so item i
// of n ends up at n - 1 - i. Rings are the exception: they keep their order, and the normals are
// carried over unchanged.
TEST_F(Object3d, CopyReversesTheListsAndKeepsEveryRingInOrder) {
  object3d* source = Load_text(Two_triangles);
  // Marks one vertex and one face with drawing state to tell apart what is copied from what starts
  // afresh: screen_x and drawn carry over, while view_z and depth_key are 0 in the copy.
  Vertices_of(*source)[0]->screen_x = 17;
  Vertices_of(*source)[0]->view_z = 99;
  Faces_of(*source)[0]->drawn = true;
  Faces_of(*source)[0]->depth_key = 5;

  object3d copy;
  copy.Copy(source);
  EXPECT_EQ(World_list, &copy);
  EXPECT_TRUE(copy.visible);
  EXPECT_FALSE(copy.changed);
  EXPECT_EQ(copy.reference, source->reference);
  EXPECT_EQ(copy.box_min, source->box_min);
  EXPECT_EQ(copy.box_max, source->box_max);
  EXPECT_EQ(copy.children, nullptr);

  std::vector<Vertex*> from = Vertices_of(*source), to = Vertices_of(copy);
  ASSERT_EQ(to.size(), from.size());
  for (std::size_t i = 0; i < from.size(); ++i) {
    const Vertex& twin = *to[from.size() - 1 - i];
    EXPECT_EQ(Position(twin), Position(*from[i]));
    EXPECT_EQ(twin.screen_x, from[i]->screen_x);
  }
  EXPECT_EQ(to.back()->view_z, 0);

  std::vector<Face*> faces = Faces_of(*source), copied = Faces_of(copy);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(Draw_list()[0], copied[0]);
  EXPECT_EQ(Draw_list()[1], copied[1]);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Face& twin = *copied[faces.size() - 1 - i];
    EXPECT_EQ(twin.hue, faces[i]->hue);
    EXPECT_EQ(twin.intensity, faces[i]->intensity);
    EXPECT_EQ(twin.palette_index, faces[i]->palette_index);
    EXPECT_EQ(twin.normal, faces[i]->normal);
    EXPECT_EQ(twin.drawn, faces[i]->drawn);
    EXPECT_EQ(twin.depth_key, 0);
    std::vector<Vertex*> ring = Ring_of(twin), source_ring = Ring_of(*faces[i]);
    ASSERT_EQ(ring.size(), source_ring.size());
    for (std::size_t k = 0; k < ring.size(); ++k) {
      // The copy's vertex stands where the source's does in the reversed list.
      auto at = std::find(from.begin(), from.end(), source_ring[k]) - from.begin();
      // With four vertices, a ring entry at place 1 in the source list must point to place 2 in
      // the copy's list, never back into the source.
      EXPECT_EQ(ring[k], to[from.size() - 1 - at]);
    }
  }
  // Moving the copy must leave the source where it was, which shows that the two share no
  // vertices.
  copy.Translate(1, 0, 0);
  EXPECT_EQ(Vertices_of(*source)[0]->x, 0);
  copy.Destroy();
}

TEST_F(Object3d, CopyOfNothingStopsTheProgram) {
  EXPECT_HALT_WITH(1, object3d().Copy(nullptr));
  EXPECT_EQ(Last_line("OUTPUT.LOG"), "Trying to copy a nil object3d");
}

// Done on b removes b's own action and its link to the child, but the child itself stays in the
// world and a's action stays in the list.
TEST_F(Object3d, DoneTakesTheObjectOutOfTheWorldAndItsActionsAway) {
  object3d a, b, c, child;
  for (object3d* o : {&a, &b, &c, &child}) o->Init();
  b.Add_child(&child);
  b.Timed_rotate_z(90, 0, 10);
  a.Timed_rotate_z(90, 0, 10);
  b.Done();
  EXPECT_EQ(World_objects(), (std::vector<object3d*>{&child, &c, &a}));
  EXPECT_EQ(b.children, nullptr);
  ASSERT_NE(Timed_action_list, nullptr);
  EXPECT_EQ(Timed_action_list->object, &a);
  EXPECT_EQ(Timed_action_list->next, nullptr);
  b.Done();  // a second time changes nothing
  EXPECT_EQ(World_objects().size(), 3u);
}

TEST_F(Object3d, DestroyFreesTheFacesWhereverTheyStandInTheDrawList) {
  object3d* keep = Load_text(Two_triangles);
  auto* gone = new object3d;
  // Loads the text that Load_text has just written, so both objects have the same two faces.
  gone->Load("model.3d");
  // Interleave the two objects' faces, as a depth sort may.
  std::vector<Face*> kept = Faces_of(*keep), lost = Faces_of(*gone);
  // The chain becomes lost, kept, lost, kept, so Destroy has to unlink one face at the head and
  // one between two faces that stay.
  Face_draw_list = lost[0];
  lost[0]->next_drawn = kept[0];
  kept[0]->next_drawn = lost[1];
  lost[1]->next_drawn = kept[1];
  kept[1]->next_drawn = nullptr;
  gone->Destroy();
  EXPECT_EQ(Draw_list(), kept);
  EXPECT_EQ(gone->vertices, nullptr);
  EXPECT_EQ(gone->faces, nullptr);
  EXPECT_EQ(World_objects(), (std::vector<object3d*>{keep}));
  delete gone;
}

// Run under the sanitizers: the former parent must hold no link to the freed child.
TEST_F(Object3d, DestroyOfAnAttachedChildLeavesItsParentsClean) {
  object3d* parent = Load_text(Square);
  object3d* other_parent = Load_text(Square);
  auto* child = new object3d;
  child->Load("model.3d");
  object3d* sibling = Load_text(Square);
  parent->Add_child(sibling);
  parent->Add_child(child);
  other_parent->Add_child(child);
  child->Destroy();
  delete child;
  EXPECT_EQ(Children_of(*parent), (std::vector<object3d*>{sibling}));
  EXPECT_EQ(Children_of(*other_parent), std::vector<object3d*>{});
  // Transforms pass down to the children, so a link left to the deleted child would be followed
  // here. The sibling began at the same reference point as the parent and must still match it
  // after all three steps.
  parent->Rotate_z(30);
  parent->Translate(1, 2, 3);
  parent->Scale(2, 2, 2);
  other_parent->Move_to(5, 5, 5);
  EXPECT_EQ(sibling->reference, parent->reference);
}

// The child leaves scope without Done or Destroy, so its destructor alone has to remove it from
// the parent, the world list and the timed actions.
TEST_F(Object3d, FreeingAnObjectUnlinksItEverywhere) {
  object3d parent;
  parent.Init();
  {
    object3d child;
    child.Init();
    parent.Add_child(&child);
    child.Timed_translate(1, 0, 0, 0, 1);
  }
  EXPECT_EQ(parent.children, nullptr);
  EXPECT_EQ(World_objects(), (std::vector<object3d*>{&parent}));
  EXPECT_EQ(Timed_action_list, nullptr);
}

// The coordinates go through the same conversion as Real_to_fixed: -2.2 units plus a half is -1.7,
// which truncates to -1.
TEST_F(Object3d, SetVertexConvertsEachCoordinate) {
  Vertex v;
  Set_vertex(1.5, -2.2 / 65536, 12.5, &v);
  EXPECT_EQ(Position(v), (Point3{98304, -1, 819200}));
}

}  // namespace
