/*
 * Combines XMP properties in memory, then appends the result to the TIFF and redirects IFD0 to it.
 * Merge checks the new packet, opens the file and joins old and new; Write does the writing. Write
 * either patches the tag 700 entry or builds a longer IFD0 from KeptEntries. New data always goes
 * out before the pointer that leads to it.
 */
#include "DngXmpMerge.h"

#include "DocRefs.h"
#include "ExifTagTable.h"
#include "TiffDirectoryWriter.h"
#include "TiffDoc.h"
#include "TiffFile.h"
#include "TiffValue.h"
#include "XmpPacket.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRStream.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace dngxmp {

namespace {

using exiftags::kTagXmp;

// IFD0's entries as the file holds them (all of them, also those the reader passed over),
// their values left where they are.
std::vector<tiffwriter::Entry> KeptEntries(TiffDoc& doc, int32_t* result) {
  const TiffIFD* ifd0 = doc.GetIFD(0);
  const bool bigEndian = doc.IsBigEndian();
  std::vector<uint8_t> raw;
  if ((*result = doc.ReadBytes(ifd0->GetOffset(), 2, &raw)) != 0) return {};
  // A classic TIFF directory is a 2-byte count followed by 12-byte entries: tag at 0, type at 2,
  // count at 4, value field at 8. With 20 entries, 240 bytes are read from the offset plus 2.
  const uint64_t count = tiffvalue::Get16(raw.data(), bigEndian);
  if ((*result = doc.ReadBytes(ifd0->GetOffset() + 2, count * 12, &raw)) != 0) return {};
  std::vector<tiffwriter::Entry> entries;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* at = raw.data() + i * 12;
    tiffwriter::Entry kept;
    kept.tag = tiffvalue::Get16(at, bigEndian);
    kept.type = tiffvalue::Get16(at + 2, bigEndian);
    kept.count = tiffvalue::Get32(at + 4, bigEndian);
    kept.keepValueField = true;
    // Copied undecoded: the field is a small value or a file offset, and both hold in the copy
    // because the old data does not move and the byte order is the same.
    std::memcpy(kept.valueField, at + 8, 4);
    entries.push_back(std::move(kept));
  }
  return entries;
}

int32_t Write(__ZRStream* stream, TiffDoc& doc, const std::vector<uint8_t>& packet) {
  const bool bigEndian = doc.IsBigEndian();
  uint64_t offset = 0;
  int32_t result = tiffwriter::AppendBytes(stream, packet, &offset);
  if (result != 0) return result;
  uint8_t field[4];
  tiffvalue::Put32(field, static_cast<uint32_t>(offset), bigEndian);
  const uint32_t count = static_cast<uint32_t>(packet.size());

  // With an entry present, IFD0 keeps its place and size. Type and count are patched along with
  // the offset, since the new packet may differ in length.
  if (const TiffIFDEntry* xmp = doc.GetIFD(0)->GetEntry(kTagXmp))
    return tiffwriter::PatchEntry(stream, xmp->GetEntryOffset(), kTagXmp, exiftags::kTypeByte, count, field,
                                  bigEndian);

  // No XMP tag yet: a copy of IFD0 with it, then the header pointed to the copy.
  std::vector<tiffwriter::Entry> entries = KeptEntries(doc, &result);
  if (result != 0) return result;
  tiffwriter::Entry added;
  added.tag = kTagXmp;
  added.type = exiftags::kTypeByte;
  added.count = count;
  added.keepValueField = true;
  std::memcpy(added.valueField, field, 4);
  entries.push_back(std::move(added));
  // TIFF wants ascending tags, so 700 has to move ahead of tags such as 33432. The stable sort
  // keeps the file's order among equal tags.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const tiffwriter::Entry& a, const tiffwriter::Entry& b) { return a.tag < b.tag; });
  uint64_t at = 0;
  // The old next offset is carried over so that the directories chained after IFD0 stay reachable.
  if ((result = tiffwriter::AppendDirectory(stream, entries, doc.GetIFD(0)->GetNextOffset(), bigEndian, &at)) != 0)
    return result;
  uint8_t pointer[4];
  tiffvalue::Put32(pointer, static_cast<uint32_t>(at), bigEndian);
  // Bytes 4 to 7 of the header hold IFD0's offset. This write comes last, so a failure before it
  // leaves the header on the old directory.
  return tiffwriter::WriteAt(stream, 4, pointer, 4);
}

}  // namespace

int32_t Merge(CFURLRef location, CFDataRef packet) {
  // Tested before the file is opened, so a refused packet leaves the file untouched.
  if (static_cast<size_t>(CFDataGetLength(packet)) > xmppacket::kMaxPacketSize ||
      !xmppacket::HoldsProperties(CFDataGetBytePtr(packet), static_cast<size_t>(CFDataGetLength(packet))))
    return kZRInvalidDataErr;
  TiffFile file;
  int32_t result = file.Open(location, true);
  std::vector<uint8_t> merged;
  if (result == 0) {
    // The file's own packet keeps what the new one does not say.
    CFDataRef combined = nullptr;
    std::vector<uint8_t> existing;
    const TiffIFDEntry* xmp = file.Doc().GetIFD(0)->GetEntry(kTagXmp);
    // An old packet that fails any of these tests is no error: the new packet then replaces it
    // whole.
    if (xmp && file.Doc().ReadValue(*xmp, xmppacket::kMaxPacketSize, &existing) == 0 &&
        xmppacket::HoldsProperties(existing.data(), existing.size())) {
      ZRCFRef<CFDataRef> base(CFDataCreate(nullptr, existing.data(), static_cast<CFIndex>(existing.size())));
      result = base.get() ? xmppacket::Merge(base.get(), packet, &combined) : kZRAllocationErr;
    } else {
      // Retained so that both branches leave one reference for the CFRelease below.
      combined = static_cast<CFDataRef>(CFRetain(packet));
    }
    if (combined) {
      merged.assign(CFDataGetBytePtr(combined), CFDataGetBytePtr(combined) + CFDataGetLength(combined));
      CFRelease(combined);
    }
  }
  if (result == 0) result = Write(file.Stream(), file.Doc(), merged);
  return result;
}

}  // namespace dngxmp
