/*
 * Replaces a layer's smart information through the document and restores the earlier information
 * on undo.
 */
#include "SetLayerSmartCmd.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRLayerSmart.h>

#include <QCoreApplication>

SetLayerSmartCmd::SetLayerSmartCmd(KLDoc* doc, int index, __ZRLayerSmartInfo* info)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Smart Layer"), -1), mDoc(doc), mIndex(index), mInfo(info) {
  if (mInfo != nullptr) ZRLayerSmartInfoRetain(mInfo);
}

SetLayerSmartCmd::~SetLayerSmartCmd() {
  if (mInfo != nullptr) ZRLayerSmartInfoRelease(mInfo);
  if (mBefore != nullptr) ZRLayerSmartInfoRelease(mBefore);
}

void SetLayerSmartCmd::redoCommand() {
  KLLayer* layer = mDoc->GetLayer(mIndex);
  if (layer == nullptr) return;
  if (mBefore != nullptr) ZRLayerSmartInfoRelease(mBefore);
  // The copy must be taken before the set below, which would otherwise leave only the new
  // information to save.
  mBefore = ZRLayerGetSmartInfoCopy(layer->GetLayerRef());
  mDoc->DoSetLayerSmart(mIndex, mInfo);
}

void SetLayerSmartCmd::undoCommand() {
  // With nothing saved, undo sets a newly created info. Only that temporary is released here;
  // mBefore stays owned for later undos.
  __ZRLayerSmartInfo* info = mBefore != nullptr ? mBefore : ZRLayerSmartInfoCreate();
  mDoc->DoSetLayerSmart(mIndex, info);
  if (info != mBefore) ZRLayerSmartInfoRelease(info);
}
