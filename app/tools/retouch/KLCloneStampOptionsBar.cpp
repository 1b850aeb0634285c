#include "KLCloneStampOptionsBar.h"

KLCloneStampOptionsBar::KLCloneStampOptionsBar(KLBrushToolHost* host, QWidget* parent)
    : KLRetouchBrushOptionsBar(host, kHBXPreviewerToolCloneStamp, 2, parent) {}
