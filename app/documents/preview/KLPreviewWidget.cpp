/*
 * Connects the preview to application-wide signals and offers each drawing pass to the draw
 * manager before the base widget. A pass runs from drawingStarted to drawingFinished, and its
 * parameters are kept in between because the later calls do not receive them. The manager declines
 * with -1, and the base class then does the work.
 */
#include "KLPreviewWidget.h"

#include "KLDocMgr.h"
#include "KLDrawMgr.h"
#include "KLEmitter.h"

#include <ZRImaging/ZRPreviewModel.h>

KLPreviewWidget::KLPreviewWidget(KLEmitter& hub, KLDocMgr& docs, KLDrawMgr& drawing, QWidget* parent)
    : MavrelPreviewWidget(parent), mDocs(docs), mDrawing(drawing) {
  connect(&hub, SIGNAL(previewBackgroundColorChanged(QColor)), this, SLOT(setBackgroundColor(QColor)));
  connect(&hub, SIGNAL(compatibilityModeChanged(bool)), this, SLOT(setCompatibilityMode(bool)));
}

KLDoc* KLPreviewWidget::layerDoc() const { return mDocs.current(); }

void KLPreviewWidget::setCompatibilityMode(bool on) {
  __ZRPreviewModel* model = ZRPreviewModelCurrentModel();
  if (model == nullptr) return;
  // Held for the call: setting the flag may redraw, and a redraw may change the current model.
  ZRPreviewModelRetain(model);
  ZRPreviewModelSetStateFlag(model, 2, on);
  ZRPreviewModelRelease(model);
}

void KLPreviewWidget::resizeEvent(QResizeEvent* event) {
  MavrelPreviewWidget::resizeEvent(event);
  emit afterPreviewResizeEvent();
}

// Null parameters are refused before the stored pass is touched and before any signal goes out.
int32_t KLPreviewWidget::drawingStarted(MavrelDrawParams* params) {
  if (params == nullptr) return -1;
  mPass = *params;
  emit drawingPassStarted(mPass);
  KLDrawMgr* manager = &mDrawing;
  // An immediate pass skips the manager and is drawn by the base. Otherwise the base draws only
  // when deferred drawing is off or the manager answers -1.
  if ((params->flags & MavrelDrawParams::kImmediate) == 0 && manager->useDeferredDraw() &&
      manager->drawBegin(this, params) != -1)
    return 0;
  return MavrelPreviewWidget::drawingStarted(params);
}

int32_t KLPreviewWidget::drawingFinished() {
  emit drawingPassFinished(mPass);
  KLDrawMgr* manager = &mDrawing;
  if (manager->useDeferredDraw()) {
    const int32_t result = manager->drawEnd(this);
    // Any answer but -1, failures included, is the manager's final result; only -1 goes on to the
    // base.
    if (result != -1) return result;
  }
  return MavrelPreviewWidget::drawingFinished();
}

int32_t KLPreviewWidget::drawingHint(BaseTileColumnSet* tiles, ZRPreviewDisplayModeFacet facet) {
  // A pass that draws everything now leaves nothing for later.
  if ((mPass.flags & MavrelDrawParams::kImmediate) != 0) return 0;
  KLDrawMgr* manager = &mDrawing;
  return manager->useDeferredDraw() ? manager->drawingHint(this, tiles, facet) : 0;
}

int32_t KLPreviewWidget::getCompositeMaskForLayer(int32_t layerID, ZRQtImageRefMsg message) {
  return MavrelPreviewWidget::getCompositeMaskForLayer(layerID, ZRQtImageRefMsg(message));
}
