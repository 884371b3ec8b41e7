#pragma once
// The PLG to .3d converter: the console dialogue, and the conversion of a PLG polygon file into a
// .3d model file with every coordinate scaled.
#include "geometry/fixed.h"
#include "platform/dos.h"
#include "platform/text_in.h"

// Converts the whole of `input` into `output`, including the final check line; the caller closes
// the output. Returns false when the input ended before its last face. Errors in the input end the
// program after their message line on the console, and so does anything the model reader would
// refuse (bad counts, a face of no vertices or with a number that names no vertex, a coordinate
// scaled beyond the reals, an input that ends before its faces): every file written loads.
bool Convert_plg(Text_in& input, Out_file& output, Real scale);

// The program: asks for the input file, the output file and the scale factor on the console,
// converts, and halts.
[[noreturn]] void Run_plgconv();
