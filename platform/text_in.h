#pragma once
// Text read the way the run-time library reads it: numbers separated by blanks and line ends, a
// Ctrl-Z character ending the text, the rest of a line skipped on request.
#include <cstdint>
#include <string>
#include <string_view>

class Text_in {
 public:
  // Opens a file of the current folder, its name matched ignoring case; run-time error 2 when
  // there is none, 5 when it may not be read or is no regular file (a folder, a device, a pipe).
  static Text_in Open(std::string_view name);
  // A line that has already been read (standard input); `name` names it in error reports.
  static Text_in From_text(std::string text, std::string name);

  // Each skips characters of code 32 or less, then takes the token up to the next such character.
  // An empty token (the end of the text) reads 0; a token that is not a number is run-time error
  // 106. Integers are decimal, optionally signed, within -32768..32767; at most 32 characters of
  // an integer token and 64 of a real token are used, the rest is dropped.
  int16_t Read_integer();
  // The same with the check off: false, and 0 read, for a token that is not such a number.
  bool Read_integer(int16_t& value);
  double Read_real();

  void Read_end_of_line();  // skips the rest of the current line and its line end
  std::string Read_line();  // the rest of the current line, then past its line end
  bool End_of_file() const;
  const std::string& Name() const { return name_; }  // as error reports name it
  // Skips characters of code 32 or less; true when nothing else is left.
  bool Seek_end_of_file();

 private:
  Text_in(std::string text, std::string name);
  std::string Token(std::size_t limit);
  std::string text_;
  std::string name_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;  // the end of the text or the first Ctrl-Z
};
