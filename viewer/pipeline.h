#pragma once
// The per-frame classification and ordering of faces: which faces of the projected objects are
// drawn (on screen, in front of the far limit, turned towards the eye), their depth keys, and
// the face draw list sorted far to near for the painter's algorithm.
#include <cstdint>
#include <vector>

#include "geometry/clip_codes.h"

struct Face;
struct Listed_face;
struct Run_box;
struct Vertex;

// Depth in whole units beyond which any vertex keeps its whole object from being drawn.
extern int16_t Far_limit;

// How a face's depth key is formed from the view z of its vertices.
enum Depth_key_flags : uint8_t {
  Key_farthest = 1,  // the farthest vertex
  Key_nearest = 2,   // the nearest vertex, unless Key_farthest is set too
  // with neither: the midpoint of the nearest and the farthest
};
extern uint8_t Depth_key_mode;  // 4 after Start_world: the midpoint

// Marks every face drawn or not and gives the drawn ones their depth keys. Only objects that
// changed, or all after a view change, are looked at again; it clears their changed flags.
void Classify_faces();

// Draw_frame's projection and Classify_faces in one walk of the world list: each object's
// vertices projected (object3d::Project_vertices), then its faces classified. The objects lie far
// apart in memory, and a second walk would load each of them again.
void Project_and_classify_faces();

// The faces that the last Project_and_classify_faces drew as an object that repeats another
// (geometry/repeats.h), each with its twin in that other object: the same corners on the screen.
struct Repeated_face {
  const Face* face;
  const Face* twin;
};
const std::vector<Repeated_face>& Repeated_faces();

// Classify_faces' work on the faces of one object's face list from `faces` on, whose vertices
// are projected and clip-coded: with AVX2 (only where Has_avx2; the facing test four faces at a
// time, a facing face's corners side by side) or one at a time; both give every face the same
// flag, key and screen box. The facing faces' screen boxes are found where `boxes`, else cleared.
void Classify_face_list(Face* faces, bool avx2, bool boxes);

// Orders the face draw list by non-increasing depth key, farthest first; faces with equal keys
// keep their order.
void Sort_faces();

// Sort_faces in Draw_frame, right after Classify_faces: where the list stands as the last sort
// left it, only the faces that the classification has looked at since are sorted again (the
// program changes the list only by adding, releasing and destroying, and leaves the renderer's
// fields alone); else the whole list is.
void Sort_classified_faces();

// The faces marked drawn, in the order in which the last sort left the face draw list: the
// fill's order, read from an array instead of along the list. It holds until the list or a
// drawn flag changes.
const std::vector<const Face*>& Faces_to_draw();

// The draw list as the last sort left it, as entries (fill.h), for Fill_listed_faces.
std::vector<Listed_face>& Listed_faces();
// Its run boxes (fill.h), for Fill_listed_faces.
std::vector<Run_box>& Listed_runs();
