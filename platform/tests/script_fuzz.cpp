// The input script's reader under fuzzing: a mangled script is read or refused with the line at
// fault, and what it reads keeps the bounds the host relies on.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/script.h"
#include "testing/fuzz.h"

namespace {

// Empty when `script` is what a well-read script is: events in frame order, within the frame
// bound, their values within their verbs' ranges.
std::string Fault_in(const Script& script) {
  if (!std::is_sorted(script.events.begin(), script.events.end(),
                      [](const Script_event& a, const Script_event& b) { return a.frame < b.frame; }))
    return "events out of frame order";
  for (const Script_event& e : script.events) {
    if (e.frame > Last_frame) return "a frame beyond Last_frame";
    if (e.verb == Script_event::Keys && e.text.empty()) return "keys without a key";
    if (e.verb == Script_event::Ext && (e.values[0] < 0 || e.values[0] > 255))
      return "a scan code beyond a byte";
    if (e.verb == Script_event::Pad &&
        std::any_of(e.values, e.values + 6, [](int w) { return w < -8192 || w > 8191; }))
      return "a pad word beyond the CyberMan's";
  }
  return "";
}

TEST(Script_fuzz, MangledScriptsAreReadOrRefusedByLine) {
  const std::vector<std::string> seeds = {
      "devices cyberman\n1 keys x\n10 keys 4\\n\\e\\x41\\101\\#  # comment\n15 shot left.png\n"
      "20 move 50 -3\n0x1E ext 0x48\n22 buttons 5\n25 pad -8192 8191 0 1 2 -3\n30 run-to-end\n"
      "31 end\n",
      "# a comment only\n\n5 keys q\r\n"};
  fuzz::Run(seeds, [](const std::string& text) -> std::string {
    std::string error;
    std::optional<Script> script = Parse_script(text, error);
    if (!script) return error.starts_with("line ") ? "" : "a refusal without its line: " + error;
    return Fault_in(*script);
  });
}

}  // namespace
