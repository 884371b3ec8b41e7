#pragma once
// The simulation executive. It owns simulated time and the main loop of a simulation program: the
// list of active entities, the blocks that wait for a condition and the blocks that watch a
// continuous variable, the state variables and their integration, the trace, the results file and
// the statistics. It finds the next event time by scanning the active entities; there is no sorted
// event list, and entities due at the same time are handled in list order, newest first.
//
// A program has one executive, the global `Sim`. `Sim.Init()` comes first: it forgets every block,
// entity, state variable and record made before it, and frees those that an earlier run made, so
// that one process can build and run one model after another. With the host setting TALON_TRACE=1
// it also switches the trace on, as if the program had called Trace_on right after it.
#include <cstdint>
#include <string>
#include <string_view>

class Block;
class Entity;
class Out_file;
class StateVariable;
struct Recorded_variable;

using Real = double;  // the same type as the object model's Real
using Procedure = void (*)();

// The time of an entity that waits without a time of its own, and the end-of-run mark.
constexpr Real Never = 1.7E38;

// A node of the waiting-block or watching-block list.
struct Block_node {
  Block* block = nullptr;
  uint8_t priority = 0;
  Block_node* next = nullptr;
};

class Simulation {
 public:
  Entity* active = nullptr;       // the active entities, newest first
  Entity* Current = nullptr;      // the entity whose block is executing; model procedures act on it
  Block_node* waiting = nullptr;  // descending priority; among equals the latest first
  Block_node* waiting_cursor = nullptr;
  Block_node* watching = nullptr;  // level crossings, newest first
  Block_node* watching_cursor = nullptr;
  Recorded_variable* outputs = nullptr;     // columns of Results.out, in registration order
  Recorded_variable* statistics = nullptr;  // rows of the results summary, in registration order
  Recorded_variable* measures = nullptr;    // measured for the report only, in registration order
  Recorded_variable* counters = nullptr;    // counted for the report only, in registration order
  uint16_t entity_counter = 0;              // the number of the last entity made
  Real Now = 0;
  Real next_time = Never;  // the earliest known future event time during a cycle
  Real stop_time = 0;
  Real previous_time = 0;  // the time of the previous cycle
  Real statistics_start = 0;
  Real max_step = 0;
  Real min_step = 0;
  Real tolerance = 0;
  Real results_interval = 0;
  Real next_results_time = 0;
  Procedure derivatives = nullptr;
  Procedure event_procedure = nullptr;       // called once per scan of the waiting blocks
  Procedure cycle_hook = nullptr;            // called at the top of every cycle
  StateVariable* state_variables = nullptr;  // newest first
  bool trace_on = false;
  bool tracing = false;  // trace_on with the file open: every block asks, so it is kept at hand
  bool continuous_on = false;
  bool first_step = true;  // the integration saves the start values of its step
  uint8_t method = 3;
  uint8_t method_in_use = 3;
  Out_file* trace_file = nullptr;    // open from Trace_on to the end of Run
  Out_file* results_file = nullptr;  // open during Run when outputs are recorded
  uint16_t start_stamp[6] = {};      // year, month, day, hour, minute, second of Init
  uint16_t end_stamp[6] = {};        // the same at the end of the run; then the elapsed h, m, s
  // The next-time limit set by the last integration: a cycle at an unchanged time keeps it, so
  // that the continuous part is still sampled at least every step.
  Real continuous_limit = Never;
  Block* blocks = nullptr;  // every block made since Init, newest first; the next Init frees them
  bool initialised = false;
  bool reporting = false;  // Run ends with a report of the run (TALON_REPORT)
  // No cycle hook, integration, watching block, trace, event procedure, statistic, report or
  // results file: a cycle then has nothing to do but move entities (see Run). Kept by the
  // operations that switch those on and off.
  bool entities_only = true;
  Real run_start = 0;      // the time at which Run began

  void Init();
  void Set_event_procedure(Procedure procedure);
  void Set_cycle_hook(Procedure hook);
  // 0 Euler, 1 Heun, 2 classic fourth-order Runge-Kutta, 3 Runge-Kutta-Merson with step control
  // (the default); any other value integrates nothing.
  void Set_method(uint8_t m);
  // Switches continuous integration on. A max step below the min step is swapped with a warning;
  // a max step that is not positive is a fatal error; a min step that is not positive becomes the
  // max step.
  void Continuous(Real max_step, Real min_step, Real tolerance, Procedure derivatives);
  // Runs the simulation up to stop_time and writes the end report.
  void Run(Real stop_time);

  // Used by block constructors: SEIZE-like blocks wait with a priority, level crossings watch.
  void Add_waiting_block(Block* block, uint8_t priority);
  void Add_watching_block(Block* block);
  // Puts an entity at the head of the active list (from a queue, a group, or a new entity).
  void Activate(Entity* entity);

  // The trace: Trace_on creates TRACE.LOG (once) and switches the lines on; Trace_off stops the
  // lines and leaves the file open for Trace_on to continue it. Run closes the file at its end.
  void Trace_on();
  void Trace_off();
  bool Tracing() const { return tracing; }
  void Trace(std::string_view line);  // one line, when tracing

  // Results.out gets a column for each recorded variable, in the order of these calls, and a line
  // in the first cycle at or after every multiple of the interval (every cycle when the interval
  // is 0 or less). The last call's interval holds for all columns.
  void Record_output(Real& variable, std::string_view title, Real interval);
  // The results summary gets a row (minimum, maximum, time-weighted average) for each statistic,
  // in the order of these calls, gathered from the statistics start (0 unless set) on.
  void Add_statistic(Real& variable, std::string_view title);
  void Set_statistics_start(Real time);

  // The run's report (TALON_REPORT): besides every resource and statistic, a measure gives the
  // minimum, maximum and time-weighted average of a variable (or of what a function returns), a
  // counter the variable's value at the end, each under its title and only there: the trace,
  // Results.out and the summary stay as they are. Measures start with the statistics.
  void Add_measure(Real& variable, std::string_view title);
  void Add_measure(Real (*value)(), std::string_view title);
  void Add_counter(Real& variable, std::string_view title);

 private:
  void Dispose_model();
  void Note_cycle_work();
  void Start_cycle();
  void End_cycle(bool scanned);
  void Process_due_entities();
  void Scan_waiting_blocks();
  void Check_state_events();
  void Integrate();
  Real Merson_step(Real t0, Real h, Real& next_step);
  void Stage(Real time);
  void Write_banner();
  void End_report();
  void Open_results();
  void Write_results_line();
  void Advance_results_time();
  void Update_statistics();
  void Write_summary();
  void Start_report();
  void Sample_report();
  std::string Report_text();
};

extern Simulation Sim;

// The lines of the end report that say how long the run took, from the start and end stamps:
// "Simulation took ... to complete." on the same day, else the start and end dates and times.
std::string Elapsed_time_line(long seconds);  // seconds >= 0
std::string Stamp_line(std::string_view opening, const uint16_t stamp[6]);
