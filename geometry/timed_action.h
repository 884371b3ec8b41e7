#pragma once
// Timed actions: a translation or a rotation of one object spread over an interval of the world
// clock. Run_timed_actions advances every started action to the clock and finishes, exactly at
// their end, the ones whose interval has passed.
#include <cstddef>

#include "geometry/object3d.h"

// The duration of an action that never ends, and its finish time.
constexpr Real Forever = 1.7E38;

// The clock of the timed actions; the program points it at its time variable before it makes
// its first action.
extern Real* World_clock;

class TimedAction;
extern TimedAction* Timed_action_list;  // newest first

class TimedAction {
 public:
  Real start;
  Real last;    // the time up to which the motion has been applied
  Real finish;  // start + duration, or Forever
  object3d* object;
  TimedAction* next;

  // Puts the action at the head of the list. A zero duration makes the action a jump at the start
  // time: its motion is applied as if it had lasted the one time unit before the start.
  TimedAction(object3d* object, Real start, Real duration);
  virtual ~TimedAction();  // takes the action out of the list
  TimedAction(const TimedAction&) = delete;
  TimedAction& operator=(const TimedAction&) = delete;

  virtual void Step() = 0;  // advances the motion to the clock

  // Actions come and go with every move of an animation: their storage is kept for the next
  // ones of the same size.
  static void* operator new(std::size_t size);
  static void operator delete(void* storage, std::size_t size);

 protected:
  // The angle turned since `last` at `rate`, in whole tenths of a degree; `last` moves on by
  // the time that angle stands for, so time too short for a tenth counts toward a later step.
  Real Angle_due(Real rate);
};

template <void (object3d::*Turn)(Real)>
class TimedRotate : public TimedAction {
 public:
  Real rate;  // degrees per time unit
  TimedRotate(object3d* object, Real start, Real duration, Real rate)
      : TimedAction(object, start, duration), rate(rate) {}
  void Step() override {
    if (Real a = Angle_due(rate); a != 0) (object->*Turn)(a);
  }
};

template <void (object3d::*Turn)(Real, Real, Real, Real)>
class TimedRotateAbout : public TimedAction {
 public:
  Real rate;
  Real px, py, pz;
  TimedRotateAbout(object3d* object, Real start, Real duration, Real rate, Real px, Real py,
                   Real pz)
      : TimedAction(object, start, duration), rate(rate), px(px), py(py), pz(pz) {}
  void Step() override {
    if (Real a = Angle_due(rate); a != 0) (object->*Turn)(a, px, py, pz);
  }
};

using TimedRotateX = TimedRotate<&object3d::Rotate_x>;
using TimedRotateY = TimedRotate<&object3d::Rotate_y>;
using TimedRotateZ = TimedRotate<&object3d::Rotate_z>;
using TimedRotateXAbout = TimedRotateAbout<&object3d::Rotate_x_about>;
using TimedRotateYAbout = TimedRotateAbout<&object3d::Rotate_y_about>;
using TimedRotateZAbout = TimedRotateAbout<&object3d::Rotate_z_about>;

class TimedTranslate : public TimedAction {
 public:
  Real vx, vy, vz;  // units per time unit
  TimedTranslate(object3d* object, Real start, Real duration, Real vx, Real vy, Real vz)
      : TimedAction(object, start, duration), vx(vx), vy(vy), vz(vz) {}
  void Step() override;
};

// Advances every action to the clock. With actions pending and no clock set the program stops.
void Run_timed_actions();
// Destroys every action of the object.
void Cancel_timed_actions(const object3d* object);
// Destroys every action: the list of a started world is empty.
void Clear_timed_actions();
