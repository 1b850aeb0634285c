/*
 * Manages the operation's reference to its progress handle; setting null drops it, setting the
 * same handle changes nothing.
 */
#include "PCStackConfigOp.h"

#include <ZRCore/ZRProgress.h>

PCStackConfigOp::~PCStackConfigOp() {
  if (mProgress) ZRProgressRelease(mProgress);
}

void PCStackConfigOp::setProgress(__ZRProgress* progress) {
  if (progress == mProgress) return;
  if (progress) ZRProgressRetain(progress);
  if (mProgress) ZRProgressRelease(mProgress);
  mProgress = progress;
}
