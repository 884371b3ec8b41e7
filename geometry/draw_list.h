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

// Links the list in the order of `faces`, whose places are the faces' new places; a null stands
// for a place that holds no face.
void Reorder_draw_list(const std::vector<Face*>& faces);

// Puts the faces of faces[0 .. count) in place of the `replaced` places the list holds from its
// place `from` on, in that order, the list as the last reordering left it but for the faces linked
// and unlinked since, which are among those put and replaced. A null stands for a place that
// holds no face. Where count and replaced differ, the stretch reaches the end of the list.
void Reorder_draw_stretch(size_t from, size_t replaced, Face* const* faces, size_t count);

// The places the last reordering gave to the faces unlinked since. The faces linked since stand
// before all it placed, at the head of the list: a reordering that follows the last one needs
// only these and them, not a walk of the whole list.
const std::vector<uint32_t>& Unlinked_places();

// Takes the list as it stands for the last reordering's order, the places of the faces unlinked
// since left empty.
void Forget_unlinked_places();

// How many times the list was reordered or emptied: while the count stays, the faces placed by
// the last reordering stand in its order, less those unlinked since.
uint64_t Draw_list_reorders();

// Empties the list (its faces are not freed).
void Clear_draw_list();
