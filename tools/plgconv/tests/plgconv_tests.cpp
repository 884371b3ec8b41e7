// plgconv run as a user runs it: its answers on standard input, in a folder of its own.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/object3d.h"
#include "tools/tool_test.h"

namespace {

using namespace tool_test;

// Cuts `text` at each `separator`. Empty pieces between two separators are kept, but a separator
// at the very end adds no empty last piece: "a\n\nb\n" gives "a", "", "b". Tests that index lines
// or call back() rely on this. Empty text gives an empty list, and the separator must not be
// empty, or `start` would never advance.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0, end;
  while ((end = text.find(separator, start)) != std::string::npos) {
    parts.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// Sorted because a directory iterator promises no order, and the tests compare the result with a
// fixed list.
std::vector<std::string> Folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Each prompt is followed by a line end although the answers come from a redirected file and so do
// not show up in the console text.
const std::string Dialogue = "PLG Input File : \n3D Output File : \nScale Factor : \n";
const std::string Cube_dialogue = Dialogue + "Vertices = 8 : Faces = 6\n";
// Unlike anything a conversion here would write, so finding it unchanged shows that a stopped run
// did not touch out.3d.
const std::string Older_model = "3\r\nan older model\r\n";

// A one-triangle PLG whose only face line is `face`.
std::string Triangle(const std::string& face) {
  // The three corners are not on one line, so the face has a normal and only `face` itself can
  // make the conversion stop.
  return "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n" + face + "\n";
}

// Shared by the plain and the parameterised tests. File names are relative to the test's current
// folder, and Run_program removes its own input and console files, so a later folder listing shows
// just what the test and the converter left there.
class Plgconv_run : public testing::Test {
 protected:
  Run_result Run(const std::string& answers) { return Run_program(PLGCONV_PROGRAM, answers); }

  // Converts `plg` (as in.plg) into out.3d with the given answer to the scale prompt.
  Run_result Convert(const std::string& plg, const std::string& scale = "1") {
    // The PLG must be on disk before the run. The default scale of 1 leaves the coordinates as
    // they are, so expected values can be read straight off the PLG text.
    Write_file("in.plg", plg);
    return Run("in.plg\nout.3d\n" + scale + "\n");
  }

  // Returns the raw bytes, line ends included, for comparison with a golden file; Output_lines
  // takes the CR LF pairs off for tests that look at single lines.
  std::string Output() { return Read_file("out.3d"); }
  std::vector<std::string> Output_lines() { return Split(Output(), "\r\n"); }
};

using Plgconv = Plgconv_run;

// The golden file was made for scale 2, so each test that compares with it has to answer 2. The
// listing at the end also shows that no working file stays behind under another name.
TEST_F(Plgconv, ConvertsTheCubeToTheGoldenFile) {
  Run_result run = Convert(Fixture("cube.plg"), "2");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.console, Cube_dialogue);
  EXPECT_EQ(Output(), Fixture("cube.3d"));
  EXPECT_EQ(Folder_listing("."), (std::vector<std::string>{"in.plg", "out.3d"}));
}

// Compares with the same golden file as the plain cube, so comments and line ends may not alter a
// single byte of the output or a line of the console.
TEST_F(Plgconv, CommentsBlankLinesAndDosLineEndsChangeNothing) {
  Run_result run = Convert(Fixture("cube_commented.plg"), "2");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.console, Cube_dialogue);
  EXPECT_EQ(Output(), Fixture("cube.3d"));
}

// 0 is the boundary value and -1 lies below it; both must be refused before 2 is taken.
TEST_F(Plgconv, RepeatsTheScalePromptUntilTheScaleIsAboveZero) {
  Write_file("in.plg", Fixture("cube.plg"));
  Run_result run = Run("in.plg\nout.3d\n0\n-1\n2\n");
  // A refused answer puts the error directly behind the prompt on the same line. A line end
  // follows the prompt only once a scale is accepted, which is why the last prompt is spelled
  // differently.
  const std::string again = "Scale Factor : Error - scale must be greater than 0 - please re-enter\n";
  EXPECT_EQ(run.console, "PLG Input File : \n3D Output File : \n" + again + again +
                             "Scale Factor : \nVertices = 8 : Faces = 6\n");
  EXPECT_EQ(Output(), Fixture("cube.3d"));
}

// Running out of input among the faces is not fatal: the exit code stays 0 and the faces read so
// far are written. Running out among the vertices does stop the program, as the Fatal cases show.
TEST_F(Plgconv, AFileEndingBeforeItsLastFaceKeepsWhatItHas) {
  std::vector<std::string> plg = Split(Fixture("cube.plg"), "\n");
  plg.resize(1 + 8 + 3);  // the title, the vertices and 3 of the 6 faces
  std::string cut;
  // Split took the line ends off, so they are put back here.
  for (const std::string& line : plg) cut += line + "\n";
  Run_result run = Convert(cut, "2");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.console, Cube_dialogue + "Error - file finished prematurely!\n");
  // The counts, 8 vertex lines, the check and the face count, 3 faces of 4 lines, the final 0.
  std::vector<std::string> golden = Split(Fixture("cube.3d"), "\r\n");
  // Keeps 11 + 12 = 23 lines of the full cube's file. The head is compared unchanged, so it still
  // announces all 6 faces although 3 follow; the 0 added next closes the list.
  golden.resize(11 + 3 * 4);
  golden.push_back("0");
  EXPECT_EQ(Output_lines(), golden);
}

// What the model reader makes of a converted file: the PLG's vertices (scaled) and faces, every
// ring in the PLG order.
TEST_F(Plgconv, ConvertedCubeLoadsIntoThePlgVerticesAndFaces) {
  std::string plg = Fixture("cube.plg");
  ASSERT_EQ(Convert(plg, "2").exit_code, 0);
  auto* cube = new object3d;
  cube->Load("out.3d");

  std::vector<std::string> lines = Split(plg, "\n");
  std::vector<Vertex*> numbered;  // PLG vertex i is numbered[i]; the list holds them newest first
  for (Vertex* v = cube->vertices; v != nullptr; v = v->next) numbered.insert(numbered.begin(), v);
  ASSERT_EQ(numbered.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    std::istringstream line(lines[1 + i]);
    Real x, y, z;
    line >> x >> y >> z;
    // The factor 2 is the scale given to Convert. Both sides go through fixed point, so they can
    // be compared exactly.
    EXPECT_EQ(numbered[i]->x, Real_to_fixed(2 * x)) << "vertex " << i;
    EXPECT_EQ(numbered[i]->y, Real_to_fixed(2 * y)) << "vertex " << i;
    EXPECT_EQ(numbered[i]->z, Real_to_fixed(2 * z)) << "vertex " << i;
  }

  std::vector<Face*> faces;  // in PLG order; the object's list holds them newest first
  for (Face* f = cube->faces; f != nullptr; f = f->next_in_object) faces.insert(faces.begin(), f);
  ASSERT_EQ(faces.size(), 6u);
  for (int f = 0; f < 6; ++f) {
    std::istringstream line(lines[9 + f]);
    std::string descriptor;
    int count;
    line >> descriptor >> count;
    std::vector<Vertex*> expected, ring;
    // PLG numbers count from 0 and so index `numbered` directly. The .3d file holds them reversed
    // and counted from 1, so equal rings show that the reader undoes both changes.
    for (int number; line >> number;) expected.push_back(numbered.at(number));
    for (Ring_node* node = faces[f]->ring; node != nullptr; node = node->next)
      ring.push_back(node->vertex);
    EXPECT_EQ(ring, expected) << "face " << f;
    EXPECT_EQ(faces[f]->hue, 15);
    // An exact comparison works because the file carries the intensity with two digits only, as
    // 5.0E-01.
    EXPECT_EQ(faces[f]->intensity, Real_to_fixed(0.5));
  }
}

// A descriptor as it stands in the PLG, the hue and intensity line expected for it, and whether
// the warning about a user defined surface must appear.
struct Surface_case {
  const char* descriptor;
  const char* face_line;
  bool user_defined;
};
// Lets googletest name the case by its descriptor in a failure report instead of dumping the bytes
// of the struct.
void PrintTo(const Surface_case& c, std::ostream* out) { *out << c.descriptor; }

class Surface : public Plgconv_run, public testing::WithParamInterface<Surface_case> {};

TEST_P(Surface, GivesItsHueAndIntensity) {
  const Surface_case& c = GetParam();
  Run_result run = Convert(Triangle(std::string(c.descriptor) + " 3 0 1 2"));
  EXPECT_EQ(run.exit_code, 0);
  std::string warnings = c.user_defined
                             ? "Warning - a user defined surface has been encountered!\n"
                               "          The surface has been redefined as colour 0, brightness 1\n"
                             : "";
  EXPECT_EQ(run.console, Dialogue + "Vertices = 3 : Faces = 1\n" + warnings);
  EXPECT_EQ(Output_lines().at(6), c.face_line);
}

// Worked values: 0x0073 has B = 0x73, giving hue 7 and 3 / 15 = 0.2. 0x1F80 has hue 15 and 128 /
// 255 = 0.502, written as 5.0E-01. Decimal 4232 is 0x1088, so 136 / 255 = 0.533 becomes 5.3E-01.
// The last case shows that a name before the descriptor is skipped.
INSTANTIATE_TEST_SUITE_P(Descriptors, Surface, testing::Values(
    Surface_case{"0x0073", "7  2.0E-01", false},    // type 0, hue 0: hue and steps from B
    Surface_case{"0x00FF", "15  1.0E+00", false},
    Surface_case{"0x0A80", "10  5.0E-01", false},   // type 0 with a hue: B / 255
    Surface_case{"0x1F80", "15  5.0E-01", false},
    Surface_case{"0x2A10", "10  1.0E+00", false},   // types 2 and 3: full intensity
    Surface_case{"0x3C00", "12  1.0E+00", false},
    Surface_case{"0x8123", "0  1.0E+00", true},
    Surface_case{"4232", "0  5.3E-01", false},      // decimal: type 1, hue 0, B 136
    Surface_case{"33059", "0  1.0E+00", true},      // decimal 0x8123
    Surface_case{"tri 0x1F80", "15  5.0E-01", false}));

// The text of the first vertex line and the exact output line expected for it at scale 1.
struct Vertex_case {
  const char* plg;
  const char* line;
};
void PrintTo(const Vertex_case& c, std::ostream* out) { *out << c.plg; }

class Vertex_line : public Plgconv_run, public testing::WithParamInterface<Vertex_case> {};

TEST_P(Vertex_line, IsReadAsWritten) {
  Run_result run = Convert("one 3 1\n" + std::string(GetParam().plg) + "\n0 0 0\n0 0 0\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Output_lines().at(1), GetParam().line);
}

// A number that is not negative gets a blank where the minus would stand, and -0 loses its sign. A
// comma separates like a blank, letters before a number are skipped, and the 4 after # is a
// comment rather than a fourth coordinate. 40000 is accepted here although counts end at 32767.
INSTANTIATE_TEST_SUITE_P(Coordinates, Vertex_line, testing::Values(
    Vertex_case{"0.5 -0.5 1.25", " 5.0000000000E-01       -5.0000000000E-01        1.2500000000E+00"},
    Vertex_case{"-0 -0.0 3.", " 0.0000000000E+00        0.0000000000E+00        3.0000000000E+00"},
    Vertex_case{"-12.0625,40000 0.123456789",
                "-1.2062500000E+01        4.0000000000E+04        1.2345678900E-01"},
    Vertex_case{"x1 y-2 z3 # 4", " 1.0000000000E+00       -2.0000000000E+00        3.0000000000E+00"}));

TEST_F(Plgconv, WritesFaceVertexNumbersOneBasedAndReversed) {
  Run_result run = Convert(
      "shapes 5 3\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 2 0\n"
      "0x1F80 5 0 1 2 3 4 7 8 9\n"  // numbers after the fifth are ignored
      "0x1F80 2 3 1\n"
      "0x1F80 1 4\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.console, Dialogue + "Vertices = 5 : Faces = 3\n"
                                    "Warning - a single line has been encountered!\n"
                                    "Warning - a single point has been encountered!\n");
  std::vector<std::string> lines = Output_lines();
  ASSERT_EQ(lines.size(), 1u + 5 + 2 + 3 * 4 + 1);
  EXPECT_EQ(lines[9], "5");
  EXPECT_EQ(lines[10], "5       4       3       2       1       ");
  EXPECT_EQ(lines[14], "2       4       ");
  EXPECT_EQ(lines[18], "5       ");
}

// A PLG that must stop the conversion, and the last console line it must leave.
struct Fatal_case {
  const char* plg;
  const char* message;
};
void PrintTo(const Fatal_case& c, std::ostream* out) {
  // The last PLG line is usually where the fault sits, so it identifies the case; `plg` must not
  // be empty, or back() would have nothing to return.
  std::vector<std::string> lines = Split(c.plg, "\n");
  *out << "[" << lines.back() << "] " << c.message;
}

class Fatal : public Plgconv_run, public testing::WithParamInterface<Fatal_case> {};

// A stop must leave the folder as it was: the older model intact and no partly written file beside
// it. Only the last console line is compared, since how much of the dialogue and counts comes
// before it depends on where the input fails.
TEST_P(Fatal, StopsWithItsMessageAndLeavesTheOlderFile) {
  Write_file("out.3d", Older_model);
  Run_result run = Convert(GetParam().plg);
  EXPECT_EQ(run.exit_code, 1);
  std::vector<std::string> console = Split(run.console, "\n");
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.back(), GetParam().message);
  EXPECT_EQ(Output(), Older_model);
  EXPECT_EQ(Folder_listing("."), (std::vector<std::string>{"in.plg", "out.3d"}));
}

// In "cube1 8 6" the digit in the name counts as a number, which makes three. Three vertices are
// numbered 0 to 2, so 3 is the first number outside. 32767 still fits 16 bits but its one-based
// form would not, and the message must show the number as given. The corners (0,0,0), (1,0,0) and
// (2,0,0) lie on one line and span no plane.
INSTANTIATE_TEST_SUITE_P(Messages, Fatal, testing::Values(
    Fatal_case{"cube\n", "Error - can't find number of vertices!"},
    Fatal_case{"cube 8\n", "Error - can't find number of faces!"},
    Fatal_case{"cube1 8 6\n", "Error - too many numbers on PLG title line!"},
    Fatal_case{"cube 0 6\n", "Error - object has 0 vertices!"},
    Fatal_case{"cube 8 0\n", "Error - object has 0 faces!"},
    Fatal_case{"cube 8 40000\n", "Error - number outside the range -32768 to 32767!"},
    Fatal_case{"tri 3 1\nx\n", "Error - can't find x vertex!"},
    Fatal_case{"tri 3 1\n1\n", "Error - can't find y vertex!"},
    Fatal_case{"tri 3 1\n1 2\n", "Error - can't find z vertex!"},
    Fatal_case{"tri 3 1\n1 2 3 4\n", "Error - extra coordinate on vertex"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\nface\n", "Error! - Can't find face data"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1G80 3 0 1 2\n", "Error - not a valid hex number!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x5123 3 0 1 2\n",
               "Error - type is outside range 0 to 3!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n70000 3 0 1 2\n",
               "Error - type is outside range 0 to 3!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n4232\n",
               "Error - can't find number of vertices in face!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1F80 3 0 1\n", "Error - run out of face vertices!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1F80 3 0 1 99999\n",
               "Error - number outside the range -32768 to 32767!"},
    // What the model reader would refuse is not written: every file plgconv writes loads.
    Fatal_case{"tri -3 1\n", "Error - object has a negative number of vertices!"},
    Fatal_case{"tri 3 -1\n", "Error - object has a negative number of faces!"},
    Fatal_case{"line 2 1\n", "Error - object has fewer than 3 vertices!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1F80 0\n", "Error - face has no vertices!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1F80 -3 0 1 2\n",
               "Error - face has a negative number of vertices!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1F80 3 0 1 3\n",
               "Error - face vertex 3 is not a vertex of the object!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1F80 3 0 -1 2\n",
               "Error - face vertex -1 is not a vertex of the object!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n0 1 0\n0x1F80 2 0 32767\n",
               "Error - face vertex 32767 is not a vertex of the object!"},
    Fatal_case{"tri 3 1\n0 0 0\n1 0 0\n2 0 0\n0x1F80 3 0 1 2\n",
               "Error - a face has no normal: its corners lie on one line!"},
    Fatal_case{"tri 3 1\n0 0 0\n", "Error - file finished prematurely!"},
    Fatal_case{"# no title\n", "Error - file finished prematurely!"}));

TEST_F(Plgconv, ACoordinateScaledBeyondTheRealsStops) {
  Write_file("out.3d", Older_model);
  // 32767 times 1E305 is about 3.3E309, above the 1.8E308 limit of a 64-bit real, though both
  // factors are valid alone. The counts line is already on the console because the failure comes
  // only when the vertex is scaled.
  Run_result run = Convert("tri 3 1\n0 0 0\n32767 0 0\n0 1 0\n0x1F80 3 0 1 2\n", "1E305");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.console, Dialogue + "Vertices = 3 : Faces = 1\n"
                                    "Error - a coordinate times the scale factor is too large!\n");
  EXPECT_EQ(Output(), Older_model);
}

TEST_F(Plgconv, AnswersThatEndBeforeTheScaleStopTheProgram) {
  Write_file("in.plg", Fixture("cube.plg"));
  Write_file("out.3d", Older_model);
  Run_result run = Run("in.plg\nout.3d\n");
  // Any code but 0 will do here; what matters is that the missing third answer neither hangs the
  // run nor counts as a scale.
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(Output(), Older_model);
}

// Console answers that end the run, and the error number expected both as exit code and somewhere
// in the console text.
struct Run_error_case {
  const char* answers;
  int code;
};
void PrintTo(const Run_error_case& c, std::ostream* out) { *out << "code " << c.code; }

class Run_error : public Plgconv_run, public testing::WithParamInterface<Run_error_case> {};

TEST_P(Run_error, StopsTheProgramAndLeavesTheOlderFile) {
  // in.plg exists in both cases, so the first can fail only on its scale and the second only on
  // the missing input name.
  Write_file("in.plg", Fixture("cube.plg"));
  Write_file("out.3d", Older_model);
  Run_result run = Run(GetParam().answers);
  EXPECT_EQ(run.exit_code, GetParam().code);
  EXPECT_NE(run.console.find(std::to_string(GetParam().code)), std::string::npos) << run.console;
  EXPECT_EQ(Output(), Older_model);
}

// "2x" is refused as a whole rather than read as 2, and it ends the program, whereas a proper
// number that is too small only repeats the prompt.
INSTANTIATE_TEST_SUITE_P(Answers, Run_error, testing::Values(
    Run_error_case{"in.plg\nout.3d\n2x\n", 106},       // a scale that is not a number
    Run_error_case{"missing.plg\nout.3d\n2\n", 2}));

}  // namespace
