#include "KLRetouchToolCtrlrErase2.h"

#include "PCModel.h"

KLRetouchToolCtrlrErase2::KLRetouchToolCtrlrErase2(const KLAppContext& context, QObject* parent)
    : KLRetouchToolCtrlrBase2(context, parent) {
  SetName(kHBXPreviewerToolKestinEraser2);
}

int32_t KLRetouchToolCtrlrErase2::doApply() { return applyStroke({PCModel::kBundleRetouchErase, {}, false}); }
