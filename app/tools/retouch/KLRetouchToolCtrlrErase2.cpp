/*
 * Turns an eraser stroke into an erase bundle through the base's applyStroke, with an empty
 * callback because it sets no parameters.
 */
#include "KLRetouchToolCtrlrErase2.h"

#include "PCModel.h"

KLRetouchToolCtrlrErase2::KLRetouchToolCtrlrErase2(const KLToolServices& services, QObject* parent)
    : KLRetouchToolCtrlrBase2(services, parent) {
  SetName(kHBXPreviewerToolKestinEraser2);
}

int32_t KLRetouchToolCtrlrErase2::doApply() { return applyStroke({PCModel::kBundleRetouchErase, {}, false}); }
