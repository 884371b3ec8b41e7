#include "apps/steelworks/terminal.h"

#include <string>

#include "apps/steelworks/works.h"
#include "platform/dos.h"
#include "platform/fatal.h"
#include "platform/text_in.h"

Route Routing_table[Routed_terminals + 1][Routed_terminals + 1] = {};

Terminal::Terminal(Real x, Real y, Real z, Block* block)
    : x(x), y(y), z(z), block(block), resource(new Resource(1)) {}

namespace {

// The terminals where a crane can stand and the destinations it is sent to: the pits, the
// charging point and the mill point. Only routes between them are ever travelled.
bool Crane_stands_at(int terminal) {
  return (terminal >= 1 && terminal <= Charging_point) || terminal == Mill_point;
}

[[noreturn]] void Refuse_route(const std::string& file_name, const std::string& what, int from,
                               int to) {
  Fatal_error("Error in " + file_name + " - " + what + " (route from " + std::to_string(from) +
              " to " + std::to_string(to) + ")");
}

// A route the cranes could not run is refused: numbers after its end would be reserved and
// never freed, a crane's own terminal is never free to it, and a route that stops short of
// its destination or passes it puts the load down where nothing takes it on.
void Check_route(const std::string& file_name, int from, int to) {
  const Route& route = Routing_table[from][to];
  int length = 0;
  while (length < Route_length && route[length] != 0) ++length;
  for (int i = length; i < Route_length; ++i)
    if (route[i] != 0) Refuse_route(file_name, "a number after the route's end", from, to);
  for (int i = 0; i < length; ++i)
    if (route[i] == from) Refuse_route(file_name, "the route passes its own start", from, to);
  if (!Crane_stands_at(from) || !Crane_stands_at(to)) return;
  const int last = length == 0 ? from : route[length - 1];
  if (last != to)
    Refuse_route(file_name, "the route ends at terminal " + std::to_string(last), from, to);
}

}  // namespace

void Read_routing(std::string_view file_name) {
  Text_in file = Text_in::Open(file_name);
  const std::string name = Dos_name(file_name);
  for (int from = 1; from <= Routed_terminals; ++from) {
    for (int to = 1; to <= Routed_terminals; ++to) {
      for (int16_t& entry : Routing_table[from][to]) {
        // A file that ends early would leave the cranes without routes: a read error instead.
        if (file.Seek_end_of_file()) Run_error(Disk_read_error, name);
        entry = file.Read_integer();
        // A crane sent to a terminal that does not exist would move to nowhere.
        if (entry < 0 || entry > Terminal_count)
          Refuse_route(name, "no terminal " + std::to_string(entry), from, to);
      }
      file.Read_end_of_line();
      Check_route(name, from, to);
    }
  }
}
