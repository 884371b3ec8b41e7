#pragma once
// The vertex loop of object3d::Project_vertices with the path named: four vertices at a time
// with AVX2 (only where Has_avx2) or one at a time; both give every vertex the same results.
#include "geometry/object3d.h"

void Project_vertex_list(Vertex* first, bool avx2);
