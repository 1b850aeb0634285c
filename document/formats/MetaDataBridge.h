// Small conveniences over the metadata record's interface (ZRMetaData.h) for the format
// framework and the adapters: values in the forms the readers and writers hold them
// (densities as doubles, sizes by value). Every function takes a live record (borrowed).
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace metabridge {

// The orientation: true and the value when present.
bool GetOrientation(__ZRMetaData* meta, int32_t& orientation);
void SetOrientation(__ZRMetaData* meta, int32_t orientation);
// The pixel dimensions: true and the size when present.
bool GetDimensions(__ZRMetaData* meta, ZRSize& size);
void SetDimensions(__ZRMetaData* meta, ZRSize size);
// The densities, stored as rationals.
void SetResolution(__ZRMetaData* meta, double x, double y);
// 0 none, 1 inch, 2 centimetre; a unit above 2 gives 1005 and stores nothing.
int32_t SetResolutionUnit(__ZRMetaData* meta, int32_t unit);
void SetBitsPerSample(__ZRMetaData* meta, int32_t bits);
void SetSamplesPerPixel(__ZRMetaData* meta, int32_t samples);
void SetCompressedBitsPerPixel(__ZRMetaData* meta, int32_t bits);

// Promotes what was read into the Global fields.
int32_t Reconcile(__ZRMetaData* meta);
// Reads the image's XMP sidecar into the record; *found says whether there was one.
int32_t ReadXMPSidecarForImage(__ZRMetaData* meta, CFURLRef image, bool& found);

}  // namespace metabridge
