/*
 * Reads numbers and lines from a text held whole in memory, moving one position forward up to a
 * fixed end. Token feeds both number readers, which check the spelling before converting. It
 * leaves the position on the character that ended the token, so a following line read or skip
 * starts on that same line.
 */
#include "platform/text_in.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/regular_file.h"

namespace {

constexpr char Ctrl_z = 26;

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits at text[i].
std::size_t Digits(const std::string& text, std::size_t i) {
  std::size_t n = 0;
  while (i + n < text.size() && Is_digit(text[i + n])) ++n;
  return n;
}

}  // namespace

Text_in::Text_in(std::string text, std::string name) : text_(std::move(text)), name_(std::move(name)) {
  // Nothing from the first Ctrl-Z on can be read: for 12, Ctrl-Z, 34 the end is 2.
  end_ = text_.find(Ctrl_z);
  if (end_ == std::string::npos) end_ = text_.size();
}

Text_in Text_in::Open(std::string_view name) {
  std::string dos_name = Dos_name(name);
  Whole_file file = Read_regular_file(dos_name);
  switch (file.outcome) {
    case Whole_file::Read: break;
    // The error cases have no break: they rely on Run_error not coming back.
    case Whole_file::Not_opened:
      Run_error(file.error == EACCES || file.error == EPERM ? Access_denied : File_not_found,
                dos_name);
    case Whole_file::Not_regular: Run_error(Access_denied, dos_name);
    case Whole_file::Too_long:
    case Whole_file::Not_read: Run_error(Disk_read_error, dos_name);
  }
  return Text_in(std::move(file.text), std::move(dos_name));
}

Text_in Text_in::From_text(std::string text, std::string name) {
  return Text_in(std::move(text), std::move(name));
}

std::string Text_in::Token(std::size_t limit) {
  while (position_ < end_ && static_cast<unsigned char>(text_[position_]) <= 32) ++position_;
  std::size_t start = position_;
  while (position_ < end_ && static_cast<unsigned char>(text_[position_]) > 32) ++position_;
  std::size_t length = position_ - start;
  // The position is already past the whole token, so characters beyond the limit are not left for
  // the next read.
  return text_.substr(start, length < limit ? length : limit);
}

int16_t Text_in::Read_integer() {
  int16_t value;
  if (!Read_integer(value)) Run_error(Invalid_numeric_format, name_);
  return value;
}

bool Text_in::Read_integer(int16_t& value) {
  value = 0;
  std::string token = Token(32);
  if (token.empty()) return true;
  std::size_t i = (token[0] == '-' || token[0] == '+') ? 1 : 0;
  std::size_t digits = Digits(token, i);
  // A lone sign has no digits and 12x has a character after them; both are refused with value
  // still 0.
  if (digits == 0 || i + digits != token.size()) return false;
  long n = 0;
  for (std::size_t k = i; k < token.size(); ++k) {
    n = n * 10 + (token[k] - '0');
    // Stopping here keeps n from overflowing on a long token. 32768 is let through because -32768
    // needs it; without the minus sign it fails the test below.
    if (n > 32768) return false;
  }
  if (token[0] == '-') n = -n;
  if (n > 32767) return false;
  value = static_cast<int16_t>(n);
  return true;
}

double Text_in::Read_real() {
  std::string token = Token(64);
  if (token.empty()) return 0.0;
  std::size_t i = (token[0] == '-' || token[0] == '+') ? 1 : 0;
  std::size_t digits = Digits(token, i);
  bool valid = digits > 0;
  i += digits;
  if (valid && i < token.size() && token[i] == '.') {
    std::size_t fraction = Digits(token, i + 1);
    valid = fraction > 0;
    i += 1 + fraction;
  }
  if (valid && i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
    std::size_t exponent = Digits(token, j);
    valid = exponent > 0;
    i = j + exponent;
  }
  // 1.5E-3 passes, but .5, 5. and 1E do not. The check must come before strtod, which would also
  // take hexadecimal and infinity.
  if (!valid || i != token.size()) Run_error(Invalid_numeric_format, name_);
  return std::strtod(token.c_str(), nullptr);
}

void Text_in::Read_end_of_line() {
  while (position_ < end_ && text_[position_] != '\n') ++position_;
  if (position_ < end_) ++position_;
}

std::string Text_in::Read_line() {
  std::size_t start = position_;
  while (position_ < end_ && text_[position_] != '\r' && text_[position_] != '\n') ++position_;
  std::string line = text_.substr(start, position_ - start);
  if (position_ < end_ && text_[position_] == '\r') ++position_;
  if (position_ < end_ && text_[position_] == '\n') ++position_;
  return line;
}

bool Text_in::End_of_file() const { return position_ >= end_; }

// Moves over line ends too, so a line end after the last number counts as the end here, but not in
// End_of_file.
bool Text_in::Seek_end_of_file() {
  while (position_ < end_ && static_cast<unsigned char>(text_[position_]) <= 32) ++position_;
  return position_ >= end_;
}
