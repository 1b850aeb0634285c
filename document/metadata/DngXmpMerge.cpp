#include "DngXmpMerge.h"

#include "DocRefs.h"
#include "ExifTagTable.h"
#include "TiffDirectoryWriter.h"
#include "TiffDoc.h"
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

int32_t WriteAt(__ZRStream* stream, uint64_t offset, const uint8_t* bytes, size_t length) {
  int32_t result = ZRStreamSetPos2(stream, static_cast<int64_t>(offset));
  return result == 0 ? ZRStreamWrite(stream, bytes, length) : result;
}

// Appends the bytes at an even offset; their offset in *offset.
int32_t AppendValue(__ZRStream* stream, const std::vector<uint8_t>& bytes, uint64_t* offset) {
  int64_t length = 0;
  int32_t result = ZRStreamGetLength2(stream, length);
  if (result != 0) return result;
  uint64_t at = static_cast<uint64_t>(length);
  if (at & 1) {
    const uint8_t pad = 0;
    if ((result = WriteAt(stream, at++, &pad, 1)) != 0) return result;
  }
  if (at + bytes.size() > 0xFFFFFFFFull) return kZRBlockTooLongErr;
  if ((result = WriteAt(stream, at, bytes.data(), bytes.size())) != 0) return result;
  *offset = at;
  return 0;
}

// IFD0's entries as the directory writer takes them, values left where they are.
std::vector<tiffwriter::Entry> KeptEntries(TiffDoc& doc, int32_t* result) {
  std::vector<tiffwriter::Entry> entries;
  const TiffIFD* ifd0 = doc.GetIFD(0);
  std::vector<uint8_t> raw;
  for (size_t i = 0; i < ifd0->GetEntryCount(); ++i) {
    const TiffIFDEntry* entry = ifd0->GetEntryAt(i);
    if ((*result = doc.ReadBytes(entry->GetEntryOffset(), 12, &raw)) != 0) return {};
    tiffwriter::Entry kept;
    kept.tag = entry->GetTag();
    kept.type = tiffvalue::Get16(raw.data() + 2, doc.IsBigEndian());
    kept.count = tiffvalue::Get32(raw.data() + 4, doc.IsBigEndian());
    kept.keepValueField = true;
    std::memcpy(kept.valueField, raw.data() + 8, 4);
    entries.push_back(std::move(kept));
  }
  return entries;
}

int32_t Write(__ZRStream* stream, TiffDoc& doc, const std::vector<uint8_t>& packet) {
  const bool bigEndian = doc.IsBigEndian();
  uint64_t offset = 0;
  int32_t result = AppendValue(stream, packet, &offset);
  if (result != 0) return result;
  uint8_t field[4];
  tiffvalue::Put32(field, static_cast<uint32_t>(offset), bigEndian);
  const uint32_t count = static_cast<uint32_t>(packet.size());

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
  std::stable_sort(entries.begin(), entries.end(),
                   [](const tiffwriter::Entry& a, const tiffwriter::Entry& b) { return a.tag < b.tag; });
  int64_t length = 0;
  if ((result = ZRStreamGetLength2(stream, length)) != 0) return result;
  uint64_t at = static_cast<uint64_t>(length) + (length & 1);
  const std::vector<uint8_t> directory = tiffwriter::Serialize(entries, at, doc.GetIFD(0)->GetNextOffset(), bigEndian);
  if ((result = AppendValue(stream, directory, &at)) != 0) return result;
  uint8_t pointer[4];
  tiffvalue::Put32(pointer, static_cast<uint32_t>(at), bigEndian);
  return WriteAt(stream, 4, pointer, 4);
}

}  // namespace

int32_t Merge(CFURLRef location, CFDataRef packet) {
  if (static_cast<size_t>(CFDataGetLength(packet)) > xmppacket::kMaxPacketSize ||
      !xmppacket::HoldsProperties(CFDataGetBytePtr(packet), static_cast<size_t>(CFDataGetLength(packet))))
    return kZRInvalidDataErr;
  __ZRStream* stream = ZRStreamCreateForFile(location, CFSTR("r+e"));
  if (!stream) return kZRAllocationErr;
  int32_t result = ZRStreamOpen(stream);
  if (result == 0) result = ZRStreamSetBuffer(stream, nullptr);
  docref::ScopedCore<TiffDoc> doc(new (std::nothrow) TiffDoc());
  if (result == 0 && !doc) result = kZRAllocationErr;
  if (result == 0) {
    doc->SetStream(stream);
    result = doc->Read();
  }
  std::vector<uint8_t> merged;
  if (result == 0) {
    // The file's own packet keeps what the new one does not say.
    CFDataRef combined = nullptr;
    std::vector<uint8_t> existing;
    const TiffIFDEntry* xmp = doc->GetIFD(0)->GetEntry(kTagXmp);
    if (xmp && doc->ReadValue(*xmp, xmppacket::kMaxPacketSize, &existing) == 0 &&
        xmppacket::HoldsProperties(existing.data(), existing.size())) {
      docref::ScopedCF<CFDataRef> base(CFDataCreate(nullptr, existing.data(), static_cast<CFIndex>(existing.size())));
      result = base.get() ? xmppacket::Merge(base.get(), packet, &combined) : kZRAllocationErr;
    } else {
      combined = static_cast<CFDataRef>(CFRetain(packet));
    }
    if (combined) {
      merged.assign(CFDataGetBytePtr(combined), CFDataGetBytePtr(combined) + CFDataGetLength(combined));
      CFRelease(combined);
    }
  }
  if (result == 0) result = Write(stream, *doc.get(), merged);
  ZRStreamClose(stream);
  ZRStreamRelease(stream);
  return result;
}

}  // namespace dngxmp
