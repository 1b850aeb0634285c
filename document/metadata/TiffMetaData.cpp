/*
 * Turns the entries of up to three directories into record fields. Load picks IFD0 and the EXIF
 * and GPS directories it points to, CollectFields decodes each into its own dictionary, and the
 * dictionaries then go to the record under their namespaces. LoadFile wraps this with a file
 * opened for the call.
 */
#include "TiffMetaData.h"

#include "DocRefs.h"
#include "MetaData.h"
#include "MetaDataFields.h"
#include "TiffFile.h"
#include "TiffValue.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <new>
#include <vector>

namespace tiffmeta {

void CollectFields(TiffDoc& doc, const TiffIFD& ifd, exiftags::Directory directory, CFMutableDictionaryRef fields) {
  for (size_t i = 0; i < ifd.GetEntryCount(); ++i) {
    const TiffIFDEntry* entry = ifd.GetEntryAt(i);
    const exiftags::TagInfo* info = exiftags::Find(directory, entry->GetTag());
    // The table is looked up per directory, so a tag known only to another one is skipped.
    if (!info || entry->GetCount() == 0) continue;
    std::vector<uint8_t> bytes;
    if (doc.ReadValue(*entry, tiffvalue::kMaxByteCount, &bytes) != 0) continue;
    CFTypeRef value = tiffvalue::Decode(*info, entry->GetType(), entry->GetCount(), bytes.data(), doc.IsBigEndian());
    if (!value) continue;
    // With a repeated tag the last decodable entry wins.
    CFDictionarySetValue(fields, metafields::Key(info->name), value);
    CFRelease(value);
  }
}

int32_t Load(MetaData& meta, TiffDoc& doc, ZRMetaDataNameSpace nameSpace) {
  const TiffIFD* ifd0 = doc.GetIFD(0);
  if (!ifd0) return kZRInvalidDataErr;
  ZRCFRef<CFMutableDictionaryRef> image(ZRUtilsCFDictionaryCreateMutable2());
  ZRCFRef<CFMutableDictionaryRef> exif(ZRUtilsCFDictionaryCreateMutable2());
  ZRCFRef<CFMutableDictionaryRef> gps(ZRUtilsCFDictionaryCreateMutable2());
  // All three exist before the record is touched, so a failure here leaves it as it was.
  if (!image.get() || !exif.get() || !gps.get()) return kZRAllocationErr;
  CollectFields(doc, *ifd0, exiftags::Directory::Image, image.get());
  if (const TiffIFD* sub = ifd0->GetPointedIFD(exiftags::kTagExifIfd))
    CollectFields(doc, *sub, exiftags::Directory::Exif, exif.get());
  if (const TiffIFD* sub = ifd0->GetPointedIFD(exiftags::kTagGpsIfd))
    CollectFields(doc, *sub, exiftags::Directory::Gps, gps.get());
  meta.Load(nameSpace, image.get());
  // A missing directory still loads its empty dictionary.
  meta.Load(kZRMetaDataNameSpaceEXIF, exif.get());
  meta.Load(kZRMetaDataNameSpaceGPS, gps.get());
  return 0;
}

int32_t LoadFile(MetaData& meta, ZRMetaDataNameSpace nameSpace, CFURLRef location) {
  TiffFile file;
  const int32_t result = file.Open(location, false);
  return result != 0 ? result : Load(meta, file.Doc(), nameSpace);
}

}  // namespace tiffmeta
