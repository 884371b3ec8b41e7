#include "apps/steelworks/terminal.h"

#include <string>

#include "apps/steelworks/works.h"
#include "platform/dos.h"
#include "platform/fatal.h"
#include "platform/text_in.h"

Route Routing_table[Routed_terminals + 1][Routed_terminals + 1] = {};

Terminal::Terminal(Real x, Real y, Real z, Block* block)
    : x(x), y(y), z(z), block(block), resource(new Resource(1)) {}

void Read_routing(std::string_view file_name) {
  Text_in file = Text_in::Open(file_name);
  for (int from = 1; from <= Routed_terminals; ++from) {
    for (int to = 1; to <= Routed_terminals; ++to) {
      for (int16_t& entry : Routing_table[from][to]) {
        // A file that ends early would leave the cranes without routes: a read error instead.
        if (file.Seek_end_of_file()) Run_error(Disk_read_error, Dos_name(file_name));
        entry = file.Read_integer();
        // A crane sent to a terminal that does not exist would move to nowhere.
        if (entry < 0 || entry > Terminal_count)
          Fatal_error("Error in " + Dos_name(file_name) + " - no terminal " +
                      std::to_string(entry) + " (route from " + std::to_string(from) + " to " +
                      std::to_string(to) + ")");
      }
      file.Read_end_of_line();
    }
  }
}
