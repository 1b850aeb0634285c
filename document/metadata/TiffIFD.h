// One TIFF directory (IFD) as TiffDoc read it: its entries in file order, where it lies
// and the offset of the next directory in its chain.
//
// Read-only after TiffDoc::Read; any thread may read it while the document lives.
#pragma once

#include "TiffIFDEntry.h"

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <vector>

class TiffIFD {
 public:
  TiffIFD(uint64_t offset, uint64_t nextOffset);
  TiffIFD(const TiffIFD&) = delete;
  TiffIFD& operator=(const TiffIFD&) = delete;

  // The directory's first entry with the tag, or null (lent).
  TiffIFDEntry* GetEntry(uint16_t tag) const;
  size_t GetEntryCount() const { return mEntries.size(); }
  TiffIFDEntry* GetEntryAt(size_t index) const { return index < mEntries.size() ? mEntries[index].get() : nullptr; }
  void AddEntry(std::unique_ptr<TiffIFDEntry> entry) { mEntries.push_back(std::move(entry)); }

  uint64_t GetOffset() const { return mOffset; }
  uint64_t GetNextOffset() const { return mNextOffset; }

  // The first sub-directory a pointer tag leads to, or null.
  TiffIFD* GetPointedIFD(uint16_t tag) const;
  // A whole-number entry's first value, or `fallback` when the entry is missing.
  uint32_t GetUInt32(uint16_t tag, uint32_t fallback) const;

 private:
  uint64_t mOffset;
  uint64_t mNextOffset;
  std::vector<std::unique_ptr<TiffIFDEntry>> mEntries;
};
