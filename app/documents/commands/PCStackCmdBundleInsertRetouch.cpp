/*
 * Adds a base-image swap to the base class's bundle insertion, so that the stack's nodes and its
 * pixels change together. The tiles and the first-redo mark must be set before the push, because
 * pushing runs redo at once. A marked first redo inserts through the controller and lets the base
 * record the place; later redos and undo let the base move the bundle, then write the matching
 * tile.
 */
#include "PCStackCmdBundleInsertRetouch.h"

#include "PCBundleSupport.h"
#include "PCStackCtrlr.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <QCoreApplication>

namespace {

void retainImage(__ZRImage*& slot, __ZRImage* image) {
  // The new image is retained before the old one is released, and null just empties the slot,
  // which the destructor relies on.
  if (image == slot) return;
  if (image) ZRImageRetain(image);
  if (slot) ZRImageRelease(slot);
  slot = image;
}

}  // namespace

PCStackCmdBundleInsertRetouch::PCStackCmdBundleInsertRetouch(PCStackCtrlr* stackCtrlr, ZRCoreStackGroup* group,
                                                             ZRCoreStackBundle* bundle)
    : ZRCoreStackCmdBundleInsert(stackCtrlr, group, bundle) {
  pcbundle::retainInto(mStackCtrlr, stackCtrlr);
}

PCStackCmdBundleInsertRetouch::~PCStackCmdBundleInsertRetouch() {
  retainImage(mBeforeTile, nullptr);
  retainImage(mAfterTile, nullptr);
  if (mStackCtrlr) mStackCtrlr->Release();
}

void PCStackCmdBundleInsertRetouch::setBeforeTile(__ZRImage* tile) { retainImage(mBeforeTile, tile); }

void PCStackCmdBundleInsertRetouch::setAfterTile(__ZRImage* tile) { retainImage(mAfterTile, tile); }

void PCStackCmdBundleInsertRetouch::redo() {
  if (!mAfterTile || !mStackCtrlr || !mGroup || !mBundle) return;
  if (mFirstRedo) {
    const int32_t result = mStackCtrlr->insertBundleAtIndex(mGroup, index(), mBundle, QStringLiteral("lite"));
    if (result != kZRNoErr) {
      PC_LOGGED(result);
      setObsolete(true);
      return;
    }
    // With no index given (-1), the place the bundle got is read from its group, as the text below
    // shows it.
    if (index() == -1) setIndex(mGroup->indexOfNode(mBundle));
    // The base records the bundle where it now is and the target it replaces.
    applied = true;
    ZRCoreStackCmdBundleInsert::redo();
    setText(QCoreApplication::translate("ZRCoreStackCmd", "Insert %1 at index %2")
                .arg(mBundle->displayName())
                .arg(index()));
    PC_LOGGED(mStackCtrlr->applyImageToBaseImage(mAfterTile, true));
    mStackCtrlr->stackChangedRetouch();
    mFirstRedo = false;
    return;
  }
  ZRCoreStackCmdBundleInsert::redo();
  if (PC_LOGGED(mStackCtrlr->applyImageToBaseImage(mAfterTile, false)) == kZRNoErr) mStackCtrlr->stackChanged(false);
}

void PCStackCmdBundleInsertRetouch::undo() {
  ZRCoreStackCmdBundleInsert::undo();
  // Without a before tile only the base's undo runs and the image stays as it is.
  if (!mBeforeTile || !mStackCtrlr) return;
  if (PC_LOGGED(mStackCtrlr->applyImageToBaseImage(mBeforeTile, false)) == kZRNoErr) mStackCtrlr->stackChanged(false);
}
