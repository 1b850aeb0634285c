/*
 * Decides which picture is good enough for a request and brings pictures and documents into the
 * form the service keeps. Request kinds are turned into a box and a minimum rank, stored levels
 * into a rank on the same scale, so the two can be compared directly. The other functions pick a
 * picture out of a document, scale or copy one, or wrap one in a new document.
 */
#include "PreviewPictures.h"

#include <ZRQtPreview/ZRPreviewSvcTypes.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRImageMemory.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRMetaData.h>

namespace preview {

// One side is enough, because a picture scaled to fit touches the box on one side only: 3000x2000
// fitted into 600x600 is 600x400. An empty box, as boxOf gives for full size, is never covered.
bool covers(int32_t width, int32_t height, const ZRSize& box) {
  if (box.width <= 0 || box.height <= 0) return false;
  return width >= box.width || height >= box.height;
}

// An empty box sets no limit, and a picture already inside the box is not enlarged; both give the
// same picture with a new reference, so the caller releases the result either way.
int32_t fitted(__ZRImage* picture, const ZRSize& box, __ZRImage*& out) {
  out = nullptr;
  if (!picture) return kZRBadArgumentErr;
  const int32_t width = ZRImageGetWidth(picture);
  const int32_t height = ZRImageGetHeight(picture);
  if (box.width <= 0 || box.height <= 0 || (width <= box.width && height <= box.height)) {
    out = ZRImageRetain(picture);
    return 0;
  }
  return ZRImageFormatCreateThumbnailFromImage(picture, box.width, box.height, &out);
}

// For 1000 rows of 4000 bytes, up to 5,000,000 allocated bytes are accepted and more leads to a
// copy. If copying fails the original is returned with a new reference, so only a null picture
// gives null.
__ZRImage* compacted(__ZRImage* picture) {
  if (!picture) return nullptr;
  const int64_t own = ZRImageGetRowBytes(picture) * ZRImageGetHeight(picture);
  // A quarter more than its own rows is the edge of a tile or two; only more is worth a copy.
  if (ZRImageGetAllocatedBytes(picture) <= own + own / 4) return ZRImageRetain(picture);
  __ZRImage* copy = nullptr;
  if (ZRImageCreateMemImageFromImage(picture, &copy) != 0 || !copy) return ZRImageRetain(picture);
  return copy;
}

// An unknown level ranks 0, below the lowest rank requiredRank asks for.
int32_t rankOfLevel(int32_t level) {
  switch (level) {
    case kPreviewSvcLevelThumbnail: return 1;
    case kPreviewSvcLevelEmbedded: return 2;
    case kPreviewSvcLevelFinal:
    case kPreviewSvcLevelDecoded: return 3;
    case kPreviewSvcLevelFullSize: return 4;
    default: return 0;
  }
}

// Tested from the highest down, so combined kinds take the strictest: a thumbnail with the
// accurate kind needs rank 3.
int32_t requiredRank(int32_t kindFlags) {
  if (kindFlags & kPreviewSvcKindFullSize) return 4;
  if (kindFlags & (kPreviewSvcKindAccurate | kPreviewSvcKindRawProxy)) return 3;
  if (kindFlags & (kPreviewSvcKindPreview | kPreviewSvcKindLargeThumbnail)) return 2;
  return 1;
}

ZRSize boxOf(int32_t kindFlags, const ZRSize& size) {
  // The accurate and raw proxy kinds do not count here: a thumbnail asked for with one of them
  // keeps the thumbnail box, though its rank goes up.
  const bool thumbnailOnly = (kindFlags & (kPreviewSvcKindThumbnail | kPreviewSvcKindSmallThumbnail)) &&
                             !(kindFlags & (kPreviewSvcKindPreview | kPreviewSvcKindFullSize | kPreviewSvcKindLargeThumbnail));
  if (thumbnailOnly) return ZRSize{kPreviewSvcThumbnailWidth, kPreviewSvcThumbnailHeight};
  if (kindFlags & kPreviewSvcKindFullSize) return ZRSize{0, 0};
  return size;
}

__ZRImage* documentPicture(__ZRDoc* doc) {
  if (!doc) return nullptr;
  if (__ZRImage* picture = ZRDocGetCompositeOrFirstLayerImage(doc)) return picture;
  return ZRDocGetBestPreview(doc);
}

__ZRImage* embeddedPicture(__ZRDoc* doc, int32_t kindFlags) {
  if (!doc) return nullptr;
  __ZRImage* thumbnail = ZRDocGetThumbnail(doc);
  // The 1x1 size is a probe: boxOf returns the thumbnail width only for thumbnail requests.
  // Without a thumbnail, even those go on to the larger pictures.
  if (boxOf(kindFlags, ZRSize{1, 1}).width == kPreviewSvcThumbnailWidth && thumbnail) return thumbnail;
  if (__ZRImage* full = ZRDocGetFullSizePreview(doc)) return full;
  if (__ZRImage* intermediate = ZRDocGetIntermediatePreview(doc)) return intermediate;
  return thumbnail;
}

int32_t makeDocument(__ZRImage* preview, __ZRImage* thumbnail, const ZRSize& size, __ZRMetaData* metadata,
                     __ZRDoc*& doc) {
  doc = ZRDocCreate();
  if (!doc) return kZRAllocationErr;
  // The given size wins over the preview's, so a 1500x1000 preview of a 6000x4000 photo makes a
  // document with bounds of 6000x4000.
  const ZRSize bounds = size.width > 0 && size.height > 0
                            ? size
                            : ZRSize{preview ? ZRImageGetWidth(preview) : 0, preview ? ZRImageGetHeight(preview) : 0};
  ZRDocSetBounds(doc, ZRRect{0, 0, bounds.width, bounds.height});
  if (preview) {
    ZRDocSetImageMode2(doc, ZRImageGetColorSpaceType(preview), ZRImageGetDepth(preview));
    ZRDocSetIntermediatePreview(doc, preview);
    // A picture kept in its photo's profile makes a document of that profile.
    if (__ZRColorProfile* profile = ZRImageGetColorProfile(preview)) ZRDocSetColorProfile(doc, profile);
  }
  if (thumbnail) ZRDocSetThumbnail(doc, thumbnail);
  // A failed copy leaves the document without metadata, and the call still returns 0.
  if (metadata) {
    __ZRMetaData* copy = nullptr;
    const int32_t result = ZRMetaDataCreateCopy(metadata, &copy);
    if (result == 0 && copy) {
      ZRDocSetMetaData(doc, copy);
      ZRMetaDataRelease(copy);
    }
  }
  return 0;
}

}  // namespace preview
