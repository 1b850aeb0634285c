// The pixel side of the document interface: layer pixels under the layer-pixels lock,
// bounds at a mip level, the 512-pixel tiles a canvas rectangle touches, and images and
// documents of layers at a mip level.
#include "KLDoc.h"

#include "KLLayer.h"
#include "KLMask.h"
#include "ZRRenderer.h"

#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewUtils.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

#include <QMutexLocker>

#include <cmath>
#include <vector>

namespace {

// The code answers pixel questions about layers by id and builds flattened images of chosen layers
// at reduced size. For an image, createImageForLayers has createDocAtMipLevel build a temporary
// small document with masks and an optional background, then createCompositeOfDoc merges it into a
// new image. Pixel and tile requests go to the layer itself through layerWithID, and a level is
// turned into a factor by magnification. Out parameters are cleared first and filled on success,
// except that createComposite draws into an image the caller supplies.
constexpr int32_t kTileSize = 512;
// Mip levels past this are no level at all: a level of 20 would shrink any canvas to
// nothing.
constexpr int32_t kHighestMipLevel = 19;

// Hands the result straight back, so a call can be logged and returned in one expression. Success
// and a user's cancel pass through silently.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

// Each level halves the size, so level 3 gives 0.125. Level 0, negative levels and levels above 19
// give 1.0, which means full size rather than an error.
double magnification(int32_t mipLevel) {
  if (mipLevel <= 0 || mipLevel > kHighestMipLevel) return 1.0;
  return std::ldexp(1.0, -mipLevel);
}

// Rounds halves away from zero on both sides, so 2.5 becomes 3 and -2.5 becomes -3. A plain
// floor(value + 0.5) would turn -2.5 into -2 and treat layers left of the canvas origin
// differently from those right of it.
double roundAway(double value) { return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5); }

// Where the layer's own pixels lie on the canvas: its preview layer's orientation, or the
// placement at its bounds when it has no preview layer.
ZROrientation placement(KLLayer* layer) {
  if (layer->GetPreviewLayerRef() != nullptr) return layer->GetOrientation();
  return KLLayer::PlacedOrientation(ZRLayerGetBounds(layer->GetLayerRef()));
}

// Squares of 5 pixels, white and light grey (0.8), opaque: what shows through where no
// layer covers the canvas.
int32_t fillGreyCheckerboard(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  // Samples are built for 8 or 16 bits only. Another depth is refused before anything is written
  // to the image.
  if (depth != 8 && depth != 16) return kZRUnsupportedDepthErr;
  const int32_t planes = 4;
  std::vector<uint16_t> wide;
  std::vector<uint8_t> narrow;
  // One row of four interleaved samples per pixel is reused for every line, and only the buffer of
  // the matching depth is given memory.
  const auto count = static_cast<size_t>(bounds.width) * planes;
  if (depth == 16) wide.resize(count);
  else narrow.resize(count);
  for (int32_t y = 0; y < bounds.height; ++y) {
    for (int32_t x = 0; x < bounds.width; ++x) {
      // Squares are counted from the image's own corner, not from the canvas origin. At x = 7, y =
      // 0 the sum is 1 + 0, which is odd, so the pixel is grey; at x = 7, y = 5 it is 2 and the
      // pixel is white.
      const bool light = ((x / 5) + (y / 5)) % 2 == 0;
      const double value = light ? 1.0 : 0.8;
      for (int p = 0; p < planes; ++p) {
        const double sample = p == 3 ? 1.0 : value;
        const size_t at = static_cast<size_t>(x) * planes + p;
        // Adding 0.5 rounds to the nearest step: grey 0.8 becomes 52428 at 16 bits and 204 at 8
        // bits.
        if (depth == 16) wide[at] = static_cast<uint16_t>(sample * 65535.0 + 0.5);
        else narrow[at] = static_cast<uint8_t>(sample * 255.0 + 0.5);
      }
    }
    // The bounds' corner is added only here, so the image may start at a place other than 0,0.
    const ZRRect row{bounds.x, bounds.y + y, bounds.width, 1};
    const int32_t result = depth == 16 ? ZRImageWrite(image, row, 0, 3, wide.data(), 0)
                                       : ZRImageWrite(image, row, 0, 3, narrow.data(), 0);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

// ---- Pixels and bounds ----------------------------------------------------------------------------

int32_t KLDoc::layerPixels(int32_t layerID, int32_t mipLevel, HBXPixelOption option, __ZRImage*& image) {
  return layerPixels2(layerID, mipLevel, option, 0, image);
}

// Option 1 asks for pixels to write to; other options only read. An unknown layer gives -1 and a
// null image. The lock covers the lookup and the fetch and ends at the return, so the caller's own
// work on the pixels happens outside it.
int32_t KLDoc::layerPixels2(int32_t layerID, int32_t mipLevel, HBXPixelOption option, ZRDatasourceFlag flag,
                            __ZRImage*& image) {
  // Drawing and job threads ask too; one caller at a time reads or makes a layer mutable.
  QMutexLocker lock(&mLayerPixelsMutex);
  image = nullptr;
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return -1;
  int32_t result = 0;
  // The layer is made mutable before its image is fetched. If that fails the fetch is skipped, and
  // the caller gets the error with a null image.
  if (option == 1) result = layer->MakeMutable();
  if (result == 0) result = layer->GetImageForMipLevel(mipLevel, static_cast<int32_t>(flag), image);
  // The image is lent: the layer's data source keeps it, and callers never release it.
  if (image != nullptr) ZRImageRelease(image);
  // The layer counts as changed as soon as its pixels are handed out for writing, because nothing
  // here sees the writes themselves. A failed request or a plain read leaves the dirty flag alone.
  if (result == 0 && option == 1) ZRLayerSetDirty(layer->GetLayerRef(), true);
  return logged(" KLDoc::layerPixels() ", result);
}

ZRRect KLDoc::layerBounds(int32_t layerID) { return layerBoundsAtMip(layerID, 0); }

// An unknown layer gives an empty rectangle, so callers have to treat zero size as no layer.
ZRRect KLDoc::layerBoundsAtMip(int32_t layerID, int32_t mipLevel) {
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return ZRRect{0, 0, 0, 0};
  const ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
  const double m = magnification(mipLevel);
  // Positions can be negative and so need roundAway, while sizes can simply add 0.5. At level 1 a
  // layer at x = -3 with width 101 comes out at x = -2 with width 51. A very small layer can round
  // to zero size: width 1 at level 2 gives 0.
  return ZRRect{static_cast<int32_t>(roundAway(bounds.x * m)), static_cast<int32_t>(roundAway(bounds.y * m)),
                static_cast<int32_t>(bounds.width * m + 0.5), static_cast<int32_t>(bounds.height * m + 0.5)};
}

// Runs the deque form and copies its result even after an error; the list is then empty, since
// that form clears its output before it looks up the layer.
int32_t KLDoc::layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                               QList<HBXTileRect>& tiles) {
  std::deque<HBXTileRect> found;
  const int32_t result = layerIntersectionWithCanvasRect(layerID, canvasRect, mipLevel, found);
  tiles = QList<HBXTileRect>(found.begin(), found.end());
  return result;
}

// Lists the tiles of the layer's image at the given level that the canvas rectangle touches. The
// rectangle has to be in canvas pixels of that same level, since it is used unscaled. No overlap
// is a success with an empty list; an unknown layer is an error.
int32_t KLDoc::layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                               std::deque<HBXTileRect>& tiles) {
  tiles.clear();
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return kZRNotFoundErr;
  const float m = static_cast<float>(magnification(mipLevel));
  ZROrientation orientation = placement(layer);
  // Only the centre and the offset are lengths in pixels, so only they shrink; an offset of 1000
  // becomes 250 at level 2. The rest of the orientation stays, because canvas and image shrink by
  // the same factor.
  orientation.centerX *= m;
  orientation.centerY *= m;
  orientation.offsetX *= m;
  orientation.offsetY *= m;
  const ZRAffineTransform toCanvas = OrientationToTransform(orientation);
  // Both directions are needed: the inverse finds the range of candidate tiles in the image, and
  // the forward transform puts each candidate back on the canvas for the exact test.
  const ZRAffineTransform toLayer = ZRAffineTransformInvert(toCanvas);
  const ZRRectF canvas{static_cast<float>(canvasRect.x), static_cast<float>(canvasRect.y),
                       static_cast<float>(canvasRect.width), static_cast<float>(canvasRect.height)};
  const ZRRect image = layer->GetImageBounds();
  const ZRRectF imageAtMip{0.0f, 0.0f, image.width * m, image.height * m};
  // Clipping to the image at this level keeps the range from reaching columns and rows that hold
  // no pixels.
  const ZRRectF inLayer = ZRRectFIntersect(ZRAffineTransformTransformRectF(canvas, toLayer), imageAtMip);
  if (ZRRectFEmpty(inLayer)) return 0;
  const float size = static_cast<float>(kTileSize);
  // The right and bottom edges are exclusive, hence ceil minus one. A span from 500 to 1100 gives
  // columns 0 to 2, while one that ends exactly at 1024 stops at column 1.
  const int32_t firstColumn = std::max(0, static_cast<int32_t>(std::trunc(inLayer.x / size)));
  const int32_t lastColumn = std::max(0, static_cast<int32_t>(std::ceil((inLayer.x + inLayer.width) / size)) - 1);
  const int32_t firstRow = std::max(0, static_cast<int32_t>(std::trunc(inLayer.y / size)));
  const int32_t lastRow = std::max(0, static_cast<int32_t>(std::ceil((inLayer.y + inLayer.height) / size)) - 1);
  const ZRPointF canvasQuad[4] = {{canvas.x, canvas.y},
                                  {canvas.x + canvas.width, canvas.y},
                                  {canvas.x + canvas.width, canvas.y + canvas.height},
                                  {canvas.x, canvas.y + canvas.height}};
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      const float x = static_cast<float>(column * kTileSize), y = static_cast<float>(row * kTileSize);
      const ZRPointF corners[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
      ZRPointF quad[4];
      for (int i = 0; i < 4; ++i) quad[i] = ZRAffineTransformTransformPointF(corners[i], toCanvas);
      // For a rotated layer the range is a rectangle around a tilted shape, and tiles in its
      // corners may lie outside the canvas rectangle. Comparing the two quadrilaterals on the
      // canvas drops those.
      if (!ZRPreviewQuadsIntersect(quad, canvasQuad)) continue;
      HBXTileRect tile;
      tile.column = column;
      tile.row = row;
      // The position is in image pixels of this level, and the size is a full tile even where the
      // image ends inside it. Callers have to clip edge tiles themselves.
      tile.x = column * kTileSize;
      tile.y = row * kTileSize;
      tile.width = kTileSize;
      tile.height = kTileSize;
      tiles.push_back(tile);
    }
  }
  return 0;
}

// ---- Images of layers at a mip level ----------------------------------------------------------------

int32_t KLDoc::createDocAtMipLevel(const QList<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                                   __ZRDoc*& out) {
  // The output stays null unless the whole document was built; on success the caller owns it and
  // must release it. Flag 1 leaves out the background, and flag 2 makes the background transparent
  // instead of a checkerboard.
  out = nullptr;
  if (mNativeDoc == nullptr) return logged("KLDoc::createDocAtMipLevel() ", kZRBadArgumentErr);
  const double m = magnification(mipLevel);
  const ZRRect docBounds = ZRDocGetBounds(mNativeDoc);
  // The casts cut towards zero, and the size is held at 1 or more so that the document can exist.
  // A canvas 300 wide at level 9 would be 0.58 pixels, which is cut to 0 and raised to 1.
  const ZRRect scaled{static_cast<int32_t>(docBounds.x * m), static_cast<int32_t>(docBounds.y * m),
                      std::max(1, static_cast<int32_t>(docBounds.width * m)),
                      std::max(1, static_cast<int32_t>(docBounds.height * m))};
  // The holder frees the half-built document on each early return; ownership leaves it only at the
  // end.
  ZRHeld<__ZRDoc, ZRDocRelease> doc;
  doc.reset(ZRDocCreateWithParams(scaled, ZRDocGetColorSpaceType(mNativeDoc), depth(), 4,
                                  ZRDocGetDensityUnit(mNativeDoc), ZRDocGetDensityX(mNativeDoc),
                                  ZRDocGetDensityY(mNativeDoc)));
  if (doc.get() == nullptr) return logged("KLDoc::createDocAtMipLevel() ", kZRAllocationErr);
  if (__ZRMetaData* meta = ZRDocGetMetaData(mNativeDoc)) ZRDocSetMetaData(doc.get(), meta);
  if (__ZRColorProfile* profile = ZRDocGetColorProfile(mNativeDoc)) ZRDocSetColorProfile(doc.get(), profile);

  int32_t result = 0;
  for (int id : layerIDs) {
    KLLayer* layer = layerWithID(id);
    if (layer == nullptr) {
      result = kZRNotFoundErr;
      break;
    }
    __ZRImage* image = nullptr;
    result = layer->GetImageForMipLevel(mipLevel, 0, image);
    // Success without an image counts as a failure here, because the following calls read its size
    // and format.
    if (result == 0 && image == nullptr) result = kZRNoResultErr;
    if (result != 0) break;
    const ZRRect layerBounds = ZRLayerGetBounds(layer->GetLayerRef());
    // The position comes from the scaled layer bounds but the size from the image itself, so the
    // new layer's bounds match its pixels however the level was rounded.
    const ZRRect bounds{static_cast<int32_t>(layerBounds.x * m), static_cast<int32_t>(layerBounds.y * m),
                        ZRImageGetWidth(image), ZRImageGetHeight(image)};
    __ZRLayer* native = ZRLayerCreateWithParams(CFSTR(""), ZRImageGetColorSpaceType(image), ZRImageGetDepth(image),
                                                bounds, ZRImageGetTransparency(image), 0);
    if (native == nullptr) {
      ZRImageRelease(image);
      result = kZRAllocationErr;
      break;
    }
    ZRLayerSetImage(native, image);
    // This drops the reference from the fetch. The layer holds its own, and its image is read
    // again below for the mask.
    ZRImageRelease(image);
    // Opacity goes from a scale of 100 to one of 255: 100 gives 255 and 20 gives 51.
    ZRLayerSetOpacity(native, static_cast<int32_t>(layer->GetOpacity(1) * 2.55 + 0.5));
    ZRLayerSetBlend(native, layer->GetBlendMode());
    ZRLayerSetVisible(native, layer->IsVisible(1) ? 1 : 0);
    __ZRImage* mask = nullptr;
    // The mask is asked for over the small image's own bounds, so both have the same size. Success
    // with a null mask leaves the layer without one.
    result = createCompositeMask(id, mipLevel, ZRImageGetBounds(ZRLayerGetImage(native)), mask);
    if (result == 0 && mask != nullptr) result = ZRLayerCreateLayerMask2(native, mask);
    if (mask != nullptr) ZRImageRelease(mask);
    // A layer whose mask failed is not added, but it is still released below before the loop ends.
    if (result == 0) ZRDocAddLayer(doc.get(), native, -1, false);
    ZRLayerRelease(native);
    if (result != 0) break;
  }
  // The background is added after the layers, which makes it the last one and therefore the bottom
  // when createCompositeOfDoc merges from the end.
  if (result == 0 && (flags & 1) == 0) {
    __ZRLayer* background = ZRLayerCreateWithParams(CFSTR(""), ZRDocGetColorSpaceType(mNativeDoc), depth(), scaled, 1, 0);
    if (background == nullptr) result = kZRAllocationErr;
    if (result == 0) result = ZRLayerCreateImage(background);
    __ZRImage* image = background != nullptr ? ZRLayerGetImage(background) : nullptr;
    if (result == 0 && image == nullptr) result = kZRNoResultErr;
    if (result == 0) {
      if ((flags & 2) != 0) {
        result = ZRImageFill(image, 0);
      } else {
        result = fillGreyCheckerboard(image);
      }
    }
    if (result == 0) ZRDocAddLayer(doc.get(), background, -1, false);
    if (background != nullptr) ZRLayerRelease(background);
  }
  if (result != 0) return logged("KLDoc::createDocAtMipLevel() ", result);
  out = doc.release();
  return 0;
}

// Flattens the visible layers of the document into an existing image. Flag 4 fills it with 255
// first and flag 2 fills it with 0; when both are set the zero fill runs second and wins. With
// neither, pixels that the layers do not reach stay as they were.
int32_t KLDoc::createCompositeOfDoc(__ZRDoc* doc, HBXCreateImageForLayersFlags flags, __ZRImage* destination) {
  if (doc == nullptr || destination == nullptr) return -1;
  CFArrayRef layers = ZRDocGetLayers(doc);
  const CFIndex count = layers != nullptr ? CFArrayGetCount(layers) : 0;
  auto layerAt = [&](CFIndex i) { return static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, i))); };
  int32_t result = 0;
  if ((flags & 4) != 0) result = ZRImageFill(destination, 255);
  if (result == 0 && (flags & 2) != 0) result = ZRImageFill(destination, 0);
  // A document without layers is a success: the destination just keeps its fill.
  if (result != 0 || count == 0) return logged("KLDoc::CreateCompositeImage() ", result);
  // The union takes in hidden layers too. Layers spanning 0 to 100 and -20 to 50 give a left edge
  // of -20 and a width of 120.
  ZRRect bounds = ZRLayerGetBounds(layerAt(0));
  for (CFIndex i = 1; i < count; ++i) {
    const ZRRect rect = ZRLayerGetBounds(layerAt(i));
    const int32_t left = std::min(bounds.x, rect.x), top = std::min(bounds.y, rect.y);
    const int32_t right = std::max(bounds.x + bounds.width, rect.x + rect.width);
    const int32_t bottom = std::max(bounds.y + bounds.height, rect.y + rect.height);
    bounds = ZRRect{left, top, right - left, bottom - top};
  }
  // A transparent canvas that takes every visible layer once, from the last (the bottom)
  // to the first, so each lands over those below it.
  __ZRImage* last = ZRLayerGetImage(layerAt(count - 1));
  __ZRLayer* canvas = ZRLayerCreateWithParams(ZRLayerGetName(layerAt(0)), ZRImageGetColorSpaceType(last),
                                              ZRImageGetDepth(last), bounds, 1, 0);
  if (canvas == nullptr) return logged("KLDoc::CreateCompositeImage() ", kZRAllocationErr);
  __ZRImage* canvasImage = nullptr;
  // One plane is added to this count for transparency, so a CMYK canvas has five planes.
  const int32_t colors = ZRImageGetColorSpaceType(last) == kZRColorSpaceCMYK ? 4 : 3;
  result = ZRImageCreateWithParams2(bounds, ZRImageGetDepth(last), colors + 1, ZRImageGetColorSpaceType(last), 1,
                                    kZRImageDataSourceTiled, &canvasImage);
  if (result == 0) result = ZRImageFill(canvasImage, 0);
  if (result == 0) {
    ZRLayerSetImage(canvas, canvasImage);
    ZRLayerSetOpacity(canvas, 255);
    ZRLayerSetVisible(canvas, 1);
  }
  if (canvasImage != nullptr) ZRImageRelease(canvasImage);
  for (CFIndex i = count - 1; result == 0 && i >= 0; --i)
    if (ZRLayerGetVisible(layerAt(i)) != 0 && ZRLayerGetImage(layerAt(i)) != nullptr)
      result = ZRRenderer::MergeLayers(layerAt(i), canvas, canvas, nullptr);
  if (result == 0) {
    // The image is read back from the canvas layer, since the reference in canvasImage was already
    // given up. Both images use canvas coordinates, so one rectangle serves as source and target.
    __ZRImage* merged = ZRLayerGetImage(canvas);
    const ZRRect covered = ZRRectIntersect(ZRImageGetBounds(merged), ZRImageGetBounds(destination));
    if (!ZRRectEmpty(covered)) result = ZRImageBlit(merged, covered, destination, covered, kZRBlitModeNearest);
  }
  ZRLayerRelease(canvas);
  return logged("KLDoc::CreateCompositeImage() ", result);
}

// The image must already exist, because this only clears it and draws into it; a null image
// returns -1.
int32_t KLDoc::createComposite(__ZRDoc* doc, __ZRImage*& image) { return createCompositeOfDoc(doc, 2, image); }

int32_t KLDoc::createImageForLayers(QList<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                                    __ZRImage*& image) {
  image = nullptr;
  ZRHeld<__ZRDoc, ZRDocRelease> doc;
  // The same flags steer both steps. Flag 2, for example, gives the small document a transparent
  // background and also clears the destination before the merge.
  int32_t result = createDocAtMipLevel(layerIDs, mipLevel, flags, *doc.out());
  __ZRImage* destination = nullptr;
  if (result == 0)
    result = ZRImageCreateWithParams2(ZRDocGetBounds(doc.get()), depth(), 4, ZRDocGetColorSpaceType(mNativeDoc), 1,
                                      kZRImageDataSourceTiled, &destination);
  if (result == 0) result = createCompositeOfDoc(doc.get(), flags, destination);
  if (result != 0) {
    if (destination != nullptr) ZRImageRelease(destination);
    return logged("KLDoc::createImageForLayersBelowTarget() ", result);
  }
  image = destination;
  return 0;
}

int32_t KLDoc::createImageForLayers(std::deque<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                                    __ZRImage*& image) {
  // The ids are copied in order, and the caller's deque is not changed.
  QList<int> ids(layerIDs.begin(), layerIDs.end());
  return createImageForLayers(ids, mipLevel, flags, image);
}

// ---- Shader attachments ---------------------------------------------------------------------------------

// An id that names no layer addresses the current preview model as a whole.
__ZRPreviewShaderAttachment* KLDoc::getShaderAttachment(int32_t layerID, ZRPreviewShaderAttachPoint point) {
  // A layer that exists but has no preview layer gives null; it does not fall back to the model.
  if (KLLayer* layer = layerWithID(layerID))
    return layer->GetPreviewLayerRef() != nullptr ? ZRPreviewLayerGetShaderAttachment(layer->GetPreviewLayerRef(), point)
                                                  : nullptr;
  __ZRPreviewModel* model = ZRPreviewModelCurrentModel();
  if (model == nullptr) return nullptr;
  // The model is retained so that it outlives the call. The attachment that comes back gets no
  // extra reference here.
  ZRPreviewModelRetain(model);
  __ZRPreviewShaderAttachment* attachment = ZRPreviewModelGetShaderAttachment(model, point);
  ZRPreviewModelRelease(model);
  return attachment;
}

// The two failures have different codes: a layer without a preview layer is not supported, while
// an unknown id with no current model means the object could not be obtained.
int32_t KLDoc::setShaderAttachment(int32_t layerID, __ZRPreviewShaderAttachment* attachment,
                                   ZRPreviewShaderAttachPoint point) {
  if (KLLayer* layer = layerWithID(layerID))
    return layer->GetPreviewLayerRef() != nullptr
               ? ZRPreviewLayerSetShaderAttachment(layer->GetPreviewLayerRef(), attachment, point)
               : kZRNotSupportedErr;
  __ZRPreviewModel* model = ZRPreviewModelCurrentModel();
  if (model == nullptr) return kZRObjectNotObtainedErr;
  ZRPreviewModelRetain(model);
  const int32_t result = ZRPreviewModelSetShaderAttachment(model, attachment, point);
  ZRPreviewModelRelease(model);
  return result;
}

// This acts on layers only, so an id that names no layer does nothing and leaves the model's
// attachment in place.
void KLDoc::removeShaderAttachment(int32_t layerID, ZRPreviewShaderAttachPoint point) {
  KLLayer* layer = layerWithID(layerID);
  if (layer != nullptr && layer->GetPreviewLayerRef() != nullptr)
    ZRPreviewLayerRemoveShaderAttachment(layer->GetPreviewLayerRef(), point);
}

// ---- One layer as a document ------------------------------------------------------------------------------

int32_t KLDoc::createDocWithLayerIndex(int32_t index, __ZRDoc*& out) {
  // The layer is found by its index, not its id. On success the caller owns a new document that
  // holds a copy of the layer, so edits to that layer object do not replace the original one.
  out = nullptr;
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr || mNativeDoc == nullptr) return logged("KLDoc::createDocWithLayerIndex() ", kZRBadArgumentErr);
  ZRHeld<__ZRDoc, ZRDocRelease> doc;
  int32_t result = ZRDocCreateEmptyLayerDoc(mNativeDoc, doc.out());
  __ZRLayer* copy = nullptr;
  if (result == 0) result = ZRLayerCreateCopy(layer->GetLayerRef(), &copy);
  if (result == 0 && copy == nullptr) result = kZRAllocationErr;
  if (result == 0) ZRDocAddLayer(doc.get(), copy, 0, false);
  // The document keeps its own reference once the layer is added, so this one is dropped on
  // success and failure alike.
  if (copy != nullptr) ZRLayerRelease(copy);
  if (result != 0) return logged("KLDoc::createDocWithLayerIndex() ", result);
  out = doc.release();
  return 0;
}
