#include "sim/level_crossing.h"

#include <cmath>

#include "platform/real_text.h"

namespace {

// How often the state-event check may step back within one time step. Each repetition replaces
// the time by a linear estimate of the crossing; a variable that never lands within the band
// would otherwise repeat it for ever.
constexpr int State_event_repeats = 100;

// The band is never narrower than this part of the level (or of 1, for small levels): a band of
// 0 would let a variable that approaches the level faster and faster creep towards it for ever.
constexpr Real Least_band = 1e-9;

}  // namespace

LevelCrossingBlock::LevelCrossingBlock(Real& variable, uint8_t direction, Real level,
                                       Real tolerance, Real max_queue)
    : queue(new Queue),
      max_queue(Queue_limit(max_queue)),
      variable(&variable),
      direction(direction),
      level(level),
      band(std::fmax(std::fabs(tolerance * level), Least_band * std::fmax(std::fabs(level), 1))),
      previous_value(variable) {
  Sim.Add_watching_block(this);
}

LevelCrossingBlock::~LevelCrossingBlock() { delete queue; }

void LevelCrossingBlock::Execute(Entity* entity) {
  if (entity == nullptr) {
    previous_value = *variable;
    stepped_back = false;
    return;
  }
  if (queue->length < max_queue) {
    queue->Enqueue(entity);
    count = queue->length;
    if (!Sim.Tracing()) return;
    Sim.Trace(Entity_text(entity) + " joins queue for level crossing");
    Sim.Trace("Queuelength = " + Real_text(queue->length));
  } else {
    entity->Set_block(alternative);
    if (!Sim.Tracing()) return;
    Sim.Trace(Entity_text(entity) + " balks at queue for level crossing");
    Sim.Trace("Queue length = " + Real_text(queue->length));
  }
}

bool LevelCrossingBlock::Test() {
  if (queue->length <= 0) return false;
  Real v = *variable;
  Real p = previous_value;
  // A value that reaches the level has crossed it: the step back to the interpolated moment of
  // a linear change lands exactly on the level.
  bool upward = p < level && level <= v;
  bool downward = p > level && level >= v;
  bool crossed = (direction == Upward && upward) || (direction == Downward && downward) ||
                 (direction == Either_way && (upward || downward));
  if (!crossed) {
    // After stepping back for this block's crossing, the estimate can land short of the level
    // (when the variable speeds up towards it); within the band that is the crossing.
    return stepped_back && (v - level) * (p - level) > 0 && std::fabs(v - level) <= band;
  }
  if (std::fabs(v - level) > band) {
    Real crossing = Sim.previous_time + (Sim.Now - Sim.previous_time) * (level - p) / (v - p);
    // An estimate that cannot move time on from the previous time is taken as on time.
    if (crossing > Sim.previous_time) {
      stepped_back = true;
      if (crossing < Sim.next_time) Sim.next_time = crossing;
    }
  }
  return true;
}

void LevelCrossingBlock::Release_waiting() {
  Entity* entity = queue->Dequeue();
  if (entity == nullptr) return;
  entity->Set_time(Sim.Now);
  entity->Set_block(next_block);
  count = queue->length;
  if (!Sim.Tracing()) return;
  Sim.Trace("Level crossed - " + Entity_text(entity) + " released ");
  Sim.Trace("Queuelength = " + Real_text(queue->length));
}

LevelCrossingBlock* Level_crossing(Real& variable, uint8_t direction, Real level, Real tolerance,
                                   Real max_queue) {
  return new LevelCrossingBlock(variable, direction, level, tolerance, max_queue);
}

void Simulation::Check_state_events() {
  for (int repeat = 0;; ++repeat) {
    first_step = true;
    Real limit = next_time;
    bool crossed = false;
    for (watching_cursor = watching; watching_cursor; watching_cursor = watching_cursor->next)
      if (watching_cursor->block->Test()) crossed = true;
    if (!crossed) {
      for (watching_cursor = watching; watching_cursor; watching_cursor = watching_cursor->next)
        watching_cursor->block->Execute(nullptr);
      return;
    }
    bool bounded = repeat == State_event_repeats;
    if (next_time >= Now || bounded) {
      // Within the band (or out of repetitions): the crossings happen now.
      for (watching_cursor = watching; watching_cursor; watching_cursor = watching_cursor->next) {
        Block* block = watching_cursor->block;
        bool release = block->Test();
        if (bounded) next_time = limit;
        if (release) block->Release_waiting();
        block->Execute(nullptr);
      }
      return;
    }
    Now = next_time;
    next_time = Never;
    first_step = false;
    Integrate();
  }
}
