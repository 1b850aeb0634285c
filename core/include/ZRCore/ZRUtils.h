// The ZRUtils flat interface: small stateless helpers used all over the libraries and the
// programs. Functions are grouped by theme; each group is one section below.
//
// Ownership: results of functions whose name contains Create or Copy belong to the caller
// (CFRelease them, or free() where the comment says malloc); Get results are lent.
// Every function may be called from any thread.
#pragma once

#include "ZRCoreExport.h"
#include "ZRGeometry.h"

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

// ===========================================================================================
// CoreFoundation conveniences
//
// Conventions of the dictionary helpers:
//  - booleans are stored as integer numbers 0 and 1, never as boolean objects;
//  - geometry values are stored as data objects holding the record's raw fields in host
//    byte order (8 bytes for points and two-component vectors, 12 for three-component
//    vectors, 16 for four-component vectors and rectangles);
//  - a getter whose key is missing, or whose value is of another kind than it stores,
//    returns 0, false, null or the zero record;
//  - a null dictionary or key makes a setter do nothing and a getter return its zero value.
// Keys and values passed in are borrowed; a setter's dictionary retains what it stores.
// ===========================================================================================

// Numbers and plain values.
ZRCORE_EXPORT int32_t ZRUtilsGetIntValue(CFNumberRef number);  // 0 for null; lossy for reals (2.75 gives 2)
ZRCORE_EXPORT double ZRUtilsGetDoubleValue(CFNumberRef number);  // 0 for null
// A string's integer reading, a number's integer value, 0 for null or any other kind.
ZRCORE_EXPORT int32_t ZRUtilsCFValueGetInt(CFTypeRef value);
ZRCORE_EXPORT CFNumberRef ZRUtilsCFNumberCreateSInt32(int32_t value);  // +1

// Character copies.
// A zero-terminated UTF-8 copy allocated with malloc (the caller frees it); null for a null
// string. A UTF-16 unit that is half of a surrogate pair without its other half cannot be
// converted and becomes "*".
ZRCORE_EXPORT char* ZRUtilsGetUTF8StringCopy(CFStringRef string);
// A zero-terminated copy of the UTF-16 code units, allocated with malloc (the caller frees
// it); null for a null string.
ZRCORE_EXPORT UniChar* ZRUtilsGetUniCharStringCopy(CFStringRef string);
// The number of code units before the terminating 0; 0 for null.
ZRCORE_EXPORT size_t ZRUtilsGetUniCharStringLength(const UniChar* chars);
// The string in Unicode normalisation form C (+1); null for null.
ZRCORE_EXPORT CFStringRef ZRUtilsCreatePrecomposedStringWithCanonicalMapping(CFStringRef string);

// String searches. Indices count UTF-16 code units. Null strings never match.
ZRCORE_EXPORT bool ZRUtilsCFStringEndsWith(CFStringRef string, CFStringRef suffix, bool caseSensitive);
ZRCORE_EXPORT CFIndex ZRUtilsCFStringIndexOf(CFStringRef string, CFStringRef part, bool caseSensitive);      // -1 when absent
ZRCORE_EXPORT CFIndex ZRUtilsCFStringLastIndexOf(CFStringRef string, CFStringRef part, bool caseSensitive);  // -1 when absent
ZRCORE_EXPORT bool ZRUtilsCFStringContains(CFStringRef string, CFStringRef part, bool caseSensitive);
ZRCORE_EXPORT bool ZRUtilsCFStringContainsString(CFStringRef string, CFStringRef part);  // ignores case
// Deletes the last `count` code units; all of them when count is at least the length.
ZRCORE_EXPORT void ZRUtilsCFStringChop(CFMutableStringRef string, CFIndex count);

// Arrays.
// Removes the first value that the array's equality callback finds equal, if any.
ZRCORE_EXPORT void ZRUtilsCFArrayRemoveValue(CFMutableArrayRef array, const void* value);
// Appends a 32-bit integer number holding the value's bits (read back with
// ZRUtilsGetIntValue and a cast to uint32_t).
ZRCORE_EXPORT void ZRUtilsCFArrayAppendValueUInt32(CFMutableArrayRef array, uint32_t value);

// Dictionaries.
// +1, with the standard retaining key and value callbacks.
ZRCORE_EXPORT CFMutableDictionaryRef ZRUtilsCFDictionaryCreateMutable2();
// +1, a new mutable array (standard callbacks) of the dictionary's keys.
ZRCORE_EXPORT CFMutableArrayRef ZRUtilsCFDictionaryGetKeysCopy(CFDictionaryRef dictionary);
// True when both hold the same number of entries and every key of `a` has an equal value
// in `b`. Two empty dictionaries are equal; two nulls are equal, a null and a dictionary not.
ZRCORE_EXPORT bool ZRUtilsCFDictionaryEqual(CFDictionaryRef a, CFDictionaryRef b);

ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueBool(CFMutableDictionaryRef dictionary, CFStringRef key, bool value);
// Any non-zero number (or a true boolean object, as a property list may hold) reads true.
ZRCORE_EXPORT bool ZRUtilsCFDictionaryGetValueBool(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueInt(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value);
ZRCORE_EXPORT int32_t ZRUtilsCFDictionaryGetValueInt(CFDictionaryRef dictionary, CFStringRef key);
// Stores a value (borrowed, retained by the dictionary) under a 32-bit integer number key.
ZRCORE_EXPORT void ZRUtilsCFDictionarySetKeyInt(CFMutableDictionaryRef dictionary, int32_t key, CFTypeRef value);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueFloat(CFMutableDictionaryRef dictionary, CFStringRef key, float value);
ZRCORE_EXPORT float ZRUtilsCFDictionaryGetValueFloat(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueDouble(CFMutableDictionaryRef dictionary, CFStringRef key, double value);
ZRCORE_EXPORT double ZRUtilsCFDictionaryGetValueDouble(CFDictionaryRef dictionary, CFStringRef key);

// Pointers travel as 64-bit integer numbers. A pointer is only meaningful inside the
// process that stored it: never read one from a dictionary that was received from another
// process or loaded from a file or property list, and never store one in a dictionary that
// is sent or saved. The getter can only check that the value is a number; whether the
// address is valid is the caller's promise.
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValuePointer(CFMutableDictionaryRef dictionary, CFStringRef key, const void* pointer);
ZRCORE_EXPORT void* ZRUtilsCFDictionaryGetValuePointer(CFDictionaryRef dictionary, CFStringRef key);  // null when missing

// Plain set and get of a string or dictionary value. The setters retain the value; a null
// value removes the key. The getters lend the value, or give null when the key is missing
// or its value is of another kind.
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueCFStringRef(CFMutableDictionaryRef dictionary, CFStringRef key, CFStringRef value);
ZRCORE_EXPORT CFStringRef ZRUtilsCFDictionaryGetValueCFStringRef(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetCFDictionary(CFMutableDictionaryRef dictionary, CFStringRef key, CFDictionaryRef value);
ZRCORE_EXPORT CFDictionaryRef ZRUtilsCFDictionaryGetCFDictionary(CFDictionaryRef dictionary, CFStringRef key);

// Geometry values as raw bytes in data objects. A getter reads only a data object of
// exactly the record's size; anything else (missing key, other kind, other size) gives the
// zero record.
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRPoint(CFMutableDictionaryRef dictionary, CFStringRef key, ZRPoint value);
ZRCORE_EXPORT ZRPoint ZRUtilsCFDictionaryGetValueZRPoint(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRPointF(CFMutableDictionaryRef dictionary, CFStringRef key, ZRPointF value);
ZRCORE_EXPORT ZRPointF ZRUtilsCFDictionaryGetValueZRPointF(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRVec2(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec2 value);
ZRCORE_EXPORT ZRVec2 ZRUtilsCFDictionaryGetValueZRVec2(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRVec2F(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec2F value);
ZRCORE_EXPORT ZRVec2F ZRUtilsCFDictionaryGetValueZRVec2F(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRVec3(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec3 value);
ZRCORE_EXPORT ZRVec3 ZRUtilsCFDictionaryGetValueZRVec3(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRVec3F(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec3F value);
ZRCORE_EXPORT ZRVec3F ZRUtilsCFDictionaryGetValueZRVec3F(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRVec4(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec4 value);
ZRCORE_EXPORT ZRVec4 ZRUtilsCFDictionaryGetValueZRVec4(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRVec4F(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec4F value);
ZRCORE_EXPORT ZRVec4F ZRUtilsCFDictionaryGetValueZRVec4F(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRRect(CFMutableDictionaryRef dictionary, CFStringRef key, ZRRect value);
ZRCORE_EXPORT ZRRect ZRUtilsCFDictionaryGetValueZRRect(CFDictionaryRef dictionary, CFStringRef key);
ZRCORE_EXPORT void ZRUtilsCFDictionarySetValueZRRectF(CFMutableDictionaryRef dictionary, CFStringRef key, ZRRectF value);
ZRCORE_EXPORT ZRRectF ZRUtilsCFDictionaryGetValueZRRectF(CFDictionaryRef dictionary, CFStringRef key);

// Container callbacks that let arrays and dictionary values own CBaseCore objects (insert
// retains, removal releases, equality is identity). Lent, valid for the process's life.
ZRCORE_EXPORT const CFArrayCallBacks* ZRUtilsGetArrayCallbacks();
ZRCORE_EXPORT const CFDictionaryValueCallBacks* ZRUtilsGetDictionaryValueCallbacks();

// Property lists.
// +1: the XML form in UTF-8 without its document-type declaration line; null when the value
// cannot be written as a property list.
ZRCORE_EXPORT CFDataRef ZRUtilsCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);
// +1: the property list read from data in any property-list form (XML, with or without the
// document-type line, or binary). On failure null; when errorText is given it receives a
// new description of the failure (the caller releases it), or null on success.
ZRCORE_EXPORT CFPropertyListRef ZRUtilsCreatePropertyListFromXMLData(CFAllocatorRef allocator, CFDataRef data,
                                                       CFOptionFlags options, CFStringRef* errorText);

// ===========================================================================================
// Pixel buffers, compression, checksums, numbers, tiles, dates and the system
//
// Pointer arguments are borrowed for the length of the call unless a comment says
// otherwise; nothing here keeps a pointer it was given. Results that are codes are 0 for
// success or a code of ZRErrors.h; a failure is logged where it is found.
// The only state is the shutter-time table, built once at first use (thread-safe).
// ===========================================================================================

class CBaseStream;
typedef class CBaseStream __ZRStream;

// A rational as EXIF stores it: numerator first, then denominator, 32 bits each. Both are
// signed, so that negative values (an exposure bias of -2/3) survive a round trip.
struct ZRRational {
  int32_t numerator;
  int32_t denominator;
};

// A GPS latitude or longitude as degrees, minutes and seconds.
struct ZRGPSCoordinate {
  ZRRational degrees;
  ZRRational minutes;
  ZRRational seconds;
};

static_assert(sizeof(ZRRational) == 8, "ZRRational is two 32-bit fields");
static_assert(sizeof(ZRGPSCoordinate) == 24, "ZRGPSCoordinate is three rationals");

// ---- Pixel buffers ------------------------------------------------------------------------

// In place, widens `pixelCount` three-channel pixels to four by appending an opaque alpha
// (255, or 65535 for two bytes per channel). The buffer must already hold room for four
// channels per pixel: the pixels are moved from the last one backwards.
// 1005 (logged) for a null buffer; 1025 (logged, nothing changed) for planes other than 3
// or a channel size other than 1 or 2 bytes.
ZRCORE_EXPORT int32_t ZRUtilsAddTransparency(void* pixels, size_t pixelCount, int32_t planes, int32_t bytesPerChannel);

// 8-bit only: writes three colour bytes per pixel into `destination`, each source pixel
// (colour in its first three bytes, alpha in the fourth, `sourcePixelStride` bytes apart)
// composed over white. A pixel with alpha 255 is copied; otherwise each channel becomes
// (int)(c * a + (1 - a) * 255 + 0.5) with a = alpha * 0.003921569 in single precision.
// 1005 (logged) for null buffers, a stride under 4 bytes or destination planes other than 3.
ZRCORE_EXPORT int32_t ZRUtilsRemoveTransparency(const uint8_t* source, uint8_t* destination, size_t pixelCount,
                                  size_t sourcePixelStride, int32_t destinationPlanes);

// Channel scales: 8-bit 0..255, the 15-bit 0..32768 and the full 16-bit 0..65535.
ZRCORE_EXPORT uint8_t ZRUtilsConvertChannel16To8(uint16_t value);       // min((v * 65535) >> 23, 255)
ZRCORE_EXPORT uint16_t ZRUtilsConvertChannel8To16(uint8_t value);       // (v * 32896 + 128) >> 8
ZRCORE_EXPORT uint16_t ZRUtilsConvertChannelFFFFto8000(uint16_t value); // ((v << 15) + 32768) >> 16, rounded
ZRCORE_EXPORT uint16_t ZRUtilsConvertChannel8000toFFFF(uint16_t value); // min((v * 65535) >> 15, 65535)

// True when the block is the pattern repeated (an empty block is); false when the block's
// length is not a multiple of the pattern's. A pattern length of 0 matches only an empty
// block.
ZRCORE_EXPORT bool ZRUtilsMemComparePattern(const void* pattern, size_t patternLength, const void* block, size_t blockLength);
// Fills the block with the pattern repeated. 1005 (not logged: callers probe with it) when
// the block's length is not a multiple of the pattern's, or the pattern length is 0.
ZRCORE_EXPORT int32_t ZRUtilsMemFillPattern(const void* pattern, size_t patternLength, void* block, size_t blockLength);

// ---- PackBits run-length coding -----------------------------------------------------------

// Encodes `length` bytes (at least 1) as PackBits packets and returns the number of bytes
// written. The output is never longer than length + one byte for every 128 bytes begun; the
// destination must hold that much. 0 for null buffers or a length of 0.
ZRCORE_EXPORT size_t ZRUtilsRLECompress(const uint8_t* source, uint8_t* destination, size_t length);
// Decodes PackBits packets from `sourceLength` bytes into at most `capacity` bytes. Decoding
// stops before a packet that would not fit the remaining capacity, and before a packet that
// the source ends inside of (that partial packet is not written); the decoder never reads
// past the source nor writes past the capacity. Returns the number of source bytes consumed
// (the source length when it was decoded to its end); callers use the destination.
ZRCORE_EXPORT size_t ZRUtilsRLEDecompress(const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t capacity);

// ---- zlib streams -------------------------------------------------------------------------
// One zlib stream (RFC 1950) at compression level 1 with no framing of its own: the caller
// records the compressed and uncompressed lengths.

// Compresses `length` bytes and writes them to the (open) stream. 0 when the whole zlib
// stream was written; -1 (logged) when the compressor fails or cannot be set up; the
// stream's code when a write fails. 1005 (logged) for a null stream, or a null source with a
// length.
ZRCORE_EXPORT int32_t ZRUtilsLZWCompress(const void* source, size_t length, __ZRStream* stream);
// Reads the next `compressedLength` bytes of the stream (in pieces of at most 16 KiB) and
// inflates them into the destination. 0 when the zlib stream ended inside the capacity; -1
// (logged) when the data is corrupt, ends early, does not fit the capacity, or the
// decompressor cannot be set up; the stream's code when a read fails. The number of bytes
// produced is not reported: callers pass the uncompressed size as the capacity. 1005
// (logged) for a null stream or destination.
ZRCORE_EXPORT int32_t ZRUtilsLZWDecompress(__ZRStream* stream, size_t compressedLength, void* destination, size_t capacity);

// ---- Checksums and hashes -----------------------------------------------------------------

// CRC-32 of ISO-HDLC (zlib's crc32): start with 0 and pass the previous result to continue.
// A length of 0 returns `crc` unchanged.
ZRCORE_EXPORT uint32_t ZRUtilsCRC32Std(uint32_t crc, const void* bytes, size_t length);
// The CRC-32 of the string's UTF-8 bytes, continuing from `crc`; 0 for a null or empty
// string. (A UTF-16 unit without its surrogate partner is hashed as "*".)
ZRCORE_EXPORT uint32_t ZRUtilsCRC32(uint32_t crc, CFStringRef string);
// The MD5 digest (RFC 1321) of the data's bytes into `digest` (16 bytes). 1005 (logged) when
// the data is null or empty, or the digest pointer is null.
ZRCORE_EXPORT int32_t ZRUtilsCalculateMD5(CFDataRef data, uint8_t* digest);
// The MD5 digest of a byte buffer into `digest` (16 bytes); 0. 1005 (logged) for a null
// digest pointer, or null bytes with a length.
ZRCORE_EXPORT int32_t ZRUtilsCalculateMD5Std(const void* bytes, size_t length, uint8_t* digest);
// A fast 32-bit hash of the bytes: lookup3's hashbig with initial value 0, so the bytes are
// taken as big-endian words and the hash is the same on every host. Used as a table key
// (tile keys), never stored in files.
ZRCORE_EXPORT uint32_t ZRUtilsFastHash(const void* bytes, size_t length);

// Bob Jenkins' lookup3 hash functions (public domain, May 2006), under their own names.
// hashlittle and hashbig hash bytes read as little- and big-endian 32-bit words; hashword
// hashes an array of 32-bit words (`length` counts words). The "2" forms take two seeds in
// *pc and *pb and hand back two hash values in them (*pc is the better mixed).
namespace ZRLookup3 {
ZRCORE_EXPORT uint32_t hashword(const uint32_t* k, size_t length, uint32_t initval);
ZRCORE_EXPORT void hashword2(const uint32_t* k, size_t length, uint32_t* pc, uint32_t* pb);
ZRCORE_EXPORT uint32_t hashlittle(const void* key, size_t length, uint32_t initval);
ZRCORE_EXPORT void hashlittle2(const void* key, size_t length, uint32_t* pc, uint32_t* pb);
ZRCORE_EXPORT uint32_t hashbig(const void* key, size_t length, uint32_t initval);
// hashbig with initial value 0: the hash behind ZRUtilsFastHash.
ZRCORE_EXPORT uint32_t GenHash(const void* key, size_t length);
}  // namespace ZRLookup3

// ---- Tiles, levels and numbers ------------------------------------------------------------
// Tile sizes and multiples must be positive; 0 is a caller error (answered with 0 or an
// empty rectangle rather than a division by zero).

// The bytes that bring `length` up to a multiple of `multiple`: multiple - length % multiple,
// or 0 when it already is one.
ZRCORE_EXPORT uint32_t ZRUtilsGetPadCount(uint64_t length, uint32_t multiple);
// The number of tile rows (ceil(height / tileSize)) and columns (ceil(width / tileSize)) of
// a rectangle of that size; its origin is not used.
ZRCORE_EXPORT void ZRUtilsCalcTileDimensions(ZRRect rect, int32_t tileSize, int32_t& tileRows, int32_t& tileColumns);
// The tiles that a rectangle touches, in tile units: origin x / tileSize, y / tileSize, width
// 1 - x / tileSize + (x + width - 1) / tileSize, height alike. The divisions truncate toward
// zero, so only non-negative coordinates give whole-tile answers, and an empty rectangle at
// the origin counts one tile (callers test for empty rectangles first).
ZRCORE_EXPORT ZRRect ZRUtilsCalcTileRange(ZRRect rect, int32_t tileSize);
// The rectangle of whole tiles that covers `rect`: the tile range times the tile size.
ZRCORE_EXPORT ZRRect ZRUtilsCalcTileBoundingRectangle(ZRRect rect, int32_t tileSize);
// The magnification of a mip level: 1 / 2^level (level 2 is 0.25, level -1 is 2).
ZRCORE_EXPORT float ZRUtilsLevelToMag(int32_t level);
// The mip level of a magnification: floor(-log2(magnification)) in single precision (0.4
// gives 1, 3 gives -2). A magnification of 0 or less, or not a number, gives INT32_MAX.
ZRCORE_EXPORT int32_t ZRUtilsMagToLevel(float magnification);
// True when |a - b| <= tolerance.
ZRCORE_EXPORT bool ZRUtilsIsFloatEqual(float a, float b, float tolerance);
// Atomic add of +1 or -1 to a 32-bit integer (borrowed, naturally aligned); the new value.
ZRCORE_EXPORT int32_t ZRUtilsAtomicIncrement32(int32_t* value);
ZRCORE_EXPORT int32_t ZRUtilsAtomicDecrement32(int32_t* value);

// A float as a rational with a power-of-eight denominator of up to 2^30, reduced to n/1 when
// the value is whole: 1.0 gives 1/1, 0.5 gives 2^29/2^30, -1.0 gives -1/1, 100 gives 100/1.
// A value beyond the 32-bit range saturates; NaN gives 0/1.
ZRCORE_EXPORT ZRRational ZRUtilsFloatToRational(float value);
// numerator / denominator in single precision, both signed (-1/1 is -1.0). A denominator of
// 0 gives an infinity or NaN, as the division does.
ZRCORE_EXPORT float ZRUtilsRationalToFloat(ZRRational rational);
// The standard shutter time for an exposure in seconds: the largest row of the camera
// shutter-time table that is not above it (0.004 gives 1/250, 0.3 gives 1/4, 14 gives 13/1),
// returned unreduced (10/30, not 1/3). 0/0 ("no value") below 1/8000 second or from 2000
// seconds on.
ZRCORE_EXPORT ZRRational ZRUtilsGetRationalForExposureTime(float seconds);
// An exposure time a camera wrote, handed on as seconds (LibRaw does so): 1/n, n/10 and
// whole seconds are taken back as such (1/230 stays 1/230, not the nearest stop of the
// table above); other times go to the table.
ZRCORE_EXPORT ZRRational ZRUtilsGetRationalForCameraExposureTime(float seconds);
// The value of the same row formatted with "%f" (+1); null when there is no row.
ZRCORE_EXPORT CFStringRef ZRUtilsCreateExposureTimeDisplayString(float seconds);
// Decimal degrees as whole degrees, minutes and seconds, each over 1 (12.5125 gives 12/1,
// 30/1, 45/1); the seconds' fraction is dropped and negative input gives negative parts.
ZRCORE_EXPORT ZRGPSCoordinate ZRUtilsCreateZRGPSCoordinateFromDegrees(double degrees);

// ---- Dates, identifiers and the system ----------------------------------------------------

// The date (borrowed; now, for null) as an RFC 822 text in GMT without leading zeros, such
// as "Sun, 5 Mar 2017 9:3:7 GMT" (+1).
ZRCORE_EXPORT CFStringRef ZRUtilsCreateRFC822Date(CFDateRef date);
// A date (+1) for whole seconds since 1 January 1970 00:00:00 UTC.
ZRCORE_EXPORT CFDateRef ZRUtilsCreateDateFromUnixTime(int64_t seconds);
// A new random UUID in its standard upper-case 8-4-4-4-12 form (+1).
ZRCORE_EXPORT CFStringRef ZRUtilsCreateUniqueIDString();
// The system's version with one hexadecimal digit per decimal digit, as the version numbers
// of the original platform read (10.9.5 is 0x1095): major version in the high byte (up to
// 99), minor and patch in one digit each (capped at 9). On Linux it is the distribution's
// VERSION_ID from /etc/os-release (Debian 12 is 0x1200, Ubuntu 22.04 is 0x2240); without
// one, the kernel release from uname (6.1.0 is 0x0610). 0 when neither can be read.
ZRCORE_EXPORT uint32_t ZRUtilsGetOSVersion();
// Asks the desktop to show the URL (borrowed): a folder opens in the file manager. Runs
// "xdg-open" with the URL text as its only argument (no shell) and does not wait for it.
// 0; -1 (logged) when the URL is null or its text cannot be converted; the platform's error
// number (logged) when the opener cannot be started.
ZRCORE_EXPORT int32_t ZRUtilsLaunchFileBrowserAtLocation(CFURLRef url);

// A modal alert with one default button: `title` is the message, the text formatted from
// `format` (CoreFoundation formatting, "%@" allowed) the informative text. The core library
// has no user interface of its own: the alert goes to the handler that the application
// sets with ZRUtilsSetMessageBoxHandler (a Qt message box there) and returns when the
// handler returns. Without a handler the alert is only logged.
ZRCORE_EXPORT void ZRUtilsMessageBoxOK(CFStringRef title, CFStringRef format, ...);
// The handler receives the title and the formatted text, both borrowed. Null removes it.
// May be called from any thread; the handler is called on the caller's thread.
typedef void (*ZRUtilsMessageBoxHandler)(CFStringRef title, CFStringRef text);
ZRCORE_EXPORT void ZRUtilsSetMessageBoxHandler(ZRUtilsMessageBoxHandler handler);

// ===========================================================================================
// Server-data, argument and resource files
//
// The two small files through which the suite's processes find each other, in the user's
// product folder of the product key (created when missing): "ServerData.plist" publishes
// the port of a product's request server with the process id that serves it, and
// "CmdLineArgs.plist" hands launch arguments to a product. Both are written whole into a
// new file that then replaces the old one, so a reader never sees half a file. A reader
// takes nothing on trust (see BaseProductIPCFiles.h): a server-data port counts only
// while its process is alive, and arguments must be strings within the limits of a
// command line.
//
// Results are 0 or a code of ZRErrors.h or the platform's errno (ENOENT for a missing
// file); an unknown product key is 1016 (logged). Strings, arrays, URLs and buffers passed
// in are borrowed; results named Copy are the caller's (+1).
// ===========================================================================================

// Writes {"listen_port": the port's low 16 bits, "pid": this process's id}. On failure
// logs "ZRUtilsWriteServerData failed" at level 1 with the code and returns it.
ZRCORE_EXPORT int32_t ZRUtilsWriteServerData(CFStringRef productKey, int32_t port);
// `port` and `pid` are 0 first. 0 once the file was read: the two values when the file
// is well formed (either key may be missing, giving 0) and its process is alive; both 0
// for a file that is refused (not such a property list, a port outside 1..65535, a pid
// that is not a positive 32-bit integer) or whose process has gone. A file that cannot be
// read gives the read's code.
ZRCORE_EXPORT int32_t ZRUtilsReadServerData(CFStringRef productKey, int32_t& port, int32_t& pid);
// Deletes the file; a missing file is success.
ZRCORE_EXPORT int32_t ZRUtilsDeleteServerData(CFStringRef productKey);

// The argument file lies in the user's product folder outside the sandbox, so a sandboxed
// process and an unsandboxed one meet there. Arguments are an array of strings, each at
// most 131,071 bytes of UTF-8 without NUL, 2 MiB and 65,536 arguments in all.
// Writes the arguments (borrowed) as an XML property list; 1005 (logged) for arguments
// outside those limits.
ZRCORE_EXPORT int32_t ZRUtilsWriteCmdLineArgs(CFStringRef productKey, CFArrayRef arguments);
// `arguments` is null first. On success hands out the array (+1) and deletes the file, so
// the arguments are taken once. -1 (logged) when the contents are not such an array; the
// file then stays. A missing file gives the read's code.
ZRCORE_EXPORT int32_t ZRUtilsReadCmdLineArgs(CFStringRef productKey, CFArrayRef& arguments);

// The contents (+1 in `data`, null first) of the file at `relativePath` inside the
// resources folder of the bundle (every bundle of this system is the main bundle's install
// prefix, so the identifier may be null). The path's components must stay inside the
// folder (no "." or ".." component): 1005 (logged) otherwise. The folder lookup's or the
// read's code.
ZRCORE_EXPORT int32_t ZRUtilsGetBlobResourceCopy(CFStringRef bundleID, CFTypeRef ignored, CFStringRef relativePath,
                                   CFDataRef& data);

// The machine's physical memory in bytes (2 GiB when the system does not say).
ZRCORE_EXPORT uint64_t ZRUtilsGetPhysicalMemoryBytes();

// Writes the raw bytes of a pixel buffer (width × channels × bitsPerChannel ÷ 8 bytes a
// row, `height` rows) to a new file in the folder, replacing a file of that name: the
// prefix and "-" when a prefix is given, then "CMYK" for 4 channels, "RGB" for 3, "GRAY"
// for 1 and nothing otherwise, then "<width>x<height>x<bits>bit.raw". 1005 (logged) for a
// null buffer or folder, a size that is not positive, or a prefix that would not leave a
// plain file name; else 0 or the write's code.
ZRCORE_EXPORT int32_t ZRUtilsDumpMemoryAsImage(const void* pixels, int32_t width, int32_t height, int32_t bitsPerChannel,
                                 int32_t channels, CFStringRef prefix, CFURLRef folder);
// The same with the prefix as UTF-8 (or null) and the folder as a UTF-8 URL text
// ("file:///...").
ZRCORE_EXPORT int32_t ZRUtilsDumpMemoryAsImageUTF8(const void* pixels, int32_t width, int32_t height, int32_t bitsPerChannel,
                                     int32_t channels, const char* prefix, const char* folderURL);
