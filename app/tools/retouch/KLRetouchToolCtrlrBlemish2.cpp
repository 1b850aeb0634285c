/*
 * Supplies what is special to a blemish stroke: doApply reads the brush size and opacity and
 * passes applyStroke the bundle kind with a callback that writes both into the bundle's blemish
 * item.
 */
#include "KLRetouchToolCtrlrBlemish2.h"

#include "PCModel.h"
#include "ZRCoreStackBundleRetouch.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <CoreFoundation/CFString.h>

KLRetouchToolCtrlrBlemish2::KLRetouchToolCtrlrBlemish2(const KLToolServices& services, QObject* parent)
    : KLRetouchToolCtrlrBase2(services, parent) {
  SetName(kHBXPreviewerToolBlemishBrush2);
}

int32_t KLRetouchToolCtrlrBlemish2::doApply() {
  // Both values are copied into the callback, so it needs nothing from the tool when it runs;
  // opacity 40 becomes 0.4.
  const int size = brushSize();
  const float strength = opacity() / 100.0f;
  return applyStroke({PCModel::kBundleRetouchBlemish,
                      [size, strength](ZRCoreStackBundleRetouch* bundle, PCStackCtrlr*) {
                        if (ZRCoreStackItem* item = bundle->stackItemBlemish()) {
                          item->setParamInt(CFSTR(ZRPARAM_kBlemishFilterTextureSize), size);
                          item->setParamFloat(CFSTR(ZRPARAM_kBlemishFilterOpacity), strength);
                        }
                      },
                      false});
}
