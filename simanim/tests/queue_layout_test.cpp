// The queue layout: the line its pictures stand in, and the SEIZE block that waits in one.
#include "simanim/tests/anim_fixture.h"

#include "platform/dos.h"

namespace {

using QueueLayoutTest = AnimTest;

// An entity parked nowhere, with a picture of its own.
Entity* With_picture(object3d* picture) {
  auto* entity = new Entity(Never, nullptr);
  entity->Picture = picture;
  return entity;
}

TEST_F(QueueLayoutTest, CubesStandSideBySideUpToTheBackPoint) {
  QueueLayout queue(70, 155, 0, 70, 255, 0);
  std::vector<object3d*> cubes;
  for (int i = 0; i < 13; ++i) {
    cubes.push_back(Cube(10));
    cubes.back()->Hide();
    queue.Enqueue(With_picture(cubes.back()));
  }
  // A move down by 5 comes out 1/65536 short, as every negative amount does in fixed point.
  const Fixed floor = 1;
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(cubes[i]->reference, (Point3{70 * Fixed_one, (155 + 10 * i) * Fixed_one, floor})) << i;
    EXPECT_TRUE(cubes[i]->visible);
  }
  EXPECT_EQ(cubes[11]->reference, At(5, 5, 5));  // beyond the line: not moved
  EXPECT_EQ(cubes[12]->reference, At(5, 5, 5));
  EXPECT_TRUE(cubes[11]->visible);

  // The first leaves where it stood; the others move up, and the twelfth gets the last spot.
  Entity* first = queue.Dequeue();
  EXPECT_EQ(first->Picture, cubes[0]);
  EXPECT_EQ(cubes[0]->reference, (Point3{70 * Fixed_one, 155 * Fixed_one, floor}));
  for (int i = 1; i < 12; ++i) EXPECT_TRUE(Stands_at(*cubes[i], {70, 155.0 + 10 * (i - 1), 0})) << i;
  EXPECT_EQ(cubes[12]->reference, At(5, 5, 5));
}

TEST_F(QueueLayoutTest, EachPictureTouchesItsPredecessorAlongTheLine) {
  struct Case {
    const char* line;
    double a[3], b[3];
    // A cube of side 10, then a box 1 below and 3 above its reference point on every axis, then
    // a cube.
    Spot second, third;
  };
  const Case cases[] = {
      // Towards -x: the facing extents are the front one's minimum side and the next one's
      // maximum side, 5 + 3 and then 1 + 5.
      {"-x", {100, 0, 0}, {50, 0, 0}, {92, 0, 0}, {86, 0, 0}},
      {"+x", {0, 0, 0}, {50, 0, 0}, {6, 0, 0}, {14, 0, 0}},
      // Diagonal, x leading: y steps by half of x.
      {"x and y", {0, 0, 0}, {100, 50, 0}, {6, 3, 0}, {14, 7, 0}},
      // Steeper than the diagonal, so y leads.
      {"y and x", {0, 0, 0}, {-50, 100, 0}, {-3, 6, 0}, {-7, 14, 0}},
      {"-z", {0, 0, 0}, {0, 0, -40}, {0, 0, -8}, {0, 0, -14}},
  };
  for (const Case& c : cases) {
    QueueLayout queue(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
    object3d* front = Cube(10);
    object3d* odd = Box({0, 0, 0}, {4, 4, 4}, {1, 1, 1});
    object3d* last = Cube(10);
    queue.Enqueue(With_picture(front));
    queue.Enqueue(new Entity(Never, nullptr));  // no picture: skipped
    queue.Enqueue(With_picture(odd));
    queue.Enqueue(With_picture(last));
    EXPECT_TRUE(Stands_at(*front, {c.a[0], c.a[1], c.a[2]})) << c.line;
    EXPECT_TRUE(Stands_at(*odd, c.second)) << c.line;
    EXPECT_TRUE(Stands_at(*last, c.third)) << c.line;
  }
}

TEST_F(QueueLayoutTest, ALineWithoutLengthStopsAtTheSecondPicture) {
  EXPECT_HALT_WITH(1, {
    QueueLayout queue(5, 5, 5, 5, 5, 5);
    queue.Enqueue(With_picture(Cube(10)));
    Writeln("one picture stands");
    queue.Enqueue(With_picture(Cube(10)));
  });
  std::string log = Read_file("OUTPUT.LOG");
  EXPECT_EQ(log, "one picture stands\r\nError - cannot find queue orientation\r\n");
}

TEST_F(QueueLayoutTest, Seize3dQueuesInItsLineAndSeizesAsSeizeDoes) {
  Resource station(1);
  station.Set_name("Station");
  object3d* templet = Cube(10);
  CreateBlock* source = Create(Constant, 0, 0, 0, 3);
  AssignPictureBlock* assign = Assign_picture3d(templet);
  SeizeBlock* wait = Seize3d(station, Never, 1, 0, 0, 0, 0, 100, 0);
  auto* pictures = new PictureProbe;
  source->Set_next(assign);
  assign->Set_next(wait);
  wait->Set_next(pictures);
  Sim.Trace_on();
  Run_captured(5);
  ASSERT_EQ(pictures->pictures.size(), 1u);  // the one unit is never released
  EXPECT_EQ(wait->count, 2);
  EXPECT_TRUE(Stands_at(*pictures->pictures[0], {0, 0, 0}));  // it stays at the head
  auto* queue = static_cast<QueueLayout*>(wait->queue);
  EXPECT_TRUE(Stands_at(*queue->head->entity->Picture, {0, 0, 0}));
  EXPECT_TRUE(Stands_at(*queue->head->next->entity->Picture, {0, 10, 0}));
  EXPECT_TRUE(In_order(Trace_lines(),
                       {"Entity 1 queues for resource Station", "Queue length =  1.0000000000E+00",
                        "Entity 1 seizes resource Station",
                        "Number of resource Station left =  0.0000000000E+00",
                        "Queue length =  2.0000000000E+00"}));
}

}  // namespace
