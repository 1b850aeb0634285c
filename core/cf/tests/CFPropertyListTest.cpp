// Property lists: round trips of every kind through the XML form, the binary form as
// other writers make it, mutability options, and hostile input.
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include "CFTestOwnedRef.h"
#include "ZRWaitUntilItEnds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using cftest::makeString;
using cftest::Owned;
using cftest::utf8;

namespace {

// ---------------------------------------------------------------------------------------
// Helpers

CFNumberRef makeInteger(int64_t value) { return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value); }
// Values of 2^63 and above need this; sameValue also compares the kind, so an expected value must
// be made with the kind the reader gives it.
CFNumberRef makeUnsigned(uint64_t value) { return CFNumberCreate(nullptr, kCFNumberUInt64Type, &value); }
CFNumberRef makeReal(double value) { return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value); }

// The length comes from the string, so NUL bytes inside count. A literal holding one has to be
// turned into a string with an explicit length, as in std::string("\x00\x01", 2).
CFDataRef makeData(const std::string& bytes) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size()));
}

// Gives a marker text for null data, so a refused write shows in a comparison or message and
// nothing is read through a null pointer.
std::string dataText(CFDataRef data) {
  if (!data) return "<null>";
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<size_t>(CFDataGetLength(data)));
}

// A dictionary (+1) from alternating UTF-8 keys and values (values borrowed).
CFMutableDictionaryRef makeDictionary(std::initializer_list<std::pair<const char*, CFTypeRef>> entries) {
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const auto& entry : entries) {
    Owned<CFStringRef> key(makeString(entry.first));
    // The dictionary retains key and value, so the local key can go at the end of the turn. A
    // repeated key replaces the earlier value.
    CFDictionarySetValue(dictionary, key.get(), entry.second);
  }
  return dictionary;
}

// The values are borrowed: the array takes references of its own, and the caller still releases
// what it passed in. The array itself is returned with a reference for the caller.
CFMutableArrayRef makeArray(std::initializer_list<CFTypeRef> values) {
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (CFTypeRef value : values) CFArrayAppendValue(array, value);
  return array;
}

// The result is borrowed and lives as long as the dictionary holds it; an absent key gives null.
// The cast is unchecked, so the argument must be a dictionary.
CFTypeRef valueForKey(CFTypeRef dictionary, const char* key) {
  Owned<CFStringRef> name(makeString(key));
  return CFDictionaryGetValue(static_cast<CFDictionaryRef>(dictionary), name.get());
}

// Reads the bytes; the error text comes back in *error ("" when none was handed out).
Owned<> readList(const std::string& bytes, CFOptionFlags options = kCFPropertyListImmutable, std::string* error = nullptr,
                 CFPropertyListFormat* format = nullptr) {
  Owned<CFDataRef> data(makeData(bytes));
  // Starts as null so that a reader that hands out no text is seen as such, and is released here
  // once its text has been copied into *error.
  CFStringRef errorText = nullptr;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data.get(), options, format, &errorText);
  if (error) *error = errorText ? utf8(errorText) : "";
  if (errorText) CFRelease(errorText);
  return Owned<>(list);
}

// A refused value gives the same marker as null data, which several tests compare with to say that
// nothing was written.
std::string xmlOf(CFTypeRef list) {
  Owned<CFDataRef> data(CFPropertyListCreateXMLData(nullptr, list));
  return data ? dataText(data.get()) : "<null>";
}

std::string fromHex(const char* hex) {
  std::string out;
  // Takes two digits a turn, so "6270" gives the bytes of "bp". It ends at the terminator, and a
  // single digit left over is ignored.
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return out;
}

int64_t integerOf(CFTypeRef number) {
  int64_t value = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberSInt64Type, &value);
  return value;
}

// A negative number is expected to come back as its two's complement bits: -2^63 reads as 1 << 63,
// as the integer cases below rely on.
uint64_t unsignedOf(CFTypeRef number) {
  uint64_t value = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberUInt64Type, &value);
  return value;
}

bool isUnsignedKind(CFTypeRef number) { return CFNumberGetType(static_cast<CFNumberRef>(number)) == kCFNumberUInt64Type; }

double realOf(CFTypeRef number) {
  double value = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberFloat64Type, &value);
  return value;
}

// Bits tell apart what == does not: 0.0 and -0.0 differ in the sign bit alone. memcpy reads them
// without breaking the aliasing rules.
uint64_t bitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Equality that also tells integers from reals and unsigned integers from signed ones, and
// compares reals and dates bit for bit (CFEqual takes 1 and 1.0 as equal).
::testing::AssertionResult sameValue(CFTypeRef expected, CFTypeRef actual) {
  // Both sides being null also fails, so a lookup that found nothing can never pass as equal.
  if (!expected || !actual) return ::testing::AssertionFailure() << "null value";
  if (CFGetTypeID(expected) != CFGetTypeID(actual))
    return ::testing::AssertionFailure() << "type " << CFGetTypeID(actual) << " instead of " << CFGetTypeID(expected);
  const CFTypeID type = CFGetTypeID(expected);
  if (type == CFNumberGetTypeID()) {
    // The float kinds are one group here: a 32-bit 0.1f that comes back as a double passes if the
    // widened value is the same.
    const bool real = CFNumberIsFloatType(static_cast<CFNumberRef>(expected));
    if (real != static_cast<bool>(CFNumberIsFloatType(static_cast<CFNumberRef>(actual))))
      return ::testing::AssertionFailure() << (real ? "integer instead of real" : "real instead of integer");
    if (real) {
      const double a = realOf(expected);
      const double b = realOf(actual);
      // Any NaN matches any NaN, since its payload is not kept by the text form. Otherwise the
      // bits must agree, so -0.0 read back as 0.0 fails.
      if (std::isnan(a) ? !std::isnan(b) : bitsOf(a) != bitsOf(b))
        return ::testing::AssertionFailure() << std::hexfloat << b << " instead of " << a;
    } else if (isUnsignedKind(expected) != isUnsignedKind(actual)) {
      // Needed before the comparison of values, which 2^63 and -2^63 could pass: they share one
      // bit pattern.
      return ::testing::AssertionFailure() << (isUnsignedKind(expected) ? "signed instead of unsigned" : "unsigned instead of signed");
    } else if (unsignedOf(expected) != unsignedOf(actual) || integerOf(expected) != integerOf(actual)) {
      return ::testing::AssertionFailure() << integerOf(actual) << " instead of " << integerOf(expected);
    }
    return ::testing::AssertionSuccess();
  }
  if (type == CFDateGetTypeID()) {
    const double a = CFDateGetAbsoluteTime(static_cast<CFDateRef>(expected));
    const double b = CFDateGetAbsoluteTime(static_cast<CFDateRef>(actual));
    // No tolerance, so a date that goes through XML has to be a whole second to pass.
    if (bitsOf(a) != bitsOf(b)) return ::testing::AssertionFailure() << std::hexfloat << "date " << b << " instead of " << a;
    return ::testing::AssertionSuccess();
  }
  if (type == CFArrayGetTypeID()) {
    const auto a = static_cast<CFArrayRef>(expected);
    const auto b = static_cast<CFArrayRef>(actual);
    if (CFArrayGetCount(a) != CFArrayGetCount(b)) return ::testing::AssertionFailure() << "array count differs";
    for (CFIndex i = 0; i < CFArrayGetCount(a); ++i) {
      ::testing::AssertionResult element = sameValue(CFArrayGetValueAtIndex(a, i), CFArrayGetValueAtIndex(b, i));
      // Messages nest as the recursion unwinds, giving a path such as "element 1: key list: ..."
      // to the value that differs.
      if (!element) return ::testing::AssertionFailure() << "element " << i << ": " << element.message();
    }
    return ::testing::AssertionSuccess();
  }
  if (type == CFDictionaryGetTypeID()) {
    const auto a = static_cast<CFDictionaryRef>(expected);
    const auto b = static_cast<CFDictionaryRef>(actual);
    const CFIndex count = CFDictionaryGetCount(a);
    // With equal counts, finding every key of one in the other proves the key sets equal. A
    // missing key arrives as a null value and fails in the nested call.
    if (count != CFDictionaryGetCount(b)) return ::testing::AssertionFailure() << "dictionary count differs";
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(a, keys.data(), values.data());
    for (size_t i = 0; i < keys.size(); ++i) {
      ::testing::AssertionResult entry = sameValue(values[i], CFDictionaryGetValue(b, keys[i]));
      if (!entry) return ::testing::AssertionFailure() << "key " << utf8(static_cast<CFStringRef>(keys[i])) << ": " << entry.message();
    }
    return ::testing::AssertionSuccess();
  }
  // Strings, data and booleans end here. CFEqual does not look at mutability, so a mutable copy
  // equals its immutable original.
  if (!CFEqual(expected, actual)) return ::testing::AssertionFailure() << "values differ";
  return ::testing::AssertionSuccess();
}

// A binary property list built by hand from object bytes, so that the reader is checked
// against the format itself rather than against a writer of ours.
struct BinaryBuilder {
  // Bytes used for an object number inside containers. One byte reaches objects 0 to 255; longer
  // tables, such as the 2001 objects of the deep nesting case, need two.
  explicit BinaryBuilder(int referenceSize = 1) : referenceSize(referenceSize) {}

  // The returned index is the number by which containers refer to the object, as objects are laid
  // out in the order they are added.
  int add(std::vector<uint8_t> object) {
    objects.push_back(std::move(object));
    return static_cast<int>(objects.size()) - 1;
  }
  // Shifts the highest byte out first: 0x3dcccccd with size 4 appends 3d cc cc cd. Sizes go up to
  // 8, the width of the value.
  static void appendBigEndian(std::vector<uint8_t>* out, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  // Marker with a count: in the low nibble, or 0xF and a following integer object.
  static void appendMarker(std::vector<uint8_t>* out, uint8_t kind, uint64_t count) {
    // Fifteen already needs the long form, as a nibble of 0xF announces it. A string of 5 gives
    // 0x55; an array of 20 gives 0xAF, then 0x13 and the count in eight bytes.
    if (count < 15) {
      out->push_back(static_cast<uint8_t>(kind << 4 | count));
    } else {
      out->push_back(static_cast<uint8_t>(kind << 4 | 0xf));
      out->push_back(0x13);
      appendBigEndian(out, count, 8);
    }
  }
  // A dictionary counts pairs and not references: two keys and two values make four references and
  // the marker 0xD2.
  std::vector<uint8_t> container(uint8_t kind, const std::vector<int>& references) const {
    std::vector<uint8_t> out;
    appendMarker(&out, kind, kind == 0xD ? references.size() / 2 : references.size());
    // Numbers go in unchecked, so a container can name an object that is added later, itself, or
    // one that does not exist. The broken-input cases are built on this.
    for (int reference : references) appendBigEndian(&out, static_cast<uint64_t>(reference), referenceSize);
    return out;
  }
  int array(const std::vector<int>& elements) { return add(container(0xA, elements)); }
  // keys then values
  int dictionary(const std::vector<int>& keysThenValues) { return add(container(0xD, keysThenValues)); }
  int ascii(const std::string& text) {
    std::vector<uint8_t> out;
    appendMarker(&out, 0x5, text.size());
    out.insert(out.end(), text.begin(), text.end());
    return add(out);
  }
  int utf16(const std::u16string& text) {
    std::vector<uint8_t> out;
    appendMarker(&out, 0x6, text.size());
    for (char16_t unit : text) appendBigEndian(&out, unit, 2);
    return add(out);
  }
  // The low nibble holds the power of two of the size: exponent 0 is one byte, 2 is four, 4 is
  // sixteen. 255 with exponent 0 becomes 10 ff.
  int integer(uint64_t value, int sizeExponent) {
    std::vector<uint8_t> out{static_cast<uint8_t>(0x10 | sizeExponent)};
    // The upper eight bytes repeat the sign: -5 becomes eight bytes of ff followed by ff ff ff ff
    // ff ff ff fb, while a value with the top bit clear gets zeros.
    if (sizeExponent == 4) appendBigEndian(&out, static_cast<int64_t>(value) < 0 ? ~uint64_t{0} : 0, 8);
    appendBigEndian(&out, value, sizeExponent == 4 ? 8 : 1 << sizeExponent);
    return add(out);
  }

  // Lays out header, objects, offset table and trailer. The order of the steps matters, because
  // the table and the trailer hold positions that are known once the parts before them are
  // written.
  std::string build(int top) const {
    std::vector<uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    for (const auto& object : objects) {
      // The position is taken before the object is written; the first is 8, right after the
      // header.
      offsets.push_back(out.size());
      out.insert(out.end(), object.begin(), object.end());
    }
    const uint64_t tableOffset = out.size();
    for (uint64_t offset : offsets) appendBigEndian(&out, offset, 4);
    // The 32-byte trailer: six unused bytes, the size of a table entry (4, as written above), the
    // size of a reference, then the object count, the top object and the table's position in eight
    // bytes each.
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(static_cast<uint8_t>(referenceSize));
    appendBigEndian(&out, objects.size(), 8);
    appendBigEndian(&out, static_cast<uint64_t>(top), 8);
    appendBigEndian(&out, tableOffset, 8);
    return std::string(out.begin(), out.end());
  }

  // Goes into the containers as they are added and into the trailer at the end, so it must not
  // change after the first container.
  int referenceSize;
  std::vector<std::vector<uint8_t>> objects;
};

// Made with Python's plistlib (binary form, sorted keys) from
//   {"int": 1, "real": 1.0, "true": True, "false": False, "neg": -42, "big": 2**63,
//    "max": 2**64-1, "min": -2**63, "r01": 0.1, "r300": 1e300,
//    "date": datetime(2023,5,6,7,8,9,123456), "before2001": datetime(2000,12,31,23,59,58,500000),
//    "str": "héllo <&> 😀", "ascii": "plain", "data": bytes([0,1,2,255]),
//    "array": [1, "two", [3.5], {}], "dict": {"nested": {"deep": [True]}}, "empty": ""}
const char kPythonBinaryFixture[] =
    "62706c6973743030df10120102030405060708090a0b0c0d0e0f10111213191a1b1c1d1e242514262728292a2b2c2355"
    "61727261795561736369695a6265666f7265323030315362696754646174615464617465546469637455656d70747955"
    "66616c736553696e74536d6178536d696e536e6567537230315472333030547265616c537374725474727565a4141516"
    "1810015374776fa11723400c000000000000d055706c61696e33bff80000000000001400000000000000008000000000"
    "00000044000102ff3341c5031a2c8fcd68d11f20566e6573746564d121225464656570a1230950081400000000000000"
    "00ffffffffffffffff13800000000000000013ffffffffffffffd6233fb999999999999a237e37e43c8800759c233ff0"
    "0000000000006c006800e9006c006c006f0020003c0026003e0020d83dde000008002f0035003b0046004a004f005400"
    "59005f00650069006d007100750079007e00830087008c009100930097009900a200a300a900b200c300c800d100d400"
    "db00de00e300e500e600e700e800f90102010b0114011d01260000000000000201000000000000002d00000000000000"
    "00000000000000013f";

// ---------------------------------------------------------------------------------------
// Round trips through the XML form

struct RoundTripCase {
  const char* name;
  std::function<CFTypeRef()> make;  // +1
};

// The small factories capture by copy, since the makers they return run later, in the test's loop.
std::vector<RoundTripCase> roundTripCases() {
  auto date = [](double at) { return [at]() -> CFTypeRef { return CFDateCreate(nullptr, at); }; };
  auto real = [](double value) { return [value]() -> CFTypeRef { return makeReal(value); }; };
  auto integer = [](int64_t value) { return [value]() -> CFTypeRef { return makeInteger(value); }; };
  auto string = [](std::string text) { return [text]() -> CFTypeRef { return makeString(text); }; };
  return {
      {"integer 1", integer(1)},
      {"integer 0", integer(0)},
      {"integer -1", integer(-1)},
      {"integer max", integer(std::numeric_limits<int64_t>::max())},
      {"integer min", integer(std::numeric_limits<int64_t>::min())},
      {"unsigned 2^63", [] { return CFTypeRef(makeUnsigned(uint64_t{1} << 63)); }},
      {"unsigned max", [] { return CFTypeRef(makeUnsigned(std::numeric_limits<uint64_t>::max())); }},
      {"32-bit integer", [] { const int32_t v = -123456; return CFTypeRef(CFNumberCreate(nullptr, kCFNumberSInt32Type, &v)); }},
      {"real 1.0", real(1.0)},
      {"real 0.1", real(0.1)},
      {"real 1e300", real(1e300)},
      {"real -0.0", real(-0.0)},
      {"real smallest subnormal", real(5e-324)},
      {"real 1/3", real(1.0 / 3.0)},
      {"real infinity", real(std::numeric_limits<double>::infinity())},
      {"real -infinity", real(-std::numeric_limits<double>::infinity())},
      {"real nan", real(std::numeric_limits<double>::quiet_NaN())},
      {"float 0.1f", [] { const float v = 0.1f; return CFTypeRef(CFNumberCreate(nullptr, kCFNumberFloat32Type, &v)); }},
      {"true", [] { return CFRetain(kCFBooleanTrue); }},
      {"false", [] { return CFRetain(kCFBooleanFalse); }},
      {"empty string", string("")},
      {"non-ASCII string", string("h\xC3\xA9llo \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC")},
      {"XML special characters", string("<key>&amp;</key> \"'\" ]]> &")},
      {"white space kept", string("  two  spaces\tand\nlines\r\nwindows\r")},
      {"characters next to those XML cannot carry", [] {
         // The two surrogate pairs are the lowest and highest there are, U+10000 and U+10FFFF.
         // D7FF and E000 stand on either side of the surrogate range, and FFFD is the last unit
         // before the two that XML leaves out.
         const UniChar units[] = {0x20, 0x7f, 0x80, 0x9f, 0xd7ff, 0xe000, 0xfffd, 0xd800, 0xdc00, 0xdbff, 0xdfff};
         return CFTypeRef(CFStringCreateWithCharacters(nullptr, units, 11));
       }},
      {"empty data", [] { return CFTypeRef(makeData(std::string())); }},
      {"all byte values", [] {
         // 256 bytes leave one over after groups of three, so the base64 also ends in padding.
         std::string bytes;
         for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
         return CFTypeRef(makeData(bytes));
       }},
      {"date at the epoch", date(0)},
      {"date before 2001", date(-2)},
      {"date in 1970", date(-978307200.0)},
      {"date in year 1", date(-63113904000.0)},
      {"empty array", [] { return CFTypeRef(makeArray({})); }},
      {"empty dictionary", [] { return CFTypeRef(makeDictionary({})); }},
      {"nested containers", [] {
         Owned<> one(makeInteger(1));
         Owned<> realOne(makeReal(1.0));
         Owned<> text(makeString("x"));
         // Holds 1, 1.0 and true side by side and is then placed twice, under a key and directly
         // in the middle array. The XML form has no shared objects, so it is written out twice.
         Owned<> inner(makeArray({one.get(), realOne.get(), kCFBooleanTrue, text.get()}));
         Owned<> deeper(makeDictionary({{"list", inner.get()}, {"", text.get()}}));
         Owned<> middle(makeArray({deeper.get(), inner.get()}));
         return CFTypeRef(makeDictionary({{"middle", middle.get()}, {"k\xC3\xA9y <&>", one.get()}}));
       }},
  };
}

// Writes each value once and reads it back under the least and the most permissive option.
// sameValue ignores mutability, so one expectation serves both.
TEST(CFPropertyListRoundTrip, EveryKindComesBackAsItWas) {
  for (const RoundTripCase& testCase : roundTripCases()) {
    SCOPED_TRACE(testCase.name);
    Owned<> original(testCase.make());
    ASSERT_TRUE(original);
    // The validity check has to agree with the writer, which must accept the value just below.
    EXPECT_TRUE(CFPropertyListIsValid(original.get(), kCFPropertyListXMLFormat_v1_0));
    Owned<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, original.get()));
    ASSERT_TRUE(xml);
    for (CFOptionFlags options : {kCFPropertyListImmutable, kCFPropertyListMutableContainersAndLeaves}) {
      CFStringRef error = nullptr;
      // Starts at a format the data is not in, so the comparison below passes only if the reader
      // reports one.
      CFPropertyListFormat format = kCFPropertyListOpenStepFormat;
      Owned<> back(CFPropertyListCreateWithData(nullptr, xml.get(), options, &format, &error));
      ASSERT_TRUE(back) << utf8(error) << "\n" << dataText(xml.get());
      EXPECT_EQ(error, nullptr);
      EXPECT_EQ(format, kCFPropertyListXMLFormat_v1_0);
      EXPECT_TRUE(sameValue(original.get(), back.get())) << dataText(xml.get());
    }
  }
}

// CFEqual would let an integer 1 that came back as 1.0 pass, so the kinds are checked directly.
TEST(CFPropertyListRoundTrip, OneRealOneIntegerAndTrueStayDistinct) {
  Owned<> one(makeInteger(1));
  Owned<> realOne(makeReal(1.0));
  Owned<> list(makeArray({one.get(), realOne.get(), kCFBooleanTrue}));
  Owned<> back(readList(xmlOf(list.get())));
  ASSERT_TRUE(back);
  const auto array = static_cast<CFArrayRef>(back.get());
  ASSERT_EQ(CFArrayGetCount(array), 3);
  EXPECT_EQ(CFGetTypeID(CFArrayGetValueAtIndex(array, 0)), CFNumberGetTypeID());
  EXPECT_FALSE(CFNumberIsFloatType(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(array, 0))));
  EXPECT_TRUE(CFNumberIsFloatType(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(array, 1))));
  // True and false are shared constants, so the pointer itself is compared; a number 1 would fail.
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 2), kCFBooleanTrue);
}

TEST(CFPropertyListXML, WritesTheStandardLayout) {
  Owned<> one(makeInteger(1));
  Owned<> half(makeReal(0.5));
  Owned<> text(makeString("x<&>"));
  Owned<> list(makeArray({kCFBooleanTrue, text.get()}));
  Owned<> empty(makeDictionary({}));
  // The length keeps the leading NUL from ending the literal. The bytes 00 01 are the AAE= of the
  // expected text.
  Owned<> data(makeData(std::string("\x00\x01", 2)));
  Owned<> epoch(CFDateCreate(nullptr, 0));
  Owned<> later(CFDateCreate(nullptr, 705049689.25));
  // Given with b before a, while the expected text has a first: keys are written in sorted order,
  // which makes the output repeatable.
  Owned<> root(makeDictionary({{"b", list.get()},
                               {"a", one.get()},
                               {"c", empty.get()},
                               {"d", half.get()},
                               {"e", data.get()},
                               {"f", epoch.get()},
                               {"g", later.get()}}));
  // Exact text, white space included: one tab a level, the root value not indented under plist, an
  // empty dictionary as a single tag, and base64 at the depth of its own tag.
  EXPECT_EQ(xmlOf(root.get()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>a</key>\n"
            "\t<integer>1</integer>\n"
            "\t<key>b</key>\n"
            "\t<array>\n"
            "\t\t<true/>\n"
            "\t\t<string>x&lt;&amp;&gt;</string>\n"
            "\t</array>\n"
            "\t<key>c</key>\n"
            "\t<dict/>\n"
            "\t<key>d</key>\n"
            "\t<real>0.5</real>\n"
            "\t<key>e</key>\n"
            "\t<data>\n"
            "\tAAE=\n"
            "\t</data>\n"
            "\t<key>f</key>\n"
            "\t<date>2001-01-01T00:00:00Z</date>\n"
            "\t<key>g</key>\n"
            "\t<date>2023-05-06T07:08:09Z</date>\n"
            "</dict>\n"
            "</plist>\n");
}

TEST(CFPropertyListXML, RealsAndIntegersUseExactText) {
  struct Case {
    CFTypeRef (*make)();
    const char* element;
  };
  // Reals take a short text that reads back as the same double, not a long expansion of 0.1. A 1.0
  // is written without a point, and the element name alone keeps it a real; an unsigned 5 carries
  // no sign of its kind.
  const Case cases[] = {
      {[] { return CFTypeRef(makeReal(0.1)); }, "<real>0.1</real>"},
      {[] { return CFTypeRef(makeReal(1e300)); }, "<real>1e+300</real>"},
      {[] { return CFTypeRef(makeReal(1.0)); }, "<real>1</real>"},
      {[] { return CFTypeRef(makeReal(-std::numeric_limits<double>::infinity())); }, "<real>-infinity</real>"},
      {[] { return CFTypeRef(makeInteger(std::numeric_limits<int64_t>::min())); }, "<integer>-9223372036854775808</integer>"},
      {[] { return CFTypeRef(makeUnsigned(std::numeric_limits<uint64_t>::max())); }, "<integer>18446744073709551615</integer>"},
      {[] { return CFTypeRef(makeUnsigned(5)); }, "<integer>5</integer>"},
  };
  for (const Case& testCase : cases) {
    Owned<> value(testCase.make());
    EXPECT_NE(xmlOf(value.get()).find(testCase.element), std::string::npos) << xmlOf(value.get());
  }
}

TEST(CFPropertyListXML, ReadsWhatOtherWritersProduce) {
  // Among the forms accepted: hexadecimal, a plus sign and spaces around a number, CDATA,
  // character references, comments between entries and base64 over several lines. The literal is
  // split after \x01 because the b that follows would otherwise be read as a hexadecimal digit.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<!-- a comment before the root -->\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "\t<key>hex</key><integer>0x1F</integer>\n"
      "\t<key>plus</key><integer> +7 </integer>\n"
      "\t<key>exp</key><real>-2.5E-3</real>\n"
      "\t<key>inf</key><real>-infinity</real>\n"
      "\t<key>empty</key><string/>\n"
      "\t<key>cdata</key><string><![CDATA[<raw & text>]]></string>\n"
      "\t<key>refs</key><string>&#233;&#x1F600;&quot;&apos;&#13;</string>\n"
      "\t<key>old refs</key><string>&#0;&#x1f;&#xd800;&#65535;</string>\n"
      "\t<key>ctrl</key><string>a\x01" "b</string>\n"
      "\t<key>data</key><data>\n\tAAEC\n\t/w==\n\t</data>\n"
      "\t<key>big</key><integer>18446744073709551615</integer>\n"
      "\t<key>date</key><date>2000-12-31T23:59:58Z</date>\n"
      "\t<!-- a comment between entries -->\n"
      "\t<key>dup</key><integer>1</integer>\n"
      "\t<key>dup</key><integer>2</integer>\n"
      "\t<key>no</key><false></false>\n"
      "</dict>\n</plist>\n";
  std::string error;
  Owned<> list(readList(xml, kCFPropertyListImmutable, &error));
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(integerOf(valueForKey(list.get(), "hex")), 31);
  EXPECT_EQ(integerOf(valueForKey(list.get(), "plus")), 7);
  EXPECT_EQ(realOf(valueForKey(list.get(), "exp")), -2.5e-3);
  EXPECT_EQ(realOf(valueForKey(list.get(), "inf")), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "empty"))), "");
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "cdata"))), "<raw & text>");
  // The carriage return comes from a reference, and so is kept; in plain text, XML line-end
  // handling would turn it into a line feed.
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "refs"))), "\xC3\xA9\xF0\x9F\x98\x80\"'\r");
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "ctrl"))), "a\x01" "b");
  // Character references that XML 1.0 forbids, as earlier versions of our writer made
  // them: such files still open with what was stored.
  const UniChar oldUnits[] = {0, 0x1f, 0xd800, 0xffff};
  // Compared as units, since a lone surrogate has no UTF-8 form to compare through.
  Owned<CFStringRef> old(CFStringCreateWithCharacters(nullptr, oldUnits, 4));
  EXPECT_TRUE(CFEqual(valueForKey(list.get(), "old refs"), old.get()));
  // The two base64 lines are joined: AAEC gives 00 01 02 and /w== gives ff.
  EXPECT_EQ(dataText(static_cast<CFDataRef>(valueForKey(list.get(), "data"))), std::string("\x00\x01\x02\xff", 4));
  // 2^64-1 has no signed 64-bit form: it is kept exactly, as unsigned.
  EXPECT_TRUE(isUnsignedKind(valueForKey(list.get(), "big")));
  EXPECT_EQ(unsignedOf(valueForKey(list.get(), "big")), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(CFDateGetAbsoluteTime(static_cast<CFDateRef>(valueForKey(list.get(), "date"))), -2.0);
  // The later of two equal keys wins.
  EXPECT_EQ(integerOf(valueForKey(list.get(), "dup")), 2);
  EXPECT_EQ(valueForKey(list.get(), "no"), kCFBooleanFalse);
}

TEST(CFPropertyListXML, IntegersKeepEveryValueFromMinus2To63To2To64) {
  struct Case {
    const char* text;
    bool isUnsigned;
    // The 64 bits as unsignedOf returns them; for a negative number, its two's complement.
    uint64_t bits;
    const char* written;
  };
  // The kind changes at 2^63: 9223372036854775807 is the last signed value and the next one is
  // unsigned. Hexadecimal follows the same rule, and -0x8000000000000000 is the smallest value
  // that still fits.
  const Case cases[] = {
      {"9223372036854775807", false, uint64_t{INT64_MAX}, "9223372036854775807"},
      {"-9223372036854775808", false, uint64_t{1} << 63, "-9223372036854775808"},
      {"9223372036854775808", true, uint64_t{1} << 63, "9223372036854775808"},
      {"18446744073709551615", true, ~uint64_t{0}, "18446744073709551615"},
      {"0xFFFFFFFFFFFFFFFF", true, ~uint64_t{0}, "18446744073709551615"},
      {"+0x8000000000000001", true, (uint64_t{1} << 63) + 1, "9223372036854775809"},
      {"-0x8000000000000000", false, uint64_t{1} << 63, "-9223372036854775808"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    std::string error;
    Owned<> number(readList(std::string("<plist><integer>") + testCase.text + "</integer></plist>", kCFPropertyListImmutable, &error));
    ASSERT_TRUE(number) << error;
    EXPECT_EQ(isUnsignedKind(number.get()), testCase.isUnsigned);
    // For -2^63 and 2^63 this number is the same, which is why the kind is checked beside it.
    EXPECT_EQ(unsignedOf(number.get()), testCase.bits);
    const std::string xml = xmlOf(number.get());
    EXPECT_NE(xml.find(std::string("<integer>") + testCase.written + "</integer>"), std::string::npos) << xml;
    Owned<> back(readList(xml));
    EXPECT_TRUE(sameValue(number.get(), back.get()));
  }
}

TEST(CFPropertyListXML, ReadsOtherEncodingsAndABareRoot) {
  // UTF-16 little-endian with a byte-order mark.
  const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><string>\u00e9t\u00e9</string></plist>";
  std::string utf16("\xff\xfe", 2);
  // Low byte first, as the mark ff fe announces: U+00E9 becomes e9 00.
  for (char16_t unit : text) {
    utf16.push_back(static_cast<char>(unit & 0xff));
    utf16.push_back(static_cast<char>(unit >> 8));
  }
  std::string error;
  Owned<> fromUtf16(readList(utf16, kCFPropertyListImmutable, &error));
  ASSERT_TRUE(fromUtf16) << error;
  EXPECT_EQ(utf8(static_cast<CFStringRef>(fromUtf16.get())), "\xC3\xA9t\xC3\xA9");

  // A lone e9 byte is not valid UTF-8, so a right result shows that the declared encoding was
  // followed.
  Owned<> fromLatin1(readList("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>\xe9</string></plist>",
                              kCFPropertyListImmutable, &error));
  ASSERT_TRUE(fromLatin1) << error;
  EXPECT_EQ(utf8(static_cast<CFStringRef>(fromLatin1.get())), "\xC3\xA9");

  // Starts with a UTF-8 byte-order mark and has neither a declaration nor a plist element; the
  // array itself is the root.
  Owned<> bare(readList("\xEF\xBB\xBF<array><integer>1</integer><real>2</real></array>", kCFPropertyListImmutable, &error));
  ASSERT_TRUE(bare) << error;
  EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(bare.get())), 2);
}

// ---------------------------------------------------------------------------------------
// The binary form

TEST(CFPropertyListBinary, ReadsAFileFromAnotherWriter) {
  std::string error;
  // Set to the wrong format first, so that the reader has to report the binary one.
  CFPropertyListFormat format = kCFPropertyListXMLFormat_v1_0;
  Owned<> list(readList(fromHex(kPythonBinaryFixture), kCFPropertyListImmutable, &error, &format));
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(format, kCFPropertyListBinaryFormat_v1_0);
  EXPECT_EQ(CFDictionaryGetCount(static_cast<CFDictionaryRef>(list.get())), 18);

  Owned<> one(makeInteger(1));
  Owned<> realOne(makeReal(1.0));
  EXPECT_TRUE(sameValue(one.get(), valueForKey(list.get(), "int")));
  EXPECT_TRUE(sameValue(realOne.get(), valueForKey(list.get(), "real")));
  EXPECT_EQ(valueForKey(list.get(), "true"), kCFBooleanTrue);
  EXPECT_EQ(valueForKey(list.get(), "false"), kCFBooleanFalse);
  EXPECT_EQ(integerOf(valueForKey(list.get(), "neg")), -42);
  // 2^63 in the file must read as unsigned and -2^63 as signed; sameValue checks the kind, which
  // the bits alone would not show.
  Owned<> twoTo63(makeUnsigned(uint64_t{1} << 63));
  Owned<> max(makeUnsigned(std::numeric_limits<uint64_t>::max()));
  Owned<> min(makeInteger(std::numeric_limits<int64_t>::min()));
  EXPECT_TRUE(sameValue(twoTo63.get(), valueForKey(list.get(), "big")));
  EXPECT_TRUE(sameValue(max.get(), valueForKey(list.get(), "max")));
  EXPECT_TRUE(sameValue(min.get(), valueForKey(list.get(), "min")));
  // Compared as bits: a real passes through the binary form as its eight bytes, so nothing may be
  // rounded.
  EXPECT_EQ(bitsOf(realOf(valueForKey(list.get(), "r01"))), bitsOf(0.1));
  EXPECT_EQ(bitsOf(realOf(valueForKey(list.get(), "r300"))), bitsOf(1e300));
  EXPECT_EQ(CFDateGetAbsoluteTime(static_cast<CFDateRef>(valueForKey(list.get(), "date"))), 705049689.123456);
  EXPECT_EQ(CFDateGetAbsoluteTime(static_cast<CFDateRef>(valueForKey(list.get(), "before2001"))), -1.5);
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "str"))), "h\xC3\xA9llo <&> \xF0\x9F\x98\x80");
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "ascii"))), "plain");
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "empty"))), "");
  EXPECT_EQ(dataText(static_cast<CFDataRef>(valueForKey(list.get(), "data"))), std::string("\x00\x01\x02\xff", 4));
  const auto array = static_cast<CFArrayRef>(valueForKey(list.get(), "array"));
  ASSERT_EQ(CFArrayGetCount(array), 4);
  EXPECT_EQ(realOf(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(CFArrayGetValueAtIndex(array, 2)), 0)), 3.5);
  EXPECT_EQ(CFDictionaryGetCount(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(array, 3))), 0);
  const CFTypeRef deep = valueForKey(valueForKey(valueForKey(list.get(), "dict"), "nested"), "deep");
  ASSERT_TRUE(deep);
  EXPECT_EQ(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(deep), 0), kCFBooleanTrue);

  // And through our XML form without a change, but for the dates, which the XML form
  // holds in whole seconds.
  Owned<> back(readList(xmlOf(list.get()), kCFPropertyListMutableContainers));
  ASSERT_TRUE(back);
  Owned<> wholeSeconds(makeDictionary({}));
  // The two dates are checked against their floor, 705049689.123456 giving 705049689 and -1.5
  // giving -2. The original dates are then put into the list read back, so that the comparison at
  // the end covers every entry.
  for (const char* key : {"date", "before2001"}) {
    Owned<CFStringRef> name(makeString(key));
    Owned<> date(CFDateCreate(nullptr, std::floor(CFDateGetAbsoluteTime(static_cast<CFDateRef>(valueForKey(list.get(), key))))));
    EXPECT_TRUE(sameValue(date.get(), valueForKey(back.get(), key))) << key;
    // Works because the list was read with mutable containers; an immutable dictionary would keep
    // its old date.
    CFDictionarySetValue(static_cast<CFMutableDictionaryRef>(const_cast<void*>(back.get())), name.get(),
                         valueForKey(list.get(), key));
  }
  EXPECT_TRUE(sameValue(list.get(), back.get()));
}

TEST(CFPropertyListBinary, ReadsEveryEncodingOfTheForm) {
  BinaryBuilder builder;
  std::vector<int> keys;
  std::vector<int> values;
  // Collects keys and values apart, as a dictionary object stores all key numbers before all value
  // numbers. The value is an argument and so is added before its key; the order in the table has
  // no effect, as objects are found by number.
  auto entry = [&](const std::string& key, int value) {
    keys.push_back(builder.ascii(key));
    values.push_back(value);
  };
  // Marker 0x22 is a real of 2^2 = 4 bytes.
  std::vector<uint8_t> float32{0x22};
  BinaryBuilder::appendBigEndian(&float32, 0x3dcccccd, 4);  // 0.1f
  entry("float", builder.add(float32));
  // Integers of one, two and four bytes have no sign in this format: ff is 255 and not -1. A
  // negative number needs eight or sixteen bytes.
  entry("byte", builder.integer(255, 0));          // one byte, unsigned
  entry("short", builder.integer(0xffff, 1));      // two bytes, unsigned
  entry("word", builder.integer(0xffffffff, 2));   // four bytes, unsigned
  entry("negative128", builder.integer(static_cast<uint64_t>(-5), 4));  // 16 bytes
  entry("utf16", builder.utf16(u"\u00e9\U0001F600"));
  // Twenty elements are more than the marker's nibble can count, so the reader has to find the
  // count in the integer behind it.
  std::vector<int> many;
  for (int i = 0; i < 20; ++i) many.push_back(builder.integer(static_cast<uint64_t>(i), 0));
  entry("long array", builder.array(many));  // count after the marker
  std::vector<uint8_t> date{0x33};
  BinaryBuilder::appendBigEndian(&date, bitsOf(1.000001), 8);
  entry("date", builder.add(date));
  std::vector<int> dictionary = keys;
  dictionary.insert(dictionary.end(), values.begin(), values.end());
  const int top = builder.dictionary(dictionary);

  std::string error;
  Owned<> list(readList(builder.build(top), kCFPropertyListImmutable, &error));
  ASSERT_TRUE(list) << error;
  float single = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(valueForKey(list.get(), "float")), kCFNumberFloat32Type, &single);
  EXPECT_EQ(single, 0.1f);
  EXPECT_TRUE(CFNumberIsFloatType(static_cast<CFNumberRef>(valueForKey(list.get(), "float"))));
  EXPECT_EQ(integerOf(valueForKey(list.get(), "byte")), 255);
  EXPECT_EQ(integerOf(valueForKey(list.get(), "short")), 65535);
  EXPECT_EQ(integerOf(valueForKey(list.get(), "word")), 4294967295);
  EXPECT_EQ(integerOf(valueForKey(list.get(), "negative128")), -5);
  EXPECT_EQ(utf8(static_cast<CFStringRef>(valueForKey(list.get(), "utf16"))), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(valueForKey(list.get(), "long array"))), 20);
  // The exact double, not microseconds truncated to 1.0.
  EXPECT_EQ(bitsOf(CFDateGetAbsoluteTime(static_cast<CFDateRef>(valueForKey(list.get(), "date")))), bitsOf(1.000001));
}

TEST(CFPropertyListBinary, SharedObjectsStayBoundedWhenMutable) {
  // Forty arrays, each holding the next one twice: 2^40 values if expanded.
  BinaryBuilder builder;
  const int leaf = builder.integer(7, 0);
  int next = leaf;
  // After three turns the top array stands for 8 values, after forty for 2^40. The file grows by
  // one small array a turn, and comes to 326 bytes in all.
  for (int i = 0; i < 40; ++i) next = builder.array({next, next});
  const std::string bytes = builder.build(next);

  // Expanded, the reads would never end: each must end by itself.
  std::string error;
  zrtest::WaitUntilItEnds("reading the shared list", [&] {
    Owned<> shared(readList(bytes, kCFPropertyListImmutable, &error));
    EXPECT_TRUE(shared) << error;  // immutable values may be shared as they are in the file
  });
  zrtest::WaitUntilItEnds("reading the shared list as mutable", [&] {
    // Mutable arrays cannot be shared, because a change to one would show in the other place too.
    // Reading this list would therefore mean making all the copies, and the reader is to give up
    // instead.
    Owned<> expanded(readList(bytes, kCFPropertyListMutableContainers, &error));
    EXPECT_FALSE(expanded);
  });
  EXPECT_NE(error.find("shared references"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------
// Hostile and broken input

TEST(CFPropertyListErrors, BrokenInputGivesNullAndAnErrorText) {
  const std::string python = fromHex(kPythonBinaryFixture);
  // Counts back from the last byte of the file into the 32-byte trailer: 1 is the low byte of the
  // table position, 9 the low byte of the top object's number, 26 the size of a table entry.
  auto withTrailerByte = [&python](size_t fromEnd, uint8_t value) {
    std::string bytes = python;
    bytes[bytes.size() - fromEnd] = static_cast<char>(value);
    return bytes;
  };
  BinaryBuilder cycle;
  cycle.array({0});
  BinaryBuilder indirectCycle;
  indirectCycle.array({1});
  // Key number 2 is the string and value number 0 is the outer array, so the loop runs from 0 to 1
  // and back to 0 through a dictionary.
  indirectCycle.dictionary({2, 0});
  indirectCycle.ascii("k");
  BinaryBuilder deep(2);
  // Array i holds object i + 1, and the last one, 1999, holds the integer added after the loop.
  // Nothing repeats, so the depth limit has to stop it and not the check for cycles.
  for (int i = 0; i < 2000; ++i) deep.array({i + 1});
  deep.integer(1, 0);
  BinaryBuilder badReference;
  badReference.array({5});
  BinaryBuilder numberKey;
  numberKey.dictionary({1, 2});
  numberKey.integer(1, 0);
  numberKey.ascii("x");
  BinaryBuilder hugeString;
  // An ASCII string that claims 2^63 - 1 characters, with none behind it. Adding that length to a
  // position would pass the largest signed 64-bit value, so the claim has to be measured against
  // the bytes left.
  hugeString.add({0x5f, 0x13, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
  BinaryBuilder uid;
  uid.add({0x80, 0x01});
  BinaryBuilder null;
  null.add({0x00});
  BinaryBuilder tooBig;
  // Sixteen bytes with a 1 at the lowest place of the upper half: 2^64, one more than the largest
  // unsigned value.
  tooBig.add({0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});

  struct Case {
    const char* name;
    std::string bytes;
    // A fragment the error text must contain. An empty one is found in any string, so that case
    // asks just for some error text.
    const char* errorMentions;
  };
  const std::vector<Case> cases = {
      {"empty data", "", "empty"},
      {"declaration only", "<?xml version=\"1.0\"?>\n", "no property list"},
      {"truncated inside a key", "<plist version=\"1.0\">\n<dict>\n\t<key>a</ke", "line 3"},
      {"truncated before the end tags", "<plist><dict><key>a</key><integer>1</integer>", "end of data"},
      {"wrong root", "<html><body/></html>", "<html>"},
      {"unknown element", "<plist><foo/></plist>", "<foo>"},
      {"integer text", "<plist><integer>abc</integer></plist>", "integer"},
      {"integer too large", "<plist><integer>99999999999999999999</integer></plist>", "integer"},
      {"integer too small", "<plist><integer>-9223372036854775809</integer></plist>", "integer"},
      {"integer 2^64", "<plist><integer>18446744073709551616</integer></plist>", "integer"},
      {"hexadecimal integer 2^64", "<plist><integer>0x10000000000000000</integer></plist>", "integer"},
      {"empty integer", "<plist><integer/></plist>", "integer"},
      {"real text", "<plist><real>1.5x</real></plist>", "real"},
      {"no such day", "<plist><date>2023-02-29T00:00:00Z</date></plist>", "date"},
      {"date without zone", "<plist><date>2023-02-01T00:00:00</date></plist>", "date"},
      {"bad base64", "<plist><data>@@@@</data></plist>", "base64"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>", "no value"},
      {"value without key", "<plist><dict><string>x</string></dict></plist>", "<key>"},
      {"mismatched end tag", "<plist><array></dict></plist>", "</dict>"},
      {"two roots", "<plist><string>a</string><string>b</string></plist>", "more than one"},
      {"text after the root", "<plist><string>a</string></plist>trailing", "after"},
      {"unknown entity", "<plist><string>&bogus;</string></plist>", "entity"},
      {"text in a boolean", "<plist><true>yes</true></plist>", "<true>"},
      {"invalid UTF-8", "<plist><string>\xff</string></plist>", "UTF-8"},
      {"old-style text form", "{ a = b; }", "unexpected text"},
      {"key outside a dictionary", "<plist><key>a</key></plist>", "<key>"},
      {"deep XML nesting", [] {
         // A reader that calls itself for each level needs a limit that answers before the stack
         // runs out.
         std::string s;
         for (int i = 0; i < 100000; ++i) s += "<array>";
         return s;
       }(), "nested"},
      {"binary header only", "bplist00", "too short"},
      {"binary truncated", python.substr(0, python.size() - 5), ""},
      {"binary offset table past the end", withTrailerByte(1, 0xff), "offset table"},
      {"binary offset size 0", withTrailerByte(26, 0), "size"},
      {"binary top object outside", withTrailerByte(9, 0x7f), "top object"},
      {"binary object offset outside", [&python] {
         // The table lies before the 32-byte trailer, 45 entries of two bytes, so this finds its
         // first entry. An offset of ffff then points to 65535, far past the end.
         std::string bytes = python;
         const size_t table = bytes.size() - 32 - 2 * 0x2d;  // 45 objects, 2-byte offsets
         bytes[table] = static_cast<char>(0xff);
         bytes[table + 1] = static_cast<char>(0xff);
         return bytes;
       }(), "offset"},
      {"binary reference outside the table", badReference.build(0), "outside the object table"},
      {"binary array containing itself", cycle.build(0), "contains itself"},
      {"binary indirect cycle", indirectCycle.build(0), "contains itself"},
      {"binary deep nesting", deep.build(0), "nested too deeply"},
      {"binary number as key", numberKey.build(0), "key"},
      {"binary length past the end", hugeString.build(0), "past the end"},
      {"binary UID", uid.build(0), "unsupported"},
      {"binary null", null.build(0), "unsupported"},
      {"binary integer over 64 bits", tooBig.build(0), "64 bits"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    std::string error = "unset";
    Owned<> list(readList(testCase.bytes, kCFPropertyListImmutable, &error));
    EXPECT_FALSE(list);
    // A failure has to come with a reason; readList turns an error that was not handed out into an
    // empty string.
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(testCase.errorMentions), std::string::npos) << error;
  }
}

TEST(CFPropertyListErrors, DamagedBytesNeverCrash) {
  // Every truncation and many single-byte changes of a binary and an XML list: each read
  // either succeeds or fails with a text, and the reader never runs off its data.
  BinaryBuilder builder;
  const int key = builder.ascii("k");
  const int value = builder.utf16(u"v\u00e9");
  const int number = builder.integer(3, 0);
  // The key string is used again as an element, so damage is also tried on a file with a shared
  // object.
  const int inner = builder.array({value, number, key});
  const int root = builder.dictionary({key, inner});
  std::vector<std::string> originals = {fromHex(kPythonBinaryFixture), builder.build(root)};
  {
    Owned<> one(makeInteger(-9));
    Owned<> text(makeString("t\xC3\xA9xt & more"));
    Owned<> date(CFDateCreate(nullptr, 12.5));
    Owned<> list(makeArray({one.get(), text.get(), date.get(), kCFBooleanFalse}));
    Owned<> dictionary(makeDictionary({{"list", list.get()}, {"n", one.get()}}));
    // Comes from our own writer, so this one is XML and puts the text reader through the same
    // damage.
    originals.push_back(xmlOf(dictionary.get()));
  }
  for (const std::string& original : originals) {
    std::vector<std::string> damaged;
    // Lengths from 0 to one short of the whole. A list of 100 bytes gives 100 of these and 400
    // changed copies below, each read under two options: 1000 reads.
    for (size_t length = 0; length < original.size(); ++length) damaged.push_back(original.substr(0, length));
    for (size_t at = 0; at < original.size(); ++at) {
      for (uint8_t replacement : {uint8_t{0x00}, uint8_t{0xff}, uint8_t{0x0f}, uint8_t{'<'}}) {
        std::string bytes = original;
        // Where the byte already has this value the copy is whole and simply reads, which the
        // check below also allows.
        bytes[at] = static_cast<char>(replacement);
        damaged.push_back(bytes);
      }
    }
    for (const std::string& bytes : damaged) {
      for (CFOptionFlags options : {kCFPropertyListImmutable, kCFPropertyListMutableContainersAndLeaves}) {
        std::string error;
        Owned<> list(readList(bytes, options, &error));
        // List and error text exclude each other: a list comes without a text, and null comes with
        // one. ASSERT stops at the first input that breaks this.
        ASSERT_EQ(!list, !error.empty()) << error;
      }
    }
  }
}

TEST(CFPropertyListErrors, ErrorTextIsNullOnSuccessAndOptional) {
  Owned<CFDataRef> good(makeData(std::string("<plist><true/></plist>")));
  // A stale value that success must replace with null. As a constant string it has no owner who
  // would have to release it.
  CFStringRef error = CFSTR("stale");
  Owned<> list(CFPropertyListCreateFromXMLData(nullptr, good.get(), kCFPropertyListImmutable, &error));
  EXPECT_EQ(list.get(), kCFBooleanTrue);
  EXPECT_EQ(error, nullptr);
  Owned<CFDataRef> bad(makeData(std::string("<plist>")));
  // A caller may pass no place for the error text and still gets null for a failure.
  EXPECT_EQ(CFPropertyListCreateFromXMLData(nullptr, bad.get(), kCFPropertyListImmutable, nullptr), nullptr);
  EXPECT_EQ(CFPropertyListCreateWithData(nullptr, nullptr, kCFPropertyListImmutable, nullptr, nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------
// Mutability

TEST(CFPropertyListMutability, OptionsDecideWhatCanChange) {
  const std::string xml =
      "<plist><dict><key>list</key><array><string>a</string></array>"
      "<key>s</key><string>x</string><key>d</key><data>AA==</data></dict></plist>";
  struct Case {
    CFOptionFlags options;
    bool containersChange;
    bool leavesChange;
  };
  const Case cases[] = {{kCFPropertyListImmutable, false, false},
                        {kCFPropertyListMutableContainers, true, false},
                        {kCFPropertyListMutableContainersAndLeaves, true, true}};
  Owned<> one(makeInteger(1));
  Owned<CFStringRef> added(makeString("new"));
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.options);
    Owned<> list(readList(xml, testCase.options));
    ASSERT_TRUE(list);
    // The cast gets past the const type and changes nothing about the object. On an immutable one
    // the calls below are expected to have no effect, so the counts stay at 3 and 1.
    auto dictionary = const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(list.get()));
    CFDictionarySetValue(dictionary, added.get(), one.get());
    EXPECT_EQ(CFDictionaryGetCount(dictionary), testCase.containersChange ? 4 : 3);
    auto array = const_cast<CFMutableArrayRef>(static_cast<CFArrayRef>(valueForKey(list.get(), "list")));
    CFArrayAppendValue(array, one.get());
    EXPECT_EQ(CFArrayGetCount(array), testCase.containersChange ? 2 : 1);
    auto string = const_cast<CFMutableStringRef>(static_cast<CFStringRef>(valueForKey(list.get(), "s")));
    CFStringAppend(string, CFSTR("y"));
    EXPECT_EQ(utf8(string), testCase.leavesChange ? "xy" : "x");
    // AA== is one byte, so an append that works gives 2.
    auto data = const_cast<CFMutableDataRef>(static_cast<CFDataRef>(valueForKey(list.get(), "d")));
    const UInt8 byte = 7;
    CFDataAppendBytes(data, &byte, 1);
    EXPECT_EQ(CFDataGetLength(data), testCase.leavesChange ? 2 : 1);
  }
}

TEST(CFPropertyListMutability, DeepCopyFollowsTheOptions) {
  Owned<> text(makeString("s"));
  Owned<> inner(makeArray({text.get()}));
  Owned<> original(makeDictionary({{"inner", inner.get()}}));
  Owned<> frozen(CFPropertyListCreateDeepCopy(nullptr, original.get(), kCFPropertyListImmutable));
  ASSERT_TRUE(frozen);
  EXPECT_TRUE(CFEqual(frozen.get(), original.get()));
  // The original's array can change, but the copy was made immutable, so this append must leave
  // its count at 1.
  CFArrayAppendValue(const_cast<CFMutableArrayRef>(static_cast<CFArrayRef>(valueForKey(frozen.get(), "inner"))), text.get());
  EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(valueForKey(frozen.get(), "inner"))), 1);

  Owned<> thawed(CFPropertyListCreateDeepCopy(nullptr, original.get(), kCFPropertyListMutableContainersAndLeaves));
  ASSERT_TRUE(thawed);
  // Changes the string inside the copy; the original's string is checked below, which shows that
  // mutable leaves are copied and not shared.
  CFStringAppend(const_cast<CFMutableStringRef>(static_cast<CFStringRef>(
                     CFArrayGetValueAtIndex(static_cast<CFArrayRef>(valueForKey(thawed.get(), "inner")), 0))),
                 CFSTR("!"));
  EXPECT_EQ(utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(valueForKey(thawed.get(), "inner")), 0))), "s!");
  EXPECT_EQ(utf8(static_cast<CFStringRef>(text.get())), "s");  // the original is untouched

  Owned<CFURLRef> url(CFURLCreateWithString(nullptr, CFSTR("file:///tmp/"), nullptr));
  // One value of a foreign kind, here a URL inside an array, makes the whole copy fail.
  Owned<> invalid(makeArray({url.get()}));
  EXPECT_EQ(CFPropertyListCreateDeepCopy(nullptr, invalid.get(), kCFPropertyListImmutable), nullptr);
}

// ---------------------------------------------------------------------------------------
// Values that are not property lists

TEST(CFPropertyListWriting, RefusesValuesThatAreNotPropertyLists) {
  Owned<> one(makeInteger(1));
  Owned<CFURLRef> url(CFURLCreateWithString(nullptr, CFSTR("file:///tmp/"), nullptr));
  struct Case {
    const char* name;
    std::function<CFTypeRef()> make;
    const char* errorMentions;
  };
  const std::vector<Case> cases = {
      {"number key", [&] {
         CFMutableDictionaryRef d =
             CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
         // The dictionary itself accepts a number as key; it is the property list that asks for
         // strings.
         CFDictionarySetValue(d, one.get(), one.get());
         return CFTypeRef(d);
       }, "key"},
      {"URL inside an array", [&] { return CFTypeRef(makeArray({one.get(), url.get()})); }, "CFURL"},
      {"null object", [] { return CFRetain(kCFNull); }, "CFNull"},
      {"date after year 9999", [] { return CFTypeRef(CFDateCreate(nullptr, 1e12)); }, "date"},
      {"date that is not a number", [] { return CFTypeRef(CFDateCreate(nullptr, std::nan(""))); }, "date"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Owned<> value(testCase.make());
    // Three ways in must agree on the refusal: the validity check, the writer without an error
    // text and the writer with one.
    EXPECT_FALSE(CFPropertyListIsValid(value.get(), kCFPropertyListXMLFormat_v1_0));
    EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, value.get()), nullptr);
    CFStringRef error = nullptr;
    EXPECT_EQ(CFPropertyListCreateData(nullptr, value.get(), kCFPropertyListXMLFormat_v1_0, 0, &error), nullptr);
    EXPECT_NE(utf8(error).find(testCase.errorMentions), std::string::npos) << utf8(error);
    // The error text is handed over with a reference, so it is released here.
    if (error) CFRelease(error);
  }
  EXPECT_FALSE(CFPropertyListIsValid(nullptr, kCFPropertyListXMLFormat_v1_0));
  // Valid for the binary form, although writing that form is refused (see
  // OnlyTheXMLFormIsWritten): the check speaks of the value and not of the writer.
  EXPECT_TRUE(CFPropertyListIsValid(one.get(), kCFPropertyListBinaryFormat_v1_0));
  EXPECT_FALSE(CFPropertyListIsValid(one.get(), kCFPropertyListOpenStepFormat));
}

TEST(CFPropertyListWriting, RefusesStringsThatXMLCannotCarry) {
  // XML 1.0 has no text and no character reference for these; a file holding one is
  // refused whole by other readers. Each is refused in a value and in a key, and nothing
  // is written.
  struct Case {
    const char* name;
    std::u16string units;
    const char* errorMentions;
  };
  const std::vector<Case> cases = {
      {"NUL", std::u16string(u"a\0b", 3), "U+0000"},
      {"U+0001", u"\u0001", "U+0001"},
      {"U+0008", u"x\u0008", "U+0008"},
      {"vertical tab", u"\u000b", "U+000B"},
      {"form feed", u"\u000c", "U+000C"},
      {"U+000E", u"\u000e", "U+000E"},
      {"U+001F", u"\u001f", "U+001F"},
      {"U+FFFE", u"\ufffe", "U+FFFE"},
      {"U+FFFF", u"ok\uffff", "U+FFFF"},
      {"lone high surrogate at the end", std::u16string(1, char16_t(0xd800)), "U+D800"},
      {"high surrogate before a letter", std::u16string({char16_t(0xdbff), u'a'}), "U+DBFF"},
      {"lone low surrogate", std::u16string({u'a', char16_t(0xdc00)}), "U+DC00"},
      {"two high surrogates", std::u16string({char16_t(0xd800), char16_t(0xd800), char16_t(0xdc00)}), "U+D800"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Owned<CFStringRef> text(CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(testCase.units.data()),
                                                         static_cast<CFIndex>(testCase.units.size())));
    Owned<> inValue(makeArray({kCFBooleanTrue, text.get()}));
    CFMutableDictionaryRef keyed = makeDictionary({});
    CFDictionarySetValue(keyed, text.get(), kCFBooleanTrue);
    Owned<> inKey(keyed);
    // The same string is tried as a value and as a key, since a check of values alone would let
    // the key through.
    for (CFTypeRef list : {inValue.get(), inKey.get()}) {
      EXPECT_FALSE(CFPropertyListIsValid(list, kCFPropertyListXMLFormat_v1_0));
      EXPECT_TRUE(CFPropertyListIsValid(list, kCFPropertyListBinaryFormat_v1_0));
      EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, list), nullptr);
      CFStringRef error = nullptr;
      EXPECT_EQ(CFPropertyListCreateData(nullptr, list, kCFPropertyListXMLFormat_v1_0, 0, &error), nullptr);
      EXPECT_NE(utf8(error).find(testCase.errorMentions), std::string::npos) << utf8(error);
      if (error) CFRelease(error);
    }
  }
}

TEST(CFPropertyListBinary, KeepsStringsThatXMLCannotCarry) {
  // The binary form holds any UTF-16 units: such strings read as they are, and only
  // writing them as XML is refused.
  const std::u16string units({u'\0', u'\u0001', char16_t(0xd800), u'\ufffe', u'k'});
  BinaryBuilder builder;
  const int key = builder.utf16(units);
  // The first three units, ending in a lone high surrogate, so key and value differ.
  const int value = builder.utf16(units.substr(0, 3));
  const int top = builder.dictionary({key, value});
  std::string error;
  Owned<> list(readList(builder.build(top), kCFPropertyListImmutable, &error));
  ASSERT_TRUE(list) << error;
  Owned<CFStringRef> expectedKey(
      CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()), static_cast<CFIndex>(units.size())));
  Owned<CFStringRef> expectedValue(CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()), 3));
  EXPECT_TRUE(CFEqual(CFDictionaryGetValue(static_cast<CFDictionaryRef>(list.get()), expectedKey.get()), expectedValue.get()));
  EXPECT_EQ(xmlOf(list.get()), "<null>");
}

TEST(CFPropertyListWriting, AContainerHoldingItselfFailsInsteadOfRecursingForever) {
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  // The array now holds a reference to itself, and a plain walk down through its elements would
  // never end.
  CFArrayAppendValue(array, array);
  EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, array), nullptr);
  EXPECT_FALSE(CFPropertyListIsValid(array, kCFPropertyListXMLFormat_v1_0));
  EXPECT_EQ(CFPropertyListCreateDeepCopy(nullptr, array, kCFPropertyListImmutable), nullptr);
  CFArrayRemoveAllValues(array);  // break the cycle so that the array can be freed
  CFRelease(array);
}

TEST(CFPropertyListWriting, OnlyTheXMLFormIsWritten) {
  Owned<> one(makeInteger(1));
  CFStringRef error = nullptr;
  // The number is valid for the binary form, so the refusal is about the form alone, and the error
  // says which one is written.
  EXPECT_EQ(CFPropertyListCreateData(nullptr, one.get(), kCFPropertyListBinaryFormat_v1_0, 0, &error), nullptr);
  EXPECT_NE(utf8(error).find("XML"), std::string::npos);
  if (error) CFRelease(error);
}

TEST(CFPropertyListWriting, DatesAreWrittenInWholeSeconds) {
  // The XML form holds whole seconds and other readers refuse a fraction: the second the
  // time falls in is written, and that is what reads back.
  struct Case {
    double at;
    const char* text;  // null: the date cannot be written
  };
  // Rounding is downward: -0.25 falls in 23:59:59 of the day before. The limits follow from that:
  // -63113903999.5 still falls in the first second of year 1, half a second before that year
  // starts is refused, and 252423993599.9 is in the last second of 9999.
  const Case cases[] = {
      {0, "2001-01-01T00:00:00Z"},
      {1e-7, "2001-01-01T00:00:00Z"},
      {0.999999, "2001-01-01T00:00:00Z"},
      {1.000001, "2001-01-01T00:00:01Z"},
      {705049689.123456, "2023-05-06T07:08:09Z"},
      {-0.25, "2000-12-31T23:59:59Z"},
      {-1.5, "2000-12-31T23:59:58Z"},
      {-978307200.0, "1970-01-01T00:00:00Z"},
      {-63113904000.0, "0001-01-01T00:00:00Z"},
      {-63113903999.5, "0001-01-01T00:00:00Z"},
      {-63113904000.5, nullptr},  // in the year 0
      {252423993599.9, "9999-12-31T23:59:59Z"},
      {252423993600.0, nullptr},  // the year 10000
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.at);
    Owned<> date(CFDateCreate(nullptr, testCase.at));
    if (!testCase.text) {
      EXPECT_EQ(xmlOf(date.get()), "<null>");
      EXPECT_FALSE(CFPropertyListIsValid(date.get(), kCFPropertyListXMLFormat_v1_0));
      continue;
    }
    const std::string xml = xmlOf(date.get());
    EXPECT_NE(xml.find(std::string("<date>") + testCase.text + "</date>"), std::string::npos) << xml;
    Owned<> back(readList(xml));
    ASSERT_TRUE(back);
    // floor gives the expected time on both sides of zero: 1.000001 comes back as 1 and -1.5 as
    // -2.
    EXPECT_EQ(CFDateGetAbsoluteTime(static_cast<CFDateRef>(back.get())), std::floor(testCase.at));
  }
  // A fraction is still read, as earlier versions of ours wrote it, and kept.
  Owned<> withFraction(readList("<plist><date>9999-12-31T23:59:59.5Z</date></plist>"));
  ASSERT_TRUE(withFraction);
  EXPECT_EQ(CFDateGetAbsoluteTime(static_cast<CFDateRef>(withFraction.get())), 252423993599.5);
}

}  // namespace
