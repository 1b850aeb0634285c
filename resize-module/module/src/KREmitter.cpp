#include "KREmitter.h"

#include <QCoreApplication>

KREmitter* KREmitter::instance() {
  // Lives on the main thread, where it is first asked for (at activation).
  static KREmitter* const sEmitter = new KREmitter();
  return sEmitter;
}
