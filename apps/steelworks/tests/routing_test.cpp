/*
 * Checks the routing table that the cranes follow, first as filled from the shipped routing.dat,
 * then as Read_routing fills it from files written here. The good file proves how numbers are
 * gathered across lines. The bad ones must end the program, so each is read in a child process and
 * judged by its exit code and the last line of its log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "apps/steelworks/terminal.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"
#include "platform/dos.h"
#include "testing/files.h"

namespace {

using Routing = Bay_fixture;

// Counts the legs before the first 0. A route that uses every entry has no closing 0, so the bound
// is tested before the entry is read.
int Length(const Route& route) {
  int n = 0;
  while (n < Route_length && route[n] != 0) ++n;
  return n;
}

// The shipped table, as the bay read it, against what the cranes rely on.
TEST_F(Routing, ShippedTableKeepsTheCranesOnTheRunway) {
  const std::string text = Read_file("routing.dat");
  // One line for each ordered pair of the 21 routed terminals: 21 * 21 = 441.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 441);
  // The pits' terminals, the charging point 18 and the mill point 21. Routes that touch 19 or 20
  // are not held to ending at their target.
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
      // Fatal, because an empty route would make route[n - 1] below read in front of the array.
      ASSERT_GT(n, 0);
      if (stands.count(from) && stands.count(to)) {
        EXPECT_EQ(route[n - 1], to);
      }
      const Terminal* previous = Terminals[from];
      for (int i = 0; i < n; ++i) {
        EXPECT_NE(route[i], from);
        const Terminal* next = Terminals[route[i]];
        // Every leg is one step of 20, along the runway or onto it or off it.
        EXPECT_DOUBLE_EQ(std::hypot(next->x - previous->x, next->y - previous->y), 20);
        // Only the last leg may end off the line y 55; the pit rows at y 35 and 75 lie 20 to
        // either side of it.
        if (i < n - 1) {
          EXPECT_EQ(next->y, 55) << "terminal " << route[i] << " is off the runway";
        }
        previous = next;
      }
    }
  }
}

// Each route's 13 numbers may run over line ends; what follows the 13th on its line is ignored.
TEST(Routing_file, NumbersRunOverLinesAndTheRestOfTheLineIsSkipped) {
  std::string text;
  for (int pair = 0; pair < 441; ++pair) {
    // Two numbers here and eleven on the next line make the 13; the 99 and the word after them
    // must be skipped, or the following route would start wrongly.
    text += std::to_string(pair % 21 + 1) + "  32\r\n";
    text += "0 0 0 0 0 0 0 0 0 0 " + std::to_string(pair % 32 + 1) + " 99 junk\r\n";
  }
  Write_file("routing.dat", text);
  Read_routing("ROUTING.DAT");
  EXPECT_EQ(Routing_table[1][1][0], 1);
  EXPECT_EQ(Routing_table[1][1][1], 32);
  EXPECT_EQ(Routing_table[1][1][12], 1);
  // The last pair is 440, so its first number is 20 + 1 = 21 and its thirteenth 24 + 1 = 25.
  EXPECT_EQ(Routing_table[21][21][0], 440 % 21 + 1);
  EXPECT_EQ(Routing_table[21][21][12], 440 % 32 + 1);
}

struct Bad_file {
  const char* what;
  std::string text;
  int exit_code;
  const char* message;  // the start of the log's last line
};

// GoogleTest finds this overload by argument lookup and names a failing case by it.
void PrintTo(const Bad_file& bad, std::ostream* out) { *out << bad.what; }

class Routing_errors : public ::testing::TestWithParam<Bad_file> {};

TEST_P(Routing_errors, StopTheProgram) {
  const Bad_file& bad = GetParam();
  if (!bad.text.empty()) Write_file("routing.dat", bad.text);
  // Halt(0) ends the child if the file is accepted, so a missed error shows up as the wrong exit
  // code.
  EXPECT_EXIT(
      {
        Assign_output("OUTPUT.LOG");
        Read_routing("routing.dat");
        Halt(0);
      },
      ::testing::ExitedWithCode(bad.exit_code), "");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(Last_line("OUTPUT.LOG").rfind(bad.message, 0), 0u) << Last_line("OUTPUT.LOG");
}

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

const std::string Empty_route = "0 0 0 0 0 0 0 0 0 0 0 0 0";

INSTANTIATE_TEST_SUITE_P(
    Routing, Routing_errors,
    ::testing::Values(
        Bad_file{"Missing", "", 2, "Runtime error 2"},
        Bad_file{"Word", Lines(3, Empty_route) + "0 0 x\r\n" + Lines(437, Empty_route), 106,
                 "Runtime error 106"},
        Bad_file{"Short", Lines(440, Empty_route), 100, "Runtime error 100"},
        Bad_file{"NoSuchTerminal", "33" + Lines(441, Empty_route).substr(1), 1,
                 "Error in routing.dat - no terminal 33 (route from 1 to 1)"}),
    [](const ::testing::TestParamInfo<Bad_file>& info) { return std::string(info.param.what); });

}  // namespace
