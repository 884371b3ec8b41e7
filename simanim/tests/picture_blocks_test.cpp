// The picture blocks: what each does to an entity's picture, and the lines it writes.
#include "simanim/tests/anim_fixture.h"

#include <algorithm>

#include "platform/dos.h"

namespace {

using PictureBlocksTest = AnimTest;

// Each refused pair must stop the program with code 1 while the block is being made, before any
// simulation runs.
TEST_F(PictureBlocksTest, ColourChecksStopTheProgramWithTheFirstFailure) {
  struct Case {
    int colour;
    double intensity;
    const char* message;
  };
  // The pair 16 and 1.5 breaks both rules and expects the colour message, which fixes the order of
  // the checks: colour first, then intensity.
  const Case refused[] = {
      {16, 0.5, "Error in Change_picture3d_colour - colour out of range 0-15."},
      {3, 1.5, "Error in Change_picture3d_colour - intensity out of range 0-1."},
      {3, -0.1, "Error in Change_picture3d_colour - intensity out of range 0-1."},
      {16, 1.5, "Error in Change_picture3d_colour - colour out of range 0-15."},
      {-1, 0.5, "Error in Change_picture3d_colour - colour out of range 0-15."},
  };
  for (const Case& c : refused) {
    EXPECT_HALT_WITH(1, Change_picture3d_colour(c.colour, c.intensity));
    EXPECT_EQ(Last_line("OUTPUT.LOG"), c.message) << c.colour << " " << c.intensity;
  }
  // Both ends of each range are accepted: colours 0 and 15, intensities 0 and 1.
  EXPECT_NE(Change_picture3d_colour(15, 1), nullptr);
  EXPECT_NE(Change_picture3d_colour(0, 0), nullptr);
}

// No assign block stands in the chain, so the entity's picture is null throughout. The translate
// and scale blocks still write their trace lines, while the colour block writes none.
TEST_F(PictureBlocksTest, AnEntityWithoutAPictureIsTranslatedButNotColoured) {
  CreateBlock* source = Create(Constant, 1, 0, 0, 1);
  TranslatePictureBlock* move = Translate_picture3d(0, 0, 0.6);
  ColourPictureBlock* paint = Change_picture3d_colour(1, 1.0);
  ScalePictureBlock* grow = Scale_picture3d(2, 2, 2);
  source->Set_next(move);
  move->Set_next(paint);
  paint->Set_next(grow);
  Sim.Trace_on();
  Run_captured(5);
  std::vector<std::string> trace = Trace_lines();
  EXPECT_TRUE(In_order(trace, {"Entity 1 created",
                               "Entity 1 translated by  0.0000000000E+00,  0.0000000000E+00,  "
                               "6.0000000000E-01",
                               "Entity 1 scaled by  2.0000000000E+00,  2.0000000000E+00,  "
                               "2.0000000000E+00",
                               "Entity 1 destroyed"}));
  // The whole trace is searched, since an ordered match of the expected lines alone would not show
  // that a colour line is absent.
  for (const std::string& line : trace) EXPECT_EQ(line.find("colour"), std::string::npos) << line;
}

TEST_F(PictureBlocksTest, APictureIsACopyMovedScaledAndColouredByTheBlocks) {
  object3d* templet = Cube(2);
  // The template is hidden so that the test can tell the two apart: the copy must come out visible
  // while the template stays hidden.
  templet->Hide();
  CreateBlock* source = Create(Constant, 1, 0, 0, 1);
  AssignPictureBlock* assign = Assign_picture3d(templet);
  TranslatePictureBlock* move = Translate_picture3d(10, 20, 30);
  ScalePictureBlock* grow = Scale_picture3d(3, 1, 1);
  ColourPictureBlock* paint = Change_picture3d_colour(4, 0.5);
  auto* probe = new PictureProbe;
  source->Set_next(assign);
  assign->Set_next(move);
  move->Set_next(grow);
  grow->Set_next(paint);
  paint->Set_next(probe);
  Sim.Trace_on();
  Run_captured(5);

  ASSERT_EQ(probe->pictures.size(), 1u);
  object3d* picture = probe->pictures[0];
  ASSERT_NE(picture, templet);
  EXPECT_TRUE(picture->visible);
  EXPECT_FALSE(templet->visible);
  // The cube's centre (1, 1, 1) moved by (10, 20, 30) gives (11, 21, 31). Its x side then runs
  // from 10 to 12, and scaling by 3 about 11 stretches it to 8 and 14; y and z keep their width of
  // 2.
  EXPECT_EQ(picture->reference, At(11, 21, 31));
  EXPECT_EQ(picture->box_min, At(8, 20, 30));  // three times as wide about the reference point
  EXPECT_EQ(picture->box_max, At(14, 22, 32));
  // The template's box is unchanged, so scaling the copy does not reach the geometry of the object
  // it was copied from.
  EXPECT_EQ(templet->box_max, At(2, 2, 2));
  for (Face* face : Faces_of(*picture)) EXPECT_EQ(face->hue, 4);
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 1 created", "Entity 1 assigned 3d picture.",
                                       "Entity 1 translated by  1.0000000000E+01,  "
                                       "2.0000000000E+01,  3.0000000000E+01",
                                       "Entity 1 changes colour to 4, intensity  5.0000000000E-01",
                                       "Entity 1 destroyed"}));
  // The entity has ended; its picture stays in the world where it was.
  std::vector<object3d*> world = World_objects();
  EXPECT_NE(std::find(world.begin(), world.end(), picture), world.end());
}

TEST_F(PictureBlocksTest, ASecondPictureLeavesTheFirstWhereItWas) {
  object3d* templet = Cube(2);
  CreateBlock* source = Create(Constant, 1, 0, 0, 1);
  AssignPictureBlock* first = Assign_picture3d(templet);
  // The move between the two assignments tells the copies apart: the first ends at x = 1 + 5 = 6,
  // while the second starts from the template's own position at x = 1.
  TranslatePictureBlock* move = Translate_picture3d(5, 0, 0);
  AssignPictureBlock* second = Assign_picture3d(templet);
  auto* probe = new PictureProbe;
  source->Set_next(first);
  first->Set_next(move);
  move->Set_next(second);
  second->Set_next(probe);
  Run_captured(5);
  ASSERT_EQ(probe->pictures.size(), 1u);
  std::vector<object3d*> world = World_objects();
  ASSERT_EQ(world.size(), 3u);  // newest first: the second copy, the first, the template
  EXPECT_EQ(world[0], probe->pictures[0]);
  EXPECT_EQ(world[0]->reference, At(1, 1, 1));
  EXPECT_EQ(world[1]->reference, At(6, 1, 1));
  EXPECT_TRUE(world[1]->visible);
}

TEST_F(PictureBlocksTest, DisposingDestroysThePictureAndAnEntityWithoutOnePassesSilently) {
  object3d* templet = Cube(2);
  // Two entities take the same path, and each meets a second dispose block when its picture is
  // already gone.
  CreateBlock* source = Create(Constant, 1, 0, 0, 2);
  AssignPictureBlock* assign = Assign_picture3d(templet);
  DisposePictureBlock* dispose = Dispose_picture3d();
  DisposePictureBlock* again = Dispose_picture3d();
  auto* probe = new PictureProbe;
  source->Set_next(assign);
  assign->Set_next(dispose);
  dispose->Set_next(again);
  again->Set_next(probe);
  Sim.Trace_on();
  Run_captured(5);
  // Both entities arrive with a null picture, so disposing clears the entity's pointer as well as
  // destroying the object.
  EXPECT_EQ(probe->pictures, (std::vector<object3d*>{nullptr, nullptr}));
  EXPECT_EQ(World_objects(), std::vector<object3d*>{templet});
  // A cube has six faces. Any face left behind by a disposed copy would raise this count above 6.
  EXPECT_EQ(Draw_list().size(), 6u);  // the template's faces alone
  // Entity 1 passes two dispose blocks and the line is expected twice, so it is written at the
  // second block too, where no picture is left.
  EXPECT_EQ(Count(Trace_lines(), "Entity 1 disposed 3d picture"), 2);
}

TEST_F(PictureBlocksTest, AnAttachedPictureFollowsItsParentAfterItsEntityHasEnded) {
  object3d* templet = Cube(2);
  object3d* carrier = Cube(4);
  // The first entity ends with its picture under the carrier; the second is attached and
  // detached again.
  CreateBlock* kept_source = Create(Constant, 1, 0, 0, 1);
  AssignPictureBlock* kept_assign = Assign_picture3d(templet);
  AttachPictureBlock* kept_attach = Attach_picture3d(carrier);
  auto* kept_probe = new PictureProbe;
  kept_source->Set_next(kept_assign);
  kept_assign->Set_next(kept_attach);
  kept_attach->Set_next(kept_probe);
  // This source starts at time 2, after the first entity has come through at time 1, which makes
  // the numbers 1 and 2 in the trace predictable.
  CreateBlock* left_source = Create(Constant, 2, 0, 0, 1);
  AssignPictureBlock* left_assign = Assign_picture3d(templet);
  AttachPictureBlock* left_attach = Attach_picture3d(carrier);
  DetachPictureBlock* left_detach = Detach_picture3d(carrier);
  left_source->Set_next(left_assign);
  left_assign->Set_next(left_attach);
  // The detach block has no successor, so the second entity ends there, with its picture no longer
  // under the carrier.
  left_attach->Set_next(left_detach);
  Sim.Trace_on();
  Run_captured(5);
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 1 added as child", "Entity 1 destroyed",
                                       "Entity 2 added as child", "Entity 2 destroyed"}));
  ASSERT_EQ(kept_probe->pictures.size(), 1u);
  object3d* kept = kept_probe->pictures[0];
  // Only the first entity's picture is still a child; the second was attached and then detached.
  EXPECT_EQ(Children_of(*carrier), std::vector<object3d*>{kept});
  // The carrier is moved after the run, when both entities have ended. The kept picture goes along
  // from (1, 1, 1) to (1, 8, 1), so the link between the pictures does not depend on the entity.
  carrier->Translate(0, 7, 0);
  EXPECT_EQ(kept->reference, At(1, 8, 1));
  EXPECT_TRUE(kept->visible);
}

TEST_F(PictureBlocksTest, GroupedPicturesMoveTogetherUntilSplit) {
  object3d* templet = Cube(2);
  // Two entities are needed: the first waits in the group block until the second arrives to join
  // it.
  CreateBlock* source = Create(Constant, 1, 0, 0, 2);
  AssignPictureBlock* assign = Assign_picture3d(templet);
  GroupPictureBlock* group = Group_picture3d();
  // Only the leader passes this block while the pair is grouped, and its picture carries the other
  // along.
  TranslatePictureBlock* move = Translate_picture3d(0, 0, 3);
  SplitPictureBlock* split = Split_picture3d();
  auto* leader = new PictureProbe;
  auto* follower = new PictureProbe;
  source->Set_next(assign);
  assign->Set_next(group);
  group->Set_next(move);
  move->Set_next(split);
  split->Set_next(leader);
  // At the split the leader goes on to the next block and the follower to the alternative, so each
  // probe sees one picture.
  split->Set_alternative(follower);
  Sim.Trace_on();
  Run_captured(5);
  ASSERT_EQ(leader->pictures.size(), 1u);
  ASSERT_EQ(follower->pictures.size(), 1u);
  // Both pictures start at z = 1 and end at 4, a single move of 3. A follower that was carried and
  // also moved by itself would stand at 7.
  EXPECT_EQ(leader->pictures[0]->reference, At(1, 1, 4));
  EXPECT_EQ(follower->pictures[0]->reference, At(1, 1, 4));  // carried by the leader's
  // Splitting also undoes the parent link, so a later move of the leader's picture would leave the
  // follower's where it is.
  EXPECT_TRUE(Children_of(*leader->pictures[0]).empty());
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 1 waits to group with next entity",
                                       "Entity 2 grouped with entity 1",
                                       "Entity 1 splits from entity 2"}));
}

}  // namespace
