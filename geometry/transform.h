#pragma once
// Transform_geometry's work with the path named: four vertices and four normals at a time with
// AVX2 (only where Has_avx2) or one at a time; both give every coordinate, the box and the
// reference point the same values.
#include "geometry/object3d.h"

void Transform_object(object3d& object, const Matrix4& m, bool avx2);
