// The record's view of a TIFF structure: the table's tags of IFD0 and of its EXIF and GPS
// sub-directories, read from a TiffDoc into the record's namespaces.
//
// Stateless; the document and the record are used by the calling thread only.
#pragma once

#include "ExifTagTable.h"
#include "TiffDoc.h"

#include <ZRDocument/ZRMetaData.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFURL.h>

class MetaData;

namespace tiffmeta {

// The table's tags of the directory (borrowed) as record values, added to `fields`.
// Entries whose values cannot be read are left out.
void CollectFields(TiffDoc& doc, const TiffIFD& ifd, exiftags::Directory directory, CFMutableDictionaryRef fields);

// IFD0 into `nameSpace`, the EXIF sub-directory into EXIF and the GPS sub-directory into GPS.
int32_t Load(MetaData& meta, TiffDoc& doc, ZRMetaDataNameSpace nameSpace);

// Opens the file read-only and reads it as Load does. The file's code when it cannot be
// opened; TiffDoc's results otherwise.
int32_t LoadFile(MetaData& meta, ZRMetaDataNameSpace nameSpace, CFURLRef location);

}  // namespace tiffmeta
