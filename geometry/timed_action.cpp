/*
 * Moves objects over time by a global list of actions, which the program works through by calling
 * the runner after it has advanced its clock. The Timed_ methods of an object turn an amount and a
 * duration into a rate and create an action, whose constructor links it at the head of the list. A
 * run first gives overdue actions their last step and deletes them, then steps those that have
 * started. An action remembers in last how far it has been applied, so the steps may come at
 * uneven times. Deleting an action unlinks it and returns its storage to a free list.
 */
#include "geometry/timed_action.h"

#include <cmath>

#include "platform/fatal.h"

// Points at a clock owned by the caller. It must be set before a run that finds actions in the
// list, and the runner changes its value for the length of a final step.
Real* World_clock = nullptr;
TimedAction* Timed_action_list = nullptr;

namespace {

// Storage for actions: one free list per size in steps of 8 bytes, refilled 64 actions at a
// time, so that a run soon has all it needs; an action larger than the largest step is not kept.
constexpr std::size_t Size_step = 8;
// Classes below 32 are kept, so the largest kept action has 31 * 8 = 248 bytes; from 249 on the
// global heap is used.
constexpr std::size_t Kept_sizes = 32;
constexpr std::size_t Refill = 64;
// Lies in the unused slot itself, so free slots need no storage of their own for the link.
struct Spare {
  Spare* next;
};
Spare* spare_storage[Kept_sizes] = {};

// Rounds up to whole steps: 72 bytes give class 9, and 73 give class 10.
std::size_t Size_class(std::size_t size) { return (size + Size_step - 1) / Size_step; }

// Cuts one block into 64 slots of k * 8 bytes and pushes them one by one, so the last slot of the
// block is handed out first.
void Refill_storage(std::size_t k) {
  auto* block = static_cast<char*>(::operator new(Refill * k * Size_step));
  for (std::size_t i = 0; i < Refill; ++i) {
    auto* spare = reinterpret_cast<Spare*>(block + i * k * Size_step);
    spare->next = spare_storage[k];
    spare_storage[k] = spare;
  }
}

// The per-time-unit form of an amount spread over the duration; a jump (duration 0) applies it
// over its one time unit.
Real Per_time(Real amount, Real duration) { return duration == 0 ? amount : amount / duration; }

}  // namespace

// A jump starts with last one unit before its start, so that a step at the start sees a time of 1
// and applies the full amount: start 2 and duration 0 give last 1 and finish 2. The old head must
// be taken into next before the body replaces it.
TimedAction::TimedAction(object3d* object, Real start, Real duration)
    : start(start),
      last(duration == 0 ? start - 1 : start),
      finish(duration == Forever ? Forever : start + duration),
      object(object),
      next(Timed_action_list) {
  Timed_action_list = this;
}

TimedAction::~TimedAction() {
  // Walks the links rather than the actions, so removing the head needs no special case.
  for (TimedAction** link = &Timed_action_list; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      break;
    }
  }
}

void* TimedAction::operator new(std::size_t size) {
  std::size_t k = Size_class(size);
  if (k >= Kept_sizes) return ::operator new(size);
  if (spare_storage[k] == nullptr) Refill_storage(k);
  Spare* storage = spare_storage[k];
  spare_storage[k] = storage->next;
  return storage;
}

// The size must be the one given to operator new, as it alone decides which free list the slot
// joins or whether it goes to the global heap.
void TimedAction::operator delete(void* storage, std::size_t size) {
  std::size_t k = Size_class(size);
  if (k >= Kept_sizes) {
    ::operator delete(storage);
    return;
  }
  auto* spare = static_cast<Spare*>(storage);
  spare->next = spare_storage[k];
  spare_storage[k] = spare;
}

// Gives the turn since last in whole tenths of a degree and moves last by the time that turn
// stands for, not up to the clock, so the rounded part is carried over. With rate 0.04 and 2
// units, 0.08 becomes 0.1 and last moves by 2.5. A rate of 0 gives 0, which also keeps it out of
// the division.
Real TimedAction::Angle_due(Real rate) {
  Real dt = *World_clock - last;
  Real a = std::round(rate * 10 * dt) / 10;
  if (a != 0) last += a / rate;
  return a;
}

void TimedTranslate::Step() {
  Real dt = *World_clock - last;
  object->Translate(vx * dt, vy * dt, vz * dt);
  // Nothing is rounded away here, so the whole time up to the clock counts as used.
  last = *World_clock;
}

void Run_timed_actions() {
  if (Timed_action_list == nullptr) return;
  if (World_clock == nullptr) Fatal_error("Fatal Error ! - No world clock set for timed actions.");
  Real now = *World_clock;
  for (TimedAction* action = Timed_action_list; action;) {
    TimedAction* successor = action->next;
    // The comparison is strict: an action whose finish equals now gets an ordinary step below and
    // is removed by a later run, which finds no time left to apply.
    if (action->finish < now) {
      *World_clock = action->finish;
      // With the clock at the finish, the step covers just the time from last to the end, however
      // late the run comes.
      action->Step();
      *World_clock = now;
      delete action;
    }
    action = successor;
  }
  // A separate walk after the removals, so finished actions are not stepped twice. Those with a
  // start still ahead are passed over and stay in the list.
  for (TimedAction* action = Timed_action_list; action; action = action->next)
    if (action->start <= now) action->Step();
}

void Cancel_timed_actions(const object3d* object) {
  for (TimedAction* action = Timed_action_list; action;) {
    // Read before the delete, since the action's own link is gone afterwards.
    TimedAction* successor = action->next;
    if (action->object == object) delete action;
    action = successor;
  }
}

// The destructor moves the head on to the next action, which is what ends the loop.
void Clear_timed_actions() {
  while (Timed_action_list) delete Timed_action_list;
}

// The creators: each makes one action at the head of the list; nothing moves until the runner
// runs. A rate over no time at all moves nothing, so it makes no action.

void object3d::Timed_translate(Real dx, Real dy, Real dz, Real start, Real duration) {
  // The pointer need not be kept: the constructor has put the action in the list, which holds it
  // until it is finished or cancelled.
  new TimedTranslate(this, start, duration, Per_time(dx, duration), Per_time(dy, duration),
                     Per_time(dz, duration));
}

void object3d::Timed_translate_rate(Real vx, Real vy, Real vz, Real start, Real duration) {
  if (duration != 0) new TimedTranslate(this, start, duration, vx, vy, vz);
}

// The distance is fixed now, from the current reference point, so other motions before the end
// shift the point of arrival by the same amount.
void object3d::Timed_move_to(Real x, Real y, Real z, Real start, Real duration) {
  Timed_translate(x - Fixed_to_real(reference.x), y - Fixed_to_real(reference.y),
                  z - Fixed_to_real(reference.z), start, duration);
}

void object3d::Timed_rotate_x(Real angle, Real start, Real duration) {
  // 90 degrees over 10 units become a rate of 9, while 45 over no time stays 45 and is applied in
  // one jump.
  new TimedRotateX(this, start, duration, Per_time(angle, duration));
}
void object3d::Timed_rotate_y(Real angle, Real start, Real duration) {
  new TimedRotateY(this, start, duration, Per_time(angle, duration));
}
void object3d::Timed_rotate_z(Real angle, Real start, Real duration) {
  new TimedRotateZ(this, start, duration, Per_time(angle, duration));
}

void object3d::Timed_rotate_x_rate(Real rate, Real start, Real duration) {
  if (duration != 0) new TimedRotateX(this, start, duration, rate);
}
void object3d::Timed_rotate_y_rate(Real rate, Real start, Real duration) {
  if (duration != 0) new TimedRotateY(this, start, duration, rate);
}
void object3d::Timed_rotate_z_rate(Real rate, Real start, Real duration) {
  if (duration != 0) new TimedRotateZ(this, start, duration, rate);
}

void object3d::Timed_rotate_x_about(Real angle, Real px, Real py, Real pz, Real start,
                                    Real duration) {
  // The angle is spread over the duration; the pivot is a place and is passed on unchanged.
  new TimedRotateXAbout(this, start, duration, Per_time(angle, duration), px, py, pz);
}
void object3d::Timed_rotate_y_about(Real angle, Real px, Real py, Real pz, Real start,
                                    Real duration) {
  new TimedRotateYAbout(this, start, duration, Per_time(angle, duration), px, py, pz);
}
void object3d::Timed_rotate_z_about(Real angle, Real px, Real py, Real pz, Real start,
                                    Real duration) {
  new TimedRotateZAbout(this, start, duration, Per_time(angle, duration), px, py, pz);
}

void object3d::Timed_rotate_x_about_rate(Real rate, Real px, Real py, Real pz, Real start,
                                         Real duration) {
  if (duration != 0) new TimedRotateXAbout(this, start, duration, rate, px, py, pz);
}
void object3d::Timed_rotate_y_about_rate(Real rate, Real px, Real py, Real pz, Real start,
                                         Real duration) {
  if (duration != 0) new TimedRotateYAbout(this, start, duration, rate, px, py, pz);
}
void object3d::Timed_rotate_z_about_rate(Real rate, Real px, Real py, Real pz, Real start,
                                         Real duration) {
  if (duration != 0) new TimedRotateZAbout(this, start, duration, rate, px, py, pz);
}

void object3d::Timed_scale(Real, Real, Real, Real, Real) {
  Fatal_error("Timed Scale is not implemented yet !!");
}
void object3d::Timed_scale_rate(Real, Real, Real, Real, Real) {
  Fatal_error("Timed Scale is not implemented yet !!");
}
void object3d::Timed_scale_about(Real, Real, Real, Real, Real, Real, Real, Real) {
  Fatal_error("Timed Scale About is not implemented yet !!");
}
void object3d::Timed_scale_about_rate(Real, Real, Real, Real, Real, Real, Real, Real) {
  Fatal_error("Timed Scale About is not implemented yet !!");
}
