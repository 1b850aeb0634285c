// The action's apply: crop, canvas, every layer scaled, the quarter turn and the
// straightening, and the three endings (tile files, gallery-wrap wings, a canvas fit).
#include <ResizePipeline/VTAction.h>

#include <ResizePipeline/KRTileImage.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QFileInfo>

#include <cmath>

namespace {

int32_t Half(int32_t value) { return value / 2; }

}  // namespace

int32_t VTAction::writeLayerData(VTGetSceneData* record) {
  for (const LayerData& entry : mLayerData) {
    mDoc->setTargetLayer(entry.layerId);
    VTWriteLayerData d;
    d.layerId = entry.layerId;
    if (mDoc->layerPixels(entry.layerId, 0, kHBXPixelOptionWrite, d.image) != 0) d.image = nullptr;
    d.scene = record->scene;
    d.startWidth = mStartWidth;
    d.startHeight = mStartHeight;
    d.control = record->batch.control;
    d.algorithm = record->batch.algorithm;
    const int32_t result = mFilter->WriteLayerData(&d);
    if (result != 0) return result;
    mDoc->setLayerVisible(entry.layerId, entry.visible, -1);
  }
  return 0;
}

int32_t VTAction::rotateLayerData(VTGetSceneData* record, bool first) {
  if (mLayerData.empty()) return 0;
  const float angle = first ? record->angle : mSceneData->angle;
  const int32_t width = first ? mStartWidth : mWidth;
  const int32_t height = first ? mStartHeight : mHeight;
  const int32_t degrees = static_cast<int32_t>(angle);
  if (degrees == 0) return 0;
  for (const LayerData& entry : mLayerData) {
    mDoc->setTargetLayer(entry.layerId);
    VTRotateLayerData d;
    d.layerId = entry.layerId;
    if (mDoc->layerPixels(entry.layerId, 0, kHBXPixelOptionWrite, d.image) != 0) d.image = nullptr;
    d.scene = record->scene;
    d.width = width;
    d.height = height;
    d.angle = static_cast<float>(degrees);
    const int32_t result = mFilter->RotateLayerData(&d, first);
    if (result != 0) return result;
    mDoc->setLayerVisible(entry.layerId, entry.visible, -1);
  }
  return 0;
}

int64_t VTAction::Apply(__ZRProgress* progress) {
  mLastError = 0;
  if (!mFilter || !mSceneData || mDoc == nullptr) return failed(VT_LOGGED(kZRBadArgumentErr), __LINE__) ? mLastError : 0;
  cancelDeferredDraws();
  mDoc->setDrawingEnabled(false);
  // The preview layer shows the old composite; it takes no part in the written result.
  const int32_t previewLayer = mCompositeMgr->PreviewLayerID();
  const bool previewShown = previewLayer != -1 && mDoc->layerVisible(previewLayer, 1);
  bool applied = false;
  do {
    // A layer whose masks are not all in the cache would fail after some of it had been
    // written: every layer is checked before the document changes.
    // The same for layers of samples the scaler does not take (32-bit floats).
    bool writable = true;
    for (const LayerData& entry : mLayerData) {
      __ZRImage* image = nullptr;
      int32_t check = mCompositeMgr->CheckCachedMasks(entry.layerId);
      if (check == 0 && mDoc->layerPixels(entry.layerId, 0, kHBXPixelOptionRead, image) == 0 && image != nullptr) {
        const int32_t bytes = ZRImageGetPlaneBytes(image);
        if (bytes != 1 && bytes != 2) check = kZRBadArgumentErr;
      }
      if (check != 0) {
        failed(VT_LOGGED(check), __LINE__);
        writable = false;
        break;
      }
    }
    if (!writable) break;
    if (previewShown) mDoc->setLayerVisible(previewLayer, false, -1);

    mFilter->PrepareForApply();
    mFilter->SetProgress(progress);
    mFilter->Store(mSceneData.get(), false);
    VTGetSceneData& record = *mSceneData;
    record.batch.control.MultiThreaded = 1;
    const int32_t q = mFilter->Model()->m_cropImageRotation;
    const VTScene s = record.scene;
    const int32_t L = VTNearest(s.left), T = VTNearest(s.top), R = VTNearest(s.left + s.width),
                  B = VTNearest(s.top + s.height);
    const int32_t dw = s.pixelWidth(), dh = s.pixelHeight();
    VTScene kept = s;
    const bool angled = std::fabs(static_cast<double>(record.angle)) > 0.0001;
    VTRect crop{T, L, B, R};
    int32_t targetW = dw, targetH = dh;
    VTRect finalCrop;
    if (angled) {
      const float a = record.angle;
      const ZRAffineTransform t1 =
          ZRAffineTransformMake(a, 1.0f, 1.0f, static_cast<float>(L + Half(R - L)), static_cast<float>(T + Half(B - T)), 0, 0);
      const ZRRect b = ZRAffineTransformTransformRect(ZRRect{L, T, R - L, B - T}, t1);
      crop = VTRect{b.y, b.x, static_cast<int64_t>(b.y) + b.height, static_cast<int64_t>(b.x) + b.width};
      const ZRAffineTransform t2 =
          ZRAffineTransformMake(a, s.hmag, s.vmag, static_cast<float>(b.x + b.width * 0.5),
                                static_cast<float>(b.y + b.height * 0.5), 0, 0);
      const ZRRect scaled = ZRAffineTransformTransformRect(b, t2);
      const int32_t top = Half(scaled.height - dh), left = Half(scaled.width - dw);
      finalCrop = VTRect{top, left, top + dh, left + dw};
      const ZRRect target = ZRAffineTransformTransformRect(ZRRect{0, 0, dw, dh}, t1);
      targetW = target.width;
      targetH = target.height;
      record.scene = VTScene{s.hmag, s.hmag, static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.width),
                             static_cast<float>(b.height)};
      kept = record.scene;
    }
    const int32_t unturnedW = targetW, unturnedH = targetH;
    if (q == 90 || q == -90) {
      crop = VTRect{crop.left, crop.top, crop.right, crop.bottom};
      std::swap(targetW, targetH);
      VTScene& r = record.scene;
      const float width = (r.top + r.height) - r.top;
      const float height = (r.left + r.width) - r.left;
      std::swap(r.left, r.top);
      r.width = width;
      r.height = height;
    }
    ZRRect fit{0, 0, targetW, targetH};
    if (failed(cropDocument(crop), __LINE__)) break;
    if (failed(resizeDocument(targetW, targetH, record.resolution, kZRResizeBoundsOnly, false), __LINE__)) break;
    if (failed(writeLayerData(&record), __LINE__)) break;
    if (q == -90 || q == 180 || q == 90) {
      // Each layer turns whole: the pass turns the document as it is now, at magnification 1.
      VTGetSceneData turn{};
      turn.angle = static_cast<float>(q);
      turn.scene = VTScene{1.0f, 1.0f, 0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)};
      if (failed(VT_LOGGED(rotateLayerData(&turn, true)), __LINE__)) break;
      if (failed(resizeDocument(unturnedW, unturnedH, record.resolution, kZRResizeBoundsOnly, true), __LINE__)) break;
      fit = ZRRect{0, 0, unturnedW, unturnedH};
    }
    record.scene = kept;
    if (failed(VT_LOGGED(rotateLayerData(&record, false)), __LINE__)) break;
    if (angled) {
      if (failed(cropDocument(finalCrop), __LINE__)) break;
      record.scene = s;
      fit = ZRRect{0, 0, dw, dh};
    }
    if (record.batch.tilingEnabled) {
      if (failed(static_cast<int32_t>(Tile()), __LINE__)) break;
      mDoc->resizeCanvas(fit, kZRResizeBoundsOnly, kHBXResizeSkipPreviewRefresh);
    } else if (record.batch.wrapEnabled) {
      if (!record.batch.wrapOnNewLayer && mLayerData.size() >= 2) {
        int32_t flattened = -1;
        mDoc->flatten(true, flattened);
      }
      mCompositeMgr->RebuildCompositeMipsForApply();
      if (failed(static_cast<int32_t>(addGalleryWrap(record.scene, &record)), __LINE__)) break;
    } else {
      mDoc->resizeCanvas(fit, kZRResizeBoundsOnly, kHBXResizeSkipPreviewRefresh);
    }
    applied = true;
  } while (false);
  if (applied) {
    mLayerData.clear();
    mLastError = 0;
  } else {
    // A resize that stopped half-way gives the layers their visibility back.
    restoreLayerVisibility();
    if (previewShown) mDoc->setLayerVisible(previewLayer, true, -1);
  }
  mFilter->SetProgress(nullptr);
  mDoc->setDrawingEnabled(true);
  return mLastError;
}

int64_t VTAction::Tile() {
  __ZRDoc* native = mDoc->nativeDoc();
  // Tiles are named after the photo the user opened: the document of an edit copy carries a
  // name of its own ("… copy") that the user never chose.
  QString name = QFileInfo(mDoc->originalPath()).fileName();
  if (name.isEmpty() && native != nullptr) name = ZRQtStringUtils::createQStringFromCFStringRef(ZRDocGetName(native));
  ScaleDialogModel* model = mFilter->Model();
  if (!model->m_tileFileName.empty()) {
    // The document's base name: everything before its last dot, the rule of the whole
    // application, so "a.1.jpg" and "a.2.jpg" tile into names of their own.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QStringLiteral(".");
    name = QString::fromStdString(model->m_tileFileName);
    name.replace(QStringLiteral("MyFile"), base);
    if (!ZRIsOnePathComponent(name)) return VT_LOGGED(kZRBadArgumentErr);
    // The tile writer takes the extension off the name it is given: it gets one to take,
    // so the name itself keeps its dots.
    name += extension;
  }
  int32_t layer = -1;
  bool flattened = false;
  if (mLayerData.size() < 2) {
    // The document's own layer, never the preview layer above it.
    layer = mLayerData.empty() ? mDoc->layerIDAtIndex(0) : mLayerData.front().layerId;
  } else {
    const int32_t result = mDoc->flatten(false, layer);
    if (result != 0) return VT_LOGGED(result);
    flattened = true;
  }
  __ZRImage* image = nullptr;
  int32_t result = mDoc->layerPixels(layer, 0, kHBXPixelOptionRead, image);
  if (result == 0 && image == nullptr) result = kZRInvalidDataErr;
  if (result == 0) {
    const ZRDensityUnits units = model->m_docResUnits == RU_PIXELS_PER_CM ? 2 : 1;
    KRTileImage writer;
    result = writer.init(mHost, mSceneData.get(), units, native != nullptr ? ZRDocGetColorProfile(native) : nullptr);
    if (result == 0) result = writer.tileImage(image, name);
  } else {
    VT_LOGGED(result);
  }
  if (flattened) mDoc->deleteLayer(layer);
  return result;
}

int64_t VTAction::addGalleryWrap(VTScene& scene, VTGetSceneData* record) {
  if (record == nullptr || !record->batch.wrapEnabled) return 0;
  // The wings are painted from the composite's pixels, which one apply only laid out: they
  // are built from the document before its canvas grows.
  if (!mCompositeMgr->CompositeHasPixels()) {
    const int32_t built = mCompositeMgr->RebuildCompositeMipsForApply();
    if (built != 0) return VT_LOGGED(built);
  }
  const int32_t wrap = 2 * record->batch.wrapThickness;
  int32_t result = resizeCanvas(wrap + scene.pixelWidth(), wrap + scene.pixelHeight(), record->resolution, kZRResizeCenter);
  if (result != 0) return VT_LOGGED(result);
  if (record->batch.wrapOnNewLayer) {
    QString name = QStringLiteral("Gallery Wrap");
    int32_t id = -1;
    result = mDoc->makeNewLayer(name, 0, 1, nullptr, nullptr, id);
    if (result != 0) return VT_LOGGED(result);
    mDoc->setTargetLayer(id);
  }
  return writeGalleryWrapData(scene, record);
}

int32_t VTAction::writeGalleryWrapData(VTScene& scene, VTGetSceneData* record) {
  VTWriteGalleryWrapData d;
  d.scene = scene;
  d.width = static_cast<int32_t>(scene.width + 0.5f);
  d.height = static_cast<int32_t>(scene.height + 0.5f);
  d.thickness = record->batch.wrapThickness;
  d.method = record->batch.wrapMethod;
  d.overlayR = record->batch.overlayR;
  d.overlayG = record->batch.overlayG;
  d.overlayB = record->batch.overlayB;
  d.overlayA = record->batch.overlayA;
  return mFilter->WriteGalleryWrapData(&d);
}
