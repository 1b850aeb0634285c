// Numbers, booleans, data, dates and UUIDs.
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFUUID.h>

#include "CFInternal.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>
#include <string>
#include <type_traits>

namespace {

// CFCopyDescription hands over a string that the caller owns, so the text is converted to a
// QString first and released once afterwards. Every description check in these tests goes through
// here, which lets them compare plain Qt strings without any cleanup of their own.
QString describe(CFTypeRef value) {
  CFStringRef text = CFCopyDescription(value);
  const QString result = zrcfQString(text);
  CFRelease(text);
  return result;
}

// ---------------------------------------------------------------------------------------
// Numbers

// A number of any type from one row of a table: integers from `integer` (for UInt64 its
// bit pattern), reals from `real`.
CFNumberRef makeNumber(CFNumberType type, int64_t integer, double real) {
  // CFNumberCreate reads the value through an untyped pointer and takes as many bytes as the type
  // calls for. Each narrower type therefore needs a local variable of exactly its width; handing
  // over &real for a float type would make it read half of a double. The caller owns the returned
  // number and must release it.
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType: {
      const int8_t value = static_cast<int8_t>(integer);
      return CFNumberCreate(nullptr, type, &value);
    }
    case kCFNumberSInt16Type:
    case kCFNumberShortType: {
      const int16_t value = static_cast<int16_t>(integer);
      return CFNumberCreate(nullptr, type, &value);
    }
    case kCFNumberSInt32Type:
    case kCFNumberIntType: {
      const int32_t value = static_cast<int32_t>(integer);
      return CFNumberCreate(nullptr, type, &value);
    }
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: {
      const float value = static_cast<float>(real);
      return CFNumberCreate(nullptr, type, &value);
    }
    // The address of `real` can be passed directly because these types are all 8-byte doubles
    // here. CGFloat belongs in this group because it is a double on 64-bit platforms.
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType:
      return CFNumberCreate(nullptr, type, &real);
    // The remaining types in the tables are 64 bits wide, so they read `integer` as it stands. For
    // UInt64 the same eight bytes are taken as unsigned: -1 becomes 2^64-1 and INT64_MIN becomes
    // 2^63.
    default:
      return CFNumberCreate(nullptr, type, &integer);
  }
}

// A number may be created under a platform-dependent name such as Char, Long or CGFloat, but it
// reports the fixed-width type behind it. A number made as kCFNumberCharType, for example, answers
// kCFNumberSInt8Type with a size of 1 byte. The sizes for Long, CFIndex and NSInteger assume a
// 64-bit platform where long has 8 bytes.
TEST(NumberTest, KeepsTheCanonicalFormOfItsType) {
  struct Case {
    CFNumberType created;
    CFNumberType canonical;
    CFIndex byteSize;
    bool isFloat;
  } cases[] = {
      {kCFNumberSInt8Type, kCFNumberSInt8Type, 1, false},       {kCFNumberCharType, kCFNumberSInt8Type, 1, false},
      {kCFNumberSInt16Type, kCFNumberSInt16Type, 2, false},     {kCFNumberShortType, kCFNumberSInt16Type, 2, false},
      {kCFNumberSInt32Type, kCFNumberSInt32Type, 4, false},     {kCFNumberIntType, kCFNumberSInt32Type, 4, false},
      {kCFNumberSInt64Type, kCFNumberSInt64Type, 8, false},     {kCFNumberLongType, kCFNumberSInt64Type, 8, false},
      {kCFNumberLongLongType, kCFNumberSInt64Type, 8, false},   {kCFNumberCFIndexType, kCFNumberSInt64Type, 8, false},
      {kCFNumberNSIntegerType, kCFNumberSInt64Type, 8, false},  {kCFNumberFloat32Type, kCFNumberFloat32Type, 4, true},
      {kCFNumberFloatType, kCFNumberFloat32Type, 4, true},      {kCFNumberFloat64Type, kCFNumberFloat64Type, 8, true},
      {kCFNumberDoubleType, kCFNumberFloat64Type, 8, true},     {kCFNumberCGFloatType, kCFNumberFloat64Type, 8, true},
      {kCFNumberUInt64Type, kCFNumberUInt64Type, 8, false},
  };
  for (const Case& c : cases) {
    // The loop shares its checks among all rows, so the trace is what tells which type a failure
    // belongs to.
    SCOPED_TRACE(testing::Message() << "type " << c.created);
    // The value 2 is given both as an integer and as a real, so it does not matter which of the
    // two makeNumber reads for the row's type.
    CFNumberRef number = makeNumber(c.created, 2, 2.0);
    // This one is an ASSERT because the calls below need a real object; a null number ends the
    // test here instead of crashing in them.
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(CFGetTypeID(number), CFNumberGetTypeID());
    EXPECT_EQ(CFNumberGetType(number), c.canonical);
    EXPECT_EQ(CFNumberGetByteSize(number), c.byteSize);
    EXPECT_EQ(CFNumberIsFloatType(number), c.isFloat);
    CFRelease(number);
  }
  const int value = 1;
  // Creation must fail with null, not fall back to some default type, for values on either side of
  // the type range. A missing value pointer is refused in the same way even though the type is
  // valid.
  EXPECT_EQ(CFNumberCreate(nullptr, static_cast<CFNumberType>(0), &value), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, static_cast<CFNumberType>(kCFNumberMaxType + 1), &value), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberIntType, nullptr), nullptr);
}

// What a get of `type` wrote, widened so that one table column holds every type.
struct Read {
  // This is the return value of CFNumberGetValue: true when the number came through unchanged,
  // false when something was lost. False does not mean that nothing was written, so the value next
  // to it is still checked.
  bool exact;
  // Filled by integer reads and left at 0 by real ones; `real` below works the other way round.
  // The tables rely on this, as they put 0 in the column that does not apply.
  int64_t integer;
  double real;
};

// T must have the same width as `type`, because CFNumberGetValue writes through an untyped pointer
// and cannot notice a variable that is too small. readAs keeps the two in step.
template <typename T>
Read readInto(CFNumberRef number, CFNumberType type) {
  T value = 0;
  const bool exact = CFNumberGetValue(number, type, &value);
  // A float widens to double without loss, so the table can expect static_cast<double>(0.1f) and
  // compare it for equality. Comparing with the double 0.1 would fail, since the two differ after
  // about eight digits.
  if constexpr (std::is_floating_point_v<T>) return {exact, 0, static_cast<double>(value)};
  return {exact, static_cast<int64_t>(value), 0};
}

// The counterpart of makeNumber: it turns a type known at run time into the C++ type of the same
// width. A type added to one of the two switches usually needs a case in the other, as both
// defaults assume a signed 64-bit integer.
Read readAs(CFNumberRef number, CFNumberType type) {
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
      return readInto<int8_t>(number, type);
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      return readInto<int16_t>(number, type);
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      return readInto<int32_t>(number, type);
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
      return readInto<float>(number, type);
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType:
      return readInto<double>(number, type);
    case kCFNumberUInt64Type:
      return readInto<uint64_t>(number, type);  // the bit pattern in `integer`
    default:
      return readInto<int64_t>(number, type);
  }
}

// Two different rules apply to values that do not fit. Integer to integer keeps the low bits: 300
// is 0x12C, its low byte 0x2C, so SInt8 reads 44. Real to integer drops the fraction toward zero
// and then stops at the nearest limit: 300.5 into SInt8 gives 127, and -1.5 into UInt64 gives 0.
// NaN becomes 0. In each of these cases the call returns false but still stores the value.
TEST(NumberTest, ConversionsAreLossyAndSayWhenTheyWereExact) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // From here on a double can no longer hold every integer. 2^53+1 lies halfway between two
  // doubles and rounds to 2^53, so that row is inexact while 2^53 itself is exact.
  const double twoTo53 = 9007199254740992.0;
  // One more than INT64_MAX and the nearest double to it. Converting INT64_MAX to a double
  // therefore gives this value and must be reported as inexact, while -2^63 is exactly INT64_MIN
  // and converts both ways without loss.
  const double twoTo63 = 9223372036854775808.0;
  // One more than the largest UInt64. As a real it is too large by one and saturates, and 2^64-1
  // rounds up to it when read as a double or float.
  const double twoTo64 = 18446744073709551616.0;
  const int64_t uint64Max = -1;  // the bit pattern of 2^64-1
  const int64_t uint64TwoTo63 = INT64_MIN;  // the bit pattern of 2^63
  struct Case {
    const char* what;
    CFNumberType from;
    // Only one of `integer` and `real` counts for a row, depending on whether `from` is an integer
    // or a real type; the other is 0.
    int64_t integer;
    double real;
    CFNumberType to;
    int64_t expectedInteger;
    double expectedReal;
    bool exact;
  } cases[] = {
      {"real to int truncates", kCFNumberFloat64Type, 0, 2.75, kCFNumberIntType, 2, 0, false},
      {"negative real truncates toward zero", kCFNumberFloat64Type, 0, -2.75, kCFNumberSInt32Type, -2, 0, false},
      {"integral real is exact", kCFNumberFloat64Type, 0, 2.0, kCFNumberSInt32Type, 2, 0, true},
      {"float to long long", kCFNumberFloat32Type, 0, 1.5, kCFNumberLongLongType, 1, 0, false},
      {"negative real into SInt8", kCFNumberFloat64Type, 0, -1.5, kCFNumberSInt8Type, -1, 0, false},
      {"real below SInt32 saturates", kCFNumberFloat64Type, 0, -1e10, kCFNumberSInt32Type, INT32_MIN, 0, false},
      {"real above SInt8 saturates", kCFNumberFloat64Type, 0, 300.5, kCFNumberSInt8Type, 127, 0, false},
      {"huge real saturates SInt64", kCFNumberFloat64Type, 0, 1e300, kCFNumberSInt64Type, INT64_MAX, 0, false},
      {"2^63 saturates SInt64", kCFNumberFloat64Type, 0, twoTo63, kCFNumberSInt64Type, INT64_MAX, 0, false},
      {"-2^63 fits SInt64", kCFNumberFloat64Type, 0, -twoTo63, kCFNumberSInt64Type, INT64_MIN, 0, true},
      {"NaN reads as 0", kCFNumberFloat64Type, 0, nan, kCFNumberSInt32Type, 0, 0, false},
      {"-inf saturates", kCFNumberFloat64Type, 0, -inf, kCFNumberSInt16Type, INT16_MIN, 0, false},
      {"int to double", kCFNumberSInt32Type, 7, 0, kCFNumberFloat64Type, 0, 7.0, true},
      {"2^53+1 to double rounds", kCFNumberSInt64Type, (1LL << 53) + 1, 0, kCFNumberDoubleType, 0, twoTo53, false},
      {"2^53 to double", kCFNumberSInt64Type, 1LL << 53, 0, kCFNumberFloat64Type, 0, twoTo53, true},
      {"int64 max to float", kCFNumberSInt64Type, INT64_MAX, 0, kCFNumberFloatType, 0, twoTo63, false},
      {"int64 max to double", kCFNumberSInt64Type, INT64_MAX, 0, kCFNumberFloat64Type, 0, twoTo63, false},
      {"int64 min to float", kCFNumberSInt64Type, INT64_MIN, 0, kCFNumberFloat32Type, 0, -twoTo63, true},
      {"2^24+1 to float rounds", kCFNumberSInt32Type, 16777217, 0, kCFNumberFloat32Type, 0, 16777216.0, false},
      {"2^24 to float", kCFNumberSInt32Type, 16777216, 0, kCFNumberFloat32Type, 0, 16777216.0, true},
      {"double 0.1 to float", kCFNumberFloat64Type, 0, 0.1, kCFNumberFloat32Type, 0, static_cast<double>(0.1f), false},
      {"double 0.5 to float", kCFNumberFloat64Type, 0, 0.5, kCFNumberFloat32Type, 0, 0.5, true},
      {"float 0.1 to double", kCFNumberFloat32Type, 0, 0.1, kCFNumberFloat64Type, 0, static_cast<double>(0.1f), true},
      {"huge double to float", kCFNumberFloat64Type, 0, 1e300, kCFNumberFloat32Type, 0, inf, false},
      {"300 into SInt8 keeps the low bits", kCFNumberSInt64Type, 300, 0, kCFNumberSInt8Type, 44, 0, false},
      {"-1 into SInt8", kCFNumberSInt64Type, -1, 0, kCFNumberSInt8Type, -1, 0, true},
      {"unsigned 32-bit bits through SInt32", kCFNumberSInt64Type, 0xFFFFFFFFLL, 0, kCFNumberSInt32Type, -1, 0, false},
      {"char to short", kCFNumberCharType, -3, 0, kCFNumberShortType, -3, 0, true},
      {"int to long", kCFNumberIntType, 5, 0, kCFNumberLongType, 5, 0, true},
      {"SInt16 to CFIndex", kCFNumberSInt16Type, -32768, 0, kCFNumberCFIndexType, -32768, 0, true},
      {"2^64-1 through SInt64 keeps the bits", kCFNumberUInt64Type, uint64Max, 0, kCFNumberSInt64Type, -1, 0, false},
      {"2^64-1 into SInt8 keeps the low bits", kCFNumberUInt64Type, uint64Max, 0, kCFNumberSInt8Type, -1, 0, false},
      {"2^63 through UInt64", kCFNumberUInt64Type, uint64TwoTo63, 0, kCFNumberUInt64Type, uint64TwoTo63, 0, true},
      {"small unsigned into SInt8", kCFNumberUInt64Type, 100, 0, kCFNumberSInt8Type, 100, 0, true},
      {"-1 through UInt64 keeps the bits", kCFNumberSInt64Type, -1, 0, kCFNumberUInt64Type, uint64Max, 0, false},
      {"SInt32 into UInt64", kCFNumberSInt32Type, 5, 0, kCFNumberUInt64Type, 5, 0, true},
      {"2^63 unsigned to double", kCFNumberUInt64Type, uint64TwoTo63, 0, kCFNumberFloat64Type, 0, twoTo63, true},
      {"2^64-1 to double rounds up", kCFNumberUInt64Type, uint64Max, 0, kCFNumberFloat64Type, 0, twoTo64, false},
      {"2^64-1 to float rounds up", kCFNumberUInt64Type, uint64Max, 0, kCFNumberFloat32Type, 0, twoTo64, false},
      {"real 2^63 into UInt64", kCFNumberFloat64Type, 0, twoTo63, kCFNumberUInt64Type, uint64TwoTo63, 0, true},
      {"negative real into UInt64 saturates at 0", kCFNumberFloat64Type, 0, -1.5, kCFNumberUInt64Type, 0, 0, false},
      {"real 2^64 into UInt64 saturates", kCFNumberFloat64Type, 0, twoTo64, kCFNumberUInt64Type, uint64Max, 0, false},
      {"NaN into UInt64", kCFNumberFloat64Type, 0, nan, kCFNumberUInt64Type, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFNumberRef number = makeNumber(c.from, c.integer, c.real);
    ASSERT_NE(number, nullptr);
    const Read read = readAs(number, c.to);
    EXPECT_EQ(read.exact, c.exact);
    // Both fields are compared in each row, including the unused one, which readInto leaves at 0.
    EXPECT_EQ(read.integer, c.expectedInteger);
    // Plain equality is intended, since every expected real is the exact result of the rounding.
    // It also works for infinity, but not for NaN, which is unequal to itself; that case is
    // checked separately below.
    EXPECT_EQ(read.real, c.expectedReal);
    CFRelease(number);
  }
  // NaN stays NaN as a real.
  CFNumberRef notANumber = makeNumber(kCFNumberFloat64Type, 0, nan);
  // Starting from 0 proves that the call really stored a NaN, because an untouched variable would
  // fail the isnan check.
  float asFloat = 0;
  // Turning a double NaN into a float NaN counts as exact, unlike the same NaN read as an integer,
  // which gives 0 and false.
  EXPECT_TRUE(CFNumberGetValue(notANumber, kCFNumberFloat32Type, &asFloat));
  EXPECT_TRUE(std::isnan(asFloat));
  int ignored = 0;
  // An unknown type and a missing destination both make the call return false; neither may write
  // anywhere.
  EXPECT_FALSE(CFNumberGetValue(notANumber, static_cast<CFNumberType>(99), &ignored));
  EXPECT_FALSE(CFNumberGetValue(notANumber, kCFNumberIntType, nullptr));
  CFRelease(notANumber);
}

// Comparison must work on the mathematical values and may not simply convert both sides to double.
// INT64_MAX would round up to 2^63 and look equal to it, and 2^53+1 would look equal to 2^53.
// Signedness counts too: 2^64-1 and -1 share a bit pattern, yet the unsigned one is greater. NaN
// gets a fixed place so that the order is complete: equal to NaN and below even INT64_MIN.
TEST(NumberTest, ComparesAndHashesByValueAcrossTypes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Side {
    // Used as in makeNumber: `type` decides which of the two values below is read.
    CFNumberType type;
    int64_t integer;
    double real;
  };
  struct Case {
    const char* what;
    Side a, b;
    CFComparisonResult expected;
  } cases[] = {
      {"1 and 1.0", {kCFNumberSInt32Type, 1, 0}, {kCFNumberFloat64Type, 0, 1.0}, kCFCompareEqualTo},
      {"SInt8 and SInt64", {kCFNumberSInt8Type, -5, 0}, {kCFNumberSInt64Type, -5, 0}, kCFCompareEqualTo},
      {"float and double of 0.5", {kCFNumberFloat32Type, 0, 0.5}, {kCFNumberFloat64Type, 0, 0.5}, kCFCompareEqualTo},
      {"-0.0 and 0", {kCFNumberFloat64Type, 0, -0.0}, {kCFNumberSInt32Type, 0, 0}, kCFCompareEqualTo},
      {"2 and 2.5", {kCFNumberSInt32Type, 2, 0}, {kCFNumberFloat64Type, 0, 2.5}, kCFCompareLessThan},
      {"-2 and -2.5", {kCFNumberSInt32Type, -2, 0}, {kCFNumberFloat64Type, 0, -2.5}, kCFCompareGreaterThan},
      {"2^53+1 and 2^53 as double", {kCFNumberSInt64Type, (1LL << 53) + 1, 0}, {kCFNumberFloat64Type, 0, 9007199254740992.0},
       kCFCompareGreaterThan},
      {"int64 max and 2^63", {kCFNumberSInt64Type, INT64_MAX, 0}, {kCFNumberFloat64Type, 0, 9223372036854775808.0},
       kCFCompareLessThan},
      {"0.1f and 0.1", {kCFNumberFloat32Type, 0, 0.1}, {kCFNumberFloat64Type, 0, 0.1}, kCFCompareGreaterThan},
      {"NaN and NaN", {kCFNumberFloat64Type, 0, nan}, {kCFNumberFloat32Type, 0, nan}, kCFCompareEqualTo},
      {"NaN and an integer", {kCFNumberFloat64Type, 0, nan}, {kCFNumberSInt64Type, INT64_MIN, 0}, kCFCompareLessThan},
      // UInt64 rows give the bit pattern: INT64_MIN is 2^63, -1 is 2^64-1.
      {"unsigned 5 and SInt8 5", {kCFNumberUInt64Type, 5, 0}, {kCFNumberSInt8Type, 5, 0}, kCFCompareEqualTo},
      {"2^63 and int64 max", {kCFNumberUInt64Type, INT64_MIN, 0}, {kCFNumberSInt64Type, INT64_MAX, 0}, kCFCompareGreaterThan},
      {"2^64-1 and -1", {kCFNumberUInt64Type, -1, 0}, {kCFNumberSInt64Type, -1, 0}, kCFCompareGreaterThan},
      {"2^64-1 and 2^63", {kCFNumberUInt64Type, -1, 0}, {kCFNumberUInt64Type, INT64_MIN, 0}, kCFCompareGreaterThan},
      {"2^63 unsigned and as a real", {kCFNumberUInt64Type, INT64_MIN, 0}, {kCFNumberFloat64Type, 0, 9223372036854775808.0},
       kCFCompareEqualTo},
      {"2^64-1 and 2^64 as a real", {kCFNumberUInt64Type, -1, 0}, {kCFNumberFloat64Type, 0, 18446744073709551616.0},
       kCFCompareLessThan},
      {"2^64-1 and infinity", {kCFNumberUInt64Type, -1, 0}, {kCFNumberFloat32Type, 0, std::numeric_limits<double>::infinity()},
       kCFCompareLessThan},
      {"2^63+2048 and 2^63 as a real", {kCFNumberUInt64Type, INT64_MIN + 2048, 0},
       {kCFNumberFloat64Type, 0, 9223372036854775808.0}, kCFCompareGreaterThan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFNumberRef a = makeNumber(c.a.type, c.a.integer, c.a.real);
    CFNumberRef b = makeNumber(c.b.type, c.b.integer, c.b.real);
    EXPECT_EQ(CFNumberCompare(a, b, nullptr), c.expected);
    // Swapping the operands must give the opposite answer. Negation expresses that because the
    // three results are -1, 0 and 1.
    EXPECT_EQ(CFNumberCompare(b, a, nullptr), static_cast<CFComparisonResult>(-c.expected));
    // CFEqual has to agree with CFNumberCompare in both directions, or a number could be found by
    // a sorted search and missed by a lookup in a dictionary.
    EXPECT_EQ(CFEqual(a, b), c.expected == kCFCompareEqualTo);
    EXPECT_EQ(CFEqual(b, a), c.expected == kCFCompareEqualTo);
    // Equal numbers must share a hash whatever their types: 1 and 1.0, -0.0 and 0, and a double
    // NaN and a float NaN. Hashes of unequal numbers may collide, so nothing is checked for them.
    if (c.expected == kCFCompareEqualTo) {
      EXPECT_EQ(CFHash(a), CFHash(b));
    }
    CFRelease(a);
    CFRelease(b);
  }
}

TEST(NumberTest, DescriptionPrintsTheValue) {
  struct Case {
    CFNumberType type;
    int64_t integer;
    double real;
    const char* expected;
  } cases[] = {
      {kCFNumberSInt32Type, 42, 0, "42"},
      {kCFNumberSInt64Type, INT64_MIN, 0, "-9223372036854775808"},
      {kCFNumberUInt64Type, -1, 0, "18446744073709551615"},
      {kCFNumberUInt64Type, INT64_MIN, 0, "9223372036854775808"},
      {kCFNumberFloat64Type, 0, 2.0, "2"},
      {kCFNumberFloat64Type, 0, 2.5, "2.5"},
      {kCFNumberFloat64Type, 0, 0.1, "0.1"},
      {kCFNumberFloat32Type, 0, 0.1, "0.1"},
      {kCFNumberFloat64Type, 0, 1.0 / 3.0, "0.3333333333333333"},
      {kCFNumberFloat64Type, 0, -1e300, "-1e+300"},
      {kCFNumberFloat64Type, 0, std::numeric_limits<double>::quiet_NaN(), "nan"},
      {kCFNumberFloat64Type, 0, -std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    CFNumberRef number = makeNumber(c.type, c.integer, c.real);
    EXPECT_EQ(describe(number), QString::fromLatin1(c.expected));
    CFRelease(number);
  }
}

// Booleans are not numbers here: kCFBooleanTrue and the number 1 have different type IDs and are
// unequal. Code that looks at a value of unknown type can therefore tell the two apart.
TEST(BooleanTest, AreImmortalConstantsOfTheirOwnType) {
  EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
  EXPECT_NE(CFBooleanGetTypeID(), CFNumberGetTypeID());
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
  EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));

  const int one = 1;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &one);
  EXPECT_FALSE(CFEqual(kCFBooleanTrue, number));
  // A boolean getter that is handed some other object must answer false, even for a number that is
  // not zero.
  EXPECT_FALSE(CFBooleanGetValue(reinterpret_cast<CFBooleanRef>(number)));
  CFRelease(number);

  // Releasing more than anyone retained must not free a constant.
  for (int i = 0; i < 3; ++i) CFRelease(kCFBooleanTrue);
  // The constant is used again after three releases without a retain, which would have destroyed
  // an ordinary object. The description checks below depend on it as well.
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_EQ(describe(kCFBooleanTrue), QStringLiteral("true"));
  EXPECT_EQ(describe(kCFBooleanFalse), QStringLiteral("false"));
}

// ---------------------------------------------------------------------------------------
// Data

std::string bytesOf(CFDataRef data) {
  // The length is passed along because data may contain zero bytes, at which a string built from
  // the pointer alone would end. The result is a copy, so it stays valid when the data grows or is
  // released.
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<size_t>(CFDataGetLength(data)));
}

// A capacity of 0 means that the data has no fixed limit and may grow as needed. The caller owns
// the result and releases it.
CFMutableDataRef makeMutableData(const std::string& bytes) {
  CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
  CFDataAppendBytes(data, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size()));
  return data;
}

TEST(DataTest, GrowsAndShrinksInPlace) {
  CFMutableDataRef data = makeMutableData("abc");
  EXPECT_EQ(bytesOf(data), "abc");
  // Growing must fill the new bytes with zeros, so the expected string is built with an explicit
  // length; the literal alone would end at its first zero byte.
  CFDataSetLength(data, 5);
  EXPECT_EQ(bytesOf(data), std::string("abc\0\0", 5));
  CFDataSetLength(data, 2);
  EXPECT_EQ(bytesOf(data), "ab");
  CFDataSetLength(data, 4);  // bytes cut off earlier come back as zeros
  EXPECT_EQ(bytesOf(data), std::string("ab\0\0", 4));
  CFDataIncreaseLength(data, 2);
  EXPECT_EQ(bytesOf(data), std::string("ab\0\0\0\0", 6));
  // Writing through the mutable pointer changes the data itself. The pointer is fetched for this
  // one write and not kept, since a later change of length may move the buffer.
  CFDataGetMutableBytePtr(data)[5] = 'z';
  EXPECT_EQ(bytesOf(data), std::string("ab\0\0\0z", 6));
  // Negative arguments are ignored rather than taken as a request to shrink: -3 would otherwise
  // leave 3 bytes, but the length stays 6.
  CFDataSetLength(data, -1);
  CFDataIncreaseLength(data, -3);
  EXPECT_EQ(CFDataGetLength(data), 6);

  // Appending the data's own bytes must read them before the buffer moves.
  CFDataSetLength(data, 0);
  CFDataAppendBytes(data, reinterpret_cast<const UInt8*>("0123456789"), 10);
  // Each pass doubles the data, 10, 20, 40 and so on up to 640 after six passes, so the buffer is
  // likely to be reallocated while the source pointer still points into it.
  for (int i = 0; i < 6; ++i) CFDataAppendBytes(data, CFDataGetBytePtr(data), CFDataGetLength(data));
  EXPECT_EQ(CFDataGetLength(data), 640);
  // The last ten bytes were copied in the final pass, so they show whether the source was still
  // intact at that point.
  EXPECT_EQ(bytesOf(data).substr(630), "0123456789");
  CFRelease(data);
}

TEST(DataTest, ReplaceAndDeleteBytes) {
  struct Case {
    const char* what;
    // Location and length, either of which may reach outside the six bytes "abcdef". The range is
    // cut to the part that overlaps: {4, 100} covers bytes 4 and 5, and {-2, 3} covers positions
    // -2 to 0, so only the "a" is deleted. An insertion at 10 moves back to the end at 6.
    CFRange range;
    const char* replacement;  // null: a deletion
    const char* expected;
  } cases[] = {
      {"same length", {1, 2}, "XY", "aXYdef"},
      {"grow in the middle", {1, 1}, "XYZ", "aXYZcdef"},
      {"shrink in the middle", {1, 4}, "X", "aXf"},
      {"insert", {3, 0}, "--", "abc--def"},
      {"insert past the end appends", {10, 0}, "!", "abcdef!"},
      {"range cut to the data", {4, 100}, "Z", "abcdZ"},
      {"delete the middle", {2, 2}, nullptr, "abef"},
      {"delete to past the end", {4, 100}, nullptr, "abcd"},
      {"delete before the start", {-2, 3}, nullptr, "bcdef"},
      {"delete nothing", {7, 3}, nullptr, "abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts from fresh data, so no result depends on the rows before it.
    CFMutableDataRef data = makeMutableData("abcdef");
    if (c.replacement) {
      CFDataReplaceBytes(data, c.range, reinterpret_cast<const UInt8*>(c.replacement), static_cast<CFIndex>(strlen(c.replacement)));
    } else {
      CFDataDeleteBytes(data, c.range);
    }
    EXPECT_EQ(bytesOf(data), c.expected);
    CFRelease(data);
  }
  // Replacing with the data's own bytes.
  CFMutableDataRef data = makeMutableData("abcdef");
  // The source "def" lies in the part that has to move. Replacing one byte by three shifts "bcdef"
  // two places to the right; if that happened before the source was read, offset 3 would hold
  // "bcd" and the result would be "bcdbcdef".
  CFDataReplaceBytes(data, CFRangeMake(0, 1), CFDataGetBytePtr(data) + 3, 3);
  EXPECT_EQ(bytesOf(data), "defbcdef");
  CFRelease(data);
}

TEST(DataTest, GetBytesClampsToTheData) {
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("abcdef"), 6);
  // Seven dashes and the terminating zero fill the buffer exactly. The dashes show which bytes
  // were written, and the zero lets the buffer be read as a string.
  char buffer[8] = "-------";
  // Four of the range's ten bytes would not even fit behind the buffer's end, but just two exist
  // from offset 4 on, so "ef" is copied and the rest stays as it was.
  CFDataGetBytes(data, CFRangeMake(4, 10), reinterpret_cast<UInt8*>(buffer));
  EXPECT_EQ(std::string(buffer), "ef-----");
  // Adding this location and length overflows a signed long, so the end of the range must not be
  // computed that way. The start lies past the data, and nothing is copied.
  CFDataGetBytes(data, CFRangeMake(LONG_MAX, LONG_MAX), reinterpret_cast<UInt8*>(buffer));
  EXPECT_EQ(std::string(buffer), "ef-----");
  CFRelease(data);
}

TEST(DataTest, EqualityHashCopiesAndImmutability) {
  UInt8 source[] = {1, 2, 3, 0xab};
  CFDataRef data = CFDataCreateWithBytesNoCopy(nullptr, source, 4, nullptr);
  source[0] = 9;  // the data holds its own copy
  EXPECT_EQ(CFDataGetBytePtr(data)[0], 1);

  CFMutableDataRef mutableCopy = CFDataCreateMutableCopy(nullptr, 0, data);
  // The copy is made from the mutable data but must equal the original: equality looks at the
  // bytes, not at which object is mutable.
  CFDataRef copy = CFDataCreateCopy(nullptr, mutableCopy);
  EXPECT_TRUE(CFEqual(data, mutableCopy));
  EXPECT_TRUE(CFEqual(data, copy));
  EXPECT_EQ(CFHash(data), CFHash(mutableCopy));
  // source[0] was changed to 9 above, so the byte appended here is 09, the one that shows up in
  // the description below.
  CFDataAppendBytes(mutableCopy, source, 1);
  EXPECT_FALSE(CFEqual(data, mutableCopy));
  // Descriptions are lower-case hexadecimal with a space after each group of four bytes, so a
  // fifth byte starts a new group.
  EXPECT_EQ(describe(data), QStringLiteral("<010203ab>"));
  EXPECT_EQ(describe(mutableCopy), QStringLiteral("<010203ab 09>"));

  // The cast satisfies the compiler but does not make the object mutable. Mutability is checked at
  // run time: the pointer getter returns null, and the append, the resize and the deletion leave
  // all four bytes in place.
  auto* forced = const_cast<CFMutableDataRef>(data);
  EXPECT_EQ(CFDataGetMutableBytePtr(forced), nullptr);
  CFDataAppendBytes(forced, source, 4);
  CFDataSetLength(forced, 0);
  CFDataDeleteBytes(forced, CFRangeMake(0, 2));
  EXPECT_EQ(CFDataGetLength(data), 4);

  // A null pointer is accepted when the length is 0. The byte pointer of empty data must still not
  // be null, so that callers can pass it on together with the length 0.
  CFDataRef empty = CFDataCreate(nullptr, nullptr, 0);
  EXPECT_NE(CFDataGetBytePtr(empty), nullptr);
  EXPECT_EQ(CFDataGetLength(empty), 0);
  EXPECT_EQ(describe(empty), QStringLiteral("<>"));

  CFRelease(empty);
  CFRelease(copy);
  CFRelease(mutableCopy);
  CFRelease(data);
}

// ---------------------------------------------------------------------------------------
// Dates

// Sets TZ for one test and puts the previous value back afterwards.
class TimeZoneTest : public ::testing::Test {
 protected:
  // Remembers whether TZ was set at all apart from its value, because an empty TZ and a missing
  // one mean different things to the C library. The value is copied, as a later setenv may
  // invalidate the pointer from getenv.
  void SetUp() override {
    const char* previous = getenv("TZ");
    mHadTZ = previous != nullptr;
    if (previous) mPreviousTZ = previous;
  }
  // Runs even after a failed assertion, so a zone chosen by one test does not leak into the next.
  void TearDown() override {
    if (mHadTZ) {
      setenv("TZ", mPreviousTZ.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps its own parsed copy of the zone, which tzset refreshes after the
    // variable is put back.
    tzset();
  }
  static void useZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  bool mHadTZ = false;
  std::string mPreviousTZ;
};

// Month and day count from 1, as in CFGregorianDate, and the seconds carry the fraction.
struct Expected {
  int year, month, day, hour, minute;
  double second;
};

// Uses EXPECT throughout, so that a wrong date reports all of its wrong fields at once. The
// seconds allow for the tiny rounding error of splitting off a fraction.
void expectDate(const CFGregorianDate& date, const Expected& expected) {
  EXPECT_EQ(date.year, expected.year);
  EXPECT_EQ(date.month, expected.month);
  EXPECT_EQ(date.day, expected.day);
  EXPECT_EQ(date.hour, expected.hour);
  EXPECT_EQ(date.minute, expected.minute);
  EXPECT_DOUBLE_EQ(date.second, expected.second);
}

// With the zone set to UTC, the local conversion must give the same fields as the UTC one, so each
// row checks both.
TEST_F(TimeZoneTest, GregorianDatesOfKnownInstants) {
  useZone("UTC");
  struct Case {
    // Seconds from the start of 2001 in UTC, negative for earlier times. Those must be rounded
    // down, not toward zero: -0.25 is second -1 plus 0.75, hence 23:59:59.75 on the day before.
    // The row with -26481600 goes back 306.5 days, to noon on the leap day of 2000.
    CFAbsoluteTime at;
    Expected expected;
  } cases[] = {
      {0, {2001, 1, 1, 0, 0, 0}},
      {1.5, {2001, 1, 1, 0, 0, 1.5}},
      {-1, {2000, 12, 31, 23, 59, 59}},
      {-0.25, {2000, 12, 31, 23, 59, 59.75}},
      {-26481600, {2000, 2, 29, 12, 0, 0}},
      {-kCFAbsoluteTimeIntervalSince1970, {1970, 1, 1, 0, 0, 0}},
      {-kCFAbsoluteTimeIntervalSince1904, {1904, 1, 1, 0, 0, 0}},
      {365.0 * 86400, {2002, 1, 1, 0, 0, 0}},
      {721692800.125, {2023, 11, 14, 22, 13, 20.125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at);
    expectDate(CFAbsoluteTimeGetUTCGregorianDate(c.at), c.expected);
    expectDate(CFAbsoluteTimeGetLocalGregorianDate(c.at), c.expected);
  }
}

// The zone string gives standard time five hours behind UTC, with daylight time from the second
// Sunday in March to the first Sunday in November, changing at 02:00 local time. In spring the
// clock jumps from 01:59:59 to 03:00:00. In autumn, half a second after 01:59:59.5, it reads
// 01:00:00 again, so the offset must come from the instant and not from the local hour.
TEST_F(TimeZoneTest, LocalDatesFollowTheZoneAcrossDaylightSaving) {
  // A rule-based zone string needs no time-zone database: US Eastern, 2007 rules.
  useZone("EST5EDT,M3.2.0,M11.1.0");
  struct Case {
    const char* what;
    CFAbsoluteTime at;
    Expected expected;
  } cases[] = {
      {"2001 starts in the evening before", 0, {2000, 12, 31, 19, 0, 0}},
      {"before 2001", -0.5, {2000, 12, 31, 18, 59, 59.5}},
      {"last second of standard time", 700297199, {2023, 3, 12, 1, 59, 59}},
      {"first second of daylight time", 700297200, {2023, 3, 12, 3, 0, 0}},
      {"last second of daylight time", 720856799.5, {2023, 11, 5, 1, 59, 59.5}},
      {"the hour repeats in standard time", 720856800, {2023, 11, 5, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectDate(CFAbsoluteTimeGetLocalGregorianDate(c.at), c.expected);
  }
  // The zone is looked up again on every call: a change of TZ alone takes effect.
  setenv("TZ", "UTC", 1);
  // Unlike useZone, the line above does not call tzset, so the conversion has to pick up the new
  // zone by itself. Without that, the result would still be 19:00 on the evening before.
  expectDate(CFAbsoluteTimeGetLocalGregorianDate(0), {2001, 1, 1, 0, 0, 0});
}

TEST(DateTest, TimesThatHaveNoCalendarDateGiveZeroFields) {
  // NaN, infinity and a finite value far beyond any calendar must be caught before they are
  // converted to an integer time, which would be undefined behaviour. Month 0 does not exist, so a
  // caller can recognise the result.
  for (double at : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    const CFGregorianDate date = CFAbsoluteTimeGetUTCGregorianDate(at);
    EXPECT_EQ(date.year, 0);
    EXPECT_EQ(date.month, 0);
  }
}

TEST(DateTest, CurrentTimeCountsFrom2001WithFineResolution) {
  // The bounds are read from the system clock to the microsecond: time() reads the kernel's
  // coarse clock, which may still name the previous second a few milliseconds into the next.
  const auto sinceEpoch = [] {
    // The system clock counts from 1970, and subtracting the distance between the two epochs gives
    // seconds since 2001.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
           kCFAbsoluteTimeIntervalSince1970;
  };
  const double before = sinceEpoch();
  const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
  const double after = sinceEpoch();
  // The slack absorbs rounding: a double near 1.7 billion seconds has steps of about 0.24
  // microseconds, so a correct reading can fall slightly outside the bounds.
  EXPECT_GE(now, before - 1e-6);
  EXPECT_LE(now, after + 1e-6);
  // The smallest step between readings shows the resolution.
  double smallestStep = 1;
  CFAbsoluteTime previous = CFAbsoluteTimeGetCurrent();
  // Stops as soon as one step below a microsecond is seen; the count merely keeps a coarse clock
  // from looping forever.
  for (int i = 0; i < 100000 && smallestStep >= 1e-6; ++i) {
    const CFAbsoluteTime reading = CFAbsoluteTimeGetCurrent();
    // Equal readings say nothing about the resolution, and a clock set back would give a negative
    // step, so both are skipped. If no step is ever seen, the start value of 1 remains and the
    // check below fails.
    if (reading > previous && reading - previous < smallestStep) smallestStep = reading - previous;
    previous = reading;
  }
  EXPECT_LT(smallestStep, 1e-6);
}

TEST(DateTest, DatesCompareAndMeasure) {
  CFDateRef early = CFDateCreate(nullptr, -10.5);
  CFDateRef late = CFDateCreate(nullptr, 100);
  // A second object with the same time shows that equality and hash follow the value, not the
  // address.
  CFDateRef lateTwin = CFDateCreate(nullptr, 100);
  EXPECT_EQ(CFDateGetAbsoluteTime(early), -10.5);
  // The interval is the first date minus the second: 100 - (-10.5) = 110.5.
  EXPECT_EQ(CFDateGetTimeIntervalSinceDate(late, early), 110.5);
  EXPECT_EQ(CFDateCompare(early, late, nullptr), kCFCompareLessThan);
  EXPECT_EQ(CFDateCompare(late, early, nullptr), kCFCompareGreaterThan);
  EXPECT_EQ(CFDateCompare(late, lateTwin, nullptr), kCFCompareEqualTo);
  EXPECT_TRUE(CFEqual(late, lateTwin));
  EXPECT_FALSE(CFEqual(late, early));
  EXPECT_EQ(CFHash(late), CFHash(lateTwin));
  // 10.5 seconds before 2001 is 23:59:49.5; the description drops the half second and gives the
  // time in UTC, whatever the local zone is.
  EXPECT_EQ(describe(early), QStringLiteral("2000-12-31 23:59:49 +0000"));
  CFRelease(early);
  CFRelease(late);
  CFRelease(lateTwin);
}

// ---------------------------------------------------------------------------------------
// UUIDs

TEST(UUIDTest, RandomUUIDsAreVersion4InUpperCase) {
  // The 4 that starts the third group is the version. The first digit of the fourth group holds
  // the variant, whose top two bits are 10, which leaves 8, 9, A or B.
  const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
  std::set<QString> seen;
  for (int i = 0; i < 1000; ++i) {
    CFUUIDRef uuid = CFUUIDCreate(nullptr);
    ASSERT_NE(uuid, nullptr);
    CFStringRef text = CFUUIDCreateString(nullptr, uuid);
    const QString string = zrcfQString(text);
    EXPECT_TRUE(form.match(string).hasMatch()) << string.toStdString();
    seen.insert(string);

    // Parsing the printed text must give an equal UUID with the same hash, so no bits are lost on
    // the way through the string.
    CFUUIDRef parsed = CFUUIDCreateFromString(nullptr, text);
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(CFEqual(parsed, uuid));
    EXPECT_EQ(CFHash(parsed), CFHash(uuid));
    CFRelease(parsed);
    CFRelease(text);
    CFRelease(uuid);
  }
  // A set drops duplicates, so a size of 1000 means that all were different. With 122 random bits
  // in each, a chance repeat is not a practical concern.
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(UUIDTest, ParsesEitherCaseAndRefusesAnythingElse) {
  CFUUIDRef upper = CFUUIDCreateFromString(nullptr, CFSTR("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
  CFUUIDRef lower = CFUUIDCreateFromString(nullptr, CFSTR("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_TRUE(CFEqual(upper, lower));
  // The UUID was parsed from lower-case text but prints in upper case: it keeps its bytes, not the
  // spelling it came from.
  CFStringRef text = CFUUIDCreateString(nullptr, lower);
  EXPECT_EQ(zrcfQString(text), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
  EXPECT_EQ(describe(lower), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
  CFRelease(text);

  // Differs from the others in the last digit alone, so the comparison must reach the final byte.
  CFUUIDRef other = CFUUIDCreateFromString(nullptr, CFSTR("E621E1F8-C36C-495A-93FC-0C247A3E6E50"));
  EXPECT_FALSE(CFEqual(upper, other));
  CFRelease(other);
  CFRelease(upper);
  CFRelease(lower);

  // Several of these have the correct 36 characters, among them the moved hyphen, the wrong
  // separator and the trailing space, so a check of the length would not be enough. Each position
  // has to hold the right kind of character.
  const char* const bad[] = {
      "",
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5",    // short
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",  // long
      "E621E1F8C-36C-495A-93FC-0C247A3E6E5F",   // hyphen moved
      "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",   // wrong separator
      "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",   // not hexadecimal
      "{E621E1F8-C36C-495A-93FC-0C247A3E6E5}",  // braces
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5 ",   // trailing space
  };
  for (const char* text : bad) {
    CFStringRef string = zrcfCreateString(QString::fromLatin1(text));
    // A refused string gives null, so there is no UUID to release here.
    EXPECT_EQ(CFUUIDCreateFromString(nullptr, string), nullptr) << text;
    CFRelease(string);
  }
  EXPECT_EQ(CFUUIDCreateFromString(nullptr, nullptr), nullptr);
  const int notAString = 1;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &notAString);
  // An object of another type behind a string reference must be recognised at run time and
  // refused, just like the null above.
  EXPECT_EQ(CFUUIDCreateFromString(nullptr, reinterpret_cast<CFStringRef>(number)), nullptr);
  CFRelease(number);
}

}  // namespace
