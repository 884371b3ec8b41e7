/*
 * Checks the crane routing table from two sides: the table as the fixture loaded it is walked leg
 * by leg against the terminals' positions, and Read_routing is then fed rewritten files to see
 * which it accepts and how it stops on the others. The helpers take the shipped lines, swap one
 * route and join them again; a test writes the result to routing.dat before reading it.
 * Routing_table is global and each read fills it anew, so a test must copy whatever it wants to
 * compare later.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/steelworks/terminal.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"
#include "platform/dos.h"
#include "testing/files.h"

namespace {

using Routing = Bay_fixture;

// Counts the legs before the first 0. A route that uses every place has no 0 to end it, so the
// bound must be tested before the element.
int Length(const Route& route) {
  int n = 0;
  while (n < Route_length && route[n] != 0) ++n;
  return n;
}

// The shipped table, as the bay read it, against what the cranes rely on.
TEST_F(Routing, ShippedTableKeepsTheCranesOnTheRunway) {
  // 441 is 21 x 21, a line for each ordered pair, those from a terminal to itself included.
  const std::string text = Read_file("routing.dat");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 441);
  const std::set<int> stands = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21};
  for (int from = 1; from <= Routed_terminals; ++from) {
    for (int to = 1; to <= Routed_terminals; ++to) {
      const Route& route = Routing_table[from][to];
      const int n = Length(route);
      SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
      for (int i = n; i < Route_length; ++i) EXPECT_EQ(route[i], 0);  // nothing after the end
      if (from == to) {
        EXPECT_EQ(n, 0);
        continue;
      }
      // Has to be an ASSERT: with no legs, route[n - 1] below would read before the array.
      ASSERT_GT(n, 0);
      if (stands.count(from) && stands.count(to)) {
        EXPECT_EQ(route[n - 1], to);
      }
      // Starting from the terminal the crane leaves makes the first leg measured too.
      const Terminal* previous = Terminals[from];
      for (int i = 0; i < n; ++i) {
        EXPECT_NE(route[i], from);
        const Terminal* next = Terminals[route[i]];
        // Every leg is one step of 20, along the runway or onto it or off it.
        EXPECT_DOUBLE_EQ(std::hypot(next->x - previous->x, next->y - previous->y), 20);
        // The last leg is exempt, since it may step off the runway to its destination.
        if (i < n - 1) {
          EXPECT_EQ(next->y, 55) << "terminal " << route[i] << " is off the runway";
        }
        previous = next;
      }
    }
  }
}

// The shipped table's lines; line (from - 1) x 21 + (to - 1) is the route from `from` to `to`.
std::vector<std::string> Shipped_lines() {
  std::istringstream text(Read_file(Source_path("../routing.dat")));
  std::vector<std::string> lines;
  // getline drops the line feed but keeps a carriage return before it, so adding "\n" restores the
  // line ending.
  for (std::string line; std::getline(text, line);) lines.push_back(line + "\n");
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// The shipped table with the route from `from` to `to` replaced by `route`.
std::string Shipped_with(int from, int to, const std::string& route) {
  std::vector<std::string> lines = Shipped_lines();
  // From 3 to 5, for example, is index 2 x 21 + 4 = 46, the 47th line.
  lines[static_cast<std::size_t>((from - 1) * Routed_terminals + (to - 1))] = route + "\r\n";
  return Joined(lines);
}

// Each route's 13 numbers may run over line ends; what follows the 13th on its line is ignored.
TEST(Routing_file, NumbersRunOverLinesAndTheRestOfTheLineIsSkipped) {
  std::string text;
  for (const std::string& line : Shipped_lines()) {
    std::istringstream numbers(line);
    int n;
    // Breaks the line after the second number, so each route spans two lines. If the 99 or the
    // word after the 13th number were read, the next route would start wrong.
    for (int i = 0; i < Route_length && numbers >> n; ++i)
      text += std::to_string(n) + (i == 1 ? "\r\n" : " ");
    text += " 99 junk\r\n";
  }
  Write_file("routing.dat", Joined(Shipped_lines()));
  // The name is in upper case though the file was written in lower case: the reader must find it
  // either way.
  Read_routing("ROUTING.DAT");
  std::vector<Route> shipped;
  for (int from = 1; from <= Routed_terminals; ++from)
    for (int to = 1; to <= Routed_terminals; ++to) shipped.push_back(Routing_table[from][to]);
  Write_file("routing.dat", text);
  Read_routing("ROUTING.DAT");
  for (int from = 1; from <= Routed_terminals; ++from)
    for (int to = 1; to <= Routed_terminals; ++to)
      EXPECT_EQ(Routing_table[from][to], shipped[(from - 1) * Routed_terminals + (to - 1)])
          << from << " to " << to;
  // Two equally empty tables would pass the comparison above; this shows that routes were really
  // read.
  EXPECT_EQ(Routing_table[1][21][0], 22);
}

// Routes between terminals where no crane stands (19 and 20) are never travelled: they need not
// end where they lead.
TEST(Routing_file, RoutesFromOrToTheFurtherPointsAreOnlyCheckedForTheirForm) {
  // The same empty route between two pits is an error, as the row from 2 to 9 below expects.
  Write_file("routing.dat", Shipped_with(19, 20, "0 0 0 0 0 0 0 0 0 0 0 0 0"));
  Read_routing("routing.dat");
  EXPECT_EQ(Routing_table[19][20][0], 0);
}

// One faulty file and how the program must end on it. `what` also becomes part of the test's name,
// so it must be unique and free of spaces and punctuation.
struct Bad_file {
  const char* what;
  std::string (*text)();  // nullptr: no file at all
  int exit_code;
  const char* message;  // the start of the log's last line
};

// GoogleTest finds this by argument type and prints the row's name instead of its raw bytes.
void PrintTo(const Bad_file& bad, std::ostream* out) { *out << bad.what; }

class Routing_errors : public ::testing::TestWithParam<Bad_file> {};

TEST_P(Routing_errors, StopTheProgram) {
  const Bad_file& bad = GetParam();
  if (bad.text != nullptr) Write_file("routing.dat", bad.text());
  // The statement runs in a child process, which leaves its log behind for the check below.
  // Halt(0) is reached only if the file is accepted, and no row expects code 0.
  EXPECT_EXIT(
      {
        Assign_output("OUTPUT.LOG");
        Read_routing("routing.dat");
        Halt(0);
      },
      ::testing::ExitedWithCode(bad.exit_code), "");
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(Last_line("OUTPUT.LOG").rfind(bad.message, 0), 0u) << Last_line("OUTPUT.LOG");
}

// Failures in reading exit with the runtime error's number, broken table rules with 1. Some rows
// break two rules and so fix the order of the checks: 33 from 1 to 1 also ends in the wrong place,
// yet the unknown terminal must be reported.
INSTANTIATE_TEST_SUITE_P(
    Routing, Routing_errors,
    ::testing::Values(
        Bad_file{"Missing", nullptr, 2, "Runtime error 2"},
        Bad_file{"Word", [] { return Shipped_with(1, 4, "22 23 x"); }, 106, "Runtime error 106"},
        Bad_file{"Short",
                 [] {
                   // Without its last line the file ends just when the route from 21 to 21 is due.
                   std::vector<std::string> lines = Shipped_lines();
                   lines.pop_back();
                   return Joined(lines);
                 },
                 100, "Runtime error 100"},
        Bad_file{"NoSuchTerminal", [] { return Shipped_with(1, 1, "33 0 0 0 0 0 0 0 0 0 0 0 0"); },
                 1, "Error in routing.dat - no terminal 33 (route from 1 to 1)"},
        // The reserved terminal 26 would never be freed.
        Bad_file{"NumberAfterTheEnd",
                 [] { return Shipped_with(1, 21, "22 0 0 0 0 0 0 0 0 0 0 0 26"); }, 1,
                 "Error in routing.dat - a number after the route's end (route from 1 to 21)"},
        Bad_file{"OwnStart", [] { return Shipped_with(3, 5, "24 3 24 25 5 0 0 0 0 0 0 0 0"); }, 1,
                 "Error in routing.dat - the route passes its own start (route from 3 to 5)"},
        Bad_file{"EndsAtTheMillInsteadOfThePit",
                 [] { return Shipped_with(18, 1, "32 31 30 29 28 27 26 25 24 23 22 21 0"); }, 1,
                 "Error in routing.dat - the route ends at terminal 21 (route from 18 to 1)"},
        Bad_file{"EmptyBetweenTwoPits",
                 [] { return Shipped_with(2, 9, "0 0 0 0 0 0 0 0 0 0 0 0 0"); }, 1,
                 "Error in routing.dat - the route ends at terminal 2 (route from 2 to 9)"},
        Bad_file{"GoesAwayWhereItStands",
                 [] { return Shipped_with(21, 21, "22 0 0 0 0 0 0 0 0 0 0 0 0"); }, 1,
                 "Error in routing.dat - the route ends at terminal 22 (route from 21 to 21)"}),
    [](const ::testing::TestParamInfo<Bad_file>& info) { return std::string(info.param.what); });

}  // namespace
