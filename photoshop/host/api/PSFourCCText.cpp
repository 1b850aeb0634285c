/*
 * Renders a code as four quoted characters, or as a decimal number if any byte is not printable
 * ASCII.
 */
#include <PSHostAPI/PSFourCCText.h>

std::string PSFourCCText(uint32_t code) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xff);
    if (c < 0x20 || c > 0x7e) return std::to_string(code);
    text += c;
  }
  return text + "'";
}
