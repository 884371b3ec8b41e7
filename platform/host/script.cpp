/*
 * Parses an input script into events ordered by frame. Parse_script cuts the text into lines,
 * strips comments and blanks, and handles a `devices` line itself; Event reads the others word by
 * word, each helper advancing the same `rest`. Helpers throw Refusal on bad input, and
 * Parse_script alone catches it, adds the line number and returns no script. The first bad line
 * therefore ends the parse.
 */
#include "platform/host/script.h"

#include <strings.h>

#include <algorithm>

#include "platform/host/whole_number.h"

namespace {

struct Refusal {
  std::string message;
};

// Counting '\r' as blank lets files with CR LF line ends parse like the others.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word of `rest`.
std::string_view Word(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !Blank(rest[end])) ++end;
  // Empty when nothing but blanks is left; callers take that as a missing word.
  std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// A number within low..high (whole_number.h); anything else is a bad number.
long Number(std::string_view word, long low, long high) {
  std::optional<long long> value = Whole_number(word, low, high);
  if (!value)
    throw Refusal{"bad number \"" + std::string(word) + "\" (a whole number from " +
                  std::to_string(low) + " to " + std::to_string(high) + ")"};
  return static_cast<long>(*value);
}

// Returns -1 for anything that is not a hexadecimal digit, which ends the digit loop in Keys.
int Hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes a `keys` text types: C escapes, with \n and \r both Enter (13) and \e Escape.
std::string Keys(std::string_view text) {
  std::string keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      keys.push_back(c);
      continue;
    }
    // Steps past the backslash to the character it escapes; a lone backslash at the end has none.
    if (++i == text.size()) throw Refusal{"a backslash ends the keys"};
    c = text[i];
    switch (c) {
      case 'n': case 'r': keys.push_back(13); break;
      case 't': keys.push_back(9); break;
      case 'b': keys.push_back(8); break;
      case 'e': keys.push_back(27); break;
      case 'a': keys.push_back(7); break;
      case 'f': keys.push_back(12); break;
      case 'v': keys.push_back(11); break;
      // Without_comment leaves \# as it stands, so the backslash is removed here.
      case '\\': case '\'': case '"': case '?': case '#': keys.push_back(c); break;
      case 'x': {
        int value = 0, digits = 0;
        // Takes two digits at most, so \x414 types "A" and then "4".
        while (digits < 2 && i + 1 < text.size() && Hex_digit(text[i + 1]) >= 0) {
          value = value * 16 + Hex_digit(text[++i]);
          ++digits;
        }
        if (digits == 0) throw Refusal{"\\x without hexadecimal digits"};
        keys.push_back(static_cast<char>(value));
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          int value = c - '0', digits = 1;
          // Up to three octal digits, the first already in `value`: \101 gives (1 * 8 + 0) * 8 + 1
          // = 65, while \400 gives 256, which does not fit a byte.
          while (digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7') {
            value = value * 8 + (text[++i] - '0');
            ++digits;
          }
          if (value > 255) throw Refusal{"octal escape above 377"};
          keys.push_back(static_cast<char>(value));
          break;
        }
        throw Refusal{std::string("unknown escape \\") + c};
    }
  }
  return keys;
}

// The line without its comment: `#` to the end, unless escaped as \#.
std::string_view Without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Skips the escaped character as well, so \# stays in the text, but in \\# the two backslashes
    // pair up and the # starts a comment.
    if (line[i] == '\\') ++i;
    else if (line[i] == '#') return line.substr(0, i);
  }
  return line;
}

void No_more(std::string_view rest) {
  if (!rest.empty()) throw Refusal{"unexpected \"" + std::string(rest) + "\""};
}

// `count` numbers within low..high from `rest` into `values`; `missing` when there are fewer.
void Numbers(std::string_view& rest, int* values, int count, long low, long high,
             const char* missing) {
  for (int i = 0; i < count; ++i) {
    std::string_view n = Word(rest);
    if (n.empty()) throw Refusal{missing};
    values[i] = static_cast<int>(Number(n, low, high));
  }
}

// Reads "FRAME VERB arguments". The caller fills in the line number, which is not known here.
Script_event Event(std::string_view rest) {
  Script_event e;
  std::string_view frame = Word(rest);
  e.frame = static_cast<uint32_t>(Number(frame, 0, Last_frame));
  std::string_view verb = Word(rest);
  if (verb.empty()) throw Refusal{"a frame number without a verb"};
  if (verb == "keys") {
    e.verb = Script_event::Keys;
    // The text is already trimmed at both ends, so a space to be typed first or last has to be
    // written as an escape such as \x20.
    e.text = Keys(rest);
    if (e.text.empty()) throw Refusal{"keys without any key"};
  } else if (verb == "ext") {
    e.verb = Script_event::Ext;
    Numbers(rest, e.values, 1, 0, 255, "ext without a scan code");
  } else if (verb == "move") {
    e.verb = Script_event::Move;
    Numbers(rest, e.values, 2, -32768, 32767, "move takes DX and DY");
  } else if (verb == "buttons") {
    e.verb = Script_event::Buttons;
    Numbers(rest, e.values, 1, 0, 7, "buttons without a button state");
  } else if (verb == "pad") {
    e.verb = Script_event::Pad;
    Numbers(rest, e.values, 6, -8192, 8191, "pad takes six words");
  } else if (verb == "shot") {
    e.verb = Script_event::Shot;
    std::string_view file = Word(rest);
    // Five characters means at least one before ".png". The length is given to strncasecmp because
    // a string_view need not end in a null.
    if (file.size() < 5 || strncasecmp(file.data() + file.size() - 4, ".png", 4) != 0)
      throw Refusal{"shot takes a file name ending in .png"};
    e.text = file;
  } else if (verb == "end") {
    e.verb = Script_event::End;
  } else if (verb == "run-to-end") {
    e.verb = Script_event::Run_to_end;
  } else {
    throw Refusal{"unknown verb \"" + std::string(verb) + "\""};
  }
  // Keys takes the whole remainder without advancing `rest`, so only the other verbs can be
  // checked for leftover words.
  if (e.verb != Script_event::Keys) No_more(rest);
  return e;
}

}  // namespace

std::optional<Script> Parse_script(std::string_view text, std::string& error) {
  Script script;
  bool first = true;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so messages give the line's true place
    // in the file.
    ++number;
    std::string_view rest = Trim(Without_comment(line));
    if (rest.empty()) continue;
    try {
      // Only a prefix test: a word such as "devices2" also enters here and is refused below as an
      // unknown verb.
      if (rest.starts_with("devices")) {
        std::string_view keyword = Word(rest);
        if (keyword != "devices") throw Refusal{"unknown verb \"" + std::string(keyword) + "\""};
        if (!first) throw Refusal{"devices must be the first line"};
        std::string_view which = Word(rest);
        No_more(rest);
        if (which == "mouse") {
          script.cyberman = false;
        } else if (which == "cyberman" || which == "both") {
          script.cyberman = true;
        } else if (which == "none") {
          script.mouse_driver = false;
        } else {
          throw Refusal{"devices are mouse, cyberman, both or none, not \"" + std::string(which) +
                        "\""};
        }
      } else {
        Script_event e = Event(rest);
        e.line = number;
        script.events.push_back(std::move(e));
      }
    } catch (const Refusal& refusal) {
      error = "line " + std::to_string(number) + ": " + refusal.message;
      return std::nullopt;
    }
    // Reached only by lines with content, so comments and blank lines may stand above `devices`.
    first = false;
  }
  // The host plays events in this order and stops at the first one not yet due, so they must be
  // sorted. Stability keeps the written order within a frame: lines for frames 30, 10 and 30 play
  // as 10, then the first 30, then the second.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const Script_event& a, const Script_event& b) { return a.frame < b.frame; });
  return script;
}
