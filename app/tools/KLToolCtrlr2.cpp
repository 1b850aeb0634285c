#include "KLToolCtrlr2.h"

#include <HBX/HBXDoc.h>

#include <ZRQtCore/ZRCoreView.h>
#include <ZRQtCore/ZRCoreViewController.h>
#include <ZRQtCore/ZRCoreViewLayer.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

KLToolCtrlr2::KLToolCtrlr2(QObject* parent) : HBXToolCtrlrBase(parent) { SetCoreViewTool(true); }

KLToolCtrlr2::~KLToolCtrlr2() {
  if (mToolLayer) {
    if (ZRCoreViewController* controller = mToolLayer->controller()) controller->removeToolLayer(mToolLayer);
    mToolLayer->Release();
  }
}

// The options bar of the widget set has no ordering of its own in this build: the editing
// module shows and hides the bars it made.
void KLToolCtrlr2::OrderIn() {}

void KLToolCtrlr2::OrderOut() {}

bool KLToolCtrlr2::IsEnabled() const { return mToolLayer && mToolLayer->isEnabled(); }

bool KLToolCtrlr2::IsVisible() const { return mToolLayer && mToolLayer->isVisible(); }

void KLToolCtrlr2::SetEnabled(bool enabled) {
  if (mToolLayer) mToolLayer->setEnabled(enabled);
}

void KLToolCtrlr2::SetVisible(bool visible) {
  if (mToolLayer) mToolLayer->setVisible(visible);
}

void KLToolCtrlr2::setToolLayer(ZRCoreViewLayer* layer) {
  if (layer == mToolLayer) return;
  if (layer) layer->AddRef();
  if (mToolLayer) mToolLayer->Release();
  mToolLayer = layer;
}

void KLToolCtrlr2::installHiddenToolLayer(ZRCoreViewLayer* layer) {
  setToolLayer(layer);
  if (layer) layer->Release();
  addToolLayerToView();
  SetVisible(false);
  SetEnabled(false);
}

int32_t KLToolCtrlr2::addToolLayerToView() {
  HBXDoc* doc = GetDoc();
  ZRCoreViewController* controller = doc ? doc->viewController() : nullptr;
  if (!controller || !mToolLayer) return kZRBadArgumentErr;
  ZRSizeF size{float(controller->viewSize().width()), float(controller->viewSize().height())};
  if (ZRCoreView* view = controller->view()) {
    size = view->pointToPix(QSizeF(view->size()));
  }
  mToolLayer->setFrame(ZRRectF{0, 0, size.width, size.height});
  controller->addToolLayer(mToolLayer);
  return kZRNoErr;
}
