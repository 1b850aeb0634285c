#include "ZRString.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <cstdlib>

namespace {

CFMutableStringRef CreateMutableCopy(CFStringRef source) {
  return source ? CFStringCreateMutableCopy(kCFAllocatorDefault, 0, source) : nullptr;
}

CFIndex UnitArrayLength(const unsigned short* units) {
  CFIndex length = 0;
  while (units[length] != 0) ++length;
  return length;
}

CFStringCompareFlags CaseFlags(bool caseSensitive) { return caseSensitive ? 0 : kCFCompareCaseInsensitive; }

}  // namespace

// One argument of a search, split or append as a platform string: lent when it already
// is one (or a ZRString), else a temporary built here and released with the Arg.
struct ZRString::Arg {
  enum class State { kValid, kNull, kUndecodable };

  explicit Arg(CFStringRef string) : ref(string), state(string ? State::kValid : State::kNull) {}
  explicit Arg(const ZRString& string) : Arg(static_cast<CFStringRef>(string.mString)) {}
  explicit Arg(const unsigned short* units) {
    if (!units) return;
    ref = CFStringCreateWithCharacters(kCFAllocatorDefault, units, UnitArrayLength(units));
    owned = true;
    state = ref ? State::kValid : State::kUndecodable;
  }
  explicit Arg(const char* utf8) {
    if (!utf8) return;
    ref = CFStringCreateWithCString(kCFAllocatorDefault, utf8, kCFStringEncodingUTF8);
    owned = true;
    state = ref ? State::kValid : State::kUndecodable;
  }
  explicit Arg(unsigned short unit) {
    const UniChar one = unit;
    ref = CFStringCreateWithCharacters(kCFAllocatorDefault, &one, 1);
    owned = true;
    state = ref ? State::kValid : State::kUndecodable;
  }
  ~Arg() {
    if (owned && ref) CFRelease(ref);
  }
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;

  bool valid() const { return state == State::kValid; }

  CFStringRef ref = nullptr;
  State state = State::kNull;
  bool owned = false;
};

ZRString::ZRString() : mString(CFStringCreateMutable(kCFAllocatorDefault, 0)) {}

ZRString::ZRString(const ZRString& other) {
  if (!other.mString) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  mString = CreateMutableCopy(other.mString);
}

ZRString::ZRString(const unsigned short* units, int count) {
  if (!units || count < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  CFStringRef built = CFStringCreateWithCharacters(kCFAllocatorDefault, units, count);
  if (!built) return;  // the platform could not build it: a null string, not reported
  mString = CreateMutableCopy(built);
  CFRelease(built);
}

ZRString::ZRString(CFStringRef string) {
  if (!string) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  mString = CreateMutableCopy(string);
}

ZRString::ZRString(const char* utf8) {
  if (!utf8) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  CFStringRef decoded = CFStringCreateWithCString(kCFAllocatorDefault, utf8, kCFStringEncodingUTF8);
  if (!decoded) return;  // not UTF-8: a null string, not reported
  mString = CreateMutableCopy(decoded);
  CFRelease(decoded);
}

ZRString::~ZRString() {
  if (mString) CFRelease(mString);
}

ZRString& ZRString::operator=(const ZRString& other) {
  if (this == &other) return *this;
  if (!other.mString) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return *this;
  }
  CFMutableStringRef copy = CreateMutableCopy(other.mString);
  if (mString) CFRelease(mString);
  mString = copy;
  return *this;
}

ZRString ZRString::pathSeparator() { return ZRString("/"); }

void ZRString::clear() {
  if (mString) CFRelease(mString);
  mString = CFStringCreateMutable(kCFAllocatorDefault, 0);
}

bool ZRString::isValid() const {
  if (mString) return true;
  ZR_LOG_EVENT(kZRNoResultErr);
  return false;
}

int ZRString::size() const {
  if (!isValid()) return 0;
  return static_cast<int>(CFStringGetLength(mString));
}

bool ZRString::isEmpty() const { return size() == 0; }

CFStringRef ZRString::toCFString() const {
  if (!isValid()) return nullptr;
  return mString;
}

unsigned short* ZRString::ucs2Copy() const {
  if (!isValid()) return nullptr;
  const CFIndex length = CFStringGetLength(mString);
  auto* buffer = static_cast<unsigned short*>(std::malloc(sizeof(unsigned short) * (length + 1)));
  if (!buffer) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  CFStringGetCharacters(mString, CFRangeMake(0, length), buffer);
  buffer[length] = 0;
  return buffer;
}

char* ZRString::utf8Copy() const {
  if (!isValid()) return nullptr;
  char* text = ZRUtilsGetUTF8StringCopy(mString);
  if (!text) ZR_LOG_EVENT(kZRAllocationErr);
  return text;
}

// ---- endsWith

bool ZRString::endsWithArg(const Arg& suffix, bool caseSensitive) const {
  if (!isValid()) return false;
  if (!suffix.valid()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  const CFIndex length = CFStringGetLength(mString);
  const CFIndex suffixLength = CFStringGetLength(suffix.ref);
  if (suffixLength > length) return false;
  if (suffixLength == 0) return true;
  return CFStringCompareWithOptions(mString, suffix.ref, CFRangeMake(length - suffixLength, suffixLength),
                                    CaseFlags(caseSensitive)) == kCFCompareEqualTo;
}

bool ZRString::endsWith(CFStringRef suffix, bool caseSensitive) const { return endsWithArg(Arg(suffix), caseSensitive); }
bool ZRString::endsWith(const ZRString& suffix, bool caseSensitive) const { return endsWithArg(Arg(suffix), caseSensitive); }
bool ZRString::endsWith(const unsigned short* suffix, bool caseSensitive) const {
  return endsWithArg(Arg(suffix), caseSensitive);
}
bool ZRString::endsWith(const char* suffix, bool caseSensitive) const { return endsWithArg(Arg(suffix), caseSensitive); }
bool ZRString::endsWith(unsigned short unit, bool caseSensitive) const { return endsWithArg(Arg(unit), caseSensitive); }

// ---- indexOf, lastIndexOf, contains

int ZRString::findArg(const Arg& part, bool backwards, bool caseSensitive) const {
  if (!isValid()) return 0;
  if (!part.valid()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return 0;
  }
  CFStringCompareFlags flags = CaseFlags(caseSensitive);
  if (backwards) flags |= kCFCompareBackwards;
  CFRange found = CFRangeMake(kCFNotFound, 0);
  if (!CFStringFindWithOptions(mString, part.ref, CFRangeMake(0, CFStringGetLength(mString)), flags, &found)) return -1;
  return static_cast<int>(found.location);
}

int ZRString::indexOf(CFStringRef part, int, bool caseSensitive) const { return findArg(Arg(part), false, caseSensitive); }
int ZRString::indexOf(const ZRString& part, int, bool caseSensitive) const { return findArg(Arg(part), false, caseSensitive); }
int ZRString::indexOf(const unsigned short* part, int, bool caseSensitive) const {
  return findArg(Arg(part), false, caseSensitive);
}
int ZRString::indexOf(const char* part, int, bool caseSensitive) const { return findArg(Arg(part), false, caseSensitive); }
int ZRString::indexOf(unsigned short unit, int, bool caseSensitive) const { return findArg(Arg(unit), false, caseSensitive); }

int ZRString::lastIndexOf(CFStringRef part, int, bool caseSensitive) const { return findArg(Arg(part), true, caseSensitive); }
int ZRString::lastIndexOf(const ZRString& part, int, bool caseSensitive) const {
  return findArg(Arg(part), true, caseSensitive);
}
int ZRString::lastIndexOf(const unsigned short* part, int, bool caseSensitive) const {
  return findArg(Arg(part), true, caseSensitive);
}
int ZRString::lastIndexOf(const char* part, int, bool caseSensitive) const {
  return findArg(Arg(part), true, caseSensitive);
}
int ZRString::lastIndexOf(unsigned short unit, int, bool caseSensitive) const {
  return findArg(Arg(unit), true, caseSensitive);
}

bool ZRString::contains(const ZRString& part, bool caseSensitive) const {
  if (!isValid()) return false;
  if (!part.mString) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  return findArg(Arg(part), false, caseSensitive) >= 0;
}

// ---- split

ZRStringList ZRString::splitArg(const Arg& separator) const {
  ZRStringList pieces;
  if (!isValid()) return pieces;
  if (!separator.valid()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return pieces;
  }
  CFArrayRef found = CFStringCreateArrayBySeparatingStrings(kCFAllocatorDefault, mString, separator.ref);
  if (!found) return pieces;
  const CFIndex count = CFArrayGetCount(found);
  for (CFIndex i = 0; i < count; ++i) {
    pieces.push_back(ZRString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(found, i))));
  }
  CFRelease(found);
  return pieces;
}

ZRStringList ZRString::split(CFStringRef separator) const { return splitArg(Arg(separator)); }
ZRStringList ZRString::split(const ZRString& separator) const { return splitArg(Arg(separator)); }
ZRStringList ZRString::split(const unsigned short* separator) const { return splitArg(Arg(separator)); }
ZRStringList ZRString::split(const char* separator) const { return splitArg(Arg(separator)); }
ZRStringList ZRString::split(unsigned short unit) const { return splitArg(Arg(unit)); }

// ---- chop, append

void ZRString::chop(int count) const {
  if (!isValid()) return;
  if (count <= 0) return;
  const CFIndex length = CFStringGetLength(mString);
  if (length > count) {
    CFStringDelete(mString, CFRangeMake(length - count, count));
  } else {
    CFStringDelete(mString, CFRangeMake(0, length));
  }
}

ZRString& ZRString::appendArg(const Arg& text) {
  if (!isValid()) return *this;
  if (text.state == Arg::State::kNull) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return *this;
  }
  if (text.state == Arg::State::kUndecodable) return *this;  // appends nothing, silently
  CFStringAppend(mString, text.ref);
  return *this;
}

ZRString& ZRString::operator+=(CFStringRef text) { return appendArg(Arg(text)); }
ZRString& ZRString::operator+=(const ZRString& text) {
  // Appending a string to itself must read the characters before they grow.
  if (&text == this && mString) {
    CFStringRef snapshot = CFStringCreateCopy(kCFAllocatorDefault, mString);
    appendArg(Arg(snapshot));
    if (snapshot) CFRelease(snapshot);
    return *this;
  }
  return appendArg(Arg(text));
}
ZRString& ZRString::operator+=(const unsigned short* text) { return appendArg(Arg(text)); }
ZRString& ZRString::operator+=(const char* text) { return appendArg(Arg(text)); }
ZRString& ZRString::operator+=(unsigned short unit) { return appendArg(Arg(unit)); }

// ---- comparisons

bool ZRString::compareWith(const ZRString& other, CFComparisonResult* order) const {
  if (!isValid()) return false;
  if (!other.mString) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  *order = CFStringCompare(mString, other.mString, 0);
  return true;
}

bool ZRString::operator==(const ZRString& other) const {
  CFComparisonResult order;
  return compareWith(other, &order) && order == kCFCompareEqualTo;
}
bool ZRString::operator!=(const ZRString& other) const {
  CFComparisonResult order;
  return compareWith(other, &order) && order != kCFCompareEqualTo;
}
bool ZRString::operator<(const ZRString& other) const {
  CFComparisonResult order;
  return compareWith(other, &order) && order == kCFCompareLessThan;
}
bool ZRString::operator>(const ZRString& other) const {
  CFComparisonResult order;
  return compareWith(other, &order) && order == kCFCompareGreaterThan;
}
bool ZRString::operator<=(const ZRString& other) const {
  CFComparisonResult order;
  return compareWith(other, &order) && order != kCFCompareGreaterThan;
}
bool ZRString::operator>=(const ZRString& other) const {
  CFComparisonResult order;
  return compareWith(other, &order) && order != kCFCompareLessThan;
}
