#include "tools/plgconv/plg_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/model_writer.h"
#include "geometry/shading.h"
#include "platform/keyboard.h"

namespace {

// Lines, like the names typed at the prompts, are strings of at most 255 characters.
constexpr std::size_t Line_limit = 255;

[[noreturn]] void Fail(std::string_view message) {
  Writeln(message);
  Halt(1);
}

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

bool Is_letter_or_digit(char c) {
  return Is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int Hex_digit(char c) {
  if (Is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What one integer scan met: whether there were digits, their value and whether a minus sign led
// them. The value is kept wide so that a number too large for its use is seen as such.
struct Scanned {
  bool found = false;
  bool negative = false;
  double magnitude = 0;

  double Value() const { return negative ? -magnitude : magnitude; }
};

class Converter {
 public:
  Converter(Out_file& output, Real scale) : output_(output), scale_(scale) {}

  void Take(std::string line);
  // The end of the input: false when it came before the last face. An end before the faces
  // leaves nothing the model reader could load, and stops the program.
  bool Finish();

 private:
  enum class State { Title, Vertices, Faces, Done };

  void Title();
  void Vertex();
  void Face();
  void Surface(int& hue, Real& intensity);

  Scanned Scan_integer();
  bool Scan_real(Real& value);
  // A count or vertex number: stops with `missing` when there was none; must fit in 16 bits.
  int16_t Integer(const Scanned& scanned, std::string_view missing);
  Real Scaled(Real coordinate) const;

  int16_t vertex_count_ = 0;
  std::vector<::Vertex> corners_;  // the vertices as the model reader will hold them

  Out_file& output_;
  Real scale_;
  std::string line_;
  std::size_t position_ = 0;  // next character of line_ to examine
  int16_t vertices_left_ = 0;
  int16_t faces_left_ = 0;
  State state_ = State::Title;
  std::vector<int> numbers_;  // the vertex numbers of the face being converted
};

void Converter::Take(std::string line) {
  line_ = std::move(line);
  if (line_.size() > Line_limit) line_.resize(Line_limit);
  std::size_t comment = line_.find('#');
  if (comment != std::string::npos) line_.resize(comment);
  if (std::none_of(line_.begin(), line_.end(), Is_letter_or_digit)) return;
  position_ = 0;
  switch (state_) {
    case State::Title: Title(); break;
    case State::Vertices: Vertex(); break;
    case State::Faces: Face(); break;
    case State::Done: break;
  }
}

// Digits make the number; a minus sign right before a digit makes it negative; anything else is
// passed over until the first digit and ends the number after it, except a minus sign, which is
// passed over there too. Letters are skipped like blanks, so names are passed over.
Scanned Converter::Scan_integer() {
  Scanned scanned;
  const std::size_t end = line_.size();
  for (; position_ < end; ++position_) {
    char c = line_[position_];
    if (Is_digit(c)) {
      scanned.magnitude = scanned.magnitude * 10 + (c - '0');
      scanned.found = true;
    } else if (c == '-') {
      if (!scanned.found && position_ + 1 < end && Is_digit(line_[position_ + 1]))
        scanned.negative = true;
    } else if (scanned.found) {
      break;
    }
  }
  return scanned;
}

// An integer part, then a fraction when the integer ended on a point that is not the line's last
// character. The fraction's divisor counts every character between the point and the fraction's
// end. The sign is the leading minus sign, so "-0.5" is negative.
bool Converter::Scan_real(Real& value) {
  Scanned whole = Scan_integer();
  if (!whole.found) return false;
  Real magnitude = whole.magnitude;
  if (position_ + 1 < line_.size() && line_[position_] == '.') {
    std::size_t point = position_;
    Scanned fraction = Scan_integer();
    if (fraction.found)
      magnitude += fraction.Value() / std::pow(10.0, static_cast<double>(position_ - point - 1));
  }
  value = whole.negative ? -magnitude : magnitude;
  return true;
}

// A coordinate that the scale takes beyond the largest real would be written as "INF", which no
// reader takes.
Real Converter::Scaled(Real coordinate) const {
  Real scaled = coordinate * scale_;
  if (!std::isfinite(scaled)) Fail("Error - a coordinate times the scale factor is too large!");
  return scaled;
}

int16_t Converter::Integer(const Scanned& scanned, std::string_view missing) {
  if (!scanned.found) Fail(missing);
  double value = scanned.Value();
  if (value < INT16_MIN || value > INT16_MAX)
    Fail("Error - number outside the range -32768 to 32767!");
  return static_cast<int16_t>(value);
}

void Converter::Title() {
  int16_t vertices = Integer(Scan_integer(), "Error - can't find number of vertices!");
  int16_t faces = Integer(Scan_integer(), "Error - can't find number of faces!");
  if (Scan_integer().found) Fail("Error - too many numbers on PLG title line!");
  Writeln("Vertices = " + std::to_string(vertices) + " : Faces = " + std::to_string(faces));
  Write_count_line(output_, vertices);
  if (vertices == 0) Fail("Error - object has 0 vertices!");
  if (faces == 0) Fail("Error - object has 0 faces!");
  // Counts the model reader refuses: a file that does not load is not written.
  if (vertices < 0) Fail("Error - object has a negative number of vertices!");
  if (faces < 0) Fail("Error - object has a negative number of faces!");
  if (vertices < 3) Fail("Error - object has fewer than 3 vertices!");
  vertex_count_ = vertices;
  vertices_left_ = vertices;
  faces_left_ = faces;
  state_ = State::Vertices;
}

void Converter::Vertex() {
  Real x, y, z;
  if (!Scan_real(x)) Fail("Error - can't find x vertex!");
  if (!Scan_real(y)) Fail("Error - can't find y vertex!");
  if (!Scan_real(z)) Fail("Error - can't find z vertex!");
  if (Scan_integer().found) Fail("Error - extra coordinate on vertex");
  x = Scaled(x);
  y = Scaled(y);
  z = Scaled(z);
  Write_vertex_line(output_, x, y, z);
  Set_vertex(As_written(x), As_written(y), As_written(z), &corners_.emplace_back());
  vertices_left_ = static_cast<int16_t>(vertices_left_ - 1);
  if (vertices_left_ == 0) {
    Write_count_line(output_, 0);
    Write_count_line(output_, faces_left_);
    state_ = State::Faces;
  }
}

// The surface descriptor: the hex form 0xTHBB (type, hue, brightness) when the line's first "0"
// is followed by a lower-case x, else the line's first integer taken as the same 16 bits.
void Converter::Surface(int& hue, Real& intensity) {
  int type, descriptor_hue, brightness;
  std::size_t zero = line_.find('0');
  if (line_.size() > 6 && zero < line_.size() - 6 && line_[zero + 1] == 'x') {
    type = line_[zero + 2] - '0';
    descriptor_hue = Hex_digit(line_[zero + 3]);
    int high = Hex_digit(line_[zero + 4]);
    int low = Hex_digit(line_[zero + 5]);
    if (descriptor_hue < 0 || high < 0 || low < 0) Fail("Error - not a valid hex number!");
    brightness = high * 16 + low;
    position_ = zero + 6;
  } else {
    Scanned scanned = Scan_integer();
    if (!scanned.found) Fail("Error! - Can't find face data");
    double value = scanned.Value();
    // Beyond 16 bits the type would need more than its four.
    if (value < INT16_MIN || value > UINT16_MAX) Fail("Error - type is outside range 0 to 3!");
    unsigned bits = static_cast<unsigned>(static_cast<int>(value)) & 0xFFFFu;
    type = static_cast<int>(bits >> 12);
    descriptor_hue = static_cast<int>((bits >> 8) & 15);
    brightness = static_cast<int>(bits & 255);
  }
  switch (type) {
    case 0:
      if (descriptor_hue == 0) {
        hue = brightness / 16;
        intensity = (brightness % 16) / 15.0;
      } else {
        hue = descriptor_hue;
        intensity = brightness / 255.0;
      }
      break;
    case 1:
      hue = descriptor_hue;
      intensity = brightness / 255.0;
      break;
    case 2:
    case 3:
      hue = descriptor_hue;
      intensity = 1.0;
      break;
    case 8:
      Writeln("Warning - a user defined surface has been encountered!");
      Writeln("          The surface has been redefined as colour 0, brightness 1");
      hue = 0;
      intensity = 1.0;
      break;
    default:
      Fail("Error - type is outside range 0 to 3!");
  }
}

void Converter::Face() {
  int hue;
  Real intensity;
  Surface(hue, intensity);
  int16_t count = Integer(Scan_integer(), "Error - can't find number of vertices in face!");
  // The reader takes a number even for a face of none, and would read the check line for it.
  if (count < 0) Fail("Error - face has a negative number of vertices!");
  if (count == 0) Fail("Error - face has no vertices!");
  if (count == 2) Writeln("Warning - a single line has been encountered!");
  if (count == 1) Writeln("Warning - a single point has been encountered!");
  Write_face_line(output_, hue, intensity);
  Write_count_line(output_, count);
  numbers_.clear();
  for (int j = 0; j < count; ++j) {
    int number = Integer(Scan_integer(), "Error - run out of face vertices!");
    // The reader refuses a number that names no vertex (and one beyond 16 bits when written).
    if (number < 0 || number >= vertex_count_)
      Fail("Error - face vertex " + std::to_string(number) + " is not a vertex of the object!");
    numbers_.push_back(number + 1);
  }
  // The reader's rings hold the corners in the PLG order; a face it makes (of three corners or
  // more) must have a normal there.
  if (count > 2) {
    int64_t sums[3] = {0, 0, 0};
    for (std::size_t j = 0; j < numbers_.size(); ++j)
      Add_newell_terms(corners_[numbers_[j] - 1],
                       corners_[numbers_[(j + 1) % numbers_.size()] - 1], sums);
    Point3 normal = Newell_normal(sums);
    if (normal.x == 0 && normal.y == 0 && normal.z == 0)
      Fail("Error - a face has no normal: its corners lie on one line!");
  }
  // Reversed, because the model reader builds each ring in reverse file order: the rings come
  // out in the PLG order.
  std::reverse(numbers_.begin(), numbers_.end());
  Write_vertex_numbers(output_, numbers_);
  Write_count_line(output_, 0);
  faces_left_ = static_cast<int16_t>(faces_left_ - 1);
  if (faces_left_ == 0) state_ = State::Done;
}

std::string Answer() {
  std::string answer = Read_line();
  if (answer.size() > Line_limit) answer.resize(Line_limit);
  return answer;
}

}  // namespace

bool Converter::Finish() {
  if (state_ == State::Title || state_ == State::Vertices)
    Fail("Error - file finished prematurely!");
  Write_count_line(output_, 0);
  return state_ == State::Done;
}

bool Convert_plg(Text_in& input, Out_file& output, Real scale) {
  Converter converter(output, scale);
  while (!input.End_of_file()) converter.Take(input.Read_line());
  return converter.Finish();
}

void Run_plgconv() {
  Write("PLG Input File : ");
  std::string input_name = Answer();
  Writeln();
  Write("3D Output File : ");
  std::string output_name = Answer();
  Writeln();
  Real scale;
  for (;;) {
    Write("Scale Factor : ");
    Text_in answer = Text_in::From_text(Answer(), "standard input");
    scale = answer.Read_real();
    if (!std::isfinite(scale)) Run_error(Invalid_numeric_format, "standard input");
    if (scale > 0) break;
    Writeln("Error - scale must be greater than 0 - please re-enter");
  }
  Writeln();

  Text_in input = Text_in::Open(input_name);
  // Written under a temporary name and put in place by Close: an error in the input leaves an
  // older file of that name as it was and no half-written file behind.
  Out_file output(output_name, Out_file::Replace_on_close);
  bool complete = Convert_plg(input, output, scale);
  output.Close();
  if (!complete) Writeln("Error - file finished prematurely!");
  Halt(0);
}
