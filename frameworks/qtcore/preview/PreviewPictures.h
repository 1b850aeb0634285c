// Small rules about pictures the preview service applies everywhere: whether a picture
// covers a box, fitting one into a box, keeping one compactly, the rank of a quality level, the pictures a
// document holds, and documents made around a picture. PreviewKinds.md gives the rules.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <stdint.h>

namespace preview {

// Whether fitting `box` needs no enlargement of a picture of that size: one of its sides
// reaches the box's. An empty box is covered only by `fullSize` pictures.
bool covers(int32_t width, int32_t height, const ZRSize& box);
// +1 in `out`: the picture itself when it fits the box already, else a copy scaled to fit
// it (keeping its proportions). An empty box gives the picture itself.
int32_t fitted(__ZRImage* picture, const ZRSize& box, __ZRImage*& out);
// +1: the picture to keep in memory. A picture smaller than the tiles it lies in (a preview
// of a small photo fills one tile of 512 x 512 whatever its size) is copied into a memory
// image of its own size; any other picture is itself.
__ZRImage* compacted(__ZRImage* picture);
// The rank of a level: 1 thumbnail, 2 embedded, 3 final or decoded, 4 full size.
int32_t rankOfLevel(int32_t level);
// The rank a request of these kind flags needs a stored picture to have.
int32_t requiredRank(int32_t kindFlags);
// The box of a request: the thumbnail box for a thumbnail, else the requested size.
ZRSize boxOf(int32_t kindFlags, const ZRSize& size);
// The document's picture (lent): its composite or first layer, else its best preview.
__ZRImage* documentPicture(__ZRDoc* doc);
// The document's embedded picture fit for the kind (lent, may be null): the thumbnail for
// a thumbnail request, else the largest embedded preview (full-size, intermediate, then
// thumbnail).
__ZRImage* embeddedPicture(__ZRDoc* doc, int32_t kindFlags);
// +1 in `doc`: a document around the picture: its intermediate preview (and best
// preview), the thumbnail, the photo's bounds (the picture's when `size` is empty) and a
// copy of the metadata when given.
int32_t makeDocument(__ZRImage* preview, __ZRImage* thumbnail, const ZRSize& size, __ZRMetaData* metadata,
                     __ZRDoc*& doc);

}  // namespace preview
