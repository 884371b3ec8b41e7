#pragma once
// The soaking-pit bay: the mill, the terminals, the seventeen pits on either side of the crane
// runway, the two cranes, and the templates of the pictures that the process copies.
#include "geometry/object3d.h"

extern object3d* Panzer_template;
extern object3d* Flattop_template;
extern object3d* Rolled_template;  // a slab
extern object3d* Ingot_template;   // a thin bar along x, lying at the charging point

// Creates the charging bay, the track and the mill resources; the mill; the routing table from
// routing.dat and the terminals; the pits with their blocks; the cranes at terminals 1 and 8;
// and the templates, in that order. The model files are read from the current folder.
void Build_bay();
