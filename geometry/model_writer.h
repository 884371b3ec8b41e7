#pragma once
// The lines of a .3d model file in the one layout every writer of the system produces (and the
// model reader accepts): plain decimal integers, and reals in the run-time library's scientific
// form, all lines ending in CR LF.
#include <span>

#include "geometry/fixed.h"
#include "platform/dos.h"

// A count or a check value on a line of its own.
void Write_count_line(Out_file& file, int value);

// x, y and z, each in the 17-character form, seven spaces between them.
void Write_vertex_line(Out_file& file, Real x, Real y, Real z);
// A coordinate as the model reader reads it back from a vertex line (ten digits after the point).
Real As_written(Real coordinate);

// A face's first line: the hue, one space, then the intensity in the short form " 5.0E-01".
void Write_face_line(Out_file& file, int hue, Real intensity);

// A face's vertex numbers on one line, every number followed by seven spaces.
void Write_vertex_numbers(Out_file& file, std::span<const int> numbers);
