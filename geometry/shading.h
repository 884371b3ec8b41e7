#pragma once
// Flat shading: one directional light and an ambient level turn a face's unit normal, its own
// intensity and its hue into the palette index it is drawn with.
#include "geometry/object3d.h"
#include "platform/x86.h"

// Unit vector from the scene toward the light, diffuse strength and ambient level, 0 to 1.0.
extern Point3 Light_vector;
extern Fixed Diffuse_strength;
extern Fixed Ambient_level;

// The lighting of a started world: ambient 1.0, no diffuse light, a zero light vector.
void Reset_lighting();
// Levels are clamped to 0 .. 1.0. The direction is the way the light travels; a zero direction
// gives no diffuse light. Faces that exist already keep their shade until they are next shaded.
void Set_ambient(Real level);
void Set_light(Real strength, Real dx, Real dy, Real dz);

// Newell's normal of the face's ring, made unit length, then Shade_face; a face without vertices
// or with a zero normal stops the program.
void Calculate_face_normal(Face* face);
// Newell's sums as Calculate_face_normal forms them: `Add_newell_terms` for each pair of ring
// neighbours (a, then the next, and the last with the first), gathered wide; `Newell_normal`
// cuts them to Fixed as the 32-bit sums wrap. A zero normal means the face has none.
void Add_newell_terms(const Vertex& a, const Vertex& b, int64_t sums[3]);
Point3 Newell_normal(const int64_t sums[3]);
// The stored normal rescaled to unit length; nothing is reshaded.
void Normalise_face_normal(Face* face);
void Shade_face(Face* face);
// Shade_face for every face of an object's face list, from `faces` on.
void Shade_faces(Face* faces);
// The same with the path named: four faces at a time with AVX2 (only where Has_avx2) or one at
// a time; both give every face the same index.
void Shade_faces(Face* faces, bool avx2);
#if TALON_X86
// The normals of the faces from `faces` on turned by m's first three rows as Transform_geometry
// turns them, then Shade_faces, in one walk of the list; only where Has_avx2.
void Turn_and_shade_with_avx2(Face* faces, const Matrix4& m);
#endif

// The shade step 0 .. 15 of a brightness 0 .. 1.0.
int Shade_step(Fixed brightness);
