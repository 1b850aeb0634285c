// One entry of a TIFF directory as TiffDoc read it: tag, type, count and where the value
// lies. Values up to kCachedValueBytes are read with the directory and answered from
// memory; larger ones (strip tables, embedded packets) are read on demand through
// TiffDoc::ReadValue. For the directory pointers (SubIFDs 330, EXIF 34665, GPS 34853) the
// entry also holds the directories it points to.
//
// Entries belong to their directory and are read-only after TiffDoc::Read; any thread may
// read them while the document lives.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <vector>

class TiffIFD;

class TiffIFDEntry {
 public:
  static constexpr uint32_t kCachedValueBytes = 4096;

  TiffIFDEntry(uint16_t tag, uint16_t type, uint32_t count, uint64_t valueOffset, uint64_t byteCount, bool bigEndian,
               uint64_t entryOffset);
  ~TiffIFDEntry();
  TiffIFDEntry(const TiffIFDEntry&) = delete;
  TiffIFDEntry& operator=(const TiffIFDEntry&) = delete;

  uint16_t GetTag() const { return mTag; }
  uint16_t GetType() const { return mType; }
  uint32_t GetCount() const { return mCount; }
  // Where the value's bytes lie in the file (inside the entry for values of 4 bytes or
  // less), and how many there are.
  uint64_t GetValueOffset() const { return mValueOffset; }
  uint64_t GetByteCount() const { return mByteCount; }
  bool IsBigEndian() const { return mBigEndian; }
  // Where the 12 bytes of the entry itself lie in the file (for writers that patch it).
  uint64_t GetEntryOffset() const { return mEntryOffset; }

  // The value's bytes when they were read with the directory (kCachedValueBytes at most),
  // else empty.
  const std::vector<uint8_t>& GetCachedBytes() const { return mBytes; }
  void SetCachedBytes(std::vector<uint8_t> bytes) { mBytes = std::move(bytes); }

  // The first value as a 32-bit integer (whole-number types; for rationals the first
  // numerator); 0 when there is none.
  int32_t GetInt32() const;
  // The value at the index as an unsigned 32-bit number (whole-number types); false when
  // the index is outside the cached values.
  bool GetUInt32At(uint32_t index, uint32_t* value) const;

  // The value at the index as a number (whole-number types and rationals); false when
  // the index is outside the cached values or a denominator is 0.
  bool GetDoubleAt(uint32_t index, double* value) const;

  // Reads the values again as another type (their bytes unchanged, the count recomputed
  // from the byte count): the "read as LONG" behaviour that TiffDoc's tag behaviours ask.
  void Reinterpret(uint16_t type);

  // The directories a pointer entry points to.
  size_t GetSubIFDCount() const { return mSubIFDs.size(); }
  TiffIFD* GetSubIFD(size_t index) const;
  void AddSubIFD(std::unique_ptr<TiffIFD> ifd);

 private:
  uint16_t mTag;
  uint16_t mType;
  uint32_t mCount;
  uint64_t mValueOffset;
  uint64_t mByteCount;
  bool mBigEndian;
  uint64_t mEntryOffset;
  std::vector<uint8_t> mBytes;
  std::vector<std::unique_ptr<TiffIFD>> mSubIFDs;
};
