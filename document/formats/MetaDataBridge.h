// The metadata services the format framework and the PSD code call on a document's
// metadata record, in one place. The record's full interface (EXIF, XMP, IPTC parsing,
// sidecars, reconciliation) is built beside this library's formats; until it is there,
// these functions store the values the writers need under the record's Global keys and
// keep the PSD metadata resources as opaque blocks, so files round-trip them unchanged.
// Every function takes a live record (borrowed).
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace metabridge {

// Global "Orientation": true and the value when present.
bool GetOrientation(__ZRMetaData* meta, int32_t& orientation);
void SetOrientation(__ZRMetaData* meta, int32_t orientation);
// The pixel dimensions: true and the size when present.
bool GetDimensions(__ZRMetaData* meta, ZRSize& size);
void SetDimensions(__ZRMetaData* meta, ZRSize size);
void SetResolution(__ZRMetaData* meta, double x, double y);
// 0 none, 1 inch, 2 centimetre; a unit above 2 gives 1005 and stores nothing.
int32_t SetResolutionUnit(__ZRMetaData* meta, int32_t unit);
void SetBitsPerSample(__ZRMetaData* meta, int32_t bits);
void SetSamplesPerPixel(__ZRMetaData* meta, int32_t samples);
void SetCompressedBitsPerPixel(__ZRMetaData* meta, int32_t bits);

// An image resource of a PSD file kept whole (data borrowed and retained; null removes it),
// and the one kept (lent) or null.
void SetResourceBlock(__ZRMetaData* meta, int32_t id, CFDataRef data);
CFDataRef GetResourceBlock(__ZRMetaData* meta, int32_t id);

// Promotes the fields read into the Global namespace: nothing to promote while the record
// holds only the values above. 0.
int32_t Reconcile(__ZRMetaData* meta);
// Reads the image's XMP sidecar into the record. No XMP reader is present yet: nothing is
// read, *found false, 0.
int32_t ReadXMPSidecarForImage(__ZRMetaData* meta, CFURLRef image, bool& found);

}  // namespace metabridge
