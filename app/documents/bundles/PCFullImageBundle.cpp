/*
 * Sets the layout rectangle once the base preparation has succeeded; without an item 0 or a
 * controller the filter keeps its previous one and the render goes on.
 */
#include "PCFullImageBundle.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <ZRCore/ZRErrors.h>

int32_t PCFullImageBundle::prepareToCreateImage() {
  const int32_t result = ZRCoreStackBundle::prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackItem* item = stackItemAtIndex(0);
  ZRCoreStackCtrlr* ctrlr = stackCtrlr();
  if (item && ctrlr) item->filter()->setReferenceRect(ctrlr->filteredImageRectAt100());
  return kZRNoErr;
}
