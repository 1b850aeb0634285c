/*
 * Sets up the shared retouch bar for the clone stamp; all behaviour is inherited.
 */
#include "KLCloneStampOptionsBar.h"

KLCloneStampOptionsBar::KLCloneStampOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent)
    : KLRetouchBrushOptionsBar(services, host, kHBXPreviewerToolCloneStamp, 2, parent) {}
