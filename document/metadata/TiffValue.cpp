/*
 * Converts TIFF entry values to Core Foundation values and back, in either byte order. Decoding
 * first applies size and count limits, then lets the tag's store kind choose the form, and falls
 * back on the entry's own type for plain tags. Encoding starts from the tag's type instead, turns
 * the value into bytes through the text, integer or rational helpers, and derives the count from
 * the bytes produced. Both directions share the byte readers and writers, the character codes and
 * the printable test, so a change to one side usually needs its counterpart on the other. No state
 * is kept between calls.
 */
#include "TiffValue.h"

#include "MetaValue.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <cstring>
#include <limits>
#include <string>

namespace tiffvalue {

using exiftags::Store;
using exiftags::TagInfo;
using namespace exiftags;

// Works byte by byte, so the pointer needs no alignment and the host's own byte order does not
// matter. The bytes 12 34 (hex) give 0x1234 big-endian and 0x3412 little-endian.
uint16_t Get16(const uint8_t* b, bool bigEndian) {
  return bigEndian ? static_cast<uint16_t>(b[0] << 8 | b[1]) : static_cast<uint16_t>(b[1] << 8 | b[0]);
}

uint32_t Get32(const uint8_t* b, bool bigEndian) {
  // The casts come before the shifts because a plain byte is promoted to a signed int, where a top
  // byte of 0x80 or more shifted by 24 would not fit.
  return bigEndian ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                   : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
}

void Put16(uint8_t* b, uint16_t value, bool bigEndian) {
  if (bigEndian) {
    b[0] = static_cast<uint8_t>(value >> 8);
    b[1] = static_cast<uint8_t>(value);
  } else {
    b[0] = static_cast<uint8_t>(value);
    b[1] = static_cast<uint8_t>(value >> 8);
  }
}

void Put32(uint8_t* b, uint32_t value, bool bigEndian) {
  // Here i counts from the most significant byte. For 0x11223344, i = 0 shifts by 24 and yields
  // 0x11, which goes to b[0] big-endian or b[3] little-endian.
  for (int i = 0; i < 4; ++i) b[bigEndian ? i : 3 - i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

namespace {

// These codes fill the first eight bytes of a CharsetText value, the names padded with NULs so
// that all eight bytes can be compared. Reading accepts all three; writing uses only the ASCII and
// Unicode ones.
const uint8_t kAsciiCode[8] = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
const uint8_t kUnicodeCode[8] = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
const uint8_t kUndefinedCode[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// Text from bytes that end at the first NUL, without trailing spaces; UTF-8 when the bytes
// are valid UTF-8, else ISO 8859-1 (what older cameras write). Null when empty.
CFStringRef CreateText(const uint8_t* bytes, size_t length) {
  const void* nul = std::memchr(bytes, 0, length);
  // Cutting at the NUL comes before trimming, so spaces in front of the NUL go too: "AB", a space,
  // a NUL and "CD" leave "AB".
  if (nul) length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes);
  while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == 0)) --length;
  if (length == 0) return nullptr;
  const char* text = reinterpret_cast<const char*>(bytes);
  CFStringRef string = metavalue::CreateString(std::string(text, length));
  return string ? string : metavalue::CreateLatin1String(text, length);
}

CFStringRef CreateCharsetText(const uint8_t* bytes, uint32_t count, bool bigEndian) {
  // The code must be there in full; without this check the unsigned subtraction below would wrap
  // to a huge length.
  if (count < 8) return nullptr;
  const uint8_t* text = bytes + 8;
  const size_t length = count - 8;
  if (std::memcmp(bytes, kAsciiCode, 8) == 0 || std::memcmp(bytes, kUndefinedCode, 8) == 0)
    return CreateText(text, length);
  if (std::memcmp(bytes, kUnicodeCode, 8) != 0) return nullptr;  // JIS and unknown codes
  std::vector<UniChar> units;
  units.reserve(length / 2);
  // The bound i + 1 < length drops an odd last byte instead of reading past the value: 5 bytes
  // give 2 units.
  for (size_t i = 0; i + 1 < length; i += 2) {
    const uint16_t unit = Get16(text + i, bigEndian);
    if (unit == 0) break;
    units.push_back(unit);
  }
  while (!units.empty() && units.back() == ' ') units.pop_back();
  if (units.empty()) return nullptr;
  return CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(units.size()));
}

// The index counts values, not bytes, and is not checked here; the caller keeps it below the
// entry's count. Signed types are read unsigned, then narrowed to their own width so the sign
// survives: SSHORT 0xFFFF becomes -1.
int64_t IntegerAt(uint16_t type, const uint8_t* bytes, uint32_t index, bool bigEndian) {
  switch (type) {
    case kTypeByte:
      return bytes[index];
    case kTypeSByte:
      return static_cast<int8_t>(bytes[index]);
    case kTypeShort:
      return Get16(bytes + 2 * index, bigEndian);
    case kTypeSShort:
      return static_cast<int16_t>(Get16(bytes + 2 * index, bigEndian));
    case kTypeSLong:
      return static_cast<int32_t>(Get32(bytes + 4 * index, bigEndian));
    default:  // LONG, IFD
      return Get32(bytes + 4 * index, bigEndian);
  }
}

CFTypeRef CreateElement(uint16_t type, const uint8_t* bytes, uint32_t index, bool bigEndian) {
  switch (type) {
    case kTypeRational: {
      const uint8_t* at = bytes + 8 * index;
      return metavalue::CreateRational(Get32(at, bigEndian), Get32(at + 4, bigEndian));
    }
    case kTypeSRational: {
      const uint8_t* at = bytes + 8 * index;
      return metavalue::CreateRational(static_cast<int32_t>(Get32(at, bigEndian)),
                                       static_cast<int32_t>(Get32(at + 4, bigEndian)));
    }
    case kTypeFloat: {
      // The bits are assembled in the file's byte order first and then copied into the float,
      // which avoids both an unaligned read and a pointer cast between unrelated types.
      const uint32_t bits = Get32(bytes + 4 * index, bigEndian);
      float value = 0;
      std::memcpy(&value, &bits, sizeof(value));
      return metavalue::CreateReal(value);
    }
    case kTypeDouble: {
      const uint8_t* at = bytes + 8 * index;
      // The more significant half comes first in a big-endian double and second in a little-endian
      // one, so the two 32-bit reads swap places with the byte order.
      const uint64_t high = Get32(bigEndian ? at : at + 4, bigEndian);
      const uint64_t low = Get32(bigEndian ? at + 4 : at, bigEndian);
      const uint64_t bits = high << 32 | low;
      double value = 0;
      std::memcpy(&value, &bits, sizeof(value));
      return metavalue::CreateReal(value);
    }
    default:
      return metavalue::CreateNumber(IntegerAt(type, bytes, index, bigEndian));
  }
}

bool IsPrintable(const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
  return true;
}

}  // namespace

CFTypeRef Decode(const TagInfo& info, uint16_t type, uint32_t count, const uint8_t* bytes, bool bigEndian) {
  // An unknown type has size 0 and is refused here, before its bytes are touched. Types of one
  // byte per value get the larger limit, since they carry text and raw data; the others would
  // become lists with one object per value.
  const uint32_t size = TypeSize(type);
  if (size == 0 || count == 0) return nullptr;
  const bool byteSized = size == 1;
  if (byteSized && count > kMaxByteCount) return nullptr;
  if (!byteSized && count > kMaxListCount) return nullptr;

  // The tag's store kind comes before the entry's type, so a tag with a special form keeps it even
  // when the file declares another one-byte type.
  switch (info.store) {
    case Store::Version:
      if (byteSized && count == 4 && IsPrintable(bytes, 4))
        return metavalue::CreateString(std::string(reinterpret_cast<const char*>(bytes), 4));
      // Version bytes that are not four printable characters are kept as raw data rather than
      // lost.
      return byteSized ? CFDataCreate(nullptr, bytes, count) : nullptr;
    case Store::CharsetText:
      if (type == kTypeAscii) return CreateText(bytes, count);
      return byteSized ? CreateCharsetText(bytes, count, bigEndian) : nullptr;
    case Store::ByteNumber:
      // Just the first byte counts; any that follow are ignored.
      return byteSized ? metavalue::CreateNumber(bytes[0]) : nullptr;
    case Store::Plain:
      break;
  }

  // A text tag whose entry is declared as BYTE or UNDEFINED is still read as text. This has to
  // precede the UNDEFINED test below, which would return it as data.
  if (type == kTypeAscii || (info.type == kTypeAscii && byteSized)) return CreateText(bytes, count);
  if (type == kTypeUndefined) return CFDataCreate(nullptr, bytes, count);
  if (count == 1) return CreateElement(type, bytes, 0, bigEndian);
  return metavalue::CreateListOf(count, [&](CFIndex i) {
    return CreateElement(type, bytes, static_cast<uint32_t>(i), bigEndian);
  });
}

namespace {

// The values of a record value as a list: a list's elements, or the value alone.
std::vector<CFTypeRef> Elements(CFTypeRef value) {
  // The elements are borrowed, not retained, so the result is usable only while the value lives. A
  // null value gives an empty vector.
  std::vector<CFTypeRef> out;
  if (metavalue::IsArray(value)) {
    CFArrayRef list = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) out.push_back(CFArrayGetValueAtIndex(list, i));
  } else if (value) {
    out.push_back(value);
  }
  return out;
}

// The text of a string, of a list of strings joined with "; ", or of a number.
bool TextOf(CFTypeRef value, std::string* out) {
  std::string text;
  for (CFTypeRef element : Elements(value)) {
    std::string part;
    int64_t whole = 0;
    if (metavalue::IsString(element))
      part = metavalue::Utf8(element);
    else if (metavalue::GetInteger(element, &whole))
      part = std::to_string(whole);
    else
      return false;
    // The separator depends on the text so far, so empty strings at the start of a list leave no
    // "; " behind.
    if (!text.empty()) text += "; ";
    text += part;
  }
  *out = text;
  return true;
}

// Each number is checked against the type's range before it is narrowed, so 65536 for a SHORT
// fails instead of being stored as 0. A failure can leave bytes partly filled, which is harmless
// because Encode passes its own local result.
bool EncodeIntegers(uint16_t type, const std::vector<CFTypeRef>& elements, bool bigEndian, Encoded* out) {
  int64_t low = 0, high = 0;
  switch (type) {
    case kTypeByte: high = 0xFF; break;
    case kTypeSByte: low = -128; high = 127; break;
    case kTypeShort: high = 0xFFFF; break;
    case kTypeSShort: low = -32768; high = 32767; break;
    case kTypeLong: high = 0xFFFFFFFFLL; break;
    case kTypeSLong: low = std::numeric_limits<int32_t>::min(); high = std::numeric_limits<int32_t>::max(); break;
    // Types without a case, floats and doubles among them, can be decoded but not written.
    default: return false;
  }
  const uint32_t size = TypeSize(type);
  out->bytes.assign(elements.size() * size, 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    int64_t value = 0;
    if (!metavalue::GetInteger(elements[i], &value) || value < low || value > high) return false;
    uint8_t* at = out->bytes.data() + i * size;
    if (size == 1)
      *at = static_cast<uint8_t>(value);
    else if (size == 2)
      Put16(at, static_cast<uint16_t>(value), bigEndian);
    else
      Put32(at, static_cast<uint32_t>(value), bigEndian);
  }
  return true;
}

bool EncodeRationals(uint16_t type, const std::vector<CFTypeRef>& elements, bool bigEndian, Encoded* out) {
  const bool isSigned = type == kTypeSRational;
  const int64_t low = isSigned ? std::numeric_limits<int32_t>::min() : 0;
  const int64_t high = isSigned ? std::numeric_limits<int32_t>::max() : 0xFFFFFFFFLL;
  out->bytes.assign(elements.size() * 8, 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    metavalue::Rational r;
    if (!metavalue::GetRational(elements[i], &r)) return false;
    // Changing both signs keeps the value: 1/-3 is stored as -1/3. Unsigned rationals skip this,
    // and a negative part then fails the range check.
    if (isSigned && r.denominator < 0) {  // keep the sign on the numerator
      r.numerator = -r.numerator;
      r.denominator = -r.denominator;
    }
    if (r.numerator < low || r.numerator > high || r.denominator < low || r.denominator > high) return false;
    Put32(out->bytes.data() + 8 * i, static_cast<uint32_t>(r.numerator), bigEndian);
    Put32(out->bytes.data() + 8 * i + 4, static_cast<uint32_t>(r.denominator), bigEndian);
  }
  return true;
}

void AppendUtf16(const std::string& utf8, bool bigEndian, std::vector<uint8_t>* out) {
  CFStringRef string = metavalue::CreateString(utf8);
  if (!string) return;
  const CFIndex length = CFStringGetLength(string);
  std::vector<UniChar> units(static_cast<size_t>(length));
  CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  CFRelease(string);
  // The units are UTF-16, so a character beyond the basic plane takes two of them, four bytes in
  // all. No byte order mark or ending NUL is added.
  for (UniChar unit : units) {
    uint8_t pair[2];
    Put16(pair, unit, bigEndian);
    out->push_back(pair[0]);
    out->push_back(pair[1]);
  }
}

}  // namespace

bool Encode(const TagInfo& info, CFTypeRef value, bool bigEndian, Encoded* out) {
  if (!value) return false;
  // The result is built in a local and moved out at the end, so a failed call leaves the caller's
  // entry untouched.
  Encoded encoded;
  encoded.type = info.type;
  std::string text;

  switch (info.store) {
    case Store::Version:
      text = metavalue::Utf8(value);
      if (text.size() != 4 || !IsPrintable(reinterpret_cast<const uint8_t*>(text.data()), 4)) {
        // Accepts the four-byte data that Decode returns for an unprintable version, so such a
        // value can be written back.
        if (!metavalue::IsData(value) || CFDataGetLength(static_cast<CFDataRef>(value)) != 4) return false;
        const UInt8* bytes = CFDataGetBytePtr(static_cast<CFDataRef>(value));
        encoded.bytes.assign(bytes, bytes + 4);
      } else {
        encoded.bytes.assign(text.begin(), text.end());
      }
      break;
    case Store::CharsetText: {
      if (!TextOf(value, &text) || text.size() > kMaxByteCount) return false;
      bool ascii = true;
      // The unsigned char matters: where plain char is signed, bytes of 0x80 and above would be
      // negative and pass as ASCII.
      for (unsigned char c : text) ascii = ascii && c < 0x80;
      encoded.bytes.assign(ascii ? kAsciiCode : kUnicodeCode, (ascii ? kAsciiCode : kUnicodeCode) + 8);
      if (ascii)
        encoded.bytes.insert(encoded.bytes.end(), text.begin(), text.end());
      else
        AppendUtf16(text, bigEndian, &encoded.bytes);
      break;
    }
    case Store::ByteNumber: {
      int64_t number = 0;
      if (!metavalue::GetInteger(value, &number) || number < 0 || number > 255) return false;
      encoded.bytes.assign(1, static_cast<uint8_t>(number));
      break;
    }
    case Store::Plain:
      if (info.type == kTypeAscii) {
        // The >= keeps room for the NUL added below: at most 1048575 bytes of text plus one make
        // the limit of 1048576.
        if (!TextOf(value, &text) || text.size() >= kMaxByteCount) return false;
        encoded.bytes.assign(text.begin(), text.end());
        encoded.bytes.push_back(0);
      } else if (info.type == kTypeUndefined) {
        if (!metavalue::IsData(value)) return false;
        CFDataRef data = static_cast<CFDataRef>(value);
        if (static_cast<uint64_t>(CFDataGetLength(data)) > kMaxByteCount) return false;
        encoded.bytes.assign(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
      } else {
        const std::vector<CFTypeRef> elements = Elements(value);
        if (elements.empty() || elements.size() > kMaxListCount) return false;
        // A tag count of 0 means that any number of values is accepted.
        if (info.count != 0 && elements.size() != info.count) return false;
        const bool ok = (info.type == kTypeRational || info.type == kTypeSRational)
                            ? EncodeRationals(info.type, elements, bigEndian, &encoded)
                            : EncodeIntegers(info.type, elements, bigEndian, &encoded);
        if (!ok) return false;
      }
      break;
  }
  if (encoded.bytes.empty()) return false;
  // One-byte types are checked here, after the ending NUL has been added, so a text tag with count
  // 20 takes exactly 19 bytes of text.
  if (info.count != 0 && TypeSize(info.type) == 1 && encoded.bytes.size() != info.count) return false;
  // The count is in values, not bytes: three rationals fill 24 bytes, and 24 / 8 gives 3.
  encoded.count = static_cast<uint32_t>(encoded.bytes.size() / TypeSize(encoded.type));
  *out = std::move(encoded);
  return true;
}

}  // namespace tiffvalue
