// Outside text made safe for the log: a forged line break stays inside one line, and any
// text is cut to a bounded length.
#include "ZRLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Safe(const std::string& text) {
  char buffer[kZRLogOutsideTextBufferSize];
  const size_t length = ZRLogEscapeOutsideText(text.data(), text.size(), buffer, sizeof buffer);
  EXPECT_EQ(length, std::string(buffer).size());
  return buffer;
}

TEST(LogOutsideText, ControlCharactersAreEscaped) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"photo.jpg", "photo.jpg"},
      {"a\nEvent (0) forged", "a\\nEvent (0) forged"},
      {"cr\rtab\tnul" + std::string(1, '\0') + "end", "cr\\rtab\\tnul\\x00end"},
      {"back\\slash", "back\\\\slash"},
      {"esc\x1b[2Jdel\x7f", "esc\\x1B[2Jdel\\x7F"},
      {"caf\xC3\xA9 \xE2\x80\xA8 \xC2\x85", "caf\xC3\xA9 \\u{2028} \\x85"},
      {"bad \xFF\xC3", "bad \\xFF\\xC3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, Safe(c.in));
}

TEST(LogOutsideText, LongTextIsCutAfter256Characters) {
  EXPECT_EQ(std::string(256, 'a'), Safe(std::string(256, 'a')));
  EXPECT_EQ(std::string(256, 'a') + "...", Safe(std::string(1 << 20, 'a')));
  // Characters, not bytes: 300 two-byte letters keep 256 of them.
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(wide.substr(0, 512) + "...", Safe(wide));
  // The longest result (every character escaped) fits the documented buffer.
  const std::string separators = [] {
    std::string s;
    for (int i = 0; i < 400; ++i) s += "\xE2\x80\xA8";
    return s;
  }();
  EXPECT_EQ(256u * 8 + 3, Safe(separators).size());
  EXPECT_EQ("", Safe(""));
  char small[5];
  EXPECT_EQ(6u, ZRLogEscapeOutsideText("a\nbcd", 5, small, sizeof small));
  EXPECT_EQ("a\\nb", std::string(small));
}

}  // namespace
