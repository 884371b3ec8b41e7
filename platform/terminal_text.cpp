/*
 * Translates code page 437 text byte by byte: ASCII passes through, and bytes from 80h index a
 * table built on first use and kept for the rest of the run.
 */
#include "platform/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <array>

namespace {

// The characters of bytes 80h to FFh, worked out once through the C library's converter from
// code page 437 to the locale's character set.
const std::array<std::string, 128>& Upper_half() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> characters;
    // Entries keep "?" when the converter cannot be opened or a byte has no conversion.
    characters.fill("?");
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // Copied into a string because the locale that owns the name is freed next.
    std::string charset = locale ? nl_langinfo_l(CODESET, locale) : "ANSI_X3.4-1968";
    if (locale) freelocale(locale);
    iconv_t converter = iconv_open((charset + "//TRANSLIT").c_str(), "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) return characters;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      char in = static_cast<char>(byte);
      char out[16];
      char* in_at = &in;
      char* out_at = out;
      std::size_t in_left = 1, out_left = sizeof out;
      // Returns the converter to its initial state, so one byte's conversion cannot affect the
      // next.
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      if (iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1) &&
          out_at != out)
        characters[byte - 0x80].assign(out, out_at);
    }
    iconv_close(converter);
    return characters;
  }();
  return table;
}

}  // namespace

bool Standard_output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

std::string Terminal_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Where char is signed, C9h would be negative; as unsigned it gives index 73.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      shown += c;
    } else {
      shown += Upper_half()[byte - 0x80];
    }
  }
  return shown;
}
