/*
 * Keeps one process-wide maker in a function-local static, empty at first use; installing another
 * replaces it for later calls.
 */
#include "KLLayersBrowserModel.h"

namespace {

KLLayersBrowserModel::Maker& slot() {
  static KLLayersBrowserModel::Maker maker;
  return maker;
}

}  // namespace

void KLLayersBrowserModel::installMaker(const Maker& maker) { slot() = maker; }

KLLayersBrowserModel* KLLayersBrowserModel::make(const KLAppContext& context) {
  const Maker& maker = slot();
  return maker ? maker(context) : nullptr;
}
