/*
 * Answers a few questions about one EXIF structure held in mData. LoadFromData replaces that
 * structure, and each getter then asks GetNumber, which searches the directories anew on every
 * call, so no answer is cached. A getter called before a successful load gives the same default as
 * for an absent tag.
 */
#include "CExifFormat.h"

#include "ExifTagTable.h"
#include "TiffValue.h"

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRErrors.h>

#include <libexif/exif-data.h>

int32_t CExifFormat::LoadFromData(CFDataRef block) {
  mData.reset();
  if (!block) {
    mData.reset(exif_data_new());
    return mData ? 0 : kZRAllocationErr;
  }
  return exifblock::Parse(CFDataGetBytePtr(block), static_cast<size_t>(CFDataGetLength(block)), &mData);
}

bool CExifFormat::GetNumber(uint16_t tag, double* value) const {
  if (!mData) return false;
  // Entry data stays in the block's own byte order, so each read has to be told which one it is.
  const bool bigEndian = exif_data_get_byte_order(mData.get()) == EXIF_BYTE_ORDER_MOTOROLA;
  for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
    ExifEntry* entry = exif_content_get_entry(mData->ifd[ifd], static_cast<ExifTag>(tag));
    if (!entry || !entry->data || entry->components < 1) continue;
    const uint32_t size = exiftags::TypeSize(static_cast<uint16_t>(entry->format));
    // Only the first value is read, but it must be whole: a RATIONAL needs 8 bytes, which covers
    // the read at data + 4 below.
    if (size == 0 || size > entry->size) continue;
    switch (entry->format) {
      case EXIF_FORMAT_SHORT:
        *value = tiffvalue::Get16(entry->data, bigEndian);
        return true;
      case EXIF_FORMAT_LONG:
        *value = tiffvalue::Get32(entry->data, bigEndian);
        return true;
      case EXIF_FORMAT_RATIONAL: {
        const uint32_t denominator = tiffvalue::Get32(entry->data + 4, bigEndian);
        // Goes on to the next directory, so a 0/0 resolution in IFD0 can still be answered from
        // IFD1.
        if (denominator == 0) continue;
        *value = static_cast<double>(tiffvalue::Get32(entry->data, bigEndian)) / denominator;
        return true;
      }
      default:
        continue;
    }
  }
  return false;
}

CFStringRef CExifFormat::GetColorProfileName() const {
  double space = 0;
  if (!GetNumber(40961, &space)) return nullptr;
  // GetNumber's 16-bit and 32-bit integers are exact in a double, so == is reliable here.
  if (space == 1) return kZRColorProfileNameSRGB;
  if (space == 2) return kZRColorProfileNameAdobeRGB1998;
  return nullptr;
}

int32_t CExifFormat::GetResUnit() const {
  double unit = 0;
  if (!GetNumber(296, &unit)) return 1;
  // A block may hold any 32-bit number there; one past the short the unit is is none of
  // the defined units, and is not converted to an int it does not fit.
  if (!(unit >= 0 && unit <= 65535)) unit = 0;
  return ZRDocExifToLocalDensityUnits(static_cast<int32_t>(unit));
}

double CExifFormat::GetResX() const {
  double resolution = 0;
  return GetNumber(282, &resolution) ? resolution : 72.0;
}

double CExifFormat::GetResY() const {
  double resolution = 0;
  return GetNumber(283, &resolution) ? resolution : 72.0;
}
