#include "KLLayersEmitter.h"

KLLayersEmitter* KLLayersEmitter::sharedInstance() {
  static KLLayersEmitter* const sInstance = new KLLayersEmitter();
  return sInstance;
}
