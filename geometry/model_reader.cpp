// The .3d reader: the vertex count and lines, a zero check value, the face count, the face blocks
// (hue and intensity, vertex count, vertex numbers, a zero check value) and a final zero check.
#include <string>
#include <vector>

#include "geometry/object3d.h"
#include "platform/dos.h"
#include "platform/fatal.h"
#include "platform/text_in.h"

namespace {

constexpr std::size_t Longest_name = 12;  // eight characters, a point, an extension of three

void Check_value(Text_in& file) {
  int16_t check = file.Read_integer();
  file.Read_end_of_line();
  if (check != 0) Fatal_error("Fatal file error - file check digit failure.");
}

}  // namespace

void object3d::Load(std::string_view file_name) {
  Init();
  Text_in file = Text_in::Open(file_name.substr(0, Longest_name));
  Reading_file reading(file.Name());

  int16_t n = file.Read_integer();
  file.Read_end_of_line();
  if (n <= 0) Fatal_error("Fatal file read error - number vertices is negative.");
  if (n < 3) Fatal_error("Fatal file read error - not enough vertices to form a face.");

  // Vertex number k of the file is numbered[k - 1]; the vertex list holds them newest first.
  std::vector<Vertex*> numbered(n);
  for (int k = 0; k < n; ++k) {
    Real x = file.Read_real();
    Real y = file.Read_real();
    Real z = file.Read_real();
    file.Read_end_of_line();
    auto* v = new Vertex;
    Set_vertex(x, y, z, v);
    if (k == 0) reference = {v->x, v->y, v->z};
    v->next = vertices;
    vertices = v;
    numbered[k] = v;
  }
  Check_value(file);

  int16_t m = file.Read_integer();
  file.Read_end_of_line();
  if (m <= 0) Fatal_error("Fatal file error - no faces in file.");

  for (int f = 0; f < m; ++f) {
    int16_t hue = file.Read_integer();
    Real intensity = file.Read_real();
    file.Read_end_of_line();
    int16_t k = file.Read_integer();
    file.Read_end_of_line();
    if (k < 0) Fatal_error("Fatal file read error - number of face vertices is negative.");
    if (k > 2) {
      auto* face = new Face;
      Add_face(this, hue, intensity, face);
      for (int j = 1; j <= k; ++j) {
        int16_t number = file.Read_integer();
        if (j == k) file.Read_end_of_line();
        if (number < 1 || number > n)
          Fatal_error("Fatal file read error - trying to assign non-existant vertex.");
        Add_face_vertex(numbered[number - 1], face);
      }
    } else {
      Writeln("File warning - not enough face vertices to make a face ! Face ignored.");
      for (int j = 1; j < k; ++j) file.Read_integer();
      file.Read_integer();
      file.Read_end_of_line();
    }
    Check_value(file);
  }
  Check_value(file);
  Calculate_normals();
}
