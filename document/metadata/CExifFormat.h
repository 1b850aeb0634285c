// An EXIF block held for a reader that asks it a few questions after the record was
// filled: the colour profile the block names and the resolution it states. The JPEG reader
// keeps one per file it reads.
//
// One thread uses an object at a time.
#pragma once

#include "ExifBlock.h"

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class CExifFormat : public CBaseCore {
 public:
  CExifFormat() = default;

  // Parses the block (borrowed; "Exif\0\0" before the TIFF structure is skipped); a null
  // block makes an empty structure. 0; -1 when the block is not an EXIF structure; 1002
  // without memory. A failed load leaves the object empty.
  int32_t LoadFromData(CFDataRef block);

  // The ColorSpace tag (40961) of the first directory that has it: 1 gives
  // kZRColorProfileNameSRGB, 2 kZRColorProfileNameAdobeRGB1998 (lent constants); any other
  // value, or none, null.
  CFStringRef GetColorProfileName() const;
  // The ResolutionUnit tag (296) as the document's density unit (ZRDocExifToLocalDensityUnits);
  // 1 when the tag is absent.
  int32_t GetResUnit() const;
  // The XResolution (282) and YResolution (283) tags; 72.0 when absent or unreadable.
  double GetResX() const;
  double GetResY() const;

 private:
  // The tag's first value as a number from the first directory that has it; false when no
  // directory has a readable one.
  bool GetNumber(uint16_t tag, double* value) const;

  exifblock::ExifDataPtr mData;
};
