#include "sim/simulation.h"

#include <string>

#include "platform/dos.h"
#include "platform/experiment.h"
#include "platform/real_text.h"
#include "sim/continuous.h"
#include "sim/entity.h"
#include "sim/generation.h"
#include "sim/records.h"

Simulation Sim;

namespace {

void Free_nodes(Block_node*& list) {
  while (list) {
    Block_node* node = list;
    list = node->next;
    delete node;
  }
}

void Free_records(Recorded_variable*& list) {
  while (list) {
    Recorded_variable* record = list;
    list = record->next;
    delete record;
  }
}

void Read_stamp(uint16_t stamp[6]) {
  Get_date(stamp[0], stamp[1], stamp[2]);
  Get_time(stamp[3], stamp[4], stamp[5]);
}

}  // namespace

void Simulation::Dispose_model() {
  while (active) delete active;  // each leaves the list as it goes
  while (blocks) {
    Block* block = blocks;
    blocks = block->registered_next;
    block->registered = false;
    delete block;  // with its queue and the entities parked in it
  }
  Free_nodes(waiting);
  Free_nodes(watching);
  Free_records(outputs);
  Free_records(statistics);
  Free_records(measures);
  Free_records(counters);
  while (state_variables) {
    StateVariable* variable = state_variables;
    state_variables = variable->next;
    variable->next = nullptr;
  }
  delete trace_file;
  delete results_file;
}

void Simulation::Init() {
  if (initialised) Dispose_model();
  *this = Simulation();
  initialised = true;
  Read_stamp(start_stamp);
  Watch_random_draws(&Random_draws);
  if (Experiment().trace) Trace_on();  // the host setting TALON_TRACE=1
}

void Simulation::Set_event_procedure(Procedure procedure) {
  event_procedure = procedure;
  Note_cycle_work();
}

void Simulation::Set_cycle_hook(Procedure hook) {
  cycle_hook = hook;
  Note_cycle_work();
}

void Simulation::Set_method(uint8_t m) { method = m; }

void Simulation::Add_waiting_block(Block* block, uint8_t priority) {
  auto* node = new Block_node{block, priority, nullptr};
  // An equal priority goes in front: adding 3 to the list 5, 3, 1 gives 5, new 3, old 3, 1, since
  // the walk below stops before the first node that is not above 3.
  if (waiting == nullptr || priority >= waiting->priority) {
    node->next = waiting;
    waiting = node;
    return;
  }
  Block_node* at = waiting;
  while (at->next && at->next->priority > priority) at = at->next;
  node->next = at->next;
  at->next = node;
}

void Simulation::Add_watching_block(Block* block) {
  watching = new Block_node{block, 0, watching};
  Note_cycle_work();
}

// Made part of both its callers, the cycle and the scan of waiting blocks, as it runs several
// times in every cycle.
[[gnu::always_inline]] inline void Simulation::Process_due_entities() {
  Entity* entity = active;
  while (entity) {
    Current = entity;
    Entity* following = entity->next;
    if (entity->time > Now) [[likely]] {  // most entities wait for a later time
      if (entity->time < next_time) next_time = entity->time;
    } else {
      while (entity->time <= Now && entity->block) entity->block->Execute(entity);
      if (entity->block == nullptr && entity->time <= Now) {
        if (Tracing()) Trace(Entity_text(entity) + " destroyed");
        delete entity;
        Current = nullptr;
      }
    }
    entity = following;
  }
}

// Part of the cycle, for the same reason.
[[gnu::always_inline]] inline void Simulation::Scan_waiting_blocks() {
  waiting_cursor = waiting;
  while (waiting_cursor) {
    if (waiting_cursor->block->Test()) {
      waiting_cursor->block->Release_waiting();
      Process_due_entities();
      if (next_time <= Now) break;
      waiting_cursor = waiting;
    } else {
      waiting_cursor = waiting_cursor->next;
    }
  }
}

void Simulation::Note_cycle_work() {
  entities_only = !(cycle_hook || continuous_on || watching || tracing || event_procedure ||
                    statistics || reporting || outputs);
}

// What a cycle does before it moves entities: the cycle hook, the integration up to Now, the
// state-event check and the trace's time line.
void Simulation::Start_cycle() {
  if (cycle_hook) cycle_hook();
  next_time = Never;
  if (continuous_on) {
    if (Now != 0 && previous_time < Now) {
      Integrate();
    } else {
      Real limit = Now == 0 ? max_step : continuous_limit;
      if (limit < next_time) next_time = limit;
    }
  }
  if (previous_time < Now) {
    if (watching) Check_state_events();
    if (Tracing()) Trace("Time : " + Real_text(Now));
  }
}

// What a cycle does after its pass and its scan of waiting blocks: the event procedure when the
// scan was made, the trace's empty line, the statistics, the report's sample and the results line.
void Simulation::End_cycle(bool scanned) {
  if (scanned && event_procedure) event_procedure();
  if (Tracing() && next_time != Now) Trace("");
  if (statistics && Now >= statistics_start) Update_statistics();
  if (reporting) Sample_report();
  if (outputs && Now >= next_results_time) {
    Write_results_line();
    if (results_interval > 0) Advance_results_time();
  }
}

void Simulation::Run(Real stop) {
  // An experiment's stop time (TALON_UNTIL) ends any run, as the model's own would.
  const Experiment_settings& experiment = Experiment();
  stop_time = experiment.until && *experiment.until < stop ? *experiment.until : stop;
  reporting = experiment.report;
  Note_cycle_work();
  Write_banner();
  Writeln();
  Writeln();
  Writeln();
  Writeln("Starting simulation execution");
  Writeln("Please wait...");
  method_in_use = method;
  if (outputs) Open_results();
  if (reporting) Start_report();
  Trace("Starting simulation execution");
  Trace("Time : " + Real_text(Now));
  do {
    Check_break();  // a stretch of events may run long between two frames
    // A cycle with nothing but entities to move leaves out the steps before and after, each of
    // which would find nothing to do; a block that switches one of them on mid-cycle has the
    // cycle's remaining steps done as in any other cycle.
    if (entities_only) {
      next_time = Never;
    } else {
      Start_cycle();
    }
    Process_due_entities();
    if (next_time > Now) [[likely]] {  // nothing more is due now
      Scan_waiting_blocks();
      if (!entities_only) End_cycle(true);
    } else if (!entities_only) {
      End_cycle(false);
    }
    previous_time = Now;
    Now = next_time;
  } while (Now <= stop_time && Now < Never);
  End_report();
  if (reporting) Write_report(Report_text());
}

// 3725 seconds give 1 hour, 2 minutes and 5 seconds; from one hour on the minutes are printed even
// when 0.
std::string Elapsed_time_line(long seconds) {
  long hours = seconds / 3600;
  long minutes = seconds % 3600 / 60;
  seconds %= 60;
  std::string line = "Simulation took ";
  if (hours == 1) {
    line += "1 hour, ";
  } else if (hours > 1) {
    line += std::to_string(hours) + " hours, ";
  }
  if (hours > 0 || minutes > 0)
    line += minutes == 1 ? std::string("1 minute, ") : std::to_string(minutes) + " minutes, ";
  line += std::to_string(seconds) + (seconds == 1 ? " second " : " seconds ");
  return line + "to complete.";
}

std::string Stamp_line(std::string_view opening, const uint16_t stamp[6]) {
  auto n = [&](int i) { return std::to_string(stamp[i]); };
  return std::string(opening) + n(0) + "." + n(1) + "." + n(2) + " at " + n(3) + ":" + n(4) + ":" +
         n(5);
}

namespace {

// Five rows of block capitals, each letter drawn with its own character.
constexpr const char* Title_rows[5] = {
    "K   K  EEEEE   SSSS  TTTTT  RRRR   EEEEE  L    ",
    "K  K   E      S        T    R   R  E      L    ",
    "KKK    EEEE    SSS     T    RRRR   EEEE   L    ",
    "K  K   E          S    T    R  R   E      L    ",
    "K   K  EEEEE  SSSS     T    R   R  EEEEE  LLLLL",
};

constexpr int Box_inside = 57;
constexpr char Box_double_horizontal = '\xCD';
constexpr char Box_single_horizontal = '\xC4';

std::string Box_line(char left, char fill, char right) {
  return std::string(9, ' ') + left + std::string(Box_inside, fill) + right;
}

// The text must have at most 57 characters, as the subtraction is unsigned. An odd space goes to
// the right: 50 characters get 3 before and 4 after.
std::string Box_row(std::string_view text) {
  std::size_t left = (Box_inside - text.size()) / 2;
  return std::string(9, ' ') + '\xBA' + std::string(left, ' ') + std::string(text) +
         std::string(Box_inside - left - text.size(), ' ') + '\xBA';
}

}  // namespace

void Simulation::Write_banner() {
  Writeln(Box_line('\xC9', Box_double_horizontal, '\xBB'));
  for (const char* row : Title_rows) Writeln(Box_row(row));
  Writeln(Box_row(""));
  Writeln(Box_row("Discrete-event simulation with animated 3D pictures"));
  Writeln(Box_line('\xC7', Box_single_horizontal, '\xB6'));
  Writeln(Box_row("Talon simulation kernel"));
  Writeln(Box_line('\xC8', Box_double_horizontal, '\xBC'));
}

void Simulation::End_report() {
  std::string terminated = "Simulation terminated after time : " + Real_text(previous_time);
  Writeln(terminated);
  Read_stamp(end_stamp);
  std::string duration[2];
  if (start_stamp[0] == end_stamp[0] && start_stamp[1] == end_stamp[1] &&
      start_stamp[2] == end_stamp[2]) {
    long d = (end_stamp[3] * 3600L + end_stamp[4] * 60L + end_stamp[5]) -
             (start_stamp[3] * 3600L + start_stamp[4] * 60L + start_stamp[5]);
    if (d < 0) d = 0;  // the clock was set back during the run
    end_stamp[3] = static_cast<uint16_t>(d / 3600);
    end_stamp[4] = static_cast<uint16_t>(d % 3600 / 60);
    end_stamp[5] = static_cast<uint16_t>(d % 60);
    duration[0] = Elapsed_time_line(d);
  } else {
    duration[0] = Stamp_line("Simulation started on ", start_stamp);
    duration[1] = Stamp_line("Simulation terminated on ", end_stamp);
  }
  for (const std::string& line : duration)
    if (!line.empty()) Writeln(line);
  if (trace_file) {
    trace_file->Writeln(terminated);
    trace_file->Writeln();
    for (const std::string& line : duration)
      if (!line.empty()) trace_file->Writeln(line);
    trace_file->Close();
    delete trace_file;
    trace_file = nullptr;
    tracing = false;
    Note_cycle_work();
    Writeln("Trace log written to file \"TRACE.LOG\"");
  }
  if (outputs) {
    Writeln("Results written to file \"RESULTS.OUT\"");
    results_file->Close();
    delete results_file;
    results_file = nullptr;
  }
  if (statistics) Write_summary();
  Writeln();
}
