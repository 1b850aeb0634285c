// CoreFoundation conveniences of ZRUtils: typed dictionary values, character copies,
// string searches, arrays, container callbacks and XML property lists.
#include "CBaseCore.h"
#include "ZRUtils.h"

#include <CoreFoundation/ZRCFRef.h>
#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The core's holder, for values a test only keeps until its end.
using CFHolder = ZRCFRef<>;

// Builds the string from raw UTF-16 units, which lets a test include lone surrogates that valid
// UTF-8 text cannot express. The caller releases the result.
CFStringRef CreateFromUnits(const std::vector<UniChar>& units) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), static_cast<CFIndex>(units.size()));
}

// Takes over the malloc'ed copy and frees it, so a test can compare std::string values without a
// leak. A null copy becomes the text "(null)", since building a std::string from a null pointer is
// undefined; freeing null does nothing.
std::string Utf8Copy(CFStringRef string) {
  char* text = ZRUtilsGetUTF8StringCopy(string);
  std::string copy = text ? text : "(null)";
  std::free(text);
  return copy;
}

// The length is passed explicitly because the bytes of a CFData carry no terminating zero.
std::string DataText(CFDataRef data) {
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<size_t>(CFDataGetLength(data)));
}

// ---- Numbers and plain values -----------------------------------------------------------

TEST(UtilsCFValues, NumbersAndStringsReadAsIntegers) {
  const double real = 2.75;
  CFNumberRef realNumber = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &real);
  CFHolder holdReal(realNumber);
  CFNumberRef seven = ZRUtilsCFNumberCreateSInt32(7);
  CFHolder holdSeven(seven);
  // An empty array serves as a value that is neither a number nor a string.
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks);
  CFHolder holdArray(array);

  EXPECT_EQ(kCFNumberSInt32Type, CFNumberGetType(seven));
  EXPECT_EQ(7, ZRUtilsGetIntValue(seven));
  // The fraction is cut off and not rounded: 2.75 reads as 2, not 3.
  EXPECT_EQ(2, ZRUtilsGetIntValue(realNumber));
  EXPECT_EQ(0, ZRUtilsGetIntValue(nullptr));
  EXPECT_EQ(2.75, ZRUtilsGetDoubleValue(realNumber));
  EXPECT_EQ(7.0, ZRUtilsGetDoubleValue(seven));
  EXPECT_EQ(0.0, ZRUtilsGetDoubleValue(nullptr));

  // This getter parses text. The dictionary's integer getter does not: further down the same
  // string "42" reads as 0 there.
  EXPECT_EQ(42, ZRUtilsCFValueGetInt(CFSTR("42")));
  EXPECT_EQ(-5, ZRUtilsCFValueGetInt(CFSTR("-5")));
  EXPECT_EQ(7, ZRUtilsCFValueGetInt(seven));
  EXPECT_EQ(0, ZRUtilsCFValueGetInt(array));
  // A CFBoolean is not a CFNumber, so even true reads as 0 here. The dictionary's boolean getter
  // does accept it, so the two are not interchangeable.
  EXPECT_EQ(0, ZRUtilsCFValueGetInt(kCFBooleanTrue));
  EXPECT_EQ(0, ZRUtilsCFValueGetInt(nullptr));
}

// ---- Character copies -------------------------------------------------------------------

TEST(UtilsCFCharacters, Utf8CopyEncodesEveryPlaneAndStarsLoneSurrogates) {
  // The cases run through UTF-8 lengths of one to four bytes and then through broken surrogates,
  // each of which must become one asterisk. For the valid pair, 0xD83D gives 0x3D and 0xDE00 gives
  // 0x200, so the character is 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
  const struct {
    const char* name;
    std::vector<UniChar> units;
    std::string utf8;
  } cases[] = {
      {"ascii", {'a', 'b', 'c'}, "abc"},
      {"empty", {}, ""},
      {"two-byte", {0x00E9}, "\xC3\xA9"},
      {"three-byte", {0x20AC}, "\xE2\x82\xAC"},
      {"non-BMP pair", {'x', 0xD83D, 0xDE00, 'y'}, "x\xF0\x9F\x98\x80y"},
      {"lone high surrogate", {'a', 0xD83D, 'b'}, "a*b"},
      {"lone low surrogate", {0xDE00, 'b'}, "*b"},
      {"high surrogate at the end", {'a', 0xD83D}, "a*"},
      {"pair in the wrong order", {0xDE00, 0xD83D}, "**"},
      // Many characters of the widest BMP form: the copy must hold them all.
      {"long CJK", std::vector<UniChar>(1000, 0x4E2D), [] {
         // Each of the 1000 units takes three bytes, so the text is 3000 bytes long. A buffer
         // sized at one or two bytes a unit would cut it short.
         std::string text;
         for (int i = 0; i < 1000; ++i) text += "\xE4\xB8\xAD";
         return text;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFStringRef string = CreateFromUnits(c.units);
    CFHolder hold(string);
    EXPECT_EQ(c.utf8, Utf8Copy(string));
  }
  // A null string gives a null copy, unlike the empty string above, which gives an empty text.
  EXPECT_EQ(nullptr, ZRUtilsGetUTF8StringCopy(nullptr));
}

TEST(UtilsCFCharacters, UniCharCopyKeepsEveryCodeUnit) {
  const std::vector<UniChar> units = {'H', 0xD83D, 0xDE00, 0x00E9};
  CFStringRef string = CreateFromUnits(units);
  CFHolder hold(string);
  UniChar* copy = ZRUtilsGetUniCharStringCopy(string);
  ASSERT_NE(nullptr, copy);
  // Lengths count UTF-16 units, so the surrogate pair counts as two and the terminator is left
  // out.
  EXPECT_EQ(4u, ZRUtilsGetUniCharStringLength(copy));
  EXPECT_EQ(0, std::memcmp(units.data(), copy, 4 * sizeof(UniChar)));
  // The copy has one unit more than the string, a zero on which the length function relies to find
  // the end.
  EXPECT_EQ(0, copy[4]);
  // The copy comes from malloc and belongs to the caller, so it goes back through std::free and
  // not through CFRelease or delete.
  std::free(copy);

  UniChar* empty = ZRUtilsGetUniCharStringCopy(CFSTR(""));
  // An empty string still gets a buffer that holds just the terminator. Callers can therefore take
  // null to mean that there was no string.
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0u, ZRUtilsGetUniCharStringLength(empty));
  std::free(empty);
  EXPECT_EQ(nullptr, ZRUtilsGetUniCharStringCopy(nullptr));
  EXPECT_EQ(0u, ZRUtilsGetUniCharStringLength(nullptr));
}

TEST(UtilsCFCharacters, PrecomposedFormJoinsCombiningMarks) {
  // The letter e followed by the combining acute accent U+0301 must join into the single unit
  // U+00E9, which takes the length from 3 to 2. The trailing x is there to show that the text
  // after the joined pair is kept.
  CFStringRef decomposed = CreateFromUnits({'e', 0x0301, 'x'});
  CFHolder holdDecomposed(decomposed);
  CFStringRef composed = ZRUtilsCreatePrecomposedStringWithCanonicalMapping(decomposed);
  CFHolder holdComposed(composed);
  ASSERT_NE(nullptr, composed);
  ASSERT_EQ(2, CFStringGetLength(composed));
  EXPECT_EQ(0x00E9, CFStringGetCharacterAtIndex(composed, 0));
  EXPECT_EQ(nullptr, ZRUtilsCreatePrecomposedStringWithCanonicalMapping(nullptr));
}

// ---- String searches --------------------------------------------------------------------

TEST(UtilsCFSearch, SearchesHonourTheCaseOption) {
  // One row drives all the search functions, so their answers must agree. Positions count from 0,
  // and -1 means not found. In "abcABC" the part "bc" is found at 1 and 4 when case is ignored,
  // but only at 1 when it counts.
  const struct {
    CFStringRef string;
    CFStringRef part;
    bool caseSensitive;
    bool endsWith;
    CFIndex first;
    CFIndex last;
  } cases[] = {
      {CFSTR("Photo.JPG"), CFSTR(".jpg"), true, false, -1, -1},
      {CFSTR("Photo.JPG"), CFSTR(".jpg"), false, true, 5, 5},
      {CFSTR("Photo.JPG"), CFSTR(".JPG"), true, true, 5, 5},
      {CFSTR("abcabc"), CFSTR("bc"), true, true, 1, 4},
      {CFSTR("abcABC"), CFSTR("bc"), false, true, 1, 4},
      {CFSTR("abcABC"), CFSTR("bc"), true, false, 1, 1},
      {CFSTR("abc"), CFSTR("x"), false, false, -1, -1},
      {CFSTR("ab"), CFSTR("abc"), false, false, -1, -1},  // the part is longer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8Copy(c.string) + " / " + Utf8Copy(c.part) + (c.caseSensitive ? " (case)" : ""));
    EXPECT_EQ(c.endsWith, ZRUtilsCFStringEndsWith(c.string, c.part, c.caseSensitive));
    EXPECT_EQ(c.first, ZRUtilsCFStringIndexOf(c.string, c.part, c.caseSensitive));
    EXPECT_EQ(c.last, ZRUtilsCFStringLastIndexOf(c.string, c.part, c.caseSensitive));
    // Contains has to say the same as a first index of 0 or more; a match at position 0 counts as
    // found.
    EXPECT_EQ(c.first >= 0, ZRUtilsCFStringContains(c.string, c.part, c.caseSensitive));
    // ZRUtilsCFStringContainsString takes no case option and ignores case, so it is compared only
    // in the rows that do so too. In the first row it would find ".jpg" where the case-sensitive
    // search finds nothing.
    if (!c.caseSensitive) {
      EXPECT_EQ(c.first >= 0, ZRUtilsCFStringContainsString(c.string, c.part));
    }
  }
  // A null string or a null part is answered as not found.
  EXPECT_FALSE(ZRUtilsCFStringEndsWith(nullptr, CFSTR("a"), true));
  EXPECT_EQ(-1, ZRUtilsCFStringIndexOf(CFSTR("a"), nullptr, true));
}

TEST(UtilsCFSearch, ChopDeletesFromTheEnd) {
  // The edge cases are the counts outside the string: 100 is more than the 6 characters and
  // empties it, while -3 changes nothing.
  const struct {
    CFIndex count;
    const char* left;
  } cases[] = {{0, "abcdef"}, {2, "abcd"}, {6, ""}, {100, ""}, {-3, "abcdef"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The chop works in place, so each case needs its own mutable copy. The 0 puts no limit on its
    // length.
    CFMutableStringRef string = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, CFSTR("abcdef"));
    CFHolder hold(string);
    ZRUtilsCFStringChop(string, c.count);
    EXPECT_EQ(c.left, Utf8Copy(string));
  }
}

// ---- Arrays -----------------------------------------------------------------------------

TEST(UtilsCFArrays, RemoveValueTakesTheFirstEqualOnly) {
  CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  CFHolder hold(array);
  // Made at run time so that the value to remove is a separate object from the constants in the
  // array. The match must go by equality and not by address.
  CFStringRef b = CFStringCreateWithCString(kCFAllocatorDefault, "b", kCFStringEncodingUTF8);
  CFHolder holdB(b);
  CFArrayAppendValue(array, CFSTR("a"));
  CFArrayAppendValue(array, CFSTR("b"));
  CFArrayAppendValue(array, CFSTR("b"));
  ZRUtilsCFArrayRemoveValue(array, b);  // equal, not the same object
  // Two of the three elements equal "b", and one call takes out only one of them. To remove all, a
  // caller has to repeat the call.
  ASSERT_EQ(2, CFArrayGetCount(array));
  // A value that is not in the array leaves it as it is.
  ZRUtilsCFArrayRemoveValue(array, CFSTR("zz"));
  EXPECT_EQ(2, CFArrayGetCount(array));
  EXPECT_EQ("a", Utf8Copy(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, 0))));
  EXPECT_EQ("b", Utf8Copy(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, 1))));
}

TEST(UtilsCFArrays, AppendUInt32KeepsAllBits) {
  CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  CFHolder hold(array);
  ZRUtilsCFArrayAppendValueUInt32(array, 0xFFFFFFFFu);
  ZRUtilsCFArrayAppendValueUInt32(array, 12);
  ASSERT_EQ(2, CFArrayGetCount(array));
  CFNumberRef first = static_cast<CFNumberRef>(CFArrayGetValueAtIndex(array, 0));
  // The getter returns a signed integer, and 0xFFFFFFFF does not fit a signed 32-bit one. The cast
  // back to uint32_t compares the bits, which is what must survive the trip.
  EXPECT_EQ(0xFFFFFFFFu, static_cast<uint32_t>(ZRUtilsGetIntValue(first)));
  EXPECT_EQ(12, ZRUtilsGetIntValue(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(array, 1))));
}

// Adds nothing to CBaseCore; the test needs just an object with the inherited reference count.
class Counted : public CBaseCore {};

TEST(UtilsCFArrays, CallbacksMakeContainersOwnCoreObjects) {
  Counted* object = new Counted();
  // The object is a C++ one and not a CF type, so the standard kCFType callbacks, which call
  // CFRetain on what they get, would be wrong for it. These callbacks have to use the object's own
  // count instead.
  CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, ZRUtilsGetArrayCallbacks());
  CFArrayAppendValue(array, object);
  EXPECT_EQ(2, object->GetRefCount());
  // Only the values need the special callbacks. The key is a CFString, so the standard key
  // callbacks fit.
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                ZRUtilsGetDictionaryValueCallbacks());
  CFDictionarySetValue(dictionary, CFSTR("o"), object);
  EXPECT_EQ(3, object->GetRefCount());
  // Each container gives back the one reference it took, so the count falls from 3 to the
  // creator's 1. The object must outlive both containers for that last check to be valid.
  CFRelease(dictionary);
  CFRelease(array);
  EXPECT_EQ(1, object->GetRefCount());
  // Gives up the reference that came with new.
  object->Release();
}

// ---- Dictionaries -----------------------------------------------------------------------

TEST(UtilsCFDictionaries, KeysCopyAndEquality) {
  // The two dictionaries are brought closer step by step, so that each comparison fails for one
  // reason. The steps build on each other, so their order matters.
  CFMutableDictionaryRef a = ZRUtilsCFDictionaryCreateMutable2();
  CFMutableDictionaryRef b = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder holdA(a);
  CFHolder holdB(b);
  EXPECT_TRUE(ZRUtilsCFDictionaryEqual(a, b));  // both empty

  ZRUtilsCFDictionarySetValueInt(a, CFSTR("x"), 1);
  ZRUtilsCFDictionarySetValueCFStringRef(a, CFSTR("y"), CFSTR("text"));
  EXPECT_FALSE(ZRUtilsCFDictionaryEqual(a, b));  // counts differ

  ZRUtilsCFDictionarySetValueInt(b, CFSTR("x"), 1);
  ZRUtilsCFDictionarySetValueCFStringRef(b, CFSTR("z"), CFSTR("text"));
  EXPECT_FALSE(ZRUtilsCFDictionaryEqual(a, b));  // same count, a key of a missing in b

  CFDictionaryRemoveValue(b, CFSTR("z"));
  ZRUtilsCFDictionarySetValueCFStringRef(b, CFSTR("y"), CFSTR("other"));
  EXPECT_FALSE(ZRUtilsCFDictionaryEqual(a, b));  // a value differs

  ZRUtilsCFDictionarySetValueCFStringRef(b, CFSTR("y"), CFSTR("text"));
  EXPECT_TRUE(ZRUtilsCFDictionaryEqual(a, b));
  // Checked in both directions, since a comparison that only walks the keys of one side could miss
  // an extra key of the other.
  EXPECT_TRUE(ZRUtilsCFDictionaryEqual(b, a));
  EXPECT_FALSE(ZRUtilsCFDictionaryEqual(a, nullptr));
  // Two nulls count as equal, while a null and a dictionary do not.
  EXPECT_TRUE(ZRUtilsCFDictionaryEqual(nullptr, nullptr));

  CFMutableArrayRef keys = ZRUtilsCFDictionaryGetKeysCopy(a);
  CFHolder holdKeys(keys);
  ASSERT_EQ(2, CFArrayGetCount(keys));
  // A CFDictionary promises no order for its keys, so the test asks whether a key is present and
  // not where it stands.
  EXPECT_TRUE(CFArrayContainsValue(keys, CFRangeMake(0, 2), CFSTR("x")));
  EXPECT_TRUE(CFArrayContainsValue(keys, CFRangeMake(0, 2), CFSTR("y")));
  CFArrayAppendValue(keys, CFSTR("mutable"));  // the copy is the caller's to change
  EXPECT_EQ(2, CFDictionaryGetCount(a));
}

TEST(UtilsCFDictionaries, ScalarValuesRoundTripAndMissingKeysReadZero) {
  CFMutableDictionaryRef d = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder hold(d);
  int target = 0;
  ZRUtilsCFDictionarySetValueBool(d, CFSTR("bool"), true);
  ZRUtilsCFDictionarySetValueInt(d, CFSTR("int"), -12345);
  ZRUtilsCFDictionarySetValueFloat(d, CFSTR("float"), 1.5f);
  // 0.1 has no exact binary form, so the exact comparison below holds only if all 64 bits are
  // kept. Passing through a float would give about 0.1000000015.
  ZRUtilsCFDictionarySetValueDouble(d, CFSTR("double"), 0.1);
  // Only the address is stored, so the dictionary does not keep the target alive; here the local
  // variable outlives its use.
  ZRUtilsCFDictionarySetValuePointer(d, CFSTR("pointer"), &target);
  // Here the integer is the key and not the value. The lookup further down uses another CFNumber
  // of 17, which finds the entry because equal numbers are equal keys.
  ZRUtilsCFDictionarySetKeyInt(d, 17, CFSTR("seventeen"));

  EXPECT_TRUE(ZRUtilsCFDictionaryGetValueBool(d, CFSTR("bool")));
  EXPECT_EQ(-12345, ZRUtilsCFDictionaryGetValueInt(d, CFSTR("int")));
  EXPECT_EQ(1.5f, ZRUtilsCFDictionaryGetValueFloat(d, CFSTR("float")));
  EXPECT_EQ(0.1, ZRUtilsCFDictionaryGetValueDouble(d, CFSTR("double")));
  EXPECT_EQ(&target, ZRUtilsCFDictionaryGetValuePointer(d, CFSTR("pointer")));
  CFNumberRef key = ZRUtilsCFNumberCreateSInt32(17);
  CFHolder holdKey(key);
  EXPECT_TRUE(CFEqual(CFSTR("seventeen"), CFDictionaryGetValue(d, key)));

  // A missing key reads as false, 0 or null, so these getters cannot tell it from a stored zero.
  // Code that needs the difference has to ask CFDictionaryContainsKey.
  EXPECT_FALSE(ZRUtilsCFDictionaryGetValueBool(d, CFSTR("missing")));
  EXPECT_EQ(0, ZRUtilsCFDictionaryGetValueInt(d, CFSTR("missing")));
  EXPECT_EQ(0.0f, ZRUtilsCFDictionaryGetValueFloat(d, CFSTR("missing")));
  EXPECT_EQ(0.0, ZRUtilsCFDictionaryGetValueDouble(d, CFSTR("missing")));
  EXPECT_EQ(nullptr, ZRUtilsCFDictionaryGetValuePointer(d, CFSTR("missing")));
  EXPECT_EQ(nullptr, ZRUtilsCFDictionaryGetValueCFStringRef(d, CFSTR("missing")));
  EXPECT_EQ(nullptr, ZRUtilsCFDictionaryGetCFDictionary(d, CFSTR("missing")));
  // A null dictionary is read like one without the key.
  EXPECT_EQ(0, ZRUtilsCFDictionaryGetValueInt(nullptr, CFSTR("int")));
}

// Booleans are integer numbers 0 and 1 in the dictionary, and any non-zero number reads true.
TEST(UtilsCFDictionaries, BooleansAreStoredAsIntegers) {
  CFMutableDictionaryRef d = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder hold(d);
  ZRUtilsCFDictionarySetValueBool(d, CFSTR("on"), true);
  ZRUtilsCFDictionarySetValueBool(d, CFSTR("off"), false);
  CFTypeRef on = CFDictionaryGetValue(d, CFSTR("on"));
  // The stored object must be a CFNumber and not a CFBoolean; the cast in the next line depends on
  // it, and so does reading the flag as an integer.
  ASSERT_EQ(CFNumberGetTypeID(), CFGetTypeID(on));
  EXPECT_EQ(1, ZRUtilsGetIntValue(static_cast<CFNumberRef>(on)));
  EXPECT_EQ(0, ZRUtilsCFDictionaryGetValueInt(d, CFSTR("off")));
  EXPECT_EQ(1, ZRUtilsCFDictionaryGetValueInt(d, CFSTR("on")));
  EXPECT_FALSE(ZRUtilsCFDictionaryGetValueBool(d, CFSTR("off")));

  // Each value in the table carries one reference for the loop to release. The constants are
  // retained for that reason, so that created and constant objects can be treated alike.
  const struct {
    const char* name;
    CFTypeRef value;
    bool expected;
  } cases[] = {
      {"five", ZRUtilsCFNumberCreateSInt32(5), true},
      {"minus one", ZRUtilsCFNumberCreateSInt32(-1), true},
      {"zero", ZRUtilsCFNumberCreateSInt32(0), false},
      {"half", [] {
         // One half would become 0 if it were first cut to an integer, so the getter has to
         // compare the number itself with zero to read it as true.
         const double half = 0.5;
         return static_cast<CFTypeRef>(CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &half));
       }(),
       true},
      {"boolean object true", CFRetain(kCFBooleanTrue), true},
      {"boolean object false", CFRetain(kCFBooleanFalse), false},
      {"a string", CFRetain(CFSTR("1")), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFDictionarySetValue(d, CFSTR("flag"), c.value);
    // Released only after the store: from here on the dictionary's reference keeps the value alive
    // for the getter.
    CFRelease(c.value);
    EXPECT_EQ(c.expected, ZRUtilsCFDictionaryGetValueBool(d, CFSTR("flag")));
  }
}

// Values of another kind than a getter stores read as zero or null, never as a wrong cast.
TEST(UtilsCFDictionaries, ValuesOfAnotherKindReadAsZero) {
  CFMutableDictionaryRef d = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder hold(d);
  CFMutableDictionaryRef nested = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder holdNested(nested);
  // The nested dictionary gets a known entry, so that the read below proves that its contents came
  // through and not just some object.
  ZRUtilsCFDictionarySetValueInt(nested, CFSTR("n"), 3);
  ZRUtilsCFDictionarySetValueCFStringRef(d, CFSTR("string"), CFSTR("42"));
  ZRUtilsCFDictionarySetCFDictionary(d, CFSTR("dictionary"), nested);

  EXPECT_TRUE(CFEqual(CFSTR("42"), ZRUtilsCFDictionaryGetValueCFStringRef(d, CFSTR("string"))));
  CFDictionaryRef readNested = ZRUtilsCFDictionaryGetCFDictionary(d, CFSTR("dictionary"));
  ASSERT_NE(nullptr, readNested);
  EXPECT_EQ(3, ZRUtilsCFDictionaryGetValueInt(readNested, CFSTR("n")));

  // The text is not parsed, although it looks like a number; a getter for one kind does not
  // convert from another.
  EXPECT_EQ(0, ZRUtilsCFDictionaryGetValueInt(d, CFSTR("string")));
  EXPECT_EQ(0.0, ZRUtilsCFDictionaryGetValueDouble(d, CFSTR("dictionary")));
  EXPECT_EQ(nullptr, ZRUtilsCFDictionaryGetValuePointer(d, CFSTR("string")));
  EXPECT_EQ(nullptr, ZRUtilsCFDictionaryGetValueCFStringRef(d, CFSTR("dictionary")));
  EXPECT_EQ(nullptr, ZRUtilsCFDictionaryGetCFDictionary(d, CFSTR("string")));

  // A null value removes the key.
  ZRUtilsCFDictionarySetValueCFStringRef(d, CFSTR("string"), nullptr);
  // Asks for the key itself, since the getter would return null for a missing entry as well as for
  // one it cannot read.
  EXPECT_FALSE(CFDictionaryContainsKey(d, CFSTR("string")));
}

// Each geometry pair stores exactly its record's bytes and reads only data of that size.
TEST(UtilsCFDictionaries, GeometryValuesAreRawBytesOfTheirSize) {
  CFMutableDictionaryRef d = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder hold(d);
  // Checks that the entry is CFData before the cast and then gives its length. The expected sizes
  // are 4 bytes for each field: 8 for two fields, 12 for three and 16 for four.
  auto storedSize = [&](CFStringRef key) {
    CFTypeRef value = CFDictionaryGetValue(d, key);
    EXPECT_EQ(CFDataGetTypeID(), CFGetTypeID(value));
    return CFDataGetLength(static_cast<CFDataRef>(value));
  };

  ZRUtilsCFDictionarySetValueZRPoint(d, CFSTR("point"), ZRPoint{-3, 4});
  ZRUtilsCFDictionarySetValueZRPointF(d, CFSTR("pointF"), ZRPointF{1.25f, -2.5f});
  ZRUtilsCFDictionarySetValueZRVec2(d, CFSTR("vec2"), ZRVec2{5, 6});
  ZRUtilsCFDictionarySetValueZRVec2F(d, CFSTR("vec2F"), ZRVec2F{0.5f, 0.25f});
  ZRUtilsCFDictionarySetValueZRVec3(d, CFSTR("vec3"), ZRVec3{1, 2, 3});
  ZRUtilsCFDictionarySetValueZRVec3F(d, CFSTR("vec3F"), ZRVec3F{0.1f, 0.2f, 0.3f});
  ZRUtilsCFDictionarySetValueZRVec4(d, CFSTR("vec4"), ZRVec4{1, 2, 3, 4});
  ZRUtilsCFDictionarySetValueZRVec4F(d, CFSTR("vec4F"), ZRVec4F{1.f, 2.f, 3.f, 4.f});
  ZRUtilsCFDictionarySetValueZRRect(d, CFSTR("rect"), ZRRect{10, 20, 300, 400});
  ZRUtilsCFDictionarySetValueZRRectF(d, CFSTR("rectF"), ZRRectF{0.5f, 1.5f, 2.5f, 3.5f});

  EXPECT_EQ(8, storedSize(CFSTR("point")));
  EXPECT_EQ(8, storedSize(CFSTR("pointF")));
  EXPECT_EQ(8, storedSize(CFSTR("vec2")));
  EXPECT_EQ(8, storedSize(CFSTR("vec2F")));
  EXPECT_EQ(12, storedSize(CFSTR("vec3")));
  EXPECT_EQ(12, storedSize(CFSTR("vec3F")));
  EXPECT_EQ(16, storedSize(CFSTR("vec4")));
  EXPECT_EQ(16, storedSize(CFSTR("vec4F")));
  EXPECT_EQ(16, storedSize(CFSTR("rect")));
  EXPECT_EQ(16, storedSize(CFSTR("rectF")));

  // Host-order raw fields: the rectangle's first four bytes are x.
  const UInt8* rectBytes = CFDataGetBytePtr(static_cast<CFDataRef>(CFDictionaryGetValue(d, CFSTR("rect"))));
  // The bytes are copied out with memcpy, as a CFData buffer need not be aligned for an int32_t.
  // The fields are in the machine's own byte order, so the data is not portable to a machine with
  // another one.
  int32_t firstField = 0;
  std::memcpy(&firstField, rectBytes, 4);
  EXPECT_EQ(10, firstField);

  const ZRPoint point = ZRUtilsCFDictionaryGetValueZRPoint(d, CFSTR("point"));
  EXPECT_EQ(-3, point.x);
  EXPECT_EQ(4, point.y);
  const ZRPointF pointF = ZRUtilsCFDictionaryGetValueZRPointF(d, CFSTR("pointF"));
  EXPECT_EQ(1.25f, pointF.x);
  EXPECT_EQ(-2.5f, pointF.y);
  // For the vectors only the last component is read back. It comes out right only if the fields
  // before it take up their proper places.
  EXPECT_EQ(6, ZRUtilsCFDictionaryGetValueZRVec2(d, CFSTR("vec2")).y);
  EXPECT_EQ(0.25f, ZRUtilsCFDictionaryGetValueZRVec2F(d, CFSTR("vec2F")).y);
  EXPECT_EQ(3, ZRUtilsCFDictionaryGetValueZRVec3(d, CFSTR("vec3")).z);
  EXPECT_EQ(0.3f, ZRUtilsCFDictionaryGetValueZRVec3F(d, CFSTR("vec3F")).z);
  EXPECT_EQ(4, ZRUtilsCFDictionaryGetValueZRVec4(d, CFSTR("vec4")).w);
  EXPECT_EQ(4.f, ZRUtilsCFDictionaryGetValueZRVec4F(d, CFSTR("vec4F")).w);
  const ZRRect rect = ZRUtilsCFDictionaryGetValueZRRect(d, CFSTR("rect"));
  EXPECT_EQ(10, rect.x);
  EXPECT_EQ(20, rect.y);
  EXPECT_EQ(300, rect.width);
  EXPECT_EQ(400, rect.height);
  const ZRRectF rectF = ZRUtilsCFDictionaryGetValueZRRectF(d, CFSTR("rectF"));
  EXPECT_EQ(3.5f, rectF.height);

  // The same layout: a two-component vector reads as a point, a rectangle as a vector.
  EXPECT_EQ(5, ZRUtilsCFDictionaryGetValueZRPoint(d, CFSTR("vec2")).x);
  // The third of the rectangle's four integers is its width, so z reads 300. Only the size is
  // checked, not which record was stored, so a wrong getter of equal size gives no error.
  EXPECT_EQ(300, ZRUtilsCFDictionaryGetValueZRVec4(d, CFSTR("rect")).z);

  // Another size, another kind or no value: the zero record, and nothing read past the data.
  const ZRRect fromPoint = ZRUtilsCFDictionaryGetValueZRRect(d, CFSTR("point"));
  EXPECT_EQ(0, fromPoint.x);
  EXPECT_EQ(0, fromPoint.height);
  // The rectangle has 16 bytes, more than the 12 a three-component vector needs, and is still
  // refused. The size must match exactly; being large enough is not sufficient.
  const ZRVec3 fromRect = ZRUtilsCFDictionaryGetValueZRVec3(d, CFSTR("rect"));
  EXPECT_EQ(0, fromRect.x);
  const ZRPoint fromVec3 = ZRUtilsCFDictionaryGetValueZRPoint(d, CFSTR("vec3"));
  EXPECT_EQ(0, fromVec3.x);
  ZRUtilsCFDictionarySetValueInt(d, CFSTR("number"), 7);
  // A number is not CFData, so it is turned down by kind before its size could matter.
  EXPECT_EQ(0, ZRUtilsCFDictionaryGetValueZRPoint(d, CFSTR("number")).x);
  const ZRRectF missing = ZRUtilsCFDictionaryGetValueZRRectF(d, CFSTR("missing"));
  EXPECT_EQ(0.f, missing.x);
  EXPECT_EQ(0.f, missing.width);
  // One byte less than a rectangle needs. The bytes are not zero, so a partial copy would show:
  // the width, at bytes 8 to 11, would read 0x01010101 instead of 0.
  const UInt8 fifteen[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  CFDataRef shortData = CFDataCreate(kCFAllocatorDefault, fifteen, sizeof(fifteen));
  CFDictionarySetValue(d, CFSTR("short"), shortData);
  CFRelease(shortData);
  EXPECT_EQ(0, ZRUtilsCFDictionaryGetValueZRRect(d, CFSTR("short")).width);
}

// ---- Property lists ---------------------------------------------------------------------

TEST(UtilsCFPropertyLists, XmlDataHasNoDocTypeLineAndReadsBack) {
  CFMutableDictionaryRef d = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder hold(d);
  ZRUtilsCFDictionarySetValueInt(d, CFSTR("count"), 3);
  // The text has a character outside ASCII and one outside the BMP, so the round trip also covers
  // their encoding in the XML.
  ZRUtilsCFDictionarySetValueCFStringRef(d, CFSTR("name"), CFSTR("Caf\u00e9 \U0001F600"));
  ZRUtilsCFDictionarySetValueZRRect(d, CFSTR("rect"), ZRRect{1, 2, 3, 4});

  CFDataRef xml = ZRUtilsCreateXMLData(kCFAllocatorDefault, d);
  CFHolder holdXml(xml);
  ASSERT_NE(nullptr, xml);
  const std::string text = DataText(xml);
  // CoreFoundation's own XML output has a DOCTYPE line after the declaration. It must be gone
  // here, while the declaration stays at the very start.
  EXPECT_EQ(std::string::npos, text.find("DOCTYPE"));
  EXPECT_EQ(0u, text.find("<?xml"));
  EXPECT_NE(std::string::npos, text.find("<plist"));
  // The line after the declaration is the plist element itself: no blank line is left.
  EXPECT_EQ(std::string::npos, text.find("\n\n"));

  // Starts out non-null on purpose, so the check below shows that a successful read sets the error
  // to null and does not merely leave it alone. It is a constant, so overwriting it loses no
  // reference.
  CFStringRef error = CFSTR("not cleared");
  CFPropertyListRef read = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, xml, kCFPropertyListImmutable, &error);
  CFHolder holdRead(read);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(nullptr, error);
  EXPECT_TRUE(ZRUtilsCFDictionaryEqual(d, static_cast<CFDictionaryRef>(read)));
  // The rectangle was stored as raw data, so a right width shows that its bytes came back
  // unchanged from the XML.
  EXPECT_EQ(3, ZRUtilsCFDictionaryGetValueZRRect(static_cast<CFDictionaryRef>(read), CFSTR("rect")).width);
}

TEST(UtilsCFPropertyLists, UnreadableDataGivesNullAndAnErrorText) {
  // The first text is broken XML, whose dict is not closed and whose key has no value; the second
  // is not XML at all.
  const char* broken[] = {"<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>", "not a property list", ""};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text), std::strlen(text));
    CFHolder holdData(data);
    CFStringRef error = nullptr;
    EXPECT_EQ(nullptr, ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, &error));
    // Asserted, because the length call and the release that follow both need a real string.
    ASSERT_NE(nullptr, error);
    EXPECT_GT(CFStringGetLength(error), 0);
    // The error text belongs to the caller once the read has failed, so each failing call with a
    // place for it needs one release.
    CFRelease(error);
    // Without a place for the text the call still fails cleanly.
    EXPECT_EQ(nullptr, ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr));
  }
  CFStringRef error = nullptr;
  // Null data fails in the same way as unreadable data: a null result together with an error text.
  EXPECT_EQ(nullptr, ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, nullptr, 0, &error));
  EXPECT_NE(nullptr, error);
  // The expectation above does not stop the test when it fails, and CFRelease crashes on null,
  // hence the check.
  if (error) CFRelease(error);
}

TEST(UtilsCFPropertyLists, ValuesThatAreNoPropertyListGiveNoData) {
  CFMutableDictionaryRef d = ZRUtilsCFDictionaryCreateMutable2();
  CFHolder hold(d);
  // A CFURL is a valid dictionary value but not a property list type. One such value makes the
  // whole conversion give null, and no partial XML is returned.
  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("file:///tmp/x"), nullptr);
  CFHolder holdUrl(url);
  CFDictionarySetValue(d, CFSTR("url"), url);
  EXPECT_EQ(nullptr, ZRUtilsCreateXMLData(kCFAllocatorDefault, d));
  EXPECT_EQ(nullptr, ZRUtilsCreateXMLData(kCFAllocatorDefault, nullptr));
}

}  // namespace
