#pragma once
// The two SEIZE blocks that also need a crane: the charging request, where wagons wait for the
// charging bay, an empty pit and a free crane; and a pit's mill request, where its first hot
// ingot waits for the mill and a free crane. Their Execute is the SEIZE block's; their
// Release_waiting writes no trace lines.
#include <cstdint>

#include "sim/sim.h"

class ChargingRequest : public SeizeBlock {
 public:
  int16_t terminal;  // the charging point

  ChargingRequest(Resource& bay, Real max_queue, uint8_t priority, int16_t terminal, Queue* queue);
  bool Test() override;
  // The first wagon takes the bay and goes on; it gets the lowest-numbered empty pit and a free
  // crane, which is sent to the charging point.
  void Release_waiting() override;
};

class MillRequest : public SeizeBlock {
 public:
  int16_t terminal;  // the pit's own

  MillRequest(Resource& mill, Real max_queue, uint8_t priority, int16_t terminal);
  bool Test() override;
  // The waiting ingot takes the mill and goes on; a free crane, preferably one standing at the
  // pit, is sent to the pit to empty it.
  void Release_waiting() override;
};
