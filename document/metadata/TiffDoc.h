// The TIFF structure reader: the header and every directory of a TIFF-structured file
// (TIFF, DNG and the raw formats built on TIFF, whose headers carry 42, 0x55 or the
// "RO"/"RS" marks), with the sub-directories that SubIFDs (330), the EXIF (34665) and the
// GPS (34853) pointers lead to. Pixels are never read.
//
// Everything read from the file is checked before it is used: entry counts and value
// extents against the file's length (sizes in 64 bits), directory offsets against the file
// and against the directories already read (so a cycle ends the walk), and the walk bounded
// by kMaxDirectories in all and kMaxSubIFDDepth levels of sub-directories. A damaged
// directory after the first ends its chain; a damaged sub-directory is left out.
//
// Results: 0 (and at least one directory); 1005 without a stream; 1006 for a file that is
// not TIFF or whose first directory is damaged or missing; 1025 for BigTIFF; the stream's code when a read fails.
//
// A TiffDoc is used by one thread at a time; after Read, its directories may be read from
// any thread while the document lives.
#pragma once

#include "TiffIFD.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRStream.h>

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <set>
#include <vector>

// What to do with a tag while reading (see TiffDoc::SetTagBehaviors).
struct TiffTagBehavior {
  uint16_t tag;
  int32_t ifdIndex;  // the index in the first chain; -1 for every directory
  int32_t behavior;
};

enum : int32_t {
  // Read the tag's values as 32-bit unsigned integers (type LONG), the count recomputed
  // from the value's bytes.
  kTiffTagBehaviorReadAsLong = 5,
};

class TiffDoc : public CBaseCore {
 public:
  static constexpr size_t kMaxDirectories = 256;
  static constexpr int kMaxSubIFDDepth = 4;
  static constexpr uint32_t kMaxSubIFDsPerEntry = 64;

  TiffDoc() = default;
  ~TiffDoc() override;

  // The stream to read, already open (retained; null releases the one held).
  void SetStream(__ZRStream* stream);
  // Copies the behaviours (count entries from `behaviors`, borrowed).
  void SetTagBehaviors(const TiffTagBehavior* behaviors, size_t count);

  // Reads the header and every directory chained from it.
  int32_t Read();

  bool IsBigEndian() const { return mBigEndian; }
  uint64_t GetFileLength() const { return mLength; }
  // The directory at the index of the first chain (lent), or null.
  TiffIFD* GetIFD(size_t index) const { return index < mIFDs.size() ? mIFDs[index].get() : nullptr; }
  size_t GetIFDCount() const { return mIFDs.size(); }

  // Reads an entry's whole value (up to maxBytes) from the stream into `bytes`. 0; 1006
  // when the value is larger than maxBytes; the stream's code.
  int32_t ReadValue(const TiffIFDEntry& entry, uint64_t maxBytes, std::vector<uint8_t>* bytes);
  // Reads `length` bytes at `offset` of the file; 1006 when they lie outside it.
  int32_t ReadBytes(uint64_t offset, uint64_t length, std::vector<uint8_t>* bytes);

 private:
  int32_t ReadHeader(uint64_t* firstIFD);
  // Reads the directory at `offset` (with its sub-directories below `depth`); null with
  // the reason in `result` when it is damaged.
  std::unique_ptr<TiffIFD> ReadIFD(uint64_t offset, int32_t chainIndex, int depth, int32_t* result);
  void ReadSubIFDs(TiffIFDEntry& entry, int depth);
  void ApplyBehaviors(TiffIFDEntry& entry, int32_t chainIndex) const;

  __ZRStream* mStream = nullptr;  // owned (one reference)
  std::vector<TiffTagBehavior> mBehaviors;
  std::vector<std::unique_ptr<TiffIFD>> mIFDs;
  std::set<uint64_t> mVisited;  // directory offsets read so far
  size_t mDirectoryCount = 0;
  uint64_t mLength = 0;
  bool mBigEndian = false;
};
