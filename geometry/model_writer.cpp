/*
 * Formats counts, coordinates and face data as text and passes each finished line to an Out_file.
 * Reals go through one shared helper, which keeps the sign of a zero out of the output.
 */
#include "geometry/model_writer.h"

#include <cstdlib>
#include <string>

#include "platform/real_text.h"

namespace {

constexpr std::string_view Gap = "       ";

// Adding 0.0 turns a negative zero into zero, so no coordinate is written as "-0.0...".
std::string Real_field(Real value, int width) { return Real_text(value + 0.0, width); }

}  // namespace

void Write_count_line(Out_file& file, int value) { file.Writeln(std::to_string(value)); }

void Write_vertex_line(Out_file& file, Real x, Real y, Real z) {
  std::string line = Real_field(x, 17);
  line += Gap;
  line += Real_field(y, 17);
  line += Gap;
  line += Real_field(z, 17);
  file.Writeln(line);
}

// The width must stay equal to the one in Write_vertex_line, or the result differs from what a
// written file gives back.
Real As_written(Real coordinate) { return std::strtod(Real_field(coordinate, 17).c_str(), nullptr); }

void Write_face_line(Out_file& file, int hue, Real intensity) {
  file.Writeln(std::to_string(hue) + " " + Real_field(intensity, 8));
}

// An empty span still writes a line, an empty one.
void Write_vertex_numbers(Out_file& file, std::span<const int> numbers) {
  std::string line;
  for (int number : numbers) {
    line += std::to_string(number);
    line += Gap;
  }
  file.Writeln(line);
}
