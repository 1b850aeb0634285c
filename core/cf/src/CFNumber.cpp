// Typed numbers and the two booleans.
//
// A number keeps the canonical form of the type it was created with (the C-type aliases
// map to SInt8/16/32/64 and Float32/64; UInt64 stands alone). Integers are held as a
// 128-bit integer, which holds every signed and every unsigned 64-bit value, reals as a
// double (a Float32 widened, which is exact), so every stored value is exact.
//
// Reading a number as another type converts the way a C cast would where C defines it and
// returns true only when the result equals the stored value:
// - integer to a narrower integer, or between signed and unsigned: the low bits (two's
//   complement wrap, so an unsigned 32-bit value stored as SInt64 reads back as the same
//   bits through SInt32, and 2^64-1 stored as UInt64 reads as -1 through SInt64);
// - real to integer: truncation toward zero (2.75 gives 2, -2.75 gives -2); a value beyond
//   the target's range saturates to its minimum or maximum (so a negative real read into
//   a type is never turned into a large positive value, and reads as 0 through UInt64)
//   and NaN gives 0;
// - integer to real: the nearest real; real to Float32: the nearest float (infinity past
//   the float range).
//
// Comparison and equality are by value across types (1 equals 1.0, 2^53 + 1 is greater
// than 2^53 as a double). NaN equals NaN and is less than every other number, which keeps
// sorting and dictionary keys well defined. Equal numbers hash alike.
//
// The booleans are two immortal objects of their own type: they are not numbers, so
// CFEqual(kCFBooleanTrue, a number 1) is false. Their descriptions are "true" and "false".
//
// Numbers and booleans are immutable and so safe to share between threads.
#include <CoreFoundation/CFNumber.h>

#include "CFInternal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "conversions rely on IEEE floating point (overflow to infinity, exact widening)");
static_assert(sizeof(long) == 8 && sizeof(long long) == 8 && sizeof(CFIndex) == 8, "LP64 type mapping");

namespace {

// Every integer a number holds: the SInt types' values and UInt64's all fit exactly.
using Integer = __int128;

// The canonical type of `type`, or 0 for a value outside the enumeration.
CFNumberType canonicalType(CFNumberType type) {
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
      return kCFNumberSInt8Type;
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      return kCFNumberSInt16Type;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      return kCFNumberSInt32Type;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType:
      return kCFNumberSInt64Type;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
      return kCFNumberFloat32Type;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType:
      return kCFNumberFloat64Type;
    case kCFNumberUInt64Type:
      return kCFNumberUInt64Type;
  }
  return static_cast<CFNumberType>(0);
}

bool isFloatType(CFNumberType canonical) { return canonical == kCFNumberFloat32Type || canonical == kCFNumberFloat64Type; }

template <typename T>
T readUnaligned(const void* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <typename T>
void writeUnaligned(void* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Whether `real` is a whole number inside the range integers are held in, [-2^63, 2^64).
bool realIsWholeInRange(double real) { return real >= -kTwoTo63 && real < kTwoTo64 && std::trunc(real) == real; }

// Whether `real` (finite or not) is exactly the integer `integer`.
bool realIsInteger(double real, Integer integer) { return realIsWholeInRange(real) && static_cast<Integer>(real) == integer; }

// The nearest real of type R, rounded once (each 64-bit conversion rounds correctly).
template <typename R>
R integerToReal(Integer integer) {
  return integer < 0 ? static_cast<R>(static_cast<int64_t>(integer)) : static_cast<R>(static_cast<uint64_t>(integer));
}

// The sign of integer - real, for a real that is not NaN, computed without rounding.
int compareIntegerReal(Integer integer, double real) {
  if (real >= kTwoTo64) return -1;
  if (real < -kTwoTo63) return 1;
  const double whole = std::trunc(real);
  const Integer wholeInteger = static_cast<Integer>(whole);
  if (integer != wholeInteger) return integer < wholeInteger ? -1 : 1;
  const double fraction = real - whole;  // exact; carries the sign of `real`
  return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

int compareReals(double a, double b) {
  const bool aNaN = std::isnan(a);
  const bool bNaN = std::isnan(b);
  if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// A real read as the integer type T: truncation, saturation at the type's bounds, NaN
// as 0; `exact` is whether the result equals `real`.
template <typename T>
T integerFromReal(double real, bool* exact) {
  constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
  // One past the maximum, 2^(bits-1) or 2^bits, computed without rounding the maximum.
  constexpr double pastHighest = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
  *exact = false;
  if (std::isnan(real)) return 0;
  const double whole = std::trunc(real);
  if (whole < lowest) return std::numeric_limits<T>::min();
  if (whole >= pastHighest) return std::numeric_limits<T>::max();
  *exact = whole == real;
  return static_cast<T>(whole);
}

QString formatReal(double real, bool asFloat32) {
  if (std::isnan(real)) return QStringLiteral("nan");
  if (std::isinf(real)) return real > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  // Shortest text that reads back as the same value: a Float32 is printed as a float, so
  // 0.1f shows as "0.1" and not as its widened double digits.
  char buffer[64];
  const std::to_chars_result result = asFloat32 ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(real))
                                                : std::to_chars(buffer, buffer + sizeof buffer, real);
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

}  // namespace

struct __CFNumber : __CFObject {
  __CFNumber(CFNumberType canonicalType, Integer integerValue, double realValue)
      : __CFObject(kZRCFTypeIDNumber), type(canonicalType), integer(integerValue), real(realValue) {}

  bool isFloat() const { return isFloatType(type); }

  // The sign of this - other, by value.
  int compare(const __CFNumber& other) const {
    if (!isFloat() && !other.isFloat()) return integer < other.integer ? -1 : (integer > other.integer ? 1 : 0);
    if (isFloat() && other.isFloat()) return compareReals(real, other.real);
    if (!isFloat()) return std::isnan(other.real) ? 1 : compareIntegerReal(integer, other.real);
    return std::isnan(real) ? -1 : -compareIntegerReal(other.integer, real);
  }

  bool equalTo(const __CFObject& other) const override { return compare(static_cast<const __CFNumber&>(other)) == 0; }
  CFHashCode hashValue() const override {
    if (!isFloat()) return static_cast<CFHashCode>(integer);
    if (std::isnan(real)) return 0x7ff8000000000000ULL;
    // A real with an integer value hashes as that integer, so that 2.0 and 2 (and -0.0
    // and 0, and 2^63 as a real and as UInt64) hash alike.
    if (realIsWholeInRange(real)) return static_cast<CFHashCode>(static_cast<Integer>(real));
    uint64_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    return static_cast<CFHashCode>(bits);
  }
  QString description() const override {
    if (isFloat()) return formatReal(real, type == kCFNumberFloat32Type);
    return integer < 0 ? QString::number(static_cast<qlonglong>(integer)) : QString::number(static_cast<qulonglong>(integer));
  }

  // Writes the value as the canonical type `target` to `out`; true when exact.
  bool read(CFNumberType target, void* out) const {
    bool exact = false;
    switch (target) {
      case kCFNumberSInt8Type:
        writeUnaligned(out, readInteger<int8_t>(&exact));
        break;
      case kCFNumberSInt16Type:
        writeUnaligned(out, readInteger<int16_t>(&exact));
        break;
      case kCFNumberSInt32Type:
        writeUnaligned(out, readInteger<int32_t>(&exact));
        break;
      case kCFNumberSInt64Type:
        writeUnaligned(out, readInteger<int64_t>(&exact));
        break;
      case kCFNumberUInt64Type:
        writeUnaligned(out, readInteger<uint64_t>(&exact));
        break;
      case kCFNumberFloat32Type: {
        const float value = isFloat() ? static_cast<float>(real) : integerToReal<float>(integer);
        exact = isFloat() ? (static_cast<double>(value) == real || (std::isnan(value) && std::isnan(real)))
                          : realIsInteger(value, integer);
        writeUnaligned(out, value);
        break;
      }
      case kCFNumberFloat64Type: {
        const double value = isFloat() ? real : integerToReal<double>(integer);
        exact = isFloat() || realIsInteger(value, integer);
        writeUnaligned(out, value);
        break;
      }
      default:
        return false;
    }
    return exact;
  }

  template <typename T>
  T readInteger(bool* exact) const {
    if (isFloat()) return integerFromReal<T>(real, exact);
    const T value = static_cast<T>(integer);  // modular, as C++20 defines it
    *exact = static_cast<Integer>(value) == integer;
    return value;
  }

  const CFNumberType type;  // canonical
  const Integer integer;    // for the SInt types and UInt64
  const double real;        // for the Float types
};

struct __CFBoolean : __CFObject {
  explicit __CFBoolean(bool boolValue) : __CFObject(kZRCFTypeIDBoolean), value(boolValue) { immortal = true; }
  CFHashCode hashValue() const override { return value ? 1 : 0; }
  QString description() const override { return value ? QStringLiteral("true") : QStringLiteral("false"); }
  const bool value;
};

namespace {
__CFBoolean gTrue(true);
__CFBoolean gFalse(false);

const __CFNumber* asNumber(CFNumberRef number) {
  return zrcfIsType(number, kZRCFTypeIDNumber) ? static_cast<const __CFNumber*>(static_cast<const __CFObject*>(number)) : nullptr;
}
}  // namespace

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;

CFTypeID CFNumberGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDNumber;
} CF_CATCH_RETURN(0)

// Null for a type outside the enumeration, a null `valuePtr` (borrowed, read once) or when
// memory runs out.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) try {
  const ZRLibraryCall call;
  const CFNumberType canonical = canonicalType(theType);
  if (!valuePtr || canonical == 0) return nullptr;
  switch (canonical) {
    case kCFNumberSInt8Type:
      return new (std::nothrow) __CFNumber(canonical, readUnaligned<int8_t>(valuePtr), 0);
    case kCFNumberSInt16Type:
      return new (std::nothrow) __CFNumber(canonical, readUnaligned<int16_t>(valuePtr), 0);
    case kCFNumberSInt32Type:
      return new (std::nothrow) __CFNumber(canonical, readUnaligned<int32_t>(valuePtr), 0);
    case kCFNumberSInt64Type:
      return new (std::nothrow) __CFNumber(canonical, readUnaligned<int64_t>(valuePtr), 0);
    case kCFNumberUInt64Type:
      return new (std::nothrow) __CFNumber(canonical, readUnaligned<uint64_t>(valuePtr), 0);
    case kCFNumberFloat32Type:
      return new (std::nothrow) __CFNumber(canonical, 0, readUnaligned<float>(valuePtr));
    case kCFNumberFloat64Type:
      return new (std::nothrow) __CFNumber(canonical, 0, readUnaligned<double>(valuePtr));
    default:
      return nullptr;
  }
} CF_CATCH_RETURN(nullptr)

// The canonical type; 0 for something that is not a number.
CFNumberType CFNumberGetType(CFNumberRef number) try {
  const ZRLibraryCall call;
  const __CFNumber* object = asNumber(number);
  return object ? object->type : static_cast<CFNumberType>(0);
} CF_CATCH_RETURN({})

CFIndex CFNumberGetByteSize(CFNumberRef number) try {
  const ZRLibraryCall call;
  const __CFNumber* object = asNumber(number);
  if (!object) return 0;
  switch (object->type) {
    case kCFNumberSInt8Type:
      return 1;
    case kCFNumberSInt16Type:
      return 2;
    case kCFNumberSInt32Type:
    case kCFNumberFloat32Type:
      return 4;
    default:
      return 8;
  }
} CF_CATCH_RETURN(0)

Boolean CFNumberIsFloatType(CFNumberRef number) try {
  const ZRLibraryCall call;
  const __CFNumber* object = asNumber(number);
  return object && object->isFloat();
} CF_CATCH_RETURN(false)

// `valuePtr` (borrowed) receives the converted value whenever the number and type are
// valid, exact or not; the result says whether it was exact.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) try {
  const ZRLibraryCall call;
  const __CFNumber* object = asNumber(number);
  const CFNumberType canonical = canonicalType(theType);
  if (!object || !valuePtr || canonical == 0) return false;
  return object->read(canonical, valuePtr);
} CF_CATCH_RETURN(false)

// Null sorts before every number.
CFComparisonResult CFNumberCompare(CFNumberRef number, CFNumberRef otherNumber, void*) try {
  const ZRLibraryCall call;
  const __CFNumber* a = asNumber(number);
  const __CFNumber* b = asNumber(otherNumber);
  int order;
  if (!a || !b) {
    order = (a ? 1 : 0) - (b ? 1 : 0);
  } else {
    order = a->compare(*b);
  }
  return order < 0 ? kCFCompareLessThan : (order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo);
} CF_CATCH_RETURN({})

CFTypeID CFBooleanGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDBoolean;
} CF_CATCH_RETURN(0)

// False for null and for anything that is not a boolean.
Boolean CFBooleanGetValue(CFBooleanRef boolean) try {
  const ZRLibraryCall call;
  return zrcfIsType(boolean, kZRCFTypeIDBoolean) && static_cast<const __CFBoolean*>(static_cast<const __CFObject*>(boolean))->value;
} CF_CATCH_RETURN(false)
