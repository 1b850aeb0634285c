/*
 * Binds the palettes of an indexed conversion and makes sure the destination has the inverse table
 * that the source format looks up. SetColorTables must succeed before CopyLoop, which calls
 * CheckTables first.
 */
#include "IndexedColorTranslators.h"

uint32_t IndexedColorTranslator::SetColorTables(ImageColorTable* source, ImageColorTable* destination) {
  mSourceTable = source;
  mDestinationTable = destination;
  // Conversions out of indices read only the source palette, so there is nothing to build.
  if (destination == nullptr) {
    return 0;
  }
  switch (mSourceFormat) {
    case ColorNone_8:
    case ColorNone_8bias128:
    case ColorNone_9:
    case ColorNone_12:
    case ColorNone_16:
    case ColorGray_8:
    case ColorGray_12:
    case ColorGray_16:
    case ColorNone_16bias32768:
      return destination->BuildGrayInverseTable();
    // An indexed source is first resolved to RGB through its own palette, so it shares the RGB
    // table.
    case ColorRGB_Index:
    case ColorRGB_Index_Dither:
    case ColorRGB_5:
    case ColorRGB_5_Dither:
    case ColorRGB_8:
    case ColorRGB_16:
      return destination->BuildInverseTable();
    case ColorYUVequal_8:
    case ColorYUVequal_9:
      return destination->BuildYUVInverseTable();
    default:
      ENGINE_ASSERT(0 && "a source format without an inverse table");
      return 0;
  }
}

void IndexedColorTranslator::CheckTables(unsigned needs) const {
  if (needs & kNeedsSourceTable) {
    ENGINE_ASSERT(mSourceTable != nullptr);
  }
  // Tested before the inverse checks below, which dereference the pointer.
  if (needs & (kNeedsGrayInverse | kNeedsYUVInverse | kNeedsRGBInverse)) {
    ENGINE_ASSERT(mDestinationTable != nullptr);
  }
  if (needs & kNeedsGrayInverse) {
    ENGINE_ASSERT(mDestinationTable->HasGrayInverseTable());
  }
  if (needs & kNeedsYUVInverse) {
    ENGINE_ASSERT(mDestinationTable->HasYUVInverseTable());
  }
  if (needs & kNeedsRGBInverse) {
    ENGINE_ASSERT(mDestinationTable->HasInverseTable());
  }
}
