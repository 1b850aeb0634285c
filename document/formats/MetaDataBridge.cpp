/*
 * Passes each call on to the metadata record's own functions, converting between the callers'
 * types and the record's; it keeps no state.
 */
#include "MetaDataBridge.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRUtils.h>

namespace metabridge {

bool GetOrientation(__ZRMetaData* meta, int32_t& orientation) {
  ZRMetaDataOrientation value = 0;
  const bool found = ZRMetaDataGetOrientation(meta, &value);
  // Written even when nothing was found, so the return value has to be checked before the
  // orientation is used.
  orientation = value;
  return found;
}

void SetOrientation(__ZRMetaData* meta, int32_t orientation) { ZRMetaDataSetOrientation(meta, orientation); }

bool GetDimensions(__ZRMetaData* meta, ZRSize& size) { return ZRMetaDataGetDimensions(meta, &size); }

void SetDimensions(__ZRMetaData* meta, ZRSize size) { ZRMetaDataSetDimensions(meta, &size); }

void SetResolution(__ZRMetaData* meta, double x, double y) {
  // Narrowing to float keeps about seven significant digits: 300 stays exact, while 118.11 becomes
  // the nearest float before it is made a rational.
  ZRMetaDataSetResolution(meta, ZRUtilsFloatToRational(static_cast<float>(x)),
                          ZRUtilsFloatToRational(static_cast<float>(y)));
}

int32_t SetResolutionUnit(__ZRMetaData* meta, int32_t unit) {
  // Stopped before the cast, which would turn -1 into 4294967295.
  if (unit < 0) return 1005;
  return ZRMetaDataSetResolutionUnits(meta, static_cast<uint32_t>(unit));
}

void SetBitsPerSample(__ZRMetaData* meta, int32_t bits) { ZRMetaDataSetBitsPerSample(meta, static_cast<uint32_t>(bits)); }

void SetSamplesPerPixel(__ZRMetaData* meta, int32_t samples) {
  ZRMetaDataSetSamplesPerPixel(meta, static_cast<uint32_t>(samples));
}

void SetCompressedBitsPerPixel(__ZRMetaData* meta, int32_t bits) {
  ZRMetaDataSetCompressedBitsPerPixel(meta, static_cast<uint32_t>(bits));
}

int32_t Reconcile(__ZRMetaData* meta) { return ZRMetaDataReconcile(meta); }

int32_t ReadXMPSidecarForImage(__ZRMetaData* meta, CFURLRef image, bool& found) {
  // Set beforehand, so that the caller has a defined answer even if the call below returns without
  // setting it.
  found = false;
  return ZRMetaDataReadXMPSidecarForImage(meta, image, 0, &found);
}

}  // namespace metabridge
