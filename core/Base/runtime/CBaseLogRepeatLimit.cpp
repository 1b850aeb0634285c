#include "CBaseLogRepeatLimit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
// Keeps a format's kind from being a line's of the same characters.
constexpr uint64_t kSiteSalt = 0x9e3779b97f4a7c15ull;
// A text is told apart by this many characters and its length: enough for any line
// that repeats, and a megabyte line costs no more than a short one.
constexpr CFIndex kHashedCharacters = 4096;
// The part of a left-out line that its report repeats.
constexpr CFIndex kSampleCharacters = 160;

void Mix(uint64_t& hash, uint64_t value) {
  hash ^= value;
  hash *= kFnvPrime;
}

bool IsAsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a printf or CoreFoundation conversion may hold between "%" and its letter.
bool IsConversionModifier(uint32_t c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == ' ' || c == '#' || c == '.' || c == '*' || c == '\'' ||
         c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't' || c == '$';
}

// The letters of a format outside its conversions, and its hash.
template <typename Char>
uint64_t SiteKindOf(const Char* format, size_t length) {
  int letters = 0;
  uint64_t hash = kFnvOffset;
  for (size_t i = 0; i < length; ++i) Mix(hash, static_cast<uint64_t>(format[i]));
  for (size_t i = 0; i < length; ++i) {
    const uint32_t c = static_cast<uint32_t>(format[i]);
    if (c != '%') {
      if (IsAsciiLetter(c)) ++letters;
      continue;
    }
    ++i;
    if (i < length && static_cast<uint32_t>(format[i]) == '%') continue;
    while (i < length && IsConversionModifier(static_cast<uint32_t>(format[i]))) ++i;
    // `i` is on the conversion's own letter (or past the end), which the loop skips.
  }
  if (letters < CBaseLogRepeatLimit::kSiteLetters) return 0;
  const uint64_t kind = hash ^ kSiteSalt;
  return kind != 0 ? kind : 1;
}

}  // namespace

CBaseLogRepeatLimit::~CBaseLogRepeatLimit() { Clear(); }

void CBaseLogRepeatLimit::Clear(Table& table) {
  for (auto& entry : table)
    if (entry.second.sample) CFRelease(entry.second.sample);
  table.clear();
}

uint64_t CBaseLogRepeatLimit::SiteKind(const char* format) {
  if (!format) return 0;
  size_t length = 0;
  while (format[length] != '\0') ++length;
  return SiteKindOf(format, length);
}

uint64_t CBaseLogRepeatLimit::SiteKind(CFStringRef format) {
  if (!format) return 0;
  const CFIndex length = std::min(CFStringGetLength(format), kHashedCharacters);
  std::vector<UniChar> characters(static_cast<size_t>(length));
  CFStringGetCharacters(format, CFRangeMake(0, length), characters.data());
  return SiteKindOf(characters.data(), characters.size());
}

uint64_t CBaseLogRepeatLimit::TextKind(CFStringRef text) {
  const CFIndex total = CFStringGetLength(text);
  const CFIndex length = std::min(total, kHashedCharacters);
  std::vector<UniChar> characters(static_cast<size_t>(length));
  CFStringGetCharacters(text, CFRangeMake(0, length), characters.data());
  uint64_t hash = kFnvOffset;
  for (const UniChar c : characters) Mix(hash, c);
  Mix(hash, static_cast<uint64_t>(total));
  return hash;
}

bool CBaseLogRepeatLimit::Ended(const Kind& kind, double now) const {
  // A clock that went back ends the window too.
  return now >= kind.start + mLimits.windowSeconds || now < kind.start;
}

bool CBaseLogRepeatLimit::Count(Table& table, uint64_t key, int32_t burst, CFStringRef text, double now) {
  auto found = table.find(key);
  if (found == table.end()) {
    if (table.size() >= mLimits.maxKinds) {
      // Too many kinds at once: the ended ones go (their reports are owed at the next
      // look), and a kind that still finds no room is not held back.
      for (auto it = table.begin(); it != table.end();)
        it = (it->second.left == 0 && Ended(it->second, now)) ? table.erase(it) : std::next(it);
      if (table.size() >= mLimits.maxKinds) return true;
    }
    Kind fresh;
    fresh.start = now;
    found = table.emplace(key, fresh).first;
  }
  Kind& kind = found->second;
  if (Ended(kind, now) && kind.left == 0) {
    kind.start = now;
    kind.count = 0;
  }
  if (++kind.count <= burst) return true;
  if (kind.left++ == 0) {
    // Without the line's own end, so that the report stays one line.
    CFIndex length = CFStringGetLength(text);
    while (length > 0 && (CFStringGetCharacterAtIndex(text, length - 1) == '\n' ||
                          CFStringGetCharacterAtIndex(text, length - 1) == '\r'))
      --length;
    kind.cut = length > kSampleCharacters;
    kind.sample = CFStringCreateWithSubstring(nullptr, text, CFRangeMake(0, std::min(length, kSampleCharacters)));
  }
  return false;
}

bool CBaseLogRepeatLimit::Admit(CFStringRef text, uint64_t site, double now) {
  if (!text) return false;
  // A line held back by its text is not counted against its site as well, so that no
  // line is reported twice.
  if (!Count(mTexts, TextKind(text), mLimits.textBurst, text, now)) return false;
  return site == 0 || Count(mSites, site, mLimits.siteBurst, text, now);
}

void CBaseLogRepeatLimit::TakeEndedReports(double now, std::vector<CFStringRef>& out) {
  if (now >= mNextLook - 1.0 && now < mNextLook) return;
  mNextLook = now + 1.0;
  TakeEndedReports(mTexts, now, out);
  TakeEndedReports(mSites, now, out);
}

void CBaseLogRepeatLimit::TakeEndedReports(Table& table, double now, std::vector<CFStringRef>& out) {
  for (auto it = table.begin(); it != table.end();) {
    Kind& kind = it->second;
    if (!Ended(kind, now)) {
      ++it;
      continue;
    }
    if (kind.left > 0) {
      CFStringRef sample = kind.sample ? kind.sample : CFSTR("");
      // The sample is a value here, never a format.
      CFStringRef report = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("(left out %d more lines like this one: %@%@)"),
                                                    static_cast<int>(kind.left), sample,
                                                    kind.cut ? CFSTR("...") : CFSTR(""));
      if (report) out.push_back(report);
    }
    if (kind.sample) CFRelease(kind.sample);
    it = table.erase(it);
  }
}

void CBaseLogRepeatLimit::Clear() {
  Clear(mTexts);
  Clear(mSites);
  mNextLook = 0;
}
