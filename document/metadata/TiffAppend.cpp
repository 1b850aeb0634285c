/*
 * Completes a closed TIFF file by appending EXIF and GPS directories and pointing IFD0 at them.
 * Append writes each directory first and patches its pointer afterwards, then removes the pointers
 * left without a directory and finally retypes the IPTC entry. The steps share entry offsets taken
 * from the directory as it was first parsed, so their order matters.
 */
#include "TiffAppend.h"

#include "DocRefs.h"
#include "ExifEntries.h"
#include "MetaData.h"
#include "TiffDirectoryWriter.h"
#include "TiffDoc.h"
#include "TiffFile.h"
#include "TiffValue.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRStream.h>

#include <algorithm>
#include <new>
#include <vector>

namespace tiffappend {

namespace {

using exiftags::kTagExifIfd;
using exiftags::kTagGpsIfd;
using exiftags::kTagIptc;

std::vector<tiffwriter::Entry> ToWriterEntries(const std::vector<exifentries::Entry>& entries) {
  std::vector<tiffwriter::Entry> out;
  out.reserve(entries.size());
  for (const exifentries::Entry& entry : entries) {
    tiffwriter::Entry written;
    written.tag = entry.tag;
    written.type = entry.value.type;
    written.count = entry.value.count;
    written.bytes = entry.value.bytes;
    out.push_back(std::move(written));
  }
  return out;
}

// Rewrites IFD0 in place without the entries of the tags (the directory only shrinks,
// so it still fits where it is; the freed bytes are zeroed).
int32_t RemoveEntries(__ZRStream* stream, TiffDoc& doc, const std::vector<uint16_t>& tags) {
  const TiffIFD* ifd0 = doc.GetIFD(0);
  std::vector<uint8_t> count;
  int32_t result = doc.ReadBytes(ifd0->GetOffset(), 2, &count);
  if (result != 0) return result;
  const bool bigEndian = doc.IsBigEndian();
  // The entry count is read from the file, and the block rewritten below has exactly the size of
  // the old one. With 12 entries that is 2 + 144 + 4 = 150 bytes; removing two leaves 126 in use
  // and 24 zeroed.
  const uint64_t entries = tiffvalue::Get16(count.data(), bigEndian);
  std::vector<uint8_t> raw;
  if ((result = doc.ReadBytes(ifd0->GetOffset() + 2, entries * 12 + 4, &raw)) != 0) return result;
  std::vector<uint8_t> kept;
  for (uint64_t i = 0; i < entries; ++i) {
    const uint8_t* entry = raw.data() + i * 12;
    if (std::find(tags.begin(), tags.end(), tiffvalue::Get16(entry, bigEndian)) == tags.end())
      kept.insert(kept.end(), entry, entry + 12);
  }
  const uint64_t left = kept.size() / 12;
  std::vector<uint8_t> rewritten(2);
  tiffvalue::Put16(rewritten.data(), static_cast<uint16_t>(left), bigEndian);
  rewritten.insert(rewritten.end(), kept.begin(), kept.end());
  // Readers look for this offset directly after the last entry, so it has to move up behind the
  // kept ones.
  rewritten.insert(rewritten.end(), raw.end() - 4, raw.end());  // the next-directory offset
  rewritten.resize(2 + entries * 12 + 4, 0);
  if ((result = ZRStreamSetPos2(stream, static_cast<int64_t>(ifd0->GetOffset()))) != 0) return result;
  return ZRStreamWrite(stream, rewritten.data(), rewritten.size());
}

// The IPTC tag as LONG when its bytes allow it.
int32_t FixIptcType(__ZRStream* stream, const TiffDoc& doc) {
  const TiffIFDEntry* iptc = doc.GetIFD(0)->GetEntry(kTagIptc);
  if (!iptc || iptc->GetType() == exiftags::kTypeLong) return 0;
  const uint64_t bytes = iptc->GetByteCount();
  // 40 bytes become 10 LONGs, whereas 42 bytes keep their type.
  if (bytes == 0 || bytes % 4 != 0) return 0;  // LONG values could not cover it exactly
  uint8_t field[4] = {};
  // Values of up to 4 bytes sit in the entry itself and are carried over as they are; longer ones
  // keep their offset, so the data does not move.
  if (bytes <= 4) {
    std::copy(iptc->GetCachedBytes().begin(), iptc->GetCachedBytes().end(), field);
  } else {
    tiffvalue::Put32(field, static_cast<uint32_t>(iptc->GetValueOffset()), doc.IsBigEndian());
  }
  return tiffwriter::PatchEntry(stream, iptc->GetEntryOffset(), kTagIptc, exiftags::kTypeLong,
                                static_cast<uint32_t>(bytes / 4), field, doc.IsBigEndian());
}

int32_t Append(__ZRStream* stream, TiffDoc& doc, const MetaData& meta) {
  const TiffIFD* ifd0 = doc.GetIFD(0);
  const bool bigEndian = doc.IsBigEndian();
  const exifentries::Directories built = exifentries::Collect(meta, bigEndian);
  const struct {
    uint16_t tag;
    const std::vector<exifentries::Entry>* entries;
  } pointers[] = {{kTagExifIfd, &built.exif}, {kTagGpsIfd, &built.gps}};

  // Starts with each pointer IFD0 has; one is struck off only after its directory is written and
  // its entry patched. What remains, through a failure or for lack of entries, is removed.
  std::vector<uint16_t> unplaced;  // pointers still holding their placeholder
  for (const auto& pointer : pointers)
    if (ifd0->GetEntry(pointer.tag)) unplaced.push_back(pointer.tag);

  int32_t result = 0;
  // Patching has to precede RemoveEntries: taking out the EXIF entry first would move the GPS
  // entry up by 12 bytes, and its parsed offset would point at the wrong place.
  for (const auto& pointer : pointers) {
    const TiffIFDEntry* entry = ifd0->GetEntry(pointer.tag);
    if (!entry || pointer.entries->empty()) continue;
    uint64_t offset = 0;
    result = tiffwriter::Append(stream, ToWriterEntries(*pointer.entries), bigEndian, &offset);
    if (result != 0) break;
    uint8_t field[4];
    tiffvalue::Put32(field, static_cast<uint32_t>(offset), bigEndian);
    result = tiffwriter::PatchEntry(stream, entry->GetEntryOffset(), pointer.tag, exiftags::kTypeLong, 1, field,
                                    bigEndian);
    if (result != 0) break;
    unplaced.erase(std::find(unplaced.begin(), unplaced.end(), pointer.tag));
  }
  // A pointer with no directory behind it must not stay in the file.
  if (!unplaced.empty()) {
    const int32_t removed = RemoveEntries(stream, doc, unplaced);
    // The first error is kept; a failed removal is reported only if nothing failed earlier.
    if (result == 0) result = removed;
  }
  // The parsed offset still holds after a removal, because tag 33723 sorts before both pointer
  // tags in an ascending directory.
  if (result == 0) result = FixIptcType(stream, doc);
  return result;
}

}  // namespace

int32_t AppendToFile(const MetaData& meta, CFURLRef location) {
  TiffFile file;
  const int32_t result = file.Open(location, true);
  return result != 0 ? result : Append(file.Stream(), file.Doc(), meta);
}

}  // namespace tiffappend
