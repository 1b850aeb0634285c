/*
 * Sets up the retouch options bar for the clone stamp.
 */
#include "KLCloneStampOptionsBar.h"

KLCloneStampOptionsBar::KLCloneStampOptionsBar(QWidget* parent)
    : KLRetouchBrushOptionsBar(kHBXPreviewerToolCloneStamp, 2, parent) {}
