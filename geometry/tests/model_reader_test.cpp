/*
 * Checks object3d::Load against fixture files and texts built in place. Loads that should succeed
 * run in the test itself, and the resulting vertex, face and ring lists are compared with the
 * file. Loads that should stop the program run in a child process through EXPECT_HALT_WITH, which
 * checks the exit code and leaves the output in OUTPUT.LOG for Last_line to read. Objects a test
 * makes itself are ended with Destroy, while those from Load_text belong to the fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "geometry/object3d.h"
#include "geometry/tests/geometry_test.h"
#include "platform/dos.h"

namespace {

using Model_reader = World_test;

TEST_F(Model_reader, CubeLoadsWithReversedListsAndOutwardNormals) {
  Copy_fixture("cube.3d", "cube.3d");
  auto* cube = new object3d;
  cube->Load("CUBE.3D");  // names are found ignoring case
  EXPECT_EQ(World_list, cube);

  // The list runs newest first, so with eight vertices file number n stands at index 8 - n: number
  // 1 at index 7, number 7 at index 1.
  std::vector<Vertex*> vertices = Vertices_of(*cube);
  ASSERT_EQ(vertices.size(), 8u);
  EXPECT_EQ(Position(*vertices[7]), At(0, 0, 0));  // file vertex 1, reached last
  EXPECT_EQ(Position(*vertices[1]), At(2, 2, 2));  // file vertex 7
  EXPECT_EQ(cube->reference, At(0, 0, 0));
  EXPECT_EQ(cube->box_min, At(0, 0, 0));
  EXPECT_EQ(cube->box_max, At(2, 2, 2));
  EXPECT_FALSE(cube->changed);

  // Faces newest first, hues 6 down to 1, each ring in reverse file order.
  std::vector<Face*> faces = Faces_of(*cube);
  ASSERT_EQ(faces.size(), 6u);
  // The cube is the only object in this test's fresh world, so the global draw list must hold
  // exactly its faces, in the same order.
  EXPECT_EQ(Draw_list(), faces);
  auto vertex = [&](int number) { return vertices[8 - number]; };
  // Rings are written as file vertex numbers and normals as raw Fixed values, where 65536 is 1.0;
  // the signs show that each face looks out of the cube.
  struct Expected {
    int hue;
    std::vector<int> ring;
    Point3 normal;
  } expected[] = {
      {6, {6, 7, 3, 2}, {65536, 0, 0}},  {5, {4, 8, 5, 1}, {-65536, 0, 0}},
      {4, {3, 7, 8, 4}, {0, 65536, 0}},  {3, {5, 6, 2, 1}, {0, -65536, 0}},
      {2, {8, 7, 6, 5}, {0, 0, 65536}},  {1, {2, 3, 4, 1}, {0, 0, -65536}},
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(faces[i]->hue, expected[i].hue);
    std::vector<Vertex*> ring;
    for (int number : expected[i].ring) ring.push_back(vertex(number));
    EXPECT_EQ(Ring_of(*faces[i]), ring) << "hue " << expected[i].hue;
    EXPECT_EQ(faces[i]->normal, expected[i].normal) << "hue " << expected[i].hue;
    // The fixture's default lighting is full ambient with no diffuse part, so a face of intensity
    // 1.0 gets step 15 whichever way it looks; hue 6 gives 6 * 16 + 15 = 111.
    EXPECT_EQ(faces[i]->palette_index, expected[i].hue * 16 + 15);
  }
  // Destroy comes before delete so that the object and its faces are out of the world-wide lists
  // when the memory goes.
  cube->Destroy();
  delete cube;
}

TEST_F(Model_reader, NameIsCutToTwelveCharactersBeforeTheOpen) {
  Copy_fixture("cube.3d", "abcdefgh.3dx");
  object3d cube;
  // The name has 15 characters and its first twelve are "abcdefgh.3dx", the only model file in the
  // folder, so the load succeeds only if the cut comes before the file is looked up.
  cube.Load("abcdefgh.3dxyzw");
  EXPECT_EQ(Faces_of(cube).size(), 6u);
  cube.Destroy();
}

// Each message is followed by the name of the file, so that the halt line says which one.
TEST_F(Model_reader, EveryFaultOfTheFileStopsTheProgramWithItsMessage) {
  // The messages are compared letter for letter. A count of zero expects the same text as a
  // negative one, and the last case expects the error that Calculate_face_normal raises, so the
  // file name has to follow messages from outside the reader too.
  struct Case {
    const char* fixture;
    const char* message;
  } cases[] = {
      {"count_zero.3d", "Fatal file read error - number vertices is negative."},
      {"count_negative.3d", "Fatal file read error - number vertices is negative."},
      {"count_two.3d", "Fatal file read error - not enough vertices to form a face."},
      {"vertex_check.3d", "Fatal file error - file check digit failure."},
      {"extra_vertex.3d", "Fatal file error - file check digit failure."},
      {"face_check.3d", "Fatal file error - file check digit failure."},
      {"final_check.3d", "Fatal file error - file check digit failure."},
      {"no_faces.3d", "Fatal file error - no faces in file."},
      {"cut_vertices.3d", "Fatal file error - no faces in file."},
      {"face_negative.3d", "Fatal file read error - number of face vertices is negative."},
      {"hue_16.3d", "Error! - Face color outside range 0 to 15."},
      {"hue_minus_1.3d", "Error! - Face color outside range 0 to 15."},
      {"hue_271.3d", "Error! - Face color outside range 0 to 15."},
      {"bright.3d", "Error! - Face intensity outside range 0 to 1."},
      {"dark.3d", "Error! - Face intensity outside range 0 to 1."},
      {"short_face.3d", "Fatal file read error - trying to assign non-existant vertex."},
      {"vertex_four.3d", "Fatal file read error - trying to assign non-existant vertex."},
      {"collinear.3d", "Fatal Error ! - Face has a zero normal"},
  };
  for (const Case& c : cases) {
    // Every fixture is copied to the same name, which is why one suffix, " (model.3d)", fits all
    // the cases.
    Copy_fixture(c.fixture, "model.3d");
    // The object lives and halts in the child process, so a load broken off halfway leaves nothing
    // in this test's world lists.
    EXPECT_HALT_WITH(1, object3d().Load("model.3d"));
    EXPECT_EQ(Last_line("OUTPUT.LOG"), std::string(c.message) + " (model.3d)") << c.fixture;
  }
}

TEST_F(Model_reader, UnreadableFilesStopWithTheRunTimeError) {
  // Code 2 is expected when the file does not exist, and 106 when a number in it is malformed.
  struct Case {
    const char* fixture;  // nullptr: no file at all
    int code;
  } cases[] = {{nullptr, 2}, {"bad_real.3d", 106}, {"extra_real.3d", 106}};
  for (const Case& c : cases) {
    if (c.fixture) Copy_fixture(c.fixture, "model.3d");
    const char* name = c.fixture ? "model.3d" : "missing.3d";
    EXPECT_HALT_WITH(c.code, object3d().Load(name));
  }
  // No regular file: a pipe nobody writes to, a link to a device that never ends.
  ASSERT_EQ(mkfifo("pipe.3d", 0600), 0);
  // Reading this link would never reach an end, and opening the pipe for reading would normally
  // wait for a writer, so Load has to turn both down by what they are; otherwise the test hangs
  // instead of failing.
  std::filesystem::create_symlink("/dev/zero", "zero.3d");
  for (const char* name : {"pipe.3d", "zero.3d"}) {
    EXPECT_HALT_WITH(5, object3d().Load(name));
    EXPECT_EQ(Last_line("OUTPUT.LOG"),
              "Runtime error 5: file access denied (" + std::string(name) + ")");
  }
}

TEST_F(Model_reader, FacesOfTwoOrFewerVerticesAreSkippedWithAWarning) {
  Copy_fixture("thin_faces.3d", "model.3d");
  // The warning does not stop the load: the body returns and the macro's own Halt(0) gives the
  // exit code. The child is used here to catch the output.
  EXPECT_HALT_WITH(0, object3d().Load("model.3d"));
  EXPECT_EQ(Last_line("OUTPUT.LOG"),
            "File warning - not enough face vertices to make a face ! Face ignored.");

  object3d object;
  // The child's object is gone with its process, so the file is loaded again here to look at the
  // faces that were kept.
  object.Load("model.3d");
  std::vector<Face*> faces = Faces_of(object);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0]->hue, 4);
  EXPECT_EQ(faces[1]->hue, 1);
  object.Destroy();
}

TEST_F(Model_reader, TextAroundTheNumbersIsReadTheWayTheRunTimeReadsIt) {
  // The text stops after the face's vertex count, so each case adds the vertex numbers and
  // whatever follows them.
  const std::string triangle = "3\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n0\r\n1\r\n2 0.5\r\n3\r\n";
  // All the cases describe the same triangle and must load alike. In the last one the string is
  // split after "\x1a" because the hex escape would otherwise take in the digit 7.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"canonical", triangle + "1 2 3\r\n0\r\n0\r\n"},
      {"cut after the last face check", triangle + "1 2 3\r\n0\r\n"},
      {"extra numbers on the face line", triangle + "1 2 3 3 2 1\r\n0\r\n0\r\n"},
      {"free text after the last number", "3 vertices\r\n0 0 0 origin\r\n1 0 0\r\n0 1 0\r\n"
                                          "0 check\r\n1 face\r\n2 0.5 red\r\n3\r\n1 2 3 end\r\n"
                                          "0\r\n0\r\n"},
      {"numbers spread over lines", "3\r\n0\r\n0\r\n0\r\n1 0\r\n0\r\n0 1 0\r\n0\r\n1\r\n2\r\n0.5\r\n"
                                    "3\r\n1\r\n2\r\n3\r\n0\r\n0\r\n"},
      {"tabs, blank lines and LF line ends", "3\n\n\t0\t0\t0\n1 0 0\n0 1 0\n0\n1\n2 5E-1\n3\n"
                                             "1 2 3\n0\n0\n"},
      {"Ctrl-Z ends the file", triangle + "1 2 3\r\n0\r\n\x1a" "7 garbage\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object3d* object = Load_text(c.text);
    std::vector<Face*> faces = Faces_of(*object);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]->hue, 2);
    // Hue 2 and intensity 0.5, or 32768 / 65536, must come out of every spelling, "5E-1" included.
    EXPECT_EQ(faces[0]->intensity, 32768);
    EXPECT_EQ(faces[0]->normal, (Point3{0, 0, 65536}));
    EXPECT_EQ(Vertices_of(*object).size(), 3u);
    // File vertex 2 is at index 3 - 2 = 1 of the reversed list.
    EXPECT_EQ(Position(*Vertices_of(*object)[1]), At(1, 0, 0));
  }
}

TEST_F(Model_reader, LimitsOfHueAndIntensityAreAccepted) {
  object3d* object = Load_text(Model_text({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                          {{15, 0.0, {1, 2, 3}}, {0, 1.0, {1, 2, 3}}}));
  std::vector<Face*> faces = Faces_of(*object);
  // The faces come newest first, so faces[0] is the second one listed, hue 0 at full intensity
  // with index 15, and faces[1] is hue 15 at intensity 0 with index 240.
  EXPECT_EQ(faces[0]->palette_index, 0 * 16 + 15);
  EXPECT_EQ(faces[1]->palette_index, 15 * 16 + 0);
}

}  // namespace
