/*
 * Decodes single numbers from an entry's cached bytes, in the file's byte order. GetUInt32At does
 * the bounds check and the widening, and GetInt32 and the whole-number path of GetDoubleAt rest on
 * it. Nothing here reads the stream, so an entry whose bytes were not cached answers false or 0.
 */
#include "TiffIFDEntry.h"

#include "ExifTagTable.h"
#include "TiffIFD.h"
#include "TiffValue.h"

TiffIFDEntry::TiffIFDEntry(uint16_t tag, uint16_t type, uint32_t count, uint64_t valueOffset, uint64_t byteCount,
                           bool bigEndian, uint64_t entryOffset)
    : mTag(tag),
      mType(type),
      mCount(count),
      mValueOffset(valueOffset),
      mByteCount(byteCount),
      mBigEndian(bigEndian),
      mEntryOffset(entryOffset) {}

// Defined here because destroying mSubIFDs needs the complete TiffIFD, which the header only
// declares.
TiffIFDEntry::~TiffIFDEntry() = default;

bool TiffIFDEntry::GetUInt32At(uint32_t index, uint32_t* value) const {
  const uint32_t size = exiftags::TypeSize(mType);
  // Both limits count: mCount is set even when the value was too large to cache and mBytes is
  // empty.
  if (size == 0 || index >= mCount || static_cast<uint64_t>(index + 1) * size > mBytes.size()) return false;
  const uint8_t* at = mBytes.data() + static_cast<size_t>(index) * size;
  switch (mType) {
    case exiftags::kTypeByte:
    case exiftags::kTypeUndefined:
      *value = at[0];
      return true;
    // Signed values are sign-extended: 0xFE becomes 0xFFFFFFFE, which GetInt32 and GetDoubleAt
    // turn back into -2.
    case exiftags::kTypeSByte:
      *value = static_cast<uint32_t>(static_cast<int8_t>(at[0]));
      return true;
    case exiftags::kTypeShort:
      *value = tiffvalue::Get16(at, mBigEndian);
      return true;
    case exiftags::kTypeSShort:
      *value = static_cast<uint32_t>(static_cast<int16_t>(tiffvalue::Get16(at, mBigEndian)));
      return true;
    case exiftags::kTypeLong:
    case exiftags::kTypeSLong:
    case exiftags::kTypeIfd:
    case exiftags::kTypeRational:  // the numerator
    case exiftags::kTypeSRational:
      *value = tiffvalue::Get32(at, mBigEndian);
      return true;
    default:
      return false;
  }
}

bool TiffIFDEntry::GetDoubleAt(uint32_t index, double* value) const {
  if (mType != exiftags::kTypeRational && mType != exiftags::kTypeSRational) {
    uint32_t whole = 0;
    if (!GetUInt32At(index, &whole)) return false;
    *value = mType == exiftags::kTypeSShort || mType == exiftags::kTypeSLong || mType == exiftags::kTypeSByte
                 ? static_cast<double>(static_cast<int32_t>(whole))
                 : static_cast<double>(whole);
    return true;
  }
  if (index >= mCount || static_cast<uint64_t>(index + 1) * 8 > mBytes.size()) return false;
  const uint8_t* at = mBytes.data() + static_cast<size_t>(index) * 8;
  // The numerator comes first, then the denominator: 1 and 200 give 0.005.
  const uint32_t numerator = tiffvalue::Get32(at, mBigEndian), denominator = tiffvalue::Get32(at + 4, mBigEndian);
  if (denominator == 0) return false;
  *value = mType == exiftags::kTypeSRational
               ? static_cast<double>(static_cast<int32_t>(numerator)) / static_cast<int32_t>(denominator)
               : static_cast<double>(numerator) / denominator;
  return true;
}

int32_t TiffIFDEntry::GetInt32() const {
  uint32_t value = 0;
  return GetUInt32At(0, &value) ? static_cast<int32_t>(value) : 0;
}

void TiffIFDEntry::Reinterpret(uint16_t type) {
  const uint32_t size = exiftags::TypeSize(type);
  if (size == 0) return;
  mType = type;
  // The division drops a remainder: two SHORTs (4 bytes) become one LONG, and 7 bytes also give
  // one. mByteCount stays as it was, so ReadValue still returns the whole value.
  mCount = static_cast<uint32_t>(mByteCount / size);
}

TiffIFD* TiffIFDEntry::GetSubIFD(size_t index) const {
  return index < mSubIFDs.size() ? mSubIFDs[index].get() : nullptr;
}

void TiffIFDEntry::AddSubIFD(std::unique_ptr<TiffIFD> ifd) { mSubIFDs.push_back(std::move(ifd)); }
