#include "apps/steelworks/clock_face.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/off_screen.h"
#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "geometry/view.h"
#include "viewer/world.h"

namespace {

constexpr long Tenths_in_a_turn = 3600;

// The hand's angle at the present time: clockwise seen from the front, whole time units of the
// period taken as whole numbers.
Real Start_angle(Real period) {
  // With a period of 3600 at time 4500 the remainder is 900, a quarter turn, which gives -90
  // degrees. The period must round to at least 1, since it is the divisor.
  long elapsed = std::lround(World_time()) % std::lround(period);
  return -360 / period * static_cast<Real>(elapsed);
}

object3d* Load_hand() {
  auto* hand = new object3d;
  hand->Load("clkhand.3d");
  hand->Set_position(0, 0, 0);
  return hand;
}

Point3 Offset(const Point3& p, const Point3& from) {
  return {Wrap_sub(p.x, from.x), Wrap_sub(p.y, from.y), Wrap_sub(p.z, from.z)};
}
Point3 Placed(const Point3& offset, const Point3& at) {
  return {Wrap_add(at.x, offset.x), Wrap_add(at.y, offset.y), Wrap_add(at.z, offset.z)};
}

// Turns a hand about its reference point at its rate for ever, as a timed rotation does. Every
// turn by a tenth of a degree rounds the vertices a little, and a million of them bend the hand
// out of shape; so after each full turn the hand is given back the shape it started with. Its
// first turn is exactly the timed rotation's, and it keeps its shape however long the clock runs.
// The shape is kept from the dial's reference point, which moves with the whole clock.
class Hand_rotation : public TimedAction {
 public:
  Hand_rotation(object3d* hand, const object3d* dial, Real rate, Real start)
      : TimedAction(hand, start, Forever), rate(rate), dial(dial) {
    for (const Vertex* v = hand->vertices; v; v = v->next)
      vertices.push_back(Offset({v->x, v->y, v->z}, dial->reference));
    for (const Face* f = hand->faces; f; f = f->next_in_object) normals.push_back(f->normal);
    reference = Offset(hand->reference, dial->reference);
    box_min = Offset(hand->box_min, dial->reference);
    box_max = Offset(hand->box_max, dial->reference);
  }

  void Step() override {
    const Real a = Angle_due(rate);
    if (a == 0) return;
    turned += std::lround(a * 10);
    if (std::abs(turned) < Tenths_in_a_turn) {
      object->Rotate_x(a);
      return;
    }
    turned %= Tenths_in_a_turn;
    Restore_shape();
    if (turned != 0) object->Rotate_x(static_cast<Real>(turned) / 10);
  }

 private:
  void Restore_shape() {
    const Point3& at = dial->reference;
    Before_vertices_move(*object);
    auto offset = vertices.begin();
    for (Vertex* v = object->vertices; v && offset != vertices.end(); v = v->next, ++offset) {
      const Point3 p = Placed(*offset, at);
      v->x = p.x;
      v->y = p.y;
      v->z = p.z;
    }
    auto normal = normals.begin();
    for (Face* f = object->faces; f && normal != normals.end(); f = f->next_in_object, ++normal)
      f->normal = *normal;
    object->reference = Placed(reference, at);
    object->box_min = Placed(box_min, at);
    object->box_max = Placed(box_max, at);
    Shade_faces(object->faces);
    object->changed = true;
  }

  Real rate;  // degrees per time unit
  const object3d* dial;
  long turned = 0;  // tenths of a degree since the hand last had its start shape
  std::vector<Point3> vertices;
  std::vector<Point3> normals;
  Point3 reference, box_min, box_max;
};

}  // namespace

void Init_clock(Clock_face& clock, Real x, Real y, Real z, Real long_period, Real short_period) {
  clock.dial = new object3d;
  clock.dial->Load("clkface1.3d");
  clock.dial->Set_position(0, 0, 0);
  clock.dial->Rotate_z(-90);
  clock.long_hand = Load_hand();
  clock.long_hand->Translate(0.5, 0, 0);
  clock.long_hand->Rotate_x(Start_angle(long_period));
  clock.short_hand = Load_hand();
  clock.short_hand->Scale(1, 1, 0.8);
  clock.short_hand->Translate(0.5, 0, 0);
  clock.short_hand->Rotate_x(Start_angle(short_period));
  clock.dial->Add_child(clock.long_hand);
  clock.dial->Add_child(clock.short_hand);
  clock.dial->Move_to(x, y, z);
  new Hand_rotation(clock.long_hand, clock.dial, -360 / long_period, World_time());
  new Hand_rotation(clock.short_hand, clock.dial, -360 / short_period, World_time());
}
