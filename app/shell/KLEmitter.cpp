#include "KLEmitter.h"

#include <QCoreApplication>
#include <QMetaObject>

KLEmitter* KLEmitter::getSharedInstance() {
  static KLEmitter* instance = new KLEmitter();
  return instance;
}

void KLEmitter::emitImagesReady() {
  // Receivers run on the main thread whatever thread announces the images.
  QMetaObject::invokeMethod(this, [this] { emit imagesReady(); }, Qt::QueuedConnection);
}
