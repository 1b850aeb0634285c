#include "KLCloneStampOptionsBar.h"

KLCloneStampOptionsBar::KLCloneStampOptionsBar(const KLAppContext& context, KLBrushToolHost* host, QWidget* parent)
    : KLRetouchBrushOptionsBar(context, host, kHBXPreviewerToolCloneStamp, 2, parent) {}
