/*
 * Looks entries up by tag with a linear scan, on which the typed getters build.
 */
#include "TiffIFD.h"

TiffIFD::TiffIFD(uint64_t offset, uint64_t nextOffset) : mOffset(offset), mNextOffset(nextOffset) {}

TiffIFDEntry* TiffIFD::GetEntry(uint16_t tag) const {
  for (const auto& entry : mEntries)
    if (entry->GetTag() == tag) return entry.get();
  return nullptr;
}

TiffIFD* TiffIFD::GetPointedIFD(uint16_t tag) const {
  TiffIFDEntry* entry = GetEntry(tag);
  return entry ? entry->GetSubIFD(0) : nullptr;
}

uint32_t TiffIFD::GetUInt32(uint16_t tag, uint32_t fallback) const {
  TiffIFDEntry* entry = GetEntry(tag);
  uint32_t value = 0;
  // The fallback also covers an entry whose first value GetUInt32At cannot give, as when it is not
  // cached.
  return entry && entry->GetUInt32At(0, &value) ? value : fallback;
}
