// Reader of the binary property-list form ("bplist00"): a header, the objects, a table of
// object offsets and a 32-byte trailer that says where the table is and which object is
// the top one.
//
// Our own reader rather than libplist's: libplist 2.2 hands dates out as whole seconds
// plus truncated microseconds with the sign of the whole part, so 1.000001 comes back as
// 1.0 and -0.5 as +0.5; here every date keeps its exact double. Every offset, length and
// reference is checked against the data before it is used, references that lead back to
// an object being read are refused, and nesting and the number of objects made are
// bounded, so hostile data gives an error rather than a crash, a hang or a memory blow-up.
#include "CFInternal.h"
#include "CFPropertyListInternal.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <climits>
#include <cstring>
#include <vector>

namespace zrcf_plist {
namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

class BinaryReader {
 public:
  BinaryReader(const uint8_t* bytes, size_t length, const ValueFactory& factory)
      : mBytes(bytes), mLength(length), mFactory(factory) {}

  ~BinaryReader() {
    for (CFTypeRef cached : mCache)
      if (cached) CFRelease(cached);
  }

  CFPropertyListRef read(QString* error) {
    ZRCFRef<> result(readTrailerAndTop());
    if (!result) *error = QStringLiteral("Binary property list: %1").arg(mError);
    return result.release();
  }

 private:
  CFTypeRef readTrailerAndTop() {
    if (mLength < kHeaderSize + kTrailerSize + 1 || std::memcmp(mBytes, "bplist00", kHeaderSize) != 0)
      return failed(QStringLiteral("the data is too short or not in the binary form"));
    const uint8_t* trailer = mBytes + mLength - kTrailerSize;
    mOffsetSize = trailer[6];
    mReferenceSize = trailer[7];
    const uint64_t objectCount = bigEndian(trailer + 8, 8);
    const uint64_t topObject = bigEndian(trailer + 16, 8);
    mTableOffset = bigEndian(trailer + 24, 8);
    const uint64_t tableLimit = mLength - kTrailerSize;
    if (mOffsetSize < 1 || mOffsetSize > 8 || mReferenceSize < 1 || mReferenceSize > 8)
      return failed(QStringLiteral("invalid offset or reference size in the trailer"));
    if (mTableOffset < kHeaderSize + 1 || mTableOffset > tableLimit)
      return failed(QStringLiteral("the offset table lies outside the data"));
    if (objectCount == 0 || objectCount > (tableLimit - mTableOffset) / mOffsetSize)
      return failed(QStringLiteral("the object count does not fit the offset table"));
    if (topObject >= objectCount) return failed(QStringLiteral("the top object is not in the table"));
    mObjectCount = objectCount;
    mInProgress.assign(objectCount, false);
    mCache.assign(objectCount, nullptr);
    // Every reference costs at least one byte, so a list without shared containers makes
    // no more values than it has bytes. Shared containers repeat their contents for each
    // reference (mutable results cannot share); beyond a few values per byte the data is
    // taken as a hostile expansion (forty arrays each holding the next twice would ask
    // for 2^40 values).
    mBudget = 4 * static_cast<uint64_t>(mLength) + 4096;
    return readObject(topObject, 1);
  }

  // The object with this index (+1).
  CFTypeRef readObject(uint64_t index, int depth) {
    if (depth > kMaxDepth) return failed(QStringLiteral("objects nested too deeply"));
    if (mInProgress[index]) return failed(QStringLiteral("an object contains itself"));
    if (mCache[index]) return CFRetain(mCache[index]);
    if (mMade++ >= mBudget) return failed(QStringLiteral("too many shared references"));

    const uint64_t offset = bigEndian(mBytes + mTableOffset + index * mOffsetSize, mOffsetSize);
    if (offset < kHeaderSize || offset >= mTableOffset) return failed(QStringLiteral("an object offset lies outside the data"));
    const uint8_t marker = mBytes[offset];
    const uint8_t kind = marker >> 4;
    const uint8_t info = marker & 0x0f;
    uint64_t position = offset + 1;

    mInProgress[index] = true;
    CFTypeRef value = nullptr;
    bool shareable = true;  // whether the result may stand for every reference to it
    switch (kind) {
      case 0x0:
        if (info == 0x8 || info == 0x9) value = mFactory.boolean(info == 0x9);
        else failed(QStringLiteral("unsupported object marker 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
        break;
      case 0x1:
        value = readInteger(info, position);
        break;
      case 0x2:
        value = readReal(info, position);
        break;
      case 0x3:
        if (info != 0x3) failed(QStringLiteral("invalid date marker"));
        else if (!available(position, 8)) failed(QStringLiteral("a date runs past the end of the objects"));
        else value = made(mFactory.date(bitsToDouble(bigEndian(mBytes + position, 8))));
        break;
      case 0x4:
      case 0x5:
      case 0x6:
        value = readLeaf(kind, info, position);
        shareable = !mFactory.mutableLeaves();
        break;
      case 0xA:
        value = readArray(info, position, depth);
        shareable = !mFactory.mutableContainers();
        break;
      case 0xD:
        value = readDictionary(info, position, depth);
        shareable = !mFactory.mutableContainers();
        break;
      default:
        failed(QStringLiteral("unsupported object marker 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
        break;
    }
    mInProgress[index] = false;
    if (value && shareable) mCache[index] = CFRetain(value);
    return value;
  }

  CFTypeRef readInteger(uint8_t sizeExponent, uint64_t position) {
    if (sizeExponent > 4) return failed(QStringLiteral("invalid integer size"));
    const uint64_t size = uint64_t{1} << sizeExponent;
    if (!available(position, size)) return failed(QStringLiteral("an integer runs past the end of the objects"));
    if (size == 16) {
      // 128-bit, two's complement: writers use it for 2^63 to 2^64-1, which only our
      // unsigned kind holds; negative values that fit 64 bits are taken too.
      const uint64_t high = bigEndian(mBytes + position, 8);
      const uint64_t low = bigEndian(mBytes + position + 8, 8);
      const bool negativeFits = high == ~uint64_t{0} && (low >> 63) == 1;
      if (high != 0 && !negativeFits) return failed(QStringLiteral("an integer does not fit 64 bits"));
      if (high == 0 && (low >> 63) == 1) return made(mFactory.unsignedInteger(low));
      return made(mFactory.integer(static_cast<int64_t>(low)));
    }
    // 1, 2 and 4 bytes are unsigned; 8 bytes are two's complement.
    return made(mFactory.integer(static_cast<int64_t>(bigEndian(mBytes + position, size))));
  }

  CFTypeRef readReal(uint8_t sizeExponent, uint64_t position) {
    if (sizeExponent == 2) {
      if (!available(position, 4)) return failed(QStringLiteral("a real runs past the end of the objects"));
      const auto bits = static_cast<uint32_t>(bigEndian(mBytes + position, 4));
      float value;
      std::memcpy(&value, &bits, sizeof(value));
      return made(mFactory.real32(value));
    }
    if (sizeExponent == 3) {
      if (!available(position, 8)) return failed(QStringLiteral("a real runs past the end of the objects"));
      return made(mFactory.real(bitsToDouble(bigEndian(mBytes + position, 8))));
    }
    return failed(QStringLiteral("invalid real size"));
  }

  // Data (0x4), ASCII strings (0x5) and UTF-16 strings (0x6).
  CFTypeRef readLeaf(uint8_t kind, uint8_t info, uint64_t position) {
    if (kind == 0x4) {
      uint64_t count = 0;
      if (!readCount(info, &position, &count)) return nullptr;
      if (count > mTableOffset - position) return failed(QStringLiteral("a data object runs past the end of the objects"));
      return made(mFactory.data(mBytes + position, count));
    }
    QString text;
    if (!readStringText(kind, info, position, &text)) return nullptr;
    return made(mFactory.string(text));
  }

  // The text of an ASCII (0x5) or UTF-16 (0x6) string object whose marker was just read.
  bool readStringText(uint8_t kind, uint8_t info, uint64_t position, QString* text) {
    uint64_t count = 0;
    if (!readCount(info, &position, &count)) return false;
    const uint64_t unitSize = kind == 0x6 ? 2 : 1;
    if (count > (mTableOffset - position) / unitSize) return fail(QStringLiteral("a string runs past the end of the objects"));
    if (count > static_cast<uint64_t>(INT_MAX)) return fail(QStringLiteral("a string is too large"));
    const uint8_t* start = mBytes + position;
    if (kind == 0x5) {
      *text = QString::fromLatin1(reinterpret_cast<const char*>(start), static_cast<int>(count));
    } else {
      text->resize(static_cast<int>(count));
      QChar* units = text->data();
      for (uint64_t i = 0; i < count; ++i) units[i] = QChar(static_cast<char16_t>(start[2 * i] << 8 | start[2 * i + 1]));
    }
    return true;
  }

  CFTypeRef readArray(uint8_t info, uint64_t position, int depth) {
    uint64_t count = 0;
    if (!readCount(info, &position, &count)) return nullptr;
    if (count > (mTableOffset - position) / mReferenceSize) return failed(QStringLiteral("an array runs past the end of the objects"));
    CFMutableArrayRef created = mFactory.newArray();
    if (!created) return failed(QStringLiteral("could not create an array"));
    ZRCFRef<> array(created);
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t reference = 0;
      if (!readReference(position + i * mReferenceSize, &reference)) return nullptr;
      ZRCFRef<> element(readObject(reference, depth + 1));
      if (!element) return nullptr;
      CFArrayAppendValue(created, element.get());
    }
    array.release();
    return made(mFactory.finishArray(created));
  }

  CFTypeRef readDictionary(uint8_t info, uint64_t position, int depth) {
    uint64_t count = 0;
    if (!readCount(info, &position, &count)) return nullptr;
    if (count > (mTableOffset - position) / mReferenceSize / 2) return failed(QStringLiteral("a dictionary runs past the end of the objects"));
    CFMutableDictionaryRef created = mFactory.newDictionary();
    if (!created) return failed(QStringLiteral("could not create a dictionary"));
    ZRCFRef<> dictionary(created);
    const uint64_t valuesStart = position + count * mReferenceSize;
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t keyReference = 0;
      uint64_t valueReference = 0;
      if (!readReference(position + i * mReferenceSize, &keyReference)) return nullptr;
      if (!readReference(valuesStart + i * mReferenceSize, &valueReference)) return nullptr;
      // Keys are read as immutable strings whatever the options say.
      ZRCFRef<> key(readKey(keyReference));
      if (!key) return nullptr;
      ZRCFRef<> value(readObject(valueReference, depth + 1));
      if (!value) return nullptr;
      CFDictionarySetValue(created, key.get(), value.get());
    }
    dictionary.release();
    return made(mFactory.finishDictionary(created));
  }

  // A dictionary key (+1): must be a string object; always immutable.
  CFTypeRef readKey(uint64_t index) {
    if (mMade++ >= mBudget) return failed(QStringLiteral("too many shared references"));
    const uint64_t offset = bigEndian(mBytes + mTableOffset + index * mOffsetSize, mOffsetSize);
    if (offset < kHeaderSize || offset >= mTableOffset) return failed(QStringLiteral("an object offset lies outside the data"));
    const uint8_t kind = mBytes[offset] >> 4;
    if (kind != 0x5 && kind != 0x6) return failed(QStringLiteral("a dictionary key is not a string"));
    QString text;
    if (!readStringText(kind, mBytes[offset] & 0x0f, offset + 1, &text)) return nullptr;
    return made(zrcfCreateString(text));
  }

  // The element count of a data, string, array or dictionary object: the marker's low
  // nibble, or when that is 0xF an integer object that follows the marker.
  bool readCount(uint8_t info, uint64_t* position, uint64_t* count) {
    if (info != 0x0f) {
      *count = info;
      return true;
    }
    if (!available(*position, 1)) return fail(QStringLiteral("a length runs past the end of the objects"));
    const uint8_t marker = mBytes[*position];
    const uint8_t sizeExponent = marker & 0x0f;
    if ((marker >> 4) != 0x1 || sizeExponent > 3) return fail(QStringLiteral("invalid length marker"));
    const uint64_t size = uint64_t{1} << sizeExponent;
    if (!available(*position + 1, size)) return fail(QStringLiteral("a length runs past the end of the objects"));
    *count = bigEndian(mBytes + *position + 1, size);
    *position += 1 + size;
    return true;
  }

  bool readReference(uint64_t position, uint64_t* reference) {
    if (!available(position, mReferenceSize)) return fail(QStringLiteral("a reference runs past the end of the objects"));
    *reference = bigEndian(mBytes + position, mReferenceSize);
    if (*reference >= mObjectCount) return fail(QStringLiteral("a reference points outside the object table"));
    return true;
  }

  // Whether size bytes from position lie inside the object area.
  bool available(uint64_t position, uint64_t size) const { return position <= mTableOffset && size <= mTableOffset - position; }

  static uint64_t bigEndian(const uint8_t* p, uint64_t size) {
    uint64_t value = 0;
    for (uint64_t i = 0; i < size; ++i) value = value << 8 | p[i];
    return value;
  }

  static double bitsToDouble(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }

  bool fail(const QString& message) {
    if (mError.isEmpty()) mError = message;
    return false;
  }
  CFTypeRef failed(const QString& message) {
    fail(message);
    return nullptr;
  }
  CFTypeRef made(CFTypeRef value) { return value ? value : failed(QStringLiteral("could not create a value")); }

  const uint8_t* const mBytes;
  const size_t mLength;
  const ValueFactory& mFactory;
  uint64_t mOffsetSize = 0;
  uint64_t mReferenceSize = 0;
  uint64_t mTableOffset = 0;
  uint64_t mObjectCount = 0;
  std::vector<bool> mInProgress;
  // Finished values that may stand for every reference to their object (retained).
  std::vector<CFTypeRef> mCache;
  uint64_t mMade = 0;
  uint64_t mBudget = 0;
  QString mError;
};

}  // namespace

bool looksLikeBinaryPropertyList(const uint8_t* bytes, size_t length) {
  return length >= 6 && std::memcmp(bytes, "bplist", 6) == 0;
}

CFPropertyListRef readBinaryPropertyList(const uint8_t* bytes, size_t length, const ValueFactory& factory, QString* error) {
  BinaryReader reader(bytes, length, factory);
  return reader.read(error);
}

}  // namespace zrcf_plist
