// Colour-fill layers of a document: a new layer of one colour and its colour (their undo
// steps are editing commands, KLDocEditCommands).
#include "KLDoc.h"

#include "KLEmitter.h"
#include "KLLayer.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

int32_t KLDoc::createFillLayer(int index) {
  QString name = QCoreApplication::translate("KLDoc", "Color Fill Layer");
  int32_t id = 0;
  // Flag 2: the layer's pixels are about to be coloured, so they are not cleared first.
  const int32_t result = makeNewLayer(name, index, 2, nullptr, nullptr, id);
  if (result == 0 && mPreviewModel != nullptr) mServices.emitter().emitLayersAdded(mDocID, index, 1, true);
  return result;
}

int32_t KLDoc::setFillLayerColor(int index, const QColor& color) {
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return kZRBadArgumentErr;
  const int32_t result = layer->setLayerColor(color);
  flushPreviewVRAMCache();
  refresh(4);
  LayerChanged(index);
  return result;
}
