/*
 * Turns version and info strings into a number and two texts. The number is a weighted sum of the
 * dotted parts, each read strictly by ParseInteger(), with problems logged and not returned. The
 * two text functions cut the info string at the same match from FindCopyright().
 */
#include "CBaseProcessVersion.h"

#include "ZRLog.h"

#include <cstdint>
#include <limits>

namespace {

// Version parts are read as whole decimal numbers: an optional sign and digits, nothing
// else (no blanks, no suffix such as "1b"), within 32 bits.
bool ParseInteger(CFStringRef part, int32_t* value) {
  const CFIndex length = part ? CFStringGetLength(part) : 0;
  CFIndex index = 0;
  bool negative = false;
  if (length > 0) {
    const UniChar sign = CFStringGetCharacterAtIndex(part, 0);
    if (sign == '+' || sign == '-') {
      negative = sign == '-';
      index = 1;
    }
  }
  // Refuses a null or empty part and a lone sign, so "1..2" stops at its second part.
  if (index >= length) return false;
  int64_t result = 0;
  for (; index < length; ++index) {
    const UniChar c = CFStringGetCharacterAtIndex(part, index);
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the part is. The
    // check precedes the sign, so -2147483648 is refused too.
    if (result > std::numeric_limits<int32_t>::max()) return false;
  }
  *value = static_cast<int32_t>(negative ? -result : result);
  return true;
}

// Where the copyright part opens, or kCFNotFound.
CFRange FindCopyright(CFStringRef info) { return CFStringFind(info, CFSTR(", Copyright"), kCFCompareCaseInsensitive); }

}  // namespace

int32_t CBaseProcessVersionToBCD(CFStringRef version) {
  static const int32_t kWeights[] = {100, 10, 1};
  int64_t sum = 0;
  CFArrayRef parts = version ? CFStringCreateArrayBySeparatingStrings(nullptr, version, CFSTR(".")) : nullptr;
  const CFIndex count = parts ? CFArrayGetCount(parts) : 0;
  for (CFIndex index = 0; index < count && index < 3; ++index) {
    const CFStringRef part = static_cast<CFStringRef>(CFArrayGetValueAtIndex(parts, index));
    int32_t value = 0;
    if (!ParseInteger(part, &value)) {
      ZRLogWithParams(1, nullptr, 0, CFSTR("Could not convert '%@' to integer at index %d in version string '%@'."),
                      part, static_cast<int>(index), version);
      // What was added so far stands: "1.x.5" gives 100, and the 5 is not read.
      break;
    }
    sum += static_cast<int64_t>(value) * kWeights[index];
  }
  if (parts) CFRelease(parts);
  // The sum is kept in 64 bits because one part can pass 32 bits once weighted: "30000000" makes
  // 3000000000, which becomes 0 and is logged below.
  if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) sum = 0;
  if (sum == 0) ZRLogWithParams(1, nullptr, 0, CFSTR("Version should not be zero."));
  return static_cast<int32_t>(sum);
}

CFStringRef CBaseProcessCopyBuildText(CFStringRef info) {
  if (!info) return nullptr;
  const CFRange copyright = FindCopyright(info);
  if (copyright.location == kCFNotFound) return CFStringCreateCopy(nullptr, info);
  return CFStringCreateWithSubstring(nullptr, info, CFRangeMake(0, copyright.location));
}

CFStringRef CBaseProcessCopyCopyrightText(CFStringRef info) {
  if (!info) return nullptr;
  const CFRange copyright = FindCopyright(info);
  if (copyright.location == kCFNotFound) return nullptr;
  const CFIndex start = copyright.location + copyright.length;
  return CFStringCreateWithSubstring(nullptr, info, CFRangeMake(start, CFStringGetLength(info) - start));
}
