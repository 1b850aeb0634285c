// Shared pieces of the property-list readers and writer: the factory that makes values
// with the requested mutability, and the text forms of the scalar kinds used by the XML
// form.
#pragma once

#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/ZRCFRef.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace zrcf_plist {

// Nesting deeper than this is refused when reading, writing, validating and copying: it
// keeps hostile input and self-containing containers from exhausting the stack.
constexpr int kMaxDepth = 512;

// Makes the values of a property list being read or copied; containers are filled
// mutable and frozen by finish*() unless the options ask for mutable containers.
class ValueFactory {
 public:
  explicit ValueFactory(CFOptionFlags mutabilityOption);

  bool mutableContainers() const { return mMutability != kCFPropertyListImmutable; }
  bool mutableLeaves() const { return mMutability == kCFPropertyListMutableContainersAndLeaves; }

  // Each returns a new value (+1), or null when the layer could not make it.
  CFTypeRef string(const QString& text) const;
  CFTypeRef data(const uint8_t* bytes, size_t length) const;
  CFTypeRef integer(int64_t value) const;
  // An integer beyond the signed range, 2^63 to 2^64-1 (as kCFNumberUInt64Type).
  CFTypeRef unsignedInteger(uint64_t value) const;
  CFTypeRef real(double value) const;
  CFTypeRef real32(float value) const;
  CFTypeRef date(double absoluteTime) const;
  CFTypeRef boolean(bool value) const;  // the shared constant, which ignores release
  CFMutableArrayRef newArray() const;
  CFMutableDictionaryRef newDictionary() const;
  // Consumes the container passed in (+1) and returns the result (+1): the same object
  // when containers stay mutable, an immutable copy otherwise.
  CFTypeRef finishArray(CFMutableArrayRef array) const;
  CFTypeRef finishDictionary(CFMutableDictionaryRef dictionary) const;

 private:
  CFOptionFlags mMutability;
};

// Readers. Each returns a new property list (+1) or null with *error set to a text for
// people.
CFPropertyListRef readXMLPropertyList(const uint8_t* bytes, size_t length, const ValueFactory& factory, QString* error);
CFPropertyListRef readBinaryPropertyList(const uint8_t* bytes, size_t length, const ValueFactory& factory, QString* error);
// Whether the bytes start with the binary form's signature.
bool looksLikeBinaryPropertyList(const uint8_t* bytes, size_t length);

// Writer of the XML 1.0 form in UTF-8. False with *error set when the value (or anything
// inside it) is not a property list or cannot be written as well-formed XML 1.0.
bool writeXMLPropertyList(CFPropertyListRef propertyList, QByteArray* out, QString* error);

// The index of the first UTF-16 unit of `text` that XML 1.0 cannot carry, as text or as a
// character reference (controls other than tab, line feed and carriage return, U+FFFE,
// U+FFFF and lone surrogates); -1 when there is none. Such strings can arrive in the
// binary form, but a file holding them would be refused by every other XML reader.
int firstCharacterXMLCannotHold(const QString& text);

// Text forms of the scalar kinds.
// Integers: decimal with an optional sign, or "0x" hexadecimal, from -2^63 to 2^64-1.
// Values from 2^63 on have no signed 64-bit form and come back unsigned.
using IntegerValue = std::variant<int64_t, uint64_t>;
std::optional<IntegerValue> parseIntegerText(const QString& text);
// Reals: the shortest decimal that reads back as the same double; "nan", "+infinity"
// and "-infinity" for the special values.
QByteArray formatRealText(double value);
std::optional<double> parseRealText(const QString& text);
// Dates: "YYYY-MM-DDTHH:MM:SSZ" in UTC. The form holds whole seconds and other readers
// refuse a fraction, so a fraction is cut off (the second the time falls in is written:
// 0.9 after a minute gives :00, 0.25 before 2001 gives 2000-12-31T23:59:59Z). Empty when
// the time cannot be written (not finite, or a year outside 1 to 9999).
QByteArray formatDateText(double absoluteTime);
// Reads the form with or without a decimal fraction of the second (lists written by
// earlier versions of ours carry one), keeping the fraction.
std::optional<double> parseDateText(const QString& text);
// Base64 with any white space ignored; null for other characters or a bad length.
std::optional<QByteArray> decodeBase64Text(const QString& text);

}  // namespace zrcf_plist
