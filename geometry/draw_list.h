#pragma once
// The face draw list's own operations: a face linked at its head, a face taken out, the list
// put in a new order. Besides the links the list keeps the order its last reordering gave it,
// so that a face it placed leaves the list at the cost of its own place, not of the faces
// before it: the renderer reorders the list every frame, and a model disposes of pictures in
// a world of any size.
#include <vector>

#include "geometry/object3d.h"

// Links the face at the head of the list.
void Link_drawn_face(Face* face);

// Takes the face out of the list; nothing when it is not in it.
void Unlink_drawn_face(Face* face);

// Links the list in the order of `faces`, which takes the vector's storage.
void Reorder_draw_list(std::vector<Face*>& faces);

// Empties the list (its faces are not freed).
void Clear_draw_list();
