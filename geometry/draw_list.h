#pragma once
// The face draw list's own operations: a face linked at its head, a face taken out, the list
// put in a new order. Besides the links the list keeps the order its last reordering gave it,
// so that a face it placed leaves the list at the cost of its own place, not of the faces
// before it: the renderer reorders the list every frame, and a model disposes of pictures in
// a world of any size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/object3d.h"

// Links the face at the head of the list.
void Link_drawn_face(Face* face);

// Takes the face out of the list; nothing when it is not in it.
void Unlink_drawn_face(Face* face);

// Links the list in the order of `faces`.
void Reorder_draw_list(const std::vector<Face*>& faces);

// Puts the faces of faces[0 .. count) in the list's places from `from` on, in that order: the
// same faces that stand there, the list as the last reordering left it.
void Reorder_draw_stretch(size_t from, Face* const* faces, size_t count);

// How many times the operations here have changed the list: while the count stays, the list
// stands as the last of them left it.
uint64_t Draw_list_edits();

// Empties the list (its faces are not freed).
void Clear_draw_list();
