/*
 * Links the preview widget to the application-wide colour and compatibility signals, passes the
 * latter on to whichever preview model is current, and signals a resize once the base class has
 * handled it.
 */
#include "KLPreviewWidget.h"

#include "KLDocMgr.h"
#include "KLEmitter.h"

#include <ZRImaging/ZRPreviewModel.h>

KLPreviewWidget::KLPreviewWidget(QWidget* parent) : MavrelPreviewWidget(parent) {
  KLEmitter* hub = KLEmitter::getSharedInstance();
  // SIGNAL and SLOT are matched by their text at run time, so a renamed signal or slot breaks the
  // link without a compile error.
  connect(hub, SIGNAL(previewBackgroundColorChanged(QColor)), this, SLOT(setBackgroundColor(QColor)));
  connect(hub, SIGNAL(compatibilityModeChanged(bool)), this, SLOT(setCompatibilityMode(bool)));
}

KLDoc* KLPreviewWidget::layerDoc() const { return KLDocMgr::sharedInstance()->current(); }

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
