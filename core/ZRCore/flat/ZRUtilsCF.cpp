// CoreFoundation conveniences of the ZRUtils interface (see ZRUtils.h for the contract).
#include "ZRUtils.h"

#include "CBaseCore.h"
#include "ZRInterfaceExceptions.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// ---- Numbers and plain values -----------------------------------------------------------

namespace {
// CFGetTypeID must not be given null, so these tests check for it first. A missing dictionary
// value therefore just counts as the wrong type.
bool IsNumber(CFTypeRef value) { return value && CFGetTypeID(value) == CFNumberGetTypeID(); }
bool IsString(CFTypeRef value) { return value && CFGetTypeID(value) == CFStringGetTypeID(); }
// CFBoolean is a type apart from CFNumber: kCFBooleanTrue fails IsNumber, which is why
// ZRUtilsCFDictionaryGetValueBool tests for both.
bool IsBoolean(CFTypeRef value) { return value && CFGetTypeID(value) == CFBooleanGetTypeID(); }
bool IsData(CFTypeRef value) { return value && CFGetTypeID(value) == CFDataGetTypeID(); }
bool IsDictionary(CFTypeRef value) { return value && CFGetTypeID(value) == CFDictionaryGetTypeID(); }
}  // namespace

int32_t ZRUtilsGetIntValue(CFNumberRef number) try {
  const ZRLibraryCall call;
  int32_t value = 0;
  // The success flag is ignored, because a lossy conversion still stores an approximate value: 3.7
  // arrives as 3. A null number leaves the 0.
  if (number) CFNumberGetValue(number, kCFNumberSInt32Type, &value);
  return value;
} ZR_CATCH_RETURN(0)

double ZRUtilsGetDoubleValue(CFNumberRef number) try {
  const ZRLibraryCall call;
  double value = 0;
  if (number) CFNumberGetValue(number, kCFNumberFloat64Type, &value);
  return value;
} ZR_CATCH_RETURN(0)

int32_t ZRUtilsCFValueGetInt(CFTypeRef value) try {
  const ZRLibraryCall call;
  // Text that does not start with a number gives 0, as does any object that is neither string nor
  // number, including kCFBooleanTrue. A result of 0 therefore does not prove that a zero was
  // stored.
  if (IsString(value)) return CFStringGetIntValue(static_cast<CFStringRef>(value));
  if (IsNumber(value)) return ZRUtilsGetIntValue(static_cast<CFNumberRef>(value));
  return 0;
} ZR_CATCH_RETURN(0)

CFNumberRef ZRUtilsCFNumberCreateSInt32(int32_t value) try {
  const ZRLibraryCall call;
  return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
} ZR_CATCH_RETURN(nullptr)

// ---- Character copies ------------------------------------------------------------------

namespace {
// The string must not be null. An empty one skips the copy, since an empty vector may have no
// buffer to point to.
std::vector<UniChar> CopyUnits(CFStringRef string) {
  std::vector<UniChar> units(static_cast<size_t>(CFStringGetLength(string)));
  if (!units.empty()) CFStringGetCharacters(string, CFRangeMake(0, static_cast<CFIndex>(units.size())), units.data());
  return units;
}

bool IsHighSurrogate(UniChar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(UniChar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

// Encodes unit by unit, so a string with an unpaired surrogate still gives text, with a '*' in
// that place. The result comes from malloc and the caller must free it; null means a null string
// or a failed allocation.
char* ZRUtilsGetUTF8StringCopy(CFStringRef string) try {
  const ZRLibraryCall call;
  if (!string) return nullptr;
  const std::vector<UniChar> units = CopyUnits(string);
  // At most 3 bytes per UTF-16 unit (a surrogate pair of 2 units makes 4 bytes), plus the
  // terminator: sized once, so no growth is needed.
  char* text = static_cast<char*>(std::malloc(units.size() * 3 + 1));
  if (!text) return nullptr;
  size_t out = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t code = units[i];
    if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      // Each half carries 10 bits of the code point above 0x10000. For D83D DE00 that is 0x10000 +
      // (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      // The low half is used up; without this step the next pass would take it for an unpaired one
      // and add a '*'.
      ++i;
    } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
      text[out++] = '*';  // half a pair has no UTF-8 form
      continue;
    }
    if (code < 0x80) {
      // U+0000 also takes this path and becomes a zero byte, so a C reader of the result sees the
      // text end there.
      text[out++] = static_cast<char>(code);
    } else if (code < 0x800) {
      // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
      text[out++] = static_cast<char>(0xC0 | (code >> 6));
      text[out++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC. Unpaired surrogates fall in
      // this range too, but the loop has replaced them before this point.
      text[out++] = static_cast<char>(0xE0 | (code >> 12));
      text[out++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text[out++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Reached only through a joined pair: U+1F600 becomes F0 9F 98 80.
      text[out++] = static_cast<char>(0xF0 | (code >> 18));
      text[out++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      text[out++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text[out++] = static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  text[out] = '\0';
  return text;
} ZR_CATCH_RETURN(nullptr)

UniChar* ZRUtilsGetUniCharStringCopy(CFStringRef string) try {
  const ZRLibraryCall call;
  if (!string) return nullptr;
  const CFIndex length = CFStringGetLength(string);
  // One unit more than the length, for the terminator. The caller releases the buffer with free.
  // Unlike the UTF-8 copy, unpaired surrogates go through unchanged.
  UniChar* chars = static_cast<UniChar*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(UniChar)));
  if (!chars) return nullptr;
  if (length > 0) CFStringGetCharacters(string, CFRangeMake(0, length), chars);
  // CFStringGetCharacters does not write a terminator, and for an empty string this is the only
  // unit set.
  chars[length] = 0;
  return chars;
} ZR_CATCH_RETURN(nullptr)

size_t ZRUtilsGetUniCharStringLength(const UniChar* chars) try {
  const ZRLibraryCall call;
  // Counts UTF-16 units before the first zero, so a surrogate pair counts as 2. A null pointer has
  // length 0.
  size_t length = 0;
  if (chars)
    while (chars[length] != 0) ++length;
  return length;
} ZR_CATCH_RETURN(0)

CFStringRef ZRUtilsCreatePrecomposedStringWithCanonicalMapping(CFStringRef string) try {
  const ZRLibraryCall call;
  if (!string) return nullptr;
  // CFStringNormalize changes its argument in place, so it works on a copy; the 0 sets no length
  // limit. An "e" followed by U+0301 becomes the single unit U+00E9. The caller releases the
  // result.
  CFMutableStringRef copy = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, string);
  if (copy) CFStringNormalize(copy, kCFStringNormalizationFormC);
  return copy;
} ZR_CATCH_RETURN(nullptr)

// ---- String searches --------------------------------------------------------------------

namespace {
CFStringCompareFlags CaseFlags(bool caseSensitive) { return caseSensitive ? 0 : kCFCompareCaseInsensitive; }

// Gives the match's index in UTF-16 units from the start of the string, or -1 when there is no
// match or either string is null.
CFIndex Find(CFStringRef string, CFStringRef part, CFStringCompareFlags flags) {
  if (!string || !part) return -1;
  CFRange found = {kCFNotFound, 0};
  if (!CFStringFindWithOptions(string, part, CFRangeMake(0, CFStringGetLength(string)), flags, &found)) return -1;
  return found.location;
}
}  // namespace

bool ZRUtilsCFStringEndsWith(CFStringRef string, CFStringRef suffix, bool caseSensitive) try {
  const ZRLibraryCall call;
  if (!string || !suffix) return false;
  const CFIndex length = CFStringGetLength(string);
  const CFIndex suffixLength = CFStringGetLength(suffix);
  // Without this test a longer suffix would give the range below a negative start. For "photo.PNG"
  // and ".png" the range starts at 9 - 4 = 5, and the two match when case is ignored.
  if (suffixLength > length) return false;
  return CFStringCompareWithOptions(string, suffix, CFRangeMake(length - suffixLength, suffixLength),
                                    CaseFlags(caseSensitive)) == kCFCompareEqualTo;
} ZR_CATCH_RETURN(false)

CFIndex ZRUtilsCFStringIndexOf(CFStringRef string, CFStringRef part, bool caseSensitive) try {
  const ZRLibraryCall call;
  return Find(string, part, CaseFlags(caseSensitive));
} ZR_CATCH_RETURN(0)

CFIndex ZRUtilsCFStringLastIndexOf(CFStringRef string, CFStringRef part, bool caseSensitive) try {
  const ZRLibraryCall call;
  // The search runs from the end, but the index still counts from the start: the last "/" in
  // "a/b/c" is at 3.
  return Find(string, part, CaseFlags(caseSensitive) | kCFCompareBackwards);
} ZR_CATCH_RETURN(0)

bool ZRUtilsCFStringContains(CFStringRef string, CFStringRef part, bool caseSensitive) try {
  const ZRLibraryCall call;
  // A match at the very start has index 0, so the test has to include zero.
  return Find(string, part, CaseFlags(caseSensitive)) >= 0;
} ZR_CATCH_RETURN(false)

bool ZRUtilsCFStringContainsString(CFStringRef string, CFStringRef part) try {
  const ZRLibraryCall call;
  // This shorter form ignores case.
  return ZRUtilsCFStringContains(string, part, false);
} ZR_CATCH_RETURN(false)

void ZRUtilsCFStringChop(CFMutableStringRef string, CFIndex count) try {
  const ZRLibraryCall call;
  if (!string || count <= 0) return;
  const CFIndex length = CFStringGetLength(string);
  // Removing more than there is empties the string. Unclamped, taking 10 from a string of 4 would
  // start the deletion at -6.
  if (count > length) count = length;
  CFStringDelete(string, CFRangeMake(length - count, count));
} ZR_CATCH_VOID

// ---- Arrays -----------------------------------------------------------------------------

void ZRUtilsCFArrayRemoveValue(CFMutableArrayRef array, const void* value) try {
  const ZRLibraryCall call;
  if (!array) return;
  // Only the first match goes; further duplicates stay. The array's own equal callback decides
  // what matches: CFEqual with kCFTypeArrayCallBacks, pointer identity when it has none.
  const CFIndex index = CFArrayGetFirstIndexOfValue(array, CFRangeMake(0, CFArrayGetCount(array)), value);
  if (index >= 0) CFArrayRemoveValueAtIndex(array, index);
} ZR_CATCH_VOID

void ZRUtilsCFArrayAppendValueUInt32(CFMutableArrayRef array, uint32_t value) try {
  const ZRLibraryCall call;
  if (!array) return;
  // Stored as the signed number with the same bits: 4294967295 becomes -1. A reader has to cast
  // the value back to uint32_t.
  CFNumberRef number = ZRUtilsCFNumberCreateSInt32(static_cast<int32_t>(value));
  CFArrayAppendValue(array, number);
  // Gives up the reference made here, so the array must have retaining callbacks, or its entry
  // would point to a freed number.
  CFRelease(number);
} ZR_CATCH_VOID

// ---- Dictionaries -----------------------------------------------------------------------

CFMutableDictionaryRef ZRUtilsCFDictionaryCreateMutable2() try {
  const ZRLibraryCall call;
  // With these callbacks the dictionary retains its keys and values and compares them with
  // CFEqual, so both must be CoreFoundation objects. The caller releases the dictionary.
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
} ZR_CATCH_RETURN(nullptr)

CFMutableArrayRef ZRUtilsCFDictionaryGetKeysCopy(CFDictionaryRef dictionary) try {
  const ZRLibraryCall call;
  CFMutableArrayRef keys = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  // A null dictionary gives an empty array, not null; null means that the array could not be made.
  if (!keys || !dictionary) return keys;
  std::vector<const void*> items(static_cast<size_t>(CFDictionaryGetCount(dictionary)));
  if (!items.empty()) CFDictionaryGetKeysAndValues(dictionary, items.data(), nullptr);
  // The array retains each key, so the list stays usable after the dictionary changes or goes
  // away. The order is the dictionary's own and must not be relied on.
  for (const void* key : items) CFArrayAppendValue(keys, key);
  return keys;
} ZR_CATCH_RETURN(nullptr)

bool ZRUtilsCFDictionaryEqual(CFDictionaryRef a, CFDictionaryRef b) try {
  const ZRLibraryCall call;
  // Two null pointers are equal; a null and a dictionary are not, even an empty one.
  if (!a || !b) return a == b;
  const CFIndex count = CFDictionaryGetCount(a);
  // With equal counts it is enough to look up each key of a in b: if all are found, b has no room
  // for an extra one.
  if (count != CFDictionaryGetCount(b)) return false;
  std::vector<const void*> keys(static_cast<size_t>(count));
  std::vector<const void*> values(static_cast<size_t>(count));
  if (count > 0) CFDictionaryGetKeysAndValues(a, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    const void* other = nullptr;
    // Tells a missing key apart from one stored with a null value, which CFDictionaryGetValue
    // alone cannot do.
    if (!CFDictionaryGetValueIfPresent(b, keys[i], &other)) return false;
    if (!CFEqual(values[i], other)) return false;
  }
  return true;
} ZR_CATCH_RETURN(false)

namespace {
// Accepts a null dictionary or key and returns null for it, so the getters need no checks of their
// own. The value is borrowed from the dictionary, not retained.
const void* Lookup(CFDictionaryRef dictionary, const void* key) {
  return dictionary && key ? CFDictionaryGetValue(dictionary, key) : nullptr;
}

// Stores a +1 value and gives up the caller's reference.
void StoreCreated(CFMutableDictionaryRef dictionary, const void* key, CFTypeRef created) {
  // When creation failed, an earlier value under the key stays as it was.
  if (!created) return;
  CFDictionarySetValue(dictionary, key, created);
  CFRelease(created);
}

// value is untyped, so the compiler cannot check it against type: the caller must point to a
// variable of exactly the size that type names, or CFNumberCreate reads the wrong bytes.
void StoreNumber(CFMutableDictionaryRef dictionary, CFStringRef key, CFNumberType type, const void* value) {
  // Checked before the number is made, because StoreCreated itself tests nothing but the created
  // object.
  if (!dictionary || !key) return;
  StoreCreated(dictionary, key, CFNumberCreate(kCFAllocatorDefault, type, value));
}

// Reads a number of the given type; false (value untouched) when the key is missing or
// holds another kind.
bool ReadNumber(CFDictionaryRef dictionary, CFStringRef key, CFNumberType type, void* value) {
  const void* found = Lookup(dictionary, key);
  if (!IsNumber(found)) return false;
  // Converts when the stored number is of another type, and the call counts as found even when the
  // conversion loses precision.
  CFNumberGetValue(static_cast<CFNumberRef>(found), type, value);
  return true;
}

// Setting null removes the key, since a dictionary with the CoreFoundation callbacks cannot hold a
// null value.
void StoreObject(CFMutableDictionaryRef dictionary, CFStringRef key, CFTypeRef value) {
  if (!dictionary || !key) return;
  if (value)
    CFDictionarySetValue(dictionary, key, value);
  else
    CFDictionaryRemoveValue(dictionary, key);
}

// Stores the record's memory as it stands, byte order and any padding included, so Record must be
// a plain type without pointers to data of its own.
template <typename Record>
void StoreRecord(CFMutableDictionaryRef dictionary, CFStringRef key, const Record& value) {
  if (!dictionary || !key) return;
  StoreCreated(dictionary, key,
               CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(&value), sizeof(Record)));
}

// Copies the record's bytes only from a data object of exactly its size, so that a value
// written by another version or another kind of record never reads past its end.
template <typename Record>
Record ReadRecord(CFDictionaryRef dictionary, CFStringRef key) {
  // Starts zeroed, and that is what a missing key, another type or another size gives. The caller
  // cannot tell these cases from a stored record of zeros.
  Record value{};
  const void* found = Lookup(dictionary, key);
  if (!IsData(found)) return value;
  CFDataRef data = static_cast<CFDataRef>(found);
  if (CFDataGetLength(data) != static_cast<CFIndex>(sizeof(Record))) return value;
  // Copied and not read through a cast pointer, since the data's bytes need not be aligned for
  // Record.
  std::memcpy(&value, CFDataGetBytePtr(data), sizeof(Record));
  return value;
}
}  // namespace

void ZRUtilsCFDictionarySetValueBool(CFMutableDictionaryRef dictionary, CFStringRef key, bool value) try {
  const ZRLibraryCall call;
  // Flags are written as the number 1 or 0, not as a CFBoolean, so readers that expect a boolean
  // object will not find one.
  ZRUtilsCFDictionarySetValueInt(dictionary, key, value ? 1 : 0);
} ZR_CATCH_VOID

bool ZRUtilsCFDictionaryGetValueBool(CFDictionaryRef dictionary, CFStringRef key) try {
  const ZRLibraryCall call;
  const void* found = Lookup(dictionary, key);
  if (IsBoolean(found)) return CFBooleanGetValue(static_cast<CFBooleanRef>(found));
  // Read as a double so that 0.5 counts as true; read as an integer it would become 0. A string
  // counts as false, whatever it says.
  double value = 0;
  ReadNumber(dictionary, key, kCFNumberFloat64Type, &value);
  return value != 0;
} ZR_CATCH_RETURN(false)

void ZRUtilsCFDictionarySetValueInt(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value) try {
  const ZRLibraryCall call;
  StoreNumber(dictionary, key, kCFNumberSInt32Type, &value);
} ZR_CATCH_VOID

int32_t ZRUtilsCFDictionaryGetValueInt(CFDictionaryRef dictionary, CFStringRef key) try {
  const ZRLibraryCall call;
  int32_t value = 0;
  // The outcome is ignored on purpose of the default: a missing key or a value that is not a
  // number leaves the 0 set above.
  ReadNumber(dictionary, key, kCFNumberSInt32Type, &value);
  return value;
} ZR_CATCH_RETURN(0)

void ZRUtilsCFDictionarySetKeyInt(CFMutableDictionaryRef dictionary, int32_t key, CFTypeRef value) try {
  const ZRLibraryCall call;
  // A null value is ignored and an existing entry stays, whereas StoreObject would remove it.
  if (!dictionary || !value) return;
  CFNumberRef number = ZRUtilsCFNumberCreateSInt32(key);
  // The key is a number object, so the getters here, which take string keys, do not find this
  // entry. Finding it with another number object of equal value needs key callbacks that compare
  // with CFEqual.
  CFDictionarySetValue(dictionary, number, value);
  CFRelease(number);
} ZR_CATCH_VOID

void ZRUtilsCFDictionarySetValueFloat(CFMutableDictionaryRef dictionary, CFStringRef key, float value) try {
  const ZRLibraryCall call;
  StoreNumber(dictionary, key, kCFNumberFloat32Type, &value);
} ZR_CATCH_VOID

float ZRUtilsCFDictionaryGetValueFloat(CFDictionaryRef dictionary, CFStringRef key) try {
  const ZRLibraryCall call;
  float value = 0;
  ReadNumber(dictionary, key, kCFNumberFloat32Type, &value);
  return value;
} ZR_CATCH_RETURN(0)

void ZRUtilsCFDictionarySetValueDouble(CFMutableDictionaryRef dictionary, CFStringRef key, double value) try {
  const ZRLibraryCall call;
  StoreNumber(dictionary, key, kCFNumberFloat64Type, &value);
} ZR_CATCH_VOID

double ZRUtilsCFDictionaryGetValueDouble(CFDictionaryRef dictionary, CFStringRef key) try {
  const ZRLibraryCall call;
  double value = 0;
  // A value stored through the float setter comes back with float precision: 0.1 reads as about
  // 0.1000000015.
  ReadNumber(dictionary, key, kCFNumberFloat64Type, &value);
  return value;
} ZR_CATCH_RETURN(0)

void ZRUtilsCFDictionarySetValuePointer(CFMutableDictionaryRef dictionary, CFStringRef key, const void* pointer) try {
  const ZRLibraryCall call;
  // Keeps the address as a 64-bit number and retains nothing. The value has meaning only within
  // the process that stored it, and only while the object it points to is alive.
  const int64_t bits = static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
  StoreNumber(dictionary, key, kCFNumberSInt64Type, &bits);
} ZR_CATCH_VOID

void* ZRUtilsCFDictionaryGetValuePointer(CFDictionaryRef dictionary, CFStringRef key) try {
  const ZRLibraryCall call;
  int64_t bits = 0;
  ReadNumber(dictionary, key, kCFNumberSInt64Type, &bits);
  // A missing key leaves bits at 0, which comes back as a null pointer.
  return reinterpret_cast<void*>(static_cast<intptr_t>(bits));
} ZR_CATCH_RETURN(nullptr)

void ZRUtilsCFDictionarySetValueCFStringRef(CFMutableDictionaryRef dictionary, CFStringRef key, CFStringRef value) try {
  const ZRLibraryCall call;
  StoreObject(dictionary, key, value);
} ZR_CATCH_VOID

CFStringRef ZRUtilsCFDictionaryGetValueCFStringRef(CFDictionaryRef dictionary, CFStringRef key) try {
  const ZRLibraryCall call;
  const void* found = Lookup(dictionary, key);
  // Returns the dictionary's own reference. Retain it if it has to outlive the entry, and do not
  // release it otherwise. A value of another type reads as null.
  return IsString(found) ? static_cast<CFStringRef>(found) : nullptr;
} ZR_CATCH_RETURN(nullptr)

void ZRUtilsCFDictionarySetCFDictionary(CFMutableDictionaryRef dictionary, CFStringRef key, CFDictionaryRef value) try {
  const ZRLibraryCall call;
  StoreObject(dictionary, key, value);
} ZR_CATCH_VOID

CFDictionaryRef ZRUtilsCFDictionaryGetCFDictionary(CFDictionaryRef dictionary, CFStringRef key) try {
  const ZRLibraryCall call;
  const void* found = Lookup(dictionary, key);
  return IsDictionary(found) ? static_cast<CFDictionaryRef>(found) : nullptr;
} ZR_CATCH_RETURN(nullptr)

// Two-component vectors share the point layout and rectangles the four-component one; each
// pair still reads and writes its own record type.
#define ZR_GEOMETRY_PAIR(Type)                                                                          \
  void ZRUtilsCFDictionarySetValue##Type(CFMutableDictionaryRef dictionary, CFStringRef key, Type value) { \
    StoreRecord(dictionary, key, value);                                                                \
  }                                                                                                     \
  Type ZRUtilsCFDictionaryGetValue##Type(CFDictionaryRef dictionary, CFStringRef key) {                 \
    return ReadRecord<Type>(dictionary, key);                                                           \
  }

ZR_GEOMETRY_PAIR(ZRPoint)
ZR_GEOMETRY_PAIR(ZRPointF)
ZR_GEOMETRY_PAIR(ZRVec2)
ZR_GEOMETRY_PAIR(ZRVec2F)
ZR_GEOMETRY_PAIR(ZRVec3)
ZR_GEOMETRY_PAIR(ZRVec3F)
ZR_GEOMETRY_PAIR(ZRVec4)
ZR_GEOMETRY_PAIR(ZRVec4F)
ZR_GEOMETRY_PAIR(ZRRect)
ZR_GEOMETRY_PAIR(ZRRectF)

#undef ZR_GEOMETRY_PAIR

static_assert(sizeof(ZRPoint) == 8 && sizeof(ZRPointF) == 8 && sizeof(ZRVec2) == 8 && sizeof(ZRVec2F) == 8,
              "points and two-component vectors are stored as 8 bytes");
// The stored form is the struct itself, and ReadRecord rejects any other length, so a changed size
// would make existing data read as zeros. These checks stop the build first. Here the 12 bytes are
// three components of 4.
static_assert(sizeof(ZRVec3) == 12 && sizeof(ZRVec3F) == 12, "three-component vectors are stored as 12 bytes");
static_assert(sizeof(ZRVec4) == 16 && sizeof(ZRVec4F) == 16 && sizeof(ZRRect) == 16 && sizeof(ZRRectF) == 16,
              "four-component vectors and rectangles are stored as 16 bytes");

// ---- Container callbacks ----------------------------------------------------------------

const CFArrayCallBacks* ZRUtilsGetArrayCallbacks() try {
  const ZRLibraryCall call;
  // Points to a shared static table, which the caller must not free.
  return &CBaseCore::sArrayCallbacks;
} ZR_CATCH_RETURN(nullptr)

const CFDictionaryValueCallBacks* ZRUtilsGetDictionaryValueCallbacks() try {
  const ZRLibraryCall call;
  return &CBaseCore::sDictionaryValueCallbacks;
} ZR_CATCH_RETURN(nullptr)

// ---- Property lists ---------------------------------------------------------------------

CFDataRef ZRUtilsCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList) try {
  const ZRLibraryCall call;
  if (!propertyList) return nullptr;
  // Writes the list as XML and then cuts out the first line that starts with a DOCTYPE
  // declaration, keeping all other bytes as they were. The caller releases the result.
  CFDataRef xml = CFPropertyListCreateXMLData(allocator, propertyList);
  if (!xml) return nullptr;
  const UInt8* bytes = CFDataGetBytePtr(xml);
  const CFIndex length = CFDataGetLength(xml);
  static const char kDocType[] = "<!DOCTYPE";
  // sizeof counts the terminator, so one is taken off: 9 bytes are compared, and the loop bound
  // below keeps the comparison within the data.
  const CFIndex docTypeLength = sizeof(kDocType) - 1;
  for (CFIndex start = 0; start + docTypeLength <= length; ++start) {
    // The declaration starts a line: at the start of the data or after a line feed.
    if ((start == 0 || bytes[start - 1] == '\n') && std::memcmp(bytes + start, kDocType, docTypeLength) == 0) {
      // The cut covers everything up to the next line feed, so it relies on the declaration
      // fitting on one line.
      CFIndex end = start;
      while (end < length && bytes[end] != '\n') ++end;
      if (end < length) ++end;  // the line's own line feed goes with it
      // xml is immutable, so the bytes are removed from a mutable copy. The original is released
      // whether or not the copy succeeded, and a failed copy makes the function return null.
      CFMutableDataRef stripped = CFDataCreateMutableCopy(allocator, 0, xml);
      CFRelease(xml);
      if (stripped) CFDataDeleteBytes(stripped, CFRangeMake(start, end - start));
      return stripped;
    }
  }
  // Without such a line the data is returned untouched.
  return xml;
} ZR_CATCH_RETURN(nullptr)

CFPropertyListRef ZRUtilsCreatePropertyListFromXMLData(CFAllocatorRef allocator, CFDataRef data,
                                                       CFOptionFlags options, CFStringRef* errorText) try {
  const ZRLibraryCall call;
  // Cleared first, so that the caller does not mistake an old pointer for a message from this
  // call.
  if (errorText) *errorText = nullptr;
  // Null data reads as empty data, so that the caller gets the parser's own description.
  CFDataRef empty = data ? nullptr : CFDataCreate(allocator, nullptr, 0);
  CFPropertyListRef result = CFPropertyListCreateWithData(allocator, data ? data : empty, options, nullptr, errorText);
  if (empty) CFRelease(empty);
  return result;
} ZR_CATCH_RETURN(nullptr)
