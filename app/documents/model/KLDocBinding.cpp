// The document's binding to the old previewer: the preview widget, its model and the tool
// manager that follows the widget.
#include "KLDoc.h"

#include "KLEmitter.h"

#include "KLAppWindow.h"
#include "KLLayer.h"
#include "KLDocToolManager.h"
#include "KLPreviewWidget.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QMetaObject>

int32_t KLDoc::init(KLPreviewWidget* preview, MavrelImagingWidget* second, HBXPreviewer kind) {
  mPreviewerKind = kind;
  mPreviewWidget = preview;
  mSecondPreview = second;
  if (mToolManager == nullptr) mToolManager = mServices.toolManagers(kind);
  else mToolManager->setPreviewerKind(kind);
  if (mToolManager != nullptr) mToolManager->Init(preview, hostInterface(), this);
  if (kind != kHBXPreviewerOld || preview == nullptr) return 0;
  // The zoom controls of the window follow the preview's zoom stop.
  KLEmitter& hub = mServices.emitter();
  QObject::connect(preview, &MavrelPreviewWidget::zoomStopChanged, &hub, &KLEmitter::emitZoomStopChanged,
                   Qt::UniqueConnection);
  // And its magnification: a fitted view refits whenever its size changes (the window's
  // layout settling after the fit, a panel opening), and the zoom it shows follows.
  QObject::connect(preview, &MavrelImagingWidget::imagingSceneChanged, &hub, &KLEmitter::emitImagingSceneChanged,
                   Qt::UniqueConnection);

  __ZRPreviewModel* model = preview->imagingModel();
  if (model == nullptr) {
    model = ZRPreviewModelCreate();
    if (model == nullptr) return kZRAllocationErr;
    preview->setImagingModel(model);  // the widget keeps its own reference
    ZRPreviewModelRelease(model);
  }
  // The canvas is the document's, not the union of its layers as placed.
  if (mNativeDoc != nullptr) {
    const ZRRect bounds = ZRDocGetBounds(mNativeDoc);
    if (bounds.width > 0 && bounds.height > 0)
      ZRPreviewViewSetCanvasSize(preview->imagingViewRef(), ZRSize{bounds.width, bounds.height});
  }
  // A new model (the first, or another tab's widget) takes every layer, in the document's
  // order (top first); the model shown before gives them up.
  const bool newModel = model != mPreviewModel;
  if (newModel) {
    deleteOverlayLayer();
    if (mPreviewModel != nullptr) {
      for (KLLayer* layer : mLayers)
        if (layer->GetPreviewLayerRef() != nullptr) ZRPreviewModelRemoveLayer(mPreviewModel, layer->GetPreviewLayerRef());
      ZRPreviewModelRelease(mPreviewModel);
    }
    ZRPreviewModelRetain(model);
    mPreviewModel = model;
  }
  ZRPreviewModelSetCurrentModel(mPreviewModel);
  // The preview shows the document's colours on the monitor: a document without a
  // profile of its own is shown as sRGB.
  if (__ZRColorProfile* profile = colorProfile()) {
    ZRPreviewModelSetColorProfile(mPreviewModel, profile);
  } else if (__ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB)) {
    ZRPreviewModelSetColorProfile(mPreviewModel, srgb);
    ZRColorProfileRelease(srgb);
  }
  int32_t result = 0;
  for (KLLayer* layer : mLayers) {
    result = layer->InitPreviewLayer(false);
    if (result == 0 && newModel)
      result = ZRPreviewModelInsertLayer(mPreviewModel, layer->GetPreviewLayerRef(), HBXFourCC("inBT"), 0);
    if (result != 0) {
      if (result != kUserCancelledErr) ZRLogUTF8("KLDoc::initLayersForOlderPreviewer() %d\n", result);
      return result;
    }
  }
  if (mTargetLayer != nullptr && mTargetLayer->GetPreviewLayerRef() != nullptr)
    ZRPreviewModelSelectLayer(mPreviewModel, mTargetLayer->GetPreviewLayerRef());

  // A new preview starts with the whole photo in view.
  ZRPreviewViewSetZoomStop(preview->imagingViewRef(), kZRPreviewZoomFit);
  preview->refreshAndNotifyImagingSceneChanged();
  return updateOverlayLayer();
}

HBXHost* KLDoc::hostInterface() const { return mServices.windowHost(); }

void KLDoc::setCurrent() {
  if (mPreviewerKind == kHBXPreviewerOld && mPreviewWidget != nullptr) ZRPreviewModelSetCurrentModel(mPreviewModel);
  else if (mPreviewerKind == kHBXPreviewerCoreView && mCoreView != nullptr) mCoreView->makeCurrent();
}

bool KLDoc::setDisplayMode(ZRPreviewDisplayMode mode, bool refresh) {
  if (mPreviewerKind == kHBXPreviewerCoreView) {
    if (mViewController == nullptr) return false;
    mViewController->setDisplayMode(static_cast<ZRCoreViewDisplayMode>(mode));
    return true;
  }
  if (mPreviewerKind != kHBXPreviewerOld) return false;
  KLPreviewWidget* widget = mPreviewWidget.data();
  if (widget == nullptr) return true;
  setCurrent();
  ZRPreviewViewSetDisplayMode(widget->imagingViewRef(), mode);
  if (refresh) {
    ZRPreviewViewInvalidateAll(widget->imagingViewRef());
    widget->refreshAndNotifyImagingSceneChanged();
  }
  return true;
}

void KLDoc::clearLegacyPreview() {
  mPreviewWidget = nullptr;
  mSecondPreview = nullptr;
}

MavrelPreviewWidget* KLDoc::previewWidget() { return mPreviewWidget.data(); }
KLPreviewWidget* KLDoc::legacyPreviewWidget() const { return mPreviewWidget.data(); }
MavrelImagingWidget* KLDoc::secondPreview() const { return mSecondPreview.data(); }

int32_t KLDoc::centerLayer(KLLayer* layer) {
  KLPreviewWidget* widget = mPreviewWidget.data();
  if (widget == nullptr || layer == nullptr) return 0;
  ZRPreviewScene canvas{};
  const int32_t result = ZRPreviewViewGetCanvasScene(widget->imagingViewRef(), &canvas);
  if (result != 0) {
    if (result != kUserCancelledErr) ZRLogUTF8("KLDoc::centerLayer() %d\n", result);
    return result;
  }
  if (canvas.rect.width == 0.0f || canvas.rect.height == 0.0f) return 0;
  const ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
  const auto middle = [](float canvasSide, int32_t layerSide) {
    return canvasSide == static_cast<float>(layerSide) ? 0
                                                      : static_cast<int32_t>((canvasSide - static_cast<float>(layerSide)) * 0.5f);
  };
  const ZRPoint origin{middle(canvas.rect.width, bounds.width), middle(canvas.rect.height, bounds.height)};
  if (origin.x != 0 || origin.y != 0) layer->SetOrigin(origin);
  return 0;
}
