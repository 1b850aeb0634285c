// KLToolLayerHost<Base>: what a tool of the core view needs of its tool layer, over any tool
// base of the framework (the plain tool base, or an interface such as the pan-and-zoom
// tool's). The tool works through one layer of the core view (it draws the tool and
// receives its input), which the tool makes and hands to the document's view controller;
// the layer's flags are the tool's enabled and visible state. The tool's constructor marks
// it a core-view tool. Main thread only.
#pragma once

#include <HBX/HBXDoc.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewLayer.h>

#include <ZRCore/ZRErrors.h>

template <class Base>
class KLToolLayerHost : public Base {
 public:
  explicit KLToolLayerHost(QObject* parent = nullptr) : Base(parent) { this->SetCoreViewTool(true); }
  ~KLToolLayerHost() override {
    if (mToolLayer) {
      if (ZRCoreViewController* controller = mToolLayer->controller()) controller->removeToolLayer(mToolLayer);
      mToolLayer->Release();
    }
  }

  bool IsEnabled() const override { return mToolLayer && mToolLayer->isEnabled(); }
  bool IsVisible() const override { return mToolLayer && mToolLayer->isVisible(); }
  void SetEnabled(bool enabled) override {
    if (mToolLayer) mToolLayer->setEnabled(enabled);
  }
  void SetVisible(bool visible) override {
    if (mToolLayer) mToolLayer->setVisible(visible);
  }

  ZRCoreViewLayer* toolLayer() const { return mToolLayer; }

 protected:
  // Takes the layer (retained; the previous one is let go).
  void setToolLayer(ZRCoreViewLayer* layer) {
    if (layer == mToolLayer) return;
    if (layer) layer->AddRef();
    if (mToolLayer) mToolLayer->Release();
    mToolLayer = layer;
  }

  // Adds the tool layer to the document's view controller over the whole core view: 0, or
  // 1005 without a controller or layer.
  int32_t addToolLayerToView() {
    HBXDoc* doc = this->GetDoc();
    ZRCoreViewController* controller = doc ? doc->viewController() : nullptr;
    if (!controller || !mToolLayer) return kZRBadArgumentErr;
    ZRSizeF size{float(controller->viewSize().width()), float(controller->viewSize().height())};
    if (ZRCoreView* view = controller->view()) size = view->pointToPix(QSizeF(view->size()));
    mToolLayer->setFrame(ZRRectF{0, 0, size.width, size.height});
    controller->addToolLayer(mToolLayer);
    return kZRNoErr;
  }

  // Takes over the caller's reference to the layer, adds it to the view and leaves the tool
  // hidden and off until it is chosen.
  void installHiddenToolLayer(ZRCoreViewLayer* layer) {
    setToolLayer(layer);
    if (layer) layer->Release();
    addToolLayerToView();
    SetVisible(false);
    SetEnabled(false);
  }

 private:
  ZRCoreViewLayer* mToolLayer = nullptr;  // retained
};
