/*
 * Walks a TIFF structure into a tree of directories through one stream. Read takes the header,
 * which fixes the byte order, then follows the chain from directory to directory; ReadIFD parses
 * one and, through ReadSubIFDs, is called again for those its pointer entries lead to. Chain and
 * sub-directories share mVisited and mDirectoryCount, so an offset is parsed at most once per
 * Read. The stream and any tag behaviours must be set before Read, and ReadValue later fetches
 * from the same stream the values too large to cache.
 */
#include "TiffDoc.h"

#include "ExifTagTable.h"
#include "TiffValue.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

namespace {

constexpr uint64_t kEntrySize = 12;

bool IsPointerTag(uint16_t tag) {
  return tag == exiftags::kTagSubIFDs || tag == exiftags::kTagExifIfd || tag == exiftags::kTagGpsIfd;
}

}  // namespace

TiffDoc::~TiffDoc() {
  if (mStream) ZRStreamRelease(mStream);
}

void TiffDoc::SetStream(__ZRStream* stream) {
  // Retaining first keeps the stream alive when it is the one already held.
  if (stream) ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
}

void TiffDoc::SetTagBehaviors(const TiffTagBehavior* behaviors, size_t count) {
  // A null pointer empties the list whatever the count.
  mBehaviors.assign(behaviors, behaviors + (behaviors ? count : 0));
}

int32_t TiffDoc::ReadBytes(uint64_t offset, uint64_t length, std::vector<uint8_t>* bytes) {
  // Comparing with mLength - offset cannot wrap, whereas offset + length could. The check also
  // precedes the resize, so a damaged length never asks for more memory than the file's size.
  if (offset > mLength || length > mLength - offset) return kZRInvalidDataErr;
  try {
    bytes->resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  if (length == 0) return 0;
  int32_t result = ZRStreamSetPos2(mStream, static_cast<int64_t>(offset));
  size_t read = 0;
  if (result == 0) result = ZRStreamRead(mStream, bytes->data(), bytes->size(), &read);
  if (result == 0 && read != bytes->size()) result = kZRInvalidDataErr;
  return result;
}

int32_t TiffDoc::ReadValue(const TiffIFDEntry& entry, uint64_t maxBytes, std::vector<uint8_t>* bytes) {
  if (entry.GetByteCount() > maxBytes) return kZRInvalidDataErr;
  // Equal sizes mean the value was cached by ReadIFD, or is empty; a larger one has no cached
  // bytes and goes to the stream.
  if (entry.GetCachedBytes().size() == entry.GetByteCount()) {
    *bytes = entry.GetCachedBytes();
    return 0;
  }
  return ReadBytes(entry.GetValueOffset(), entry.GetByteCount(), bytes);
}

int32_t TiffDoc::ReadHeader(uint64_t* firstIFD) {
  std::vector<uint8_t> header;
  const int32_t result = ReadBytes(0, 8, &header);
  if (result != 0) return result;
  if (header[0] == 'I' && header[1] == 'I')
    mBigEndian = false;
  else if (header[0] == 'M' && header[1] == 'M')
    mBigEndian = true;
  else
    return kZRInvalidDataErr;
  // The mark is read in the order just chosen: 2A 00 after II and 00 2A after MM both give 42.
  const uint16_t magic = tiffvalue::Get16(header.data() + 2, mBigEndian);
  if (magic == 43) return kZRNotSupportedErr;  // BigTIFF
  // 42 for TIFF and DNG; 0x55 for the Panasonic raws, "RO" and "RS" for the Olympus ones.
  if (magic != 42 && magic != 0x55 && magic != 0x4F52 && magic != 0x5352) return kZRInvalidDataErr;
  *firstIFD = tiffvalue::Get32(header.data() + 4, mBigEndian);
  return 0;
}

void TiffDoc::ApplyBehaviors(TiffIFDEntry& entry, int32_t chainIndex) const {
  for (const TiffTagBehavior& behavior : mBehaviors) {
    if (behavior.tag != entry.GetTag()) continue;
    // Sub-directories come with chainIndex -1, so only behaviours with ifdIndex -1 reach them.
    if (behavior.ifdIndex != -1 && behavior.ifdIndex != chainIndex) continue;
    if (behavior.behavior == kTiffTagBehaviorReadAsLong) entry.Reinterpret(exiftags::kTypeLong);
  }
}

void TiffDoc::ReadSubIFDs(TiffIFDEntry& entry, int depth) {
  const uint16_t type = entry.GetType();
  if (type != exiftags::kTypeLong && type != exiftags::kTypeIfd) return;
  const uint32_t count = entry.GetCount() < kMaxSubIFDsPerEntry ? entry.GetCount() : kMaxSubIFDsPerEntry;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0;
    // Skipped and damaged pointers leave no gap: if the first of three offsets is 0, GetSubIFD(0)
    // gives the directory of the second.
    if (!entry.GetUInt32At(i, &offset) || offset == 0) continue;
    int32_t result = 0;
    std::unique_ptr<TiffIFD> ifd = ReadIFD(offset, -1, depth + 1, &result);
    if (ifd) entry.AddSubIFD(std::move(ifd));
  }
}

std::unique_ptr<TiffIFD> TiffDoc::ReadIFD(uint64_t offset, int32_t chainIndex, int depth, int32_t* result) {
  *result = kZRInvalidDataErr;
  if (offset < 8 || offset > mLength || mLength - offset < 2) return nullptr;
  // The offset is recorded before parsing, so a directory that points back to itself or to a
  // parent is refused.
  if (mDirectoryCount >= kMaxDirectories || !mVisited.insert(offset).second) return nullptr;
  ++mDirectoryCount;

  std::vector<uint8_t> bytes;
  if ((*result = ReadBytes(offset, 2, &bytes)) != 0) return nullptr;
  const uint64_t count = tiffvalue::Get16(bytes.data(), mBigEndian);
  // The 16-bit count caps the table at 65535 × 12 = 786420 bytes. With 3 entries at offset 8 it
  // ends at 8 + 2 + 36 = 46, where the next offset lies.
  const uint64_t entriesEnd = offset + 2 + count * kEntrySize;
  if (entriesEnd > mLength) {
    *result = kZRInvalidDataErr;
    return nullptr;
  }
  // Some writers end the file right after the entries, without a next-directory offset.
  const bool hasNext = mLength - entriesEnd >= 4;
  if ((*result = ReadBytes(offset + 2, count * kEntrySize + (hasNext ? 4 : 0), &bytes)) != 0) return nullptr;
  const uint64_t next = hasNext ? tiffvalue::Get32(bytes.data() + count * kEntrySize, mBigEndian) : 0;

  std::unique_ptr<TiffIFD> ifd(new (std::nothrow) TiffIFD(offset, next));
  if (!ifd) {
    *result = kZRNoMemoryErr;
    return nullptr;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* raw = bytes.data() + i * kEntrySize;
    const uint16_t tag = tiffvalue::Get16(raw, mBigEndian);
    const uint16_t type = tiffvalue::Get16(raw + 2, mBigEndian);
    const uint32_t valueCount = tiffvalue::Get32(raw + 4, mBigEndian);
    const uint32_t size = exiftags::TypeSize(type);
    if (size == 0) continue;  // a type TIFF does not define
    // In 32 bits a count of 0x40000000 LONGs would wrap to 0 bytes and pass as an inline value.
    const uint64_t byteCount = static_cast<uint64_t>(valueCount) * size;
    const uint64_t entryOffset = offset + 2 + i * kEntrySize;
    // Up to 4 bytes sit in the entry's own last field: for an entry at 10, at 18.
    const uint64_t valueOffset = byteCount <= 4 ? entryOffset + 8 : tiffvalue::Get32(raw + 8, mBigEndian);
    if (valueOffset > mLength || byteCount > mLength - valueOffset) continue;  // a value outside the file
    auto entry = std::unique_ptr<TiffIFDEntry>(
        new (std::nothrow) TiffIFDEntry(tag, type, valueCount, valueOffset, byteCount, mBigEndian, entryOffset));
    if (!entry) {
      *result = kZRNoMemoryErr;
      return nullptr;
    }
    if (byteCount <= 4) {
      entry->SetCachedBytes(std::vector<uint8_t>(raw + 8, raw + 8 + byteCount));
    } else if (byteCount <= TiffIFDEntry::kCachedValueBytes) {
      std::vector<uint8_t> value;
      if ((*result = ReadBytes(valueOffset, byteCount, &value)) != 0) return nullptr;
      entry->SetCachedBytes(std::move(value));
    }
    // The type must be settled first, since ReadSubIFDs follows only LONG and IFD values.
    ApplyBehaviors(*entry, chainIndex);
    if (IsPointerTag(tag) && depth < kMaxSubIFDDepth) ReadSubIFDs(*entry, depth);
    ifd->AddEntry(std::move(entry));
  }
  *result = 0;
  return ifd;
}

int32_t TiffDoc::Read() {
  if (!mStream) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Directories lent by an earlier Read die here.
  mIFDs.clear();
  mVisited.clear();
  mDirectoryCount = 0;
  int64_t length = 0;
  int32_t result = ZRStreamGetLength2(mStream, length);
  if (result != 0) return result;
  mLength = length > 0 ? static_cast<uint64_t>(length) : 0;

  uint64_t offset = 0;
  if ((result = ReadHeader(&offset)) != 0) return result;
  while (offset != 0 && mDirectoryCount < kMaxDirectories) {
    std::unique_ptr<TiffIFD> ifd = ReadIFD(offset, static_cast<int32_t>(mIFDs.size()), 0, &result);
    if (!ifd) {
      // A damaged first directory leaves nothing to read; a later one ends the chain.
      if (mIFDs.empty()) return result != 0 ? result : kZRInvalidDataErr;
      break;
    }
    offset = ifd->GetNextOffset();
    mIFDs.push_back(std::move(ifd));
  }
  // A header that points to no directory describes nothing.
  return mIFDs.empty() ? kZRInvalidDataErr : 0;
}
