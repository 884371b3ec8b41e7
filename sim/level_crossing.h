#pragma once
// The level crossing: holds entities until a continuously changing variable passes a level. The
// executive's state-event check steps time back to the moment of the crossing, within a band
// around the level, and then lets one waiting entity go per crossing.
#include <cstdint>

#include "sim/queue.h"

enum Crossing_direction : uint8_t { Downward = 0, Upward = 1, Either_way = 2 };

class LevelCrossingBlock : public Block {
 public:
  Queue* queue;  // the block's own; freed with it
  Real max_queue;
  Real* variable;
  uint8_t direction;
  Real level;
  Real band;                  // |tolerance x level|: a crossing this close to the level is on time
  Real previous_value;        // the variable at the end of the previous step
  bool stepped_back = false;  // the check is stepping back to a moment before this crossing

  LevelCrossingBlock(Real& variable, uint8_t direction, Real level, Real tolerance, Real max_queue);
  ~LevelCrossingBlock() override;
  // With an entity: queue it, or let it balk at a full queue. With nil (from the state-event
  // check): remember the variable's present value.
  void Execute(Entity* entity) override;
  // A crossing since the previous value, with an entity waiting. Outside the band it also asks
  // the executive for the interpolated moment of the crossing through its next time; after that
  // step back, a value short of the level but within the band has reached it.
  bool Test() override;
  void Release_waiting() override;
};

LevelCrossingBlock* Level_crossing(Real& variable, uint8_t direction, Real level, Real tolerance,
                                   Real max_queue = Never);
