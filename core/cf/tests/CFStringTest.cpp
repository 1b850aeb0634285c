/*
 * Tests CFString creation, encoding, ownership, mutation, comparison, search, splitting and number
 * parsing. Tables of inputs and expected results drive many of the tests: a loop builds CFString
 * objects from a row, calls the function under test and converts the outcome back to UTF-8 or raw
 * bytes for comparison. Positions and lengths are in UTF-16 units throughout, while buffer sizes
 * are in bytes. Mutating calls are also tried on immutable strings, which must keep their text.
 */
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <gtest/gtest.h>

#include <QtGlobal>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CFStringTestSupport.h"

// Host-order cases below spell out little-endian bytes.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the host-order byte cases assume a little-endian host");

namespace {

// The explicit count keeps zero bytes in the result. UTF-16 and UTF-32 output contains them, and a
// conversion that stopped at the first zero would compare only part of it.
std::string bytesOf(const UInt8* data, CFIndex count) { return std::string(reinterpret_cast<const char*>(data), size_t(count)); }

// Returns a reference the caller owns, so a successful result has to be released or put into a
// CFOwned. The size comes from the std::string rather than a terminator, which lets tables pass
// embedded zero bytes. The external flag decides whether a leading byte order mark is interpreted.
CFStringRef fromBytes(const std::string& bytes, CFStringEncoding encoding, bool external) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()), encoding,
                                 external);
}

// The elements are borrowed from the array and must not be released here. Their text is copied
// into std::string values, so the returned vector stays usable after the array is gone.
std::vector<std::string> piecesOf(CFArrayRef array) {
  std::vector<std::string> pieces;
  for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
    pieces.push_back(cfUtf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i))));
  }
  return pieces;
}

}  // namespace

// --- Creation and length ---

TEST(CFString, LengthCountsUtf16UnitsAndNonBmpCountsTwo) {
  // The eight UTF-8 bytes give 1 + 1 + 2 + 1 = 5 units. For U+1F600, subtracting 0x10000 leaves
  // 0xF600; its upper ten bits are 0x3D and its lower ten 0x200, which gives the halves D800 + 3D
  // = D83D and DC00 + 200 = DE00.
  CFOwned<CFStringRef> text(CFStringCreateWithCString(nullptr, "a\xC3\xA9\xF0\x9F\x98\x80z", kCFStringEncodingUTF8));
  ASSERT_NE(text.get(), nullptr);
  EXPECT_EQ(CFStringGetLength(text), 5);  // a, é, the two halves of U+1F600, z
  EXPECT_EQ(CFStringGetCharacterAtIndex(text, 1), 0x00E9);
  EXPECT_EQ(CFStringGetCharacterAtIndex(text, 2), 0xD83D);
  EXPECT_EQ(CFStringGetCharacterAtIndex(text, 3), 0xDE00);
  EXPECT_EQ(CFStringGetCharacterAtIndex(text, 9), 0);  // outside: 0, no read past the end
  UniChar units[2] = {0, 0};
  CFStringGetCharacters(text, CFRangeMake(2, 2), units);
  EXPECT_EQ(units[0], 0xD83D);
  EXPECT_EQ(units[1], 0xDE00);
  EXPECT_EQ(CFStringGetCharactersPtr(text)[4], u'z');
  EXPECT_EQ(CFStringGetLength(nullptr), 0);
}

// A malformed sequence must make the whole creation fail instead of being replaced or cut off: "a"
// followed by a lone lead byte gives null, not "a". The overlong rows matter because C0 AF would
// otherwise decode to 0x2F, a slash spelled in a second way.
TEST(CFString, InvalidUtf8GivesNull) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"overlong slash (2 bytes)", "\xC0\xAF"},
      {"overlong slash (3 bytes)", "\xE0\x80\xAF"},
      {"overlong slash (4 bytes)", "\xF0\x80\x80\xAF"},
      {"overlong lead C1", "\xC1\xBF"},
      {"surrogate U+D800 encoded", "\xED\xA0\x80"},
      {"surrogate U+DFFF encoded", "\xED\xBF\xBF"},
      {"truncated 2-byte", "a\xC3"},
      {"truncated 3-byte", "\xE2\x82"},
      {"truncated 4-byte", "\xF0\x9F\x98"},
      {"stray continuation", "a\x80z"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"lead F5", "\xF5\x80\x80\x80"},
      {"byte FF", "\xFF"},
      {"continuation replaced by ASCII", "\xE2\x28\xA1"},
  };
  // None of these rows contains a zero byte, so the counted call and the two that take a C string
  // see the same bytes and have to agree. A new row with an embedded zero would reach the latter
  // two shortened.
  for (const auto& c : cases) {
    EXPECT_EQ(fromBytes(c.bytes, kCFStringEncodingUTF8, false), nullptr) << c.name;
    EXPECT_EQ(CFStringCreateWithCString(nullptr, c.bytes.c_str(), kCFStringEncodingUTF8), nullptr) << c.name;
    EXPECT_EQ(CFStringCreateWithFileSystemRepresentation(nullptr, c.bytes.c_str()), nullptr) << c.name;
  }
  // The boundaries of the valid forms are accepted.
  const std::string valid[] = {"\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                               "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", std::string("a\0b", 3)};
  // The rows sit on the edges of the UTF-8 ranges: U+0080 and U+07FF for two bytes, U+0800 and
  // U+FFFF for three, U+10000 and U+10FFFF for four, and U+D7FF and U+E000 on either side of the
  // surrogates. The last row has a zero byte inside.
  for (const auto& bytes : valid) {
    CFOwned<CFStringRef> text(fromBytes(bytes, kCFStringEncodingUTF8, false));
    EXPECT_NE(text.get(), nullptr) << bytes;
  }
  // With a counted source, zero is an ordinary character and the length stays 3. The same bytes
  // given as a C string would end after the "a".
  CFOwned<CFStringRef> withNul(fromBytes(std::string("a\0b", 3), kCFStringEncodingUTF8, false));
  EXPECT_EQ(CFStringGetLength(withNul), 3);
  CFOwned<CFStringRef> empty(CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(CFStringGetLength(empty), 0);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
}

TEST(CFString, DecodesEachEncoding) {
  // Rows containing zero bytes give std::string an explicit length, since a plain literal would
  // stop at the first zero. The external flag changes the default order as well as the treatment
  // of a mark: unmarked 00 41 is "A" when external, because big-endian is assumed, while internal
  // data uses host order and needs 41 00. An encoding that names its byte order keeps a mark as
  // the character U+FEFF.
  const struct {
    const char* name;
    std::string bytes;
    CFStringEncoding encoding;
    bool external;
    const char* expected;  // UTF-8, or null when the bytes must be refused
  } cases[] = {
      {"ASCII", "abc", kCFStringEncodingASCII, false, "abc"},
      {"ASCII refuses high bytes", "ab\x80", kCFStringEncodingASCII, false, nullptr},
      {"ISO Latin 1", "caf\xE9\xFF", kCFStringEncodingISOLatin1, false, "caf\xC3\xA9\xC3\xBF"},
      {"Mac Roman e acute", "\x8E", kCFStringEncodingMacRoman, false, "\xC3\xA9"},
      {"Mac Roman bullet", "\xA5", kCFStringEncodingMacRoman, false, "\xE2\x80\xA2"},
      {"Mac Roman euro", "\xDB", kCFStringEncodingMacRoman, false, "\xE2\x82\xAC"},
      {"Mac Roman pi", "\xB9", kCFStringEncodingMacRoman, false, "\xCF\x80"},
      {"Mac Roman caron", "\xFF", kCFStringEncodingMacRoman, false, "\xCB\x87"},
      {"Windows Latin 1 euro", "\x80", kCFStringEncodingWindowsLatin1, false, "\xE2\x82\xAC"},
      {"Windows Latin 1 quotes", "\x93x\x94", kCFStringEncodingWindowsLatin1, false, "\xE2\x80\x9Cx\xE2\x80\x9D"},
      {"Windows Latin 1 unassigned", "\x81", kCFStringEncodingWindowsLatin1, false, "\xC2\x81"},
      {"UTF-16BE with a pair", std::string("\x00\x41\xD8\x3D\xDE\x00", 6), kCFStringEncodingUTF16BE, false,
       "A\xF0\x9F\x98\x80"},
      {"UTF-16LE", std::string("\x41\x00\xE9\x00", 4), kCFStringEncodingUTF16LE, false, "A\xC3\xA9"},
      {"UTF-16BE keeps a BOM as a character", std::string("\xFE\xFF\x00\x41", 4), kCFStringEncodingUTF16BE, true,
       "\xEF\xBB\xBF" "A"},
      {"UTF-16 external, big-endian BOM", std::string("\xFE\xFF\x00\x41", 4), kCFStringEncodingUTF16, true, "A"},
      {"UTF-16 external, little-endian BOM", std::string("\xFF\xFE\x41\x00", 4), kCFStringEncodingUTF16, true, "A"},
      {"UTF-16 external without BOM is big-endian", std::string("\x00\x41", 2), kCFStringEncodingUTF16, true, "A"},
      {"UTF-16 internal is host order", std::string("\x41\x00", 2), kCFStringEncodingUTF16, false, "A"},
      {"UTF-16 odd byte count", std::string("\x00\x41\x00", 3), kCFStringEncodingUTF16BE, false, nullptr},
      {"UTF-32 external, little-endian BOM", std::string("\xFF\xFE\x00\x00\x00\xF6\x01\x00", 8),
       kCFStringEncodingUTF32, true, "\xF0\x9F\x98\x80"},
      {"UTF-32 external without BOM is big-endian", std::string("\x00\x00\x00\x41", 4), kCFStringEncodingUTF32, true,
       "A"},
      {"UTF-32 above U+10FFFF", std::string("\x00\x00\x11\x00", 4), kCFStringEncodingUTF32, false, nullptr},
      {"UTF-32 surrogate", std::string("\x00\xD8\x00\x00", 4), kCFStringEncodingUTF32, false, nullptr},
      {"UTF-32 truncated", std::string("\x41\x00\x00", 3), kCFStringEncodingUTF32, false, nullptr},
      {"UTF-8 external skips its BOM", "\xEF\xBB\xBF" "a", kCFStringEncodingUTF8, true, "a"},
      {"UTF-8 internal keeps a BOM", "\xEF\xBB\xBF" "a", kCFStringEncodingUTF8, false, "\xEF\xBB\xBF" "a"},
      {"unknown encoding", "abc", 0x7777, false, nullptr},
  };
  for (const auto& c : cases) {
    CFOwned<CFStringRef> text(fromBytes(c.bytes, c.encoding, c.external));
    // Refused rows need their own branch because a null expected pointer can't be compared as
    // text. Here the creation itself has to return null; a string holding replacement characters
    // would not do.
    if (!c.expected) {
      EXPECT_EQ(text.get(), nullptr) << c.name;
    } else {
      EXPECT_EQ(cfUtf8(text), c.expected) << c.name;
    }
  }
}

TEST(CFString, SingleByteEncodingsRoundTripEveryByte) {
  for (CFStringEncoding encoding : {kCFStringEncodingMacRoman, kCFStringEncodingWindowsLatin1, kCFStringEncodingISOLatin1}) {
    std::string all;
    // The int counter is needed because an 8-bit one would never reach 256 and the loop would not
    // end. Byte 0 is included, so the text can only be handled by length.
    for (int byte = 0; byte < 256; ++byte) all += char(byte);
    CFOwned<CFStringRef> text(fromBytes(all, encoding, false));
    // One unit per byte is the precondition for the range of 256 below, so a mismatch ends the
    // test here.
    ASSERT_EQ(CFStringGetLength(text), 256) << encoding;
    std::vector<UInt8> back(256);
    CFIndex used = 0;
    EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 256), encoding, 0, false, back.data(), 256, &used), 256) << encoding;
    EXPECT_EQ(used, 256);
    EXPECT_EQ(bytesOf(back.data(), used), all) << encoding;
  }
}

// --- Conversion to bytes ---

TEST(CFString, GetCStringFailsWhenTooSmallOrNotEncodable) {
  // The same four characters need five bytes in UTF-8, where é takes two, but four in Mac Roman or
  // Latin 1. The buffer size has to cover the encoded bytes plus the terminator, and the length of
  // the string alone doesn't tell whether it does.
  CFOwned<CFStringRef> cafe(cfMake("caf\xC3\xA9"));
  char buffer[16];
  EXPECT_TRUE(CFStringGetCString(cafe, buffer, sizeof buffer, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "caf\xC3\xA9");
  EXPECT_TRUE(CFStringGetCString(cafe, buffer, 6, kCFStringEncodingUTF8));  // 5 bytes and the terminator
  EXPECT_FALSE(CFStringGetCString(cafe, buffer, 5, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(CFStringGetCString(cafe, buffer, sizeof buffer, kCFStringEncodingASCII));
  EXPECT_TRUE(CFStringGetCString(cafe, buffer, sizeof buffer, kCFStringEncodingMacRoman));
  EXPECT_STREQ(buffer, "caf\x8E");
  EXPECT_TRUE(CFStringGetCString(cafe, buffer, sizeof buffer, kCFStringEncodingISOLatin1));
  EXPECT_STREQ(buffer, "caf\xE9");
  EXPECT_FALSE(CFStringGetCString(nullptr, buffer, sizeof buffer, kCFStringEncodingUTF8));
  EXPECT_FALSE(CFStringGetCString(cafe, buffer, 0, kCFStringEncodingUTF8));

  // Being a single-byte encoding says nothing about which characters fit: pi exists in Mac Roman
  // as B9 but has no place in Latin 1, so the same call fails there even with ample room.
  CFOwned<CFStringRef> pi(cfMake("\xCF\x80"));
  EXPECT_FALSE(CFStringGetCString(pi, buffer, sizeof buffer, kCFStringEncodingISOLatin1));
  EXPECT_TRUE(CFStringGetCString(pi, buffer, sizeof buffer, kCFStringEncodingMacRoman));
  EXPECT_STREQ(buffer, "\xB9");
}

TEST(CFString, GetBytesWithLossByteAndLimits) {
  CFOwned<CFStringRef> text(cfMake("a\xC3\xA9\xF0\x9F\x98\x80" "b"));  // a é U+1F600 b: 5 units
  UInt8 buffer[32];
  // Starts at a value no conversion can produce, so a first call that left it unset would not pass
  // unnoticed.
  CFIndex used = -1;

  // A character outside the encoding becomes the loss byte (a pair is one character).
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 5), kCFStringEncodingASCII, '?', false, buffer, sizeof buffer, &used), 5);
  EXPECT_EQ(bytesOf(buffer, used), "a??b");
  // Without one, conversion stops there.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 5), kCFStringEncodingASCII, 0, false, buffer, sizeof buffer, &used), 1);
  EXPECT_EQ(bytesOf(buffer, used), "a");
  // A null buffer measures without limit.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 5), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used), 5);
  // The measured size is 1 + 2 + 4 + 1 bytes. Measuring first and then allocating used bytes gives
  // a buffer that fits exactly, without a terminator.
  EXPECT_EQ(used, 8);
  // The buffer limit never splits a character.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 5), kCFStringEncodingUTF8, 0, false, buffer, 6, &used), 2);
  // "a" and é use three of the six bytes, and the remaining three are too few for the four-byte
  // character. Conversion stops after two units, and a caller could go on from there with a range
  // starting at unit 2.
  EXPECT_EQ(bytesOf(buffer, used), "a\xC3\xA9");
  // A range inside the string.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(2, 2), kCFStringEncodingUTF16BE, 0, false, buffer, sizeof buffer, &used), 2);
  EXPECT_EQ(bytesOf(buffer, used), std::string("\xD8\x3D\xDE\x00", 4));
  // External UTF-16 starts with a byte order mark in host order.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 1), kCFStringEncodingUTF16, 0, true, buffer, sizeof buffer, &used), 1);
  EXPECT_EQ(bytesOf(buffer, used), std::string("\xFF\xFE\x61\x00", 4));
  // The encoding already names its byte order, so no mark is written even though the output is
  // external.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 1), kCFStringEncodingUTF16LE, 0, true, buffer, sizeof buffer, &used), 1);
  EXPECT_EQ(bytesOf(buffer, used), std::string("\x61\x00", 2));
  // Half a pair has no UTF-32 form: conversion stops, or the loss byte stands in.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(3, 2), kCFStringEncodingUTF32, 0, false, buffer, sizeof buffer, &used), 0);
  // The range begins at unit 3, the second half of the pair, which counts as one unencodable
  // character of its own. The loss byte is itself encoded, so '?' takes four bytes in UTF-32.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(3, 2), kCFStringEncodingUTF32, '?', false, buffer, sizeof buffer, &used), 2);
  EXPECT_EQ(bytesOf(buffer, used), std::string("?\0\0\0b\0\0\0", 8));
  // A loss byte replaces characters, not a missing encoding: for an unknown one nothing is
  // consumed and the byte count is reset to 0.
  EXPECT_EQ(CFStringGetBytes(text, CFRangeMake(0, 5), 0x7777, '?', false, buffer, sizeof buffer, &used), 0);
  EXPECT_EQ(used, 0);

  // An unpaired surrogate has no UTF-8 form: the loss byte stands in.
  const UniChar lone[] = {u'x', 0xD800, u'y'};
  // Creation from units does not check pairing, so a string can hold a lone surrogate that only
  // shows up as a failure when it is converted. The C string call has no loss byte to offer and
  // therefore returns false.
  CFOwned<CFStringRef> broken(CFStringCreateWithCharacters(nullptr, lone, 3));
  EXPECT_EQ(CFStringGetBytes(broken, CFRangeMake(0, 3), kCFStringEncodingUTF8, '*', false, buffer, sizeof buffer, &used), 3);
  EXPECT_EQ(bytesOf(buffer, used), "x*y");
  char cString[8];
  EXPECT_FALSE(CFStringGetCString(broken, cString, sizeof cString, kCFStringEncodingUTF8));
}

TEST(CFString, MaximumSizesAndFileSystemRepresentation) {
  // Three bytes per unit are enough for UTF-8: a single unit needs at most three, and a pair needs
  // four for its two units. The result is an upper bound that leaves out the terminator.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF16), 20);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF32), 40);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingMacRoman), 10);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, 0x7777), kCFNotFound);
  // Four bytes per unit would overflow CFIndex here. The result has to be checked against
  // kCFNotFound before it is used as an allocation size.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(LONG_MAX / 2, kCFStringEncodingUTF32), kCFNotFound);

  CFOwned<CFStringRef> path(CFStringCreateWithFileSystemRepresentation(nullptr, "/tmp/Fotos/Caf\xC3\xA9.jpg"));
  EXPECT_EQ(CFStringGetLength(path), 19);
  // Nineteen units at three bytes each plus a terminator make 58. Unlike the general maximum
  // above, this one includes the terminator, so it can be used directly as a buffer size. The real
  // text needs only 21 bytes, as é is the one character that takes two.
  EXPECT_EQ(CFStringGetMaximumSizeOfFileSystemRepresentation(path), 58);
  char buffer[64];
  ASSERT_TRUE(CFStringGetFileSystemRepresentation(path, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/tmp/Fotos/Caf\xC3\xA9.jpg");  // kept precomposed
  EXPECT_TRUE(CFStringGetFileSystemRepresentation(path, buffer, 21));  // 20 bytes and the terminator
  EXPECT_FALSE(CFStringGetFileSystemRepresentation(path, buffer, 20));
}

// --- Ownership ---

TEST(CFString, RetainCountsFollowTheCreateRule) {
  // References are held raw in this test so that each count is visible. Every create or retain is
  // therefore matched by hand with a release, and an added call needs its own.
  CFStringRef text = cfMake("photo");
  EXPECT_EQ(CFGetRetainCount(text), 1);
  CFRetain(text);
  EXPECT_EQ(CFGetRetainCount(text), 2);
  CFRelease(text);
  EXPECT_EQ(CFGetRetainCount(text), 1);

  // A copy of an immutable string is the string itself, with one more reference.
  CFStringRef copy = CFStringCreateCopy(nullptr, text);
  EXPECT_EQ(copy, text);
  EXPECT_EQ(CFGetRetainCount(text), 2);
  CFRelease(copy);
  // A range covering the whole string gives back the same object with one more reference. The
  // result must still be released like any other created string; getting a known pointer back
  // doesn't change who owns the reference.
  CFStringRef whole = CFStringCreateWithSubstring(nullptr, text, CFRangeMake(0, 5));
  EXPECT_EQ(whole, text);
  CFRelease(whole);
  EXPECT_EQ(CFGetRetainCount(text), 1);

  // A copy of a mutable string is a new, immutable string.
  CFMutableStringRef mutableText = CFStringCreateMutableCopy(nullptr, 0, text);
  EXPECT_NE(static_cast<CFStringRef>(mutableText), text);
  EXPECT_EQ(CFGetRetainCount(mutableText), 1);
  CFStringRef frozen = CFStringCreateCopy(nullptr, mutableText);
  EXPECT_NE(frozen, static_cast<CFStringRef>(mutableText));
  EXPECT_EQ(CFGetRetainCount(frozen), 1);
  CFStringAppend(const_cast<CFMutableStringRef>(frozen), text);
  EXPECT_EQ(cfUtf8(frozen), "photo");
  CFStringAppend(mutableText, text);
  EXPECT_EQ(cfUtf8(mutableText), "photophoto");
  EXPECT_EQ(cfUtf8(frozen), "photo");
  // Equality and hash follow the text and not the object, which is what lets separately created
  // strings serve as the same dictionary key.
  EXPECT_TRUE(CFEqual(frozen, text));
  EXPECT_EQ(CFHash(frozen), CFHash(text));
  EXPECT_EQ(CFGetTypeID(text), CFStringGetTypeID());
  CFRelease(frozen);
  CFRelease(mutableText);
  CFRelease(text);
}

TEST(CFString, ConstantStringsAreOneImmortalObjectPerLiteral) {
  // The pointer comparisons rely on the same literal giving the same object at every use. This
  // holds for constant strings only; a string made at run time from the same text is equal but
  // need not be identical.
  CFStringRef first = CFSTR("layers");
  EXPECT_EQ(first, CFSTR("layers"));
  EXPECT_NE(first, CFSTR("Layers"));
  // The count is compared with itself because its actual value is of no interest. Two releases and
  // one retain would lower an ordinary count by one; here it has to stay unchanged.
  const CFIndex count = CFGetRetainCount(first);
  CFRelease(first);
  CFRelease(first);
  CFRetain(first);
  EXPECT_EQ(CFGetRetainCount(first), count);
  EXPECT_EQ(cfUtf8(CFSTR("layers")), "layers");
  EXPECT_EQ(cfUtf8(CFSTR("Gr\xC3\xB6\xC3\x9F" "e")), "Gr\xC3\xB6\xC3\x9F" "e");
  // The copy is not released, which leaks nothing because reference counts of constants don't
  // move.
  EXPECT_EQ(CFStringCreateCopy(nullptr, first), first);

  // A direct pointer is available only if the stored bytes are valid in the requested encoding.
  // Pure ASCII text serves for both encodings, whereas text with ö and ß gives null when ASCII is
  // asked for.
  EXPECT_STREQ(CFStringGetCStringPtr(first, kCFStringEncodingUTF8), "layers");
  EXPECT_STREQ(CFStringGetCStringPtr(first, kCFStringEncodingASCII), "layers");
  EXPECT_EQ(CFStringGetCStringPtr(CFSTR("Gr\xC3\xB6\xC3\x9F" "e"), kCFStringEncodingASCII), nullptr);
  CFOwned<CFStringRef> made(cfMake("layers"));
  EXPECT_EQ(CFStringGetCStringPtr(made, kCFStringEncodingUTF8), nullptr);  // callers fall back to GetCString
  EXPECT_TRUE(CFEqual(made, first));
}

TEST(CFString, DescriptionIsTheTextItself) {
  CFOwned<CFStringRef> text(cfMake("Gr\xC3\xBC\xC3\x9F" "e"));
  // The function returns a reference to be released, hence the owner. The text comes back without
  // quotes, class name or address, so it can be shown as it is.
  CFOwned<CFStringRef> description(CFCopyDescription(text));
  EXPECT_EQ(cfUtf8(description), "Gr\xC3\xBC\xC3\x9F" "e");
}

// --- Mutation ---

TEST(CFString, Mutations) {
  // Each change is stored as a callable so that it can be run on two different strings. In the pad
  // row, four characters are missing up to length 7 and the padding "xy" is entered at index 1, so
  // y, x, y, x are added. In the longer trim row, "ab" is removed as a whole, twice in front and
  // once at the end, leaving "c".
  const struct {
    const char* name;
    const char* initial;
    std::function<void(CFMutableStringRef)> change;
    const char* expected;
  } cases[] = {
      {"append", "abc", [](CFMutableStringRef s) { CFStringAppend(s, CFSTR("def")); }, "abcdef"},
      {"append itself", "ab", [](CFMutableStringRef s) { CFStringAppend(s, s); }, "abab"},
      {"append characters", "a",
       [](CFMutableStringRef s) {
         // Both halves are appended in one call and must come out as the single character U+1F600.
         const UniChar units[] = {0xD83D, 0xDE00};
         CFStringAppendCharacters(s, units, 2);
       },
       "a\xF0\x9F\x98\x80"},
      {"append C string", "a", [](CFMutableStringRef s) { CFStringAppendCString(s, "\xC3\xA9", kCFStringEncodingUTF8); },
       "a\xC3\xA9"},
      {"append invalid C string appends nothing", "a",
       [](CFMutableStringRef s) { CFStringAppendCString(s, "\xC0\xAF", kCFStringEncodingUTF8); }, "a"},
      {"insert", "abc", [](CFMutableStringRef s) { CFStringInsert(s, 1, CFSTR("XY")); }, "aXYbc"},
      {"insert past the end appends", "abc", [](CFMutableStringRef s) { CFStringInsert(s, 99, CFSTR("!")); }, "abc!"},
      {"insert at a negative index does nothing", "abc", [](CFMutableStringRef s) { CFStringInsert(s, -1, CFSTR("!")); },
       "abc"},
      {"delete", "abcd", [](CFMutableStringRef s) { CFStringDelete(s, CFRangeMake(1, 2)); }, "ad"},
      {"delete past the end deletes the overlap", "abcd", [](CFMutableStringRef s) { CFStringDelete(s, CFRangeMake(2, 50)); },
       "ab"},
      {"replace", "abcd", [](CFMutableStringRef s) { CFStringReplace(s, CFRangeMake(1, 2), CFSTR("Z")); }, "aZd"},
      {"replace all", "abcd", [](CFMutableStringRef s) { CFStringReplaceAll(s, CFSTR("new")); }, "new"},
      {"pad", "abc", [](CFMutableStringRef s) { CFStringPad(s, CFSTR("xy"), 7, 1); }, "abcyxyx"},
      {"pad shorter truncates", "abcdef", [](CFMutableStringRef s) { CFStringPad(s, nullptr, 3, 0); }, "abc"},
      {"trim", "xxabcxx", [](CFMutableStringRef s) { CFStringTrim(s, CFSTR("x")); }, "abc"},
      {"trim a longer string", "ababcab", [](CFMutableStringRef s) { CFStringTrim(s, CFSTR("ab")); }, "c"},
      {"trim everything", "xxxx", [](CFMutableStringRef s) { CFStringTrim(s, CFSTR("x")); }, ""},
      {"trim whitespace", " \t\n abc d \xE2\x80\xA8\r", [](CFMutableStringRef s) { CFStringTrimWhitespace(s); }, "abc d"},
      {"lowercase", "\xC3\x80" "BC", [](CFMutableStringRef s) { CFStringLowercase(s, nullptr); }, "\xC3\xA0" "bc"},
      {"uppercase changes length", "stra\xC3\x9F" "e", [](CFMutableStringRef s) { CFStringUppercase(s, nullptr); },
       "STRASSE"},
      {"capitalize", "hello wORLD o'neil's 2nd-hand 'quoted'",
       [](CFMutableStringRef s) { CFStringCapitalize(s, nullptr); }, "Hello World O'neil's 2nd-Hand 'Quoted'"},
      {"NFC composes", "e\xCC\x81", [](CFMutableStringRef s) { CFStringNormalize(s, kCFStringNormalizationFormC); },
       "\xC3\xA9"},
      {"NFD decomposes", "\xC3\xA9", [](CFMutableStringRef s) { CFStringNormalize(s, kCFStringNormalizationFormD); },
       "e\xCC\x81"},
      {"NFKC folds compatibility forms", "\xEF\xAC\x81\xEF\xBC\xA1",
       [](CFMutableStringRef s) { CFStringNormalize(s, kCFStringNormalizationFormKC); }, "fiA"},
      {"NFKD", "\xE2\x91\xA0\xC3\xA9", [](CFMutableStringRef s) { CFStringNormalize(s, kCFStringNormalizationFormKD); },
       "1e\xCC\x81"},
  };
  for (const auto& c : cases) {
    // A new string for every row keeps the changes from adding up.
    CFOwned<CFMutableStringRef> text(cfMakeMutable(c.initial));
    c.change(text);
    EXPECT_EQ(cfUtf8(text), c.expected) << c.name;

    // The same change on an immutable string is a caller error and changes nothing.
    CFOwned<CFStringRef> frozen(cfMake(c.initial));
    c.change(const_cast<CFMutableStringRef>(frozen.get()));
    EXPECT_EQ(cfUtf8(frozen), c.initial) << c.name << " (immutable)";
  }
  // The literal is looked up again after the append. Since it is the same object, a change would
  // be seen by every other user of that literal in the process.
  CFMutableStringRef constant = const_cast<CFMutableStringRef>(CFSTR("constant"));
  CFStringAppend(constant, CFSTR("!"));
  EXPECT_EQ(cfUtf8(CFSTR("constant")), "constant");
}

TEST(CFString, NfcOfDecomposedTextHasOneUnitPerCharacter) {
  // Each of the three accents is a unit of its own at first, so the length is 8 + 3 = 11.
  // Composition merges each one with its base letter, and indexes found before normalizing no
  // longer apply afterwards.
  CFOwned<CFMutableStringRef> text(cfMakeMutable("Re\xCC\x81sume\xCC\x81 A\xCC\x8A"));  // Résumé Å, decomposed
  EXPECT_EQ(CFStringGetLength(text), 11);
  CFStringNormalize(text, kCFStringNormalizationFormC);
  EXPECT_EQ(CFStringGetLength(text), 8);
  EXPECT_EQ(cfUtf8(text), "R\xC3\xA9sum\xC3\xA9 \xC3\x85");
}

TEST(CFString, ExternalCharactersAreReadInPlaceUntilChanged) {
  // The string uses this array without copying it, so the array has to outlive it. Declaring it
  // first ensures that, since locals are destroyed in reverse order.
  UniChar buffer[] = {u'a', u'b', u'c'};
  CFOwned<CFMutableStringRef> text(CFStringCreateMutable(nullptr, 0));
  CFStringSetExternalCharactersNoCopy(text, buffer, 3, 3);
  EXPECT_EQ(cfUtf8(text), "abc");
  buffer[1] = u'X';
  EXPECT_EQ(cfUtf8(text), "aXc");
  // Length and capacity are both 3, so the array has no room for a fourth unit. The append moves
  // the text into storage of the string's own, with the X already written, and the later Z no
  // longer shows.
  CFStringAppend(text, CFSTR("d"));
  buffer[0] = u'Z';
  EXPECT_EQ(cfUtf8(text), "aXcd");
}

TEST(CFString, FindAndReplaceCountsAndHonoursRangeAndOptions) {
  // Matches don't overlap and inserted text is not searched again: replacing "a" by "aa" in "aXa"
  // counts 2 and ends. Direction decides which overlapping match wins, giving "Xa" forward and
  // "aX" backward for "aaa". Anchored replacement goes on only while the next match touches the
  // last one, so "aaab" counts 3 and "baaa" counts 0 unless searched from the end.
  const struct {
    const char* text;
    const char* find;
    const char* replacement;
    CFRange range;  // location -1: the whole string
    CFStringCompareFlags options;
    CFIndex count;
    const char* expected;
  } cases[] = {
      {"a-b-c-d", "-", "+", {-1, 0}, 0, 3, "a+b+c+d"},
      {"a-b-c-d", "-", "+", {2, 3}, 0, 1, "a-b+c-d"},
      {"AbAB", "ab", "x", {-1, 0}, kCFCompareCaseInsensitive, 2, "xx"},
      {"AbAB", "ab", "x", {-1, 0}, 0, 0, "AbAB"},
      {"aaa", "aa", "X", {-1, 0}, 0, 1, "Xa"},
      {"aaa", "aa", "X", {-1, 0}, kCFCompareBackwards, 1, "aX"},
      {"aaab", "a", "X", {-1, 0}, kCFCompareAnchored, 3, "XXXb"},
      {"baaa", "a", "X", {-1, 0}, kCFCompareAnchored, 0, "baaa"},
      {"baaa", "a", "X", {-1, 0}, kCFCompareAnchored | kCFCompareBackwards, 3, "bXXX"},
      {"r\xC3\xA9sum\xC3\xA9 re\xCC\x81sume\xCC\x81", "resume", "cv", {-1, 0}, kCFCompareDiacriticInsensitive, 2, "cv cv"},
      {"aXa", "a", "aa", {-1, 0}, 0, 2, "aaXaa"},
      {"abc", "", "x", {-1, 0}, 0, 0, "abc"},
  };
  for (const auto& c : cases) {
    CFOwned<CFMutableStringRef> text(cfMakeMutable(c.text));
    CFOwned<CFStringRef> find(cfMake(c.find));
    CFOwned<CFStringRef> replacement(cfMake(c.replacement));
    // The length is taken from the created string because the range is in UTF-16 units; strlen of
    // the UTF-8 source would be too long for the accented row.
    const CFRange range = c.range.location < 0 ? CFRangeMake(0, CFStringGetLength(text)) : c.range;
    EXPECT_EQ(CFStringFindAndReplace(text, find, replacement, range, c.options), c.count) << c.text << " / " << c.find;
    EXPECT_EQ(cfUtf8(text), c.expected) << c.text << " / " << c.find;
  }
  CFOwned<CFStringRef> frozen(cfMake("a-b"));
  // The count is 0 although a match exists, so callers can tell that nothing was replaced.
  EXPECT_EQ(CFStringFindAndReplace(const_cast<CFMutableStringRef>(frozen.get()), CFSTR("-"), CFSTR("+"),
                                   CFRangeMake(0, 3), 0),
            0);
  EXPECT_EQ(cfUtf8(frozen), "a-b");
}

// --- Comparison ---

TEST(CFString, CompareWithOptions) {
  // Without options the units decide: "file2" sorts after "file10" since '2' is above '1', and
  // with numeric comparison 2 comes before 10. Loose options can make different strings equal, and
  // forced ordering then settles the tie: "file002" equals "file2" as a number but sorts first
  // once the tie is broken, '0' being below '2'.
  const struct {
    const char* a;
    const char* b;
    CFStringCompareFlags options;
    CFComparisonResult expected;
  } cases[] = {
      {"file2", "file10", kCFCompareNumerically, kCFCompareLessThan},
      {"file2", "file10", 0, kCFCompareGreaterThan},
      {"file10", "file9", kCFCompareNumerically, kCFCompareGreaterThan},
      {"file002", "file2", kCFCompareNumerically, kCFCompareEqualTo},
      {"file002", "file2", kCFCompareNumerically | kCFCompareForcedOrdering, kCFCompareLessThan},
      {"a1b22", "a1b3", kCFCompareNumerically, kCFCompareGreaterThan},
      {"IMG_0099", "img_100", kCFCompareNumerically | kCFCompareCaseInsensitive, kCFCompareLessThan},
      {"\xC3\xA9", "e", kCFCompareDiacriticInsensitive, kCFCompareEqualTo},
      {"\xC3\xA9", "e", 0, kCFCompareGreaterThan},
      {"e", "\xC3\xA9", kCFCompareDiacriticInsensitive | kCFCompareForcedOrdering, kCFCompareLessThan},
      {"r\xC3\xA9sum\xC3\xA9", "resume", kCFCompareDiacriticInsensitive, kCFCompareEqualTo},
      {"R\xC3\xA9sum\xC3\xA9", "resume", kCFCompareDiacriticInsensitive | kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"R\xC3\xA9sum\xC3\xA9", "resume", kCFCompareDiacriticInsensitive, kCFCompareLessThan},
      {"\xC3\xA9", "e\xCC\x81", kCFCompareNonliteral, kCFCompareEqualTo},
      {"\xC3\xA9", "e\xCC\x81", 0, kCFCompareGreaterThan},
      {"\xC3\xA9", "e\xCC\x81", kCFCompareNonliteral | kCFCompareForcedOrdering, kCFCompareGreaterThan},
      {"abc", "ABC", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"abc", "ABC", kCFCompareCaseInsensitive | kCFCompareForcedOrdering, kCFCompareGreaterThan},
      {"ABC", "abc", kCFCompareCaseInsensitive | kCFCompareForcedOrdering, kCFCompareLessThan},
      {"Zebra", "apple", 0, kCFCompareLessThan},
      {"Zebra", "apple", kCFCompareCaseInsensitive, kCFCompareGreaterThan},
      {"\xEF\xBD\x81\xEF\xBD\x82\xEF\xBD\x83", "abc", kCFCompareWidthInsensitive, kCFCompareEqualTo},
      {"\xEF\xBD\x81\xEF\xBD\x82\xEF\xBD\x83", "abc", 0, kCFCompareGreaterThan},
      {"abc", "abcd", 0, kCFCompareLessThan},
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"", "", kCFCompareForcedOrdering, kCFCompareEqualTo},
      {"\xF0\x9F\x98\x80", "\xEF\xBF\xBF", 0, kCFCompareLessThan},  // UTF-16 unit order: D83D < FFFF
  };
  for (const auto& c : cases) {
    CFOwned<CFStringRef> a(cfMake(c.a));
    CFOwned<CFStringRef> b(cfMake(c.b));
    EXPECT_EQ(CFStringCompare(a, b, c.options), c.expected) << c.a << " vs " << c.b << " options " << c.options;
    // Swapping the operands must reverse the result. Negation works as the three results are -1, 0
    // and 1, and equality stays 0.
    EXPECT_EQ(CFStringCompare(b, a, c.options), -c.expected) << c.b << " vs " << c.a << " options " << c.options;
  }
}

TEST(CFString, ForcedOrderingIsATotalOrder) {
  // The words have to be pairwise different, because equality is accepted below only for an index
  // compared with itself. Several of them, such as "file2", "File2" and "file02", tie under the
  // loose options and are told apart by forced ordering alone.
  const char* words[] = {"file2", "File2", "file02", "file10", "fil\xC3\xA9", "file", "FILE", "fi\xCC\x81le", "file 2", ""};
  const CFStringCompareFlags options = kCFCompareCaseInsensitive | kCFCompareNumerically |
                                       kCFCompareDiacriticInsensitive | kCFCompareNonliteral | kCFCompareForcedOrdering;
  // The vector holds plain pointers, so the loop at the end must delete them. The checks in
  // between use EXPECT, which doesn't leave the function and so can't skip that loop.
  std::vector<CFOwned<CFStringRef>*> strings;
  for (const char* word : words) strings.push_back(new CFOwned<CFStringRef>(cfMake(word)));
  for (size_t i = 0; i < strings.size(); ++i) {
    for (size_t j = 0; j < strings.size(); ++j) {
      const CFComparisonResult ij = CFStringCompare(*strings[i], *strings[j], options);
      EXPECT_EQ(ij, -CFStringCompare(*strings[j], *strings[i], options)) << words[i] << " / " << words[j];
      EXPECT_EQ(ij == kCFCompareEqualTo, i == j) << words[i] << " / " << words[j];
      for (size_t k = 0; k < strings.size(); ++k) {
        // Checks transitivity over all triples: if the first sorts before the second and the
        // second before the third, the first must sort before the third. Sorting relies on this,
        // and a tie-break that applied its rules in varying order would break it.
        if (ij == kCFCompareLessThan && CFStringCompare(*strings[j], *strings[k], options) == kCFCompareLessThan) {
          EXPECT_EQ(CFStringCompare(*strings[i], *strings[k], options), kCFCompareLessThan)
              << words[i] << " < " << words[j] << " < " << words[k];
        }
      }
    }
  }
  for (auto* string : strings) delete string;
}

TEST(CFString, CompareWithOptionsComparesTheRangeWithTheWholeSecondString) {
  // The digits occupy units 4 to 7 and the extension units 9 to 11; ranges are given as location
  // and length. Only the first string is narrowed. In the last check, "0042.JPG" sorts before
  // "0042.JPGX" because it ends first.
  CFOwned<CFStringRef> text(cfMake("IMG_0042.JPG"));
  EXPECT_EQ(CFStringCompareWithOptions(text, CFSTR("0042"), CFRangeMake(4, 4), 0), kCFCompareEqualTo);
  EXPECT_EQ(CFStringCompareWithOptions(text, CFSTR("jpg"), CFRangeMake(9, 3), kCFCompareCaseInsensitive), kCFCompareEqualTo);
  EXPECT_EQ(CFStringCompareWithOptions(text, CFSTR("jpg"), CFRangeMake(9, 3), 0), kCFCompareLessThan);
  EXPECT_EQ(CFStringCompareWithOptions(text, CFSTR("42"), CFRangeMake(4, 4), kCFCompareNumerically), kCFCompareEqualTo);
  EXPECT_EQ(CFStringCompareWithOptions(text, CFSTR("0042.JPGX"), CFRangeMake(4, 8), 0), kCFCompareLessThan);
}

TEST(CFString, LocalizedComparisonUsesCollation) {
  // By unit value 'a' (0x61) comes after 'B' (0x42), whereas collation puts the letter a before b
  // whatever the case. Stored order and displayed order can therefore differ, and a list sorted
  // one way must not be searched the other way.
  CFOwned<CFStringRef> a(cfMake("a"));
  CFOwned<CFStringRef> upperB(cfMake("B"));
  EXPECT_EQ(CFStringCompare(a, upperB, 0), kCFCompareGreaterThan);
  EXPECT_EQ(CFStringCompare(a, upperB, kCFCompareLocalized), kCFCompareLessThan);
  EXPECT_EQ(CFStringCompare(CFSTR("file2"), CFSTR("file10"), kCFCompareLocalized | kCFCompareNumerically),
            kCFCompareLessThan);
  EXPECT_EQ(CFStringCompare(CFSTR("\xC3\xA9t\xC3\xA9"), CFSTR("ete"), kCFCompareLocalized | kCFCompareDiacriticInsensitive),
            kCFCompareEqualTo);
  // Ignoring case makes these equal, and forced ordering then breaks the tie the same way as in
  // the comparison without collation: "abc" after "ABC".
  EXPECT_EQ(CFStringCompare(CFSTR("abc"), CFSTR("ABC"),
                            kCFCompareLocalized | kCFCompareCaseInsensitive | kCFCompareForcedOrdering),
            kCFCompareGreaterThan);
}

// --- Search ---

TEST(CFString, FindForwardBackwardAnchoredAndInsensitive) {
  // Locations are relative to the whole string even when a range is given: searching "banana" from
  // unit 2 reports 3. A match has to lie entirely inside the range, so "an" is not found in the
  // first two units. The match length may differ from that of the searched text: "resume" matches
  // eight units when both accents are separate characters, and replacing six would leave remains.
  const struct {
    const char* text;
    const char* find;
    CFRange range;  // location -1: the whole string
    CFStringCompareFlags options;
    CFIndex location;  // kCFNotFound when absent
    CFIndex length;
  } cases[] = {
      {"banana", "an", {-1, 0}, 0, 1, 2},
      {"banana", "an", {-1, 0}, kCFCompareBackwards, 3, 2},
      {"banana", "ban", {-1, 0}, kCFCompareAnchored, 0, 3},
      {"banana", "an", {-1, 0}, kCFCompareAnchored, kCFNotFound, 0},
      {"banana", "na", {-1, 0}, kCFCompareAnchored | kCFCompareBackwards, 4, 2},
      {"banana", "an", {-1, 0}, kCFCompareAnchored | kCFCompareBackwards, kCFNotFound, 0},
      {"BANANA", "an", {-1, 0}, kCFCompareCaseInsensitive, 1, 2},
      {"BANANA", "an", {-1, 0}, kCFCompareCaseInsensitive | kCFCompareBackwards, 3, 2},
      {"BANANA", "an", {-1, 0}, 0, kCFNotFound, 0},
      {"banana", "an", {2, 4}, 0, 3, 2},
      {"banana", "an", {0, 3}, kCFCompareBackwards, 1, 2},
      {"banana", "an", {0, 2}, 0, kCFNotFound, 0},
      {"banana", "na", {2, 2}, kCFCompareAnchored, 2, 2},
      {"banana", "x", {-1, 0}, 0, kCFNotFound, 0},
      {"banana", "", {-1, 0}, 0, kCFNotFound, 0},
      {"r\xC3\xA9sum\xC3\xA9", "resume", {-1, 0}, kCFCompareDiacriticInsensitive, 0, 6},
      {"My re\xCC\x81sume\xCC\x81!", "resume", {-1, 0}, kCFCompareDiacriticInsensitive, 3, 8},
      {"e\xCC\x81", "e", {-1, 0}, kCFCompareNonliteral, kCFNotFound, 0},
      {"e\xCC\x81", "\xC3\xA9", {-1, 0}, kCFCompareNonliteral, 0, 2},
      {"e\xCC\x81", "e", {-1, 0}, 0, 0, 1},
      {"\xF0\x9F\x98\x80x", "x", {-1, 0}, 0, 2, 1},
      {"x\xF0\x90\x90\x80y", "\xF0\x90\x90\xA8", {-1, 0}, kCFCompareCaseInsensitive, 1, 2},  // Deseret, two units
      {"x\xF0\x9F\x98\x80x\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", {-1, 0}, kCFCompareBackwards, 4, 2},
      {"\xEF\xBD\x81\xEF\xBD\x82\xEF\xBD\x83", "B", {-1, 0}, kCFCompareWidthInsensitive | kCFCompareCaseInsensitive, 1, 1},
  };
  for (const auto& c : cases) {
    CFOwned<CFStringRef> text(cfMake(c.text));
    CFOwned<CFStringRef> find(cfMake(c.find));
    const bool whole = c.range.location < 0;
    const CFRange range = whole ? CFRangeMake(0, CFStringGetLength(text)) : c.range;
    // The preset can't be a real result, so a search that reports success without filling in the
    // range fails the checks below.
    CFRange found = CFRangeMake(-7, -7);
    const Boolean ok = CFStringFindWithOptions(text, find, range, c.options, &found);
    EXPECT_EQ(ok != 0, c.location != kCFNotFound) << c.text << " / " << c.find << " options " << c.options;
    if (ok) {
      EXPECT_EQ(found.location, c.location) << c.text << " / " << c.find << " options " << c.options;
      EXPECT_EQ(found.length, c.length) << c.text << " / " << c.find << " options " << c.options;
    }
    // CFStringFind takes no range, so only rows that search the whole string can be repeated with
    // it. It has no separate success flag; absence shows as location kCFNotFound with length 0.
    if (whole) {
      const CFRange simple = CFStringFind(text, find, c.options);
      EXPECT_EQ(simple.location, c.location) << c.text << " / " << c.find;
      EXPECT_EQ(simple.length, c.length) << c.text << " / " << c.find;
    }
  }
}

TEST(CFString, PrefixAndSuffix) {
  // Both tests are case-sensitive and compare whole text, so a string is its own prefix, and a
  // suffix longer than the string simply fails.
  CFOwned<CFStringRef> name(cfMake("Photo.JPG"));
  EXPECT_TRUE(CFStringHasPrefix(name, CFSTR("Photo")));
  EXPECT_FALSE(CFStringHasPrefix(name, CFSTR("photo")));
  EXPECT_TRUE(CFStringHasSuffix(name, CFSTR(".JPG")));
  EXPECT_FALSE(CFStringHasSuffix(name, CFSTR(".jpg")));
  EXPECT_FALSE(CFStringHasSuffix(name, CFSTR("A Photo.JPG")));
  EXPECT_TRUE(CFStringHasPrefix(name, name));
  EXPECT_FALSE(CFStringHasPrefix(name, CFSTR("")));  // an empty string is never found
  EXPECT_FALSE(CFStringHasPrefix(nullptr, CFSTR("P")));
}

TEST(CFString, FindResultsAreRanges) {
  CFOwned<CFArrayRef> results(
      CFStringCreateArrayWithFindResults(nullptr, CFSTR("banana"), CFSTR("a"), CFRangeMake(0, 6), 0));
  ASSERT_NE(results.get(), nullptr);
  // Stops on a wrong count, since the loop below reads three elements without checking again.
  ASSERT_EQ(CFArrayGetCount(results), 3);
  const CFIndex expected[] = {1, 3, 5};
  for (CFIndex i = 0; i < 3; ++i) {
    // The elements are pointers to CFRange records, not CF objects, so they must not be retained,
    // released or passed to functions that expect a CFTypeRef. They are borrowed from the array.
    const auto* range = static_cast<const CFRange*>(CFArrayGetValueAtIndex(results, i));
    EXPECT_EQ(range->location, expected[i]);
    EXPECT_EQ(range->length, 1);
  }
  CFOwned<CFArrayRef> copy(CFArrayCreateCopy(nullptr, results));  // shares the range records safely
  EXPECT_TRUE(CFEqual(copy, results));
  // No match gives null instead of an array without elements, so callers have to check before
  // asking for the count.
  EXPECT_EQ(CFStringCreateArrayWithFindResults(nullptr, CFSTR("banana"), CFSTR("x"), CFRangeMake(0, 6), 0), nullptr);
}

// --- Splitting and joining ---

TEST(CFString, SplitKeepsEmptyPieces) {
  // Every separator yields one piece more, also at the edges: "a/b/" has two separators and three
  // pieces, the last one without text. Only the complete separator splits, which is why "b:c"
  // stays together under "::", and the match is case-sensitive.
  const struct {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"", "/", {""}},
      {"/", "/", {"", ""}},
      {"/a/b", "/", {"", "a", "b"}},
      {"a/b/", "/", {"a", "b", ""}},
      {"abc", "/", {"abc"}},
      {"a::b:c", "::", {"a", "b:c"}},
      {"A,a", "a", {"A,", ""}},
  };
  for (const auto& c : cases) {
    CFOwned<CFStringRef> text(cfMake(c.text));
    CFOwned<CFStringRef> separator(cfMake(c.separator));
    CFOwned<CFArrayRef> pieces(CFStringCreateArrayBySeparatingStrings(nullptr, text, separator));
    ASSERT_NE(pieces.get(), nullptr) << c.text;
    EXPECT_EQ(piecesOf(pieces), c.pieces) << c.text;
    for (CFIndex i = 0; i < CFArrayGetCount(pieces); ++i) {
      EXPECT_EQ(CFGetRetainCount(CFArrayGetValueAtIndex(pieces, i)), 1) << "held by the array alone";
    }
    // Joining with the same separator must restore the text exactly. This works only because
    // pieces without text are kept; dropping them would turn "a,,b" into "a,b".
    CFOwned<CFStringRef> joined(CFStringCreateByCombiningStrings(nullptr, pieces, separator));
    EXPECT_EQ(cfUtf8(joined), c.text);
  }
}

TEST(CFString, CombineWithSeparator) {
  // The callbacks passed below make the array treat its values as CF objects and retain them. The
  // second value has no text but still counts as an element, so a separator stands on both sides
  // of it.
  const void* values[] = {CFSTR("a"), CFSTR(""), CFSTR("b")};
  CFOwned<CFArrayRef> array(CFArrayCreate(nullptr, values, 3, &kCFTypeArrayCallBacks));
  CFOwned<CFStringRef> joined(CFStringCreateByCombiningStrings(nullptr, array, CFSTR(", ")));
  EXPECT_EQ(cfUtf8(joined), "a, , b");
  CFOwned<CFArrayRef> empty(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
  CFOwned<CFStringRef> none(CFStringCreateByCombiningStrings(nullptr, empty, CFSTR(", ")));
  EXPECT_EQ(cfUtf8(none), "");
}

// --- Numeric values ---

TEST(CFString, IntValue) {
  // Parsing skips leading white space, accepts a sign directly followed by digits and stops at the
  // first other character, so "  -17abc" gives -17 and "- 5" gives 0. Values out of range are held
  // at the nearest limit and don't wrap: 2147483648 gives 2147483647. A result of 0 can mean the
  // number 0 or no number at all.
  const struct {
    const char* text;
    SInt32 value;
  } cases[] = {
      {"42", 42},          {"  -17abc", -17},  {"+5", 5},
      {"abc", 0},          {"", 0},            {"- 5", 0},
      {"3.9", 3},          {"\t\n 12", 12},    {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},              {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},     {"-99999999999", INT32_MIN},
      {"007", 7},
  };
  for (const auto& c : cases) {
    CFOwned<CFStringRef> text(cfMake(c.text));
    EXPECT_EQ(CFStringGetIntValue(text), c.value) << c.text;
  }
  EXPECT_EQ(CFStringGetIntValue(nullptr), 0);
}

TEST(CFString, DoubleValueReadsALeadingDecimalNumber) {
  // The longest valid beginning counts. In "1e+" the exponent has no digits, so it is ignored and
  // 1.0 remains; in "1,5" the comma ends the number, as only the point is a decimal separator.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"3.25", 3.25}, {"  -1.5e3xyz", -1500.0}, {".5", 0.5},   {"5.", 5.0},   {"1e", 1.0},
      {"1e+", 1.0},   {"+2.5E-1", 0.25},        {"1,5", 1.0},  {"abc", 0.0},  {"", 0.0},
      {".", 0.0},     {"-", 0.0},               {"0.1", 0.1},  {"1e-3", 0.001},
  };
  for (const auto& c : cases) {
    CFOwned<CFStringRef> text(cfMake(c.text));
    // The comparison is exact, without tolerance, so 0.1 must parse to the very double that the
    // compiler makes of the literal.
    EXPECT_EQ(CFStringGetDoubleValue(text), c.value) << c.text;
  }
  // Too large a number becomes infinity here, whereas the integer conversion stops at its limit.
  CFOwned<CFStringRef> huge(cfMake("1e400"));
  EXPECT_TRUE(std::isinf(CFStringGetDoubleValue(huge)));
}
