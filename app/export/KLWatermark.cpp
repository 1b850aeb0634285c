/*
 * Puts a picture file into a document as a watermark layer. create reads the settings, lets
 * createWatermarkImage fetch the pixels by loading the file into the document as temporary layers,
 * then makes a new layer and draws the scaled picture into it. createWatermarkFrame decides where
 * the picture goes, and visibleSourceRect which part of it falls inside the photo. Errors travel
 * as a result code that switches off the later steps, so the cleanup at the end runs on success
 * and failure alike. The target layer is saved first and restored last, in both methods that
 * change the document.
 */
#include "KLWatermark.h"

#include "KLDoc.h"
#include "KLWatermarkPreset.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXPreset.h>
#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRQtBase/ZRBookmark.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Returns the code unchanged so that a call can be wrapped in place. A cancel by the user is
// passed on without a log entry.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

// The length is that of the UTF-8 bytes, not of the QString, since the two differ for names beyond
// ASCII. The caller owns the URL.
CFURLRef createURL(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()), utf8.size(),
                                                 false);
}

}  // namespace

int KLWatermark::clampPercent(int value) { return std::clamp(value, 0, 100); }

// The frame is relative to the target's top left corner: the target's own x and y are not used, so
// the caller adds them. A picture or target without area gives an empty frame.
ZRRect KLWatermark::createWatermarkFrame(const KLWatermarkPreset& preset, const ZRRect& target, const ZRRect& mark) {
  const float W = static_cast<float>(target.width), H = static_cast<float>(target.height);
  const float w = static_cast<float>(mark.width), h = static_cast<float>(mark.height);
  if (w <= 0.0f || h <= 0.0f || W <= 0.0f || H <= 0.0f) return ZRRect{0, 0, 0, 0};
  const float s = static_cast<float>(clampPercent(preset.size())) / 100.0f;
  const float i = static_cast<float>(clampPercent(preset.inset())) / 100.0f;
  // a and b are the scales that bring the picture to the box's width and height; using one of them
  // for both directions keeps the proportions. In a 1000 by 800 photo at size 50 the box is 500 by
  // 400. A 200 by 100 picture has a = 2.5 and b = 4 and takes 2.5, giving 500 by 250. A 4000 by
  // 2000 picture has 0.125 and 0.2 and takes 0.2, giving 800 by 400, wider than the box.
  const float a = s * W / w, b = s * H / h;
  float f;
  if (s * W > w || s * H > h) f = b > a ? a : b;  // a box larger than the picture: fit inside it
  else f = a > b ? a : b;                         // a picture at least as large: cover the box
  const float fw = w * f, fh = h * f;
  // Insets are shares of the photo's own width and height. With an inset of 10, the 500 by 250
  // mark at the bottom right of a 1000 by 800 photo starts at 1000 - 500 - 100 = 400 and 800 - 250
  // - 80 = 470. Centred directions ignore the inset.
  const float ix = i * W, iy = i * H;
  float x = 0.0f, y = 0.0f;
  switch (preset.location()) {
    case WatermarkLocationTopLeft: x = ix; y = iy; break;
    case WatermarkLocationTopCenter: x = (W - fw) * 0.5f; y = iy; break;
    case WatermarkLocationTopRight: x = W - fw - ix; y = iy; break;
    case WatermarkLocationMiddleLeft: x = ix; y = (H - fh) * 0.5f; break;
    case WatermarkLocationCenter: x = (W - fw) * 0.5f; y = (H - fh) * 0.5f; break;
    case WatermarkLocationMiddleRight: x = W - fw - ix; y = (H - fh) * 0.5f; break;
    case WatermarkLocationBottomLeft: x = ix; y = H - fh - iy; break;
    case WatermarkLocationBottomCenter: x = (W - fw) * 0.5f; y = H - fh - iy; break;
    case WatermarkLocationBottomRight: x = W - fw - ix; y = H - fh - iy; break;
    // An unknown location leaves the mark in the top left corner without an inset.
    default: break;
  }
  // Each edge is rounded on its own: a mark placed flush with the far edges reaches them,
  // where cutting off the fractions of place and size apart left a pixel's gap.
  const auto edge = [](float at) { return static_cast<int32_t>(std::lround(at)); };
  const int32_t left = edge(x), top = edge(y);
  return ZRRect{left, top, edge(x + fw) - left, edge(y + fh) - top};
}

// Maps the visible part of the placed frame back to picture pixels. If a 600 wide picture fills a
// frame 1200 wide that starts at -100, and 0 to 1000 is visible, the scale is 0.5 and the source
// runs from 50 to 550.
ZRRect KLWatermark::visibleSourceRect(const ZRRect& frame, const ZRRect& visible, const ZRRect& markBounds) {
  if (frame.width <= 0 || frame.height <= 0 || visible.width <= 0 || visible.height <= 0) return ZRRect{0, 0, 0, 0};
  const double sx = static_cast<double>(markBounds.width) / frame.width;
  const double sy = static_cast<double>(markBounds.height) / frame.height;
  const int32_t left = static_cast<int32_t>(std::lround((visible.x - frame.x) * sx));
  const int32_t top = static_cast<int32_t>(std::lround((visible.y - frame.y) * sy));
  const int32_t right = static_cast<int32_t>(std::lround((visible.x + visible.width - frame.x) * sx));
  const int32_t bottom = static_cast<int32_t>(std::lround((visible.y + visible.height - frame.y) * sy));
  // A greatly enlarged picture can have a visible strip narrower than one source pixel, so at
  // least one is taken. The intersection then keeps the result within the picture, and may leave
  // it empty at the far edge.
  ZRRect rect{markBounds.x + left, markBounds.y + top, std::max(1, right - left), std::max(1, bottom - top)};
  return ZRRectIntersect(rect, markBounds);
}

int32_t KLWatermark::createWatermarkImage(ZRBookmark* file, HBXDoc* doc, __ZRProgress* progress, __ZRImage*& image) {
  image = nullptr;
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (!file || !document) return logged(kZRBadArgumentErr, __LINE__);
  const int32_t target = doc->targetLayer();
  // Every path after a successful checkout must reach the checkin at the end, which is why later
  // failures set the result instead of returning.
  int32_t result = file->checkout();
  if (result != 0) return logged(result, __LINE__);

  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetAddTransparency(options, true);
  __ZRDoc* fileDoc = nullptr;
  CFURLRef url = createURL(file->path());
  result = ZRImageFormatCreateDocFromFile(url, progress, options, &fileDoc);
  if (url) CFRelease(url);
  if (result == 0 && !fileDoc) result = kZRObjectNotObtainedErr;
  // Counted before loading, so that the difference tells how many layers the file added, even if
  // loading fails partway.
  const int32_t before = doc->layerCount();
  if (result == 0) result = document->loadNativeDoc(fileDoc, kKLDocLoadAddLayers, 0, kHBXPreviewerNone, false);
  // Every layer the file brought is taken out again, whatever happened; the picture is
  // the first of them.
  const int32_t added = doc->layerCount() - before;
  if (result == 0 && added > 0) {
    const int32_t id = doc->layerIDAtIndex(0);
    __ZRImage* pixels = nullptr;
    result = doc->layerPixels2(id, 0, 0, 0, pixels);
    // This extra reference keeps the pixels alive when their layer is deleted below; the caller
    // has to release it.
    if (result == 0 && pixels) image = ZRImageRetain(pixels);
    else if (result == 0) result = kZRObjectNotObtainedErr;
  } else if (result == 0) {
    result = kZRObjectNotObtainedErr;
  }
  // Index 0 each time, because the next added layer moves up once the first is gone.
  for (int32_t i = 0; i < added; ++i) doc->deleteLayer(doc->layerIDAtIndex(0));

  doc->setTargetLayer(target);
  if (fileDoc) ZRDocRelease(fileDoc);
  ZRImageFormatOptionsRelease(options);
  file->checkin();
  return logged(result, __LINE__);
}

int32_t KLWatermark::create(HBXDoc* doc, HBXPreset* preset, __ZRProgress* progress) {
  if (!doc || !preset) return logged(kZRBadArgumentErr, __LINE__);
  std::unique_ptr<KLWatermarkPreset> settings(KLWatermarkPreset::createFromXMLData(preset->info()));
  // Data that does not parse gives a preset without a picture: the bookmark refuses it.
  if (!settings) settings = std::make_unique<KLWatermarkPreset>();
  const int32_t target = doc->targetLayer();

  __ZRImage* mark = nullptr;
  __ZRImage* converted = nullptr;
  int32_t layerID = 0;
  // The picture is fetched before the watermark layer is made, so a bad file leaves no new layer
  // to remove.
  int32_t result = settings->fileBookmark() ? createWatermarkImage(settings->fileBookmark(), doc, progress, mark)
                                            : logged(kZRObjectNotObtainedErr, __LINE__);
  if (result == 0 && (ZRImageGetWidth(mark) <= 0 || ZRImageGetHeight(mark) <= 0)) result = logged(kZRBadArgumentErr, __LINE__);
  if (result == 0) {
    QString name = QString::fromLatin1(kLayerName);
    result = doc->makeNewLayer(name, 0, 1, nullptr, nullptr, layerID);
  }
  __ZRImage* layerImage = nullptr;
  if (result == 0) result = doc->layerPixels(layerID, 0, 1, layerImage);
  if (result == 0 && !layerImage) result = logged(kZRObjectNotObtainedErr, __LINE__);
  if (result == 0) {
    // The document brings the picture to its depth; a picture of another one is converted
    // rather than refused, as the preview does.
    __ZRImage* source = mark;
    // The blit is given a source with the layer's depth and plane count. A picture with fewer
    // planes goes through the conversion that adds transparency, and the count is checked again
    // because the conversion may still not reach it.
    if (ZRImageGetDepth(mark) != ZRImageGetDepth(layerImage) || ZRImageGetNumPlanes(mark) != ZRImageGetNumPlanes(layerImage)) {
      result = ZRImageGetNumPlanes(mark) < ZRImageGetNumPlanes(layerImage)
                   ? ZRImageConvertToDepthWithTransparency(mark, ZRImageGetDepth(layerImage), &converted)
                   : ZRImageConvertToDepth(mark, ZRImageGetDepth(layerImage), &converted);
      if (result == 0 && ZRImageGetNumPlanes(converted) != ZRImageGetNumPlanes(layerImage)) result = kZRNoResultErr;
      logged(result, __LINE__);
      source = converted;
    }
    const ZRRect bounds = ZRImageGetBounds(layerImage);
    const ZRRect frame = createWatermarkFrame(*settings, ZRRect{0, 0, bounds.width, bounds.height}, ZRImageGetBounds(source));
    // The frame was computed from 0, 0, so the layer's origin is added: a frame at 400, 470 in a
    // layer starting at 10, 20 lands at 410, 490.
    const ZRRect placed{bounds.x + frame.x, bounds.y + frame.y, frame.width, frame.height};
    const ZRRect visible = ZRRectIntersect(placed, bounds);
    const ZRRect from = visibleSourceRect(placed, visible, ZRImageGetBounds(source));
    // A mark with no visible area, such as one of size 0, skips the drawing without an error; the
    // layer is still kept.
    if (result == 0 && visible.width > 0 && visible.height > 0 && from.width > 0 && from.height > 0)
      result = logged(ZRImageBlit(source, from, layerImage, visible, kZRBlitModeBilinear), __LINE__);
  }
  if (result == 0) {
    // The pixels were written directly into the layer's image, so the document has to be told that
    // they changed.
    doc->layerImagePixelsChanged(layerID, ZRImageGetBounds(layerImage), 2);
    doc->setLayerOpacity(layerID, clampPercent(settings->opacity()), -1);
  } else if (layerID != 0) {
    // A half-made watermark never stays in the photo.
    doc->deleteLayer(layerID);
  }
  doc->setTargetLayer(target);
  if (converted) ZRImageRelease(converted);
  // Releases the reference that createWatermarkImage retained; the converted copy is a separate
  // image with its own.
  if (mark) ZRImageRelease(mark);
  return result;
}
