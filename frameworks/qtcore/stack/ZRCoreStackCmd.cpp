/*
 * An undo command that keeps before and after snapshots of a bundle's info and mask and can put
 * one back through the controller. The before state has to be recorded ahead of the edit and the
 * after state once it is done. Masks are copied by the two record methods only after a mask has
 * been set or loaded on the command.
 */
#include <ZRQtStack/ZRCoreStackCmd.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

template <class T>
void retainInto(T*& slot, T* value) {
  // The new value is retained before the old one is released, so setting the same object again
  // cannot destroy it when the slot holds the last reference.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

void retainDictionary(CFDictionaryRef& slot, CFDictionaryRef value) {
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

// A detached copy of the bundle's mask (+1), or null when it has none.
ZRCoreStackMaskGroup* copyMaskOf(ZRCoreStackBundle* bundle) {
  ZRCoreStackMaskGroup* copy = nullptr;
  if (bundle && bundle->maskGroup() && bundle->maskGroup()->createCopy(copy) != kZRNoErr) ZR_LOG_EVENT(kZRAllocationErr);
  return copy;
}

}  // namespace

ZRCoreStackCmd::ZRCoreStackCmd(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                               QUndoCommand* parent)
    : QUndoCommand(parent), mCtrlr(ctrlr), mGroup(group), mBundle(bundle) {
  // These references keep the objects alive for as long as the command exists, even if the bundle
  // leaves its group meanwhile.
  if (mCtrlr) mCtrlr->AddRef();
  if (mGroup) mGroup->AddRef();
  if (mBundle) mBundle->AddRef();
}

ZRCoreStackCmd::~ZRCoreStackCmd() {
  if (mOrigInfo) CFRelease(mOrigInfo);
  if (mInfo) CFRelease(mInfo);
  if (mOrigMask) mOrigMask->Release();
  if (mMask) mMask->Release();
  if (mBundle) mBundle->Release();
  if (mGroup) mGroup->Release();
  if (mCtrlr) mCtrlr->Release();
}

void ZRCoreStackCmd::setOrigInfo(CFDictionaryRef info) { retainDictionary(mOrigInfo, info); }
void ZRCoreStackCmd::setInfo(CFDictionaryRef info) { retainDictionary(mInfo, info); }

void ZRCoreStackCmd::loadOrigInfoFromBundle(ZRCoreStackBundle* bundle) {
  CFMutableDictionaryRef info = nullptr;
  if (bundle && bundle->createInfoUndo(info) == kZRNoErr) {
    setOrigInfo(info);
    // setOrigInfo() retained the dictionary, so the reference from createInfoUndo() is dropped. If
    // that call fails, the earlier snapshot stays.
    CFRelease(info);
  }
}

void ZRCoreStackCmd::loadInfoFromBundle(ZRCoreStackBundle* bundle) {
  CFMutableDictionaryRef info = nullptr;
  if (bundle && bundle->createInfoUndo(info) == kZRNoErr) {
    setInfo(info);
    CFRelease(info);
  }
}

void ZRCoreStackCmd::setOrigMask(ZRCoreStackMaskGroup* mask) {
  retainInto(mOrigMask, mask);
  mTracksMask = true;
  // Set even for a null mask, so that "had no mask" differs from "never recorded".
  mOrigMaskGiven = true;
}

void ZRCoreStackCmd::setMask(ZRCoreStackMaskGroup* mask) {
  retainInto(mMask, mask);
  mTracksMask = true;
  mMaskGiven = true;
}

void ZRCoreStackCmd::loadOrigMaskFromBundle(ZRCoreStackBundle* bundle) {
  ZRCoreStackMaskGroup* copy = copyMaskOf(bundle);
  setOrigMask(copy);
  if (copy) copy->Release();
}

void ZRCoreStackCmd::loadMaskFromBundle(ZRCoreStackBundle* bundle) {
  ZRCoreStackMaskGroup* copy = copyMaskOf(bundle);
  setMask(copy);
  if (copy) copy->Release();
}

void ZRCoreStackCmd::recordAfterState() {
  loadInfoFromBundle(mBundle);
  // Calling loadOrigMaskFromBundle() before an edit is enough to have the new mask captured here,
  // even if the bundle had none before.
  if (mTracksMask) loadMaskFromBundle(mBundle);
}

void ZRCoreStackCmd::recordBeforeState() {
  loadOrigInfoFromBundle(mBundle);
  if (mTracksMask) loadOrigMaskFromBundle(mBundle);
}

void ZRCoreStackCmd::applyState(CFDictionaryRef info, ZRCoreStackMaskGroup* mask, bool maskGiven) {
  if (!mCtrlr || !mBundle) return;
  // A null info means no snapshot, and the bundle's info is left alone.
  if (info) mCtrlr->reloadBundle(mBundle, info);
  // A mask the caller never recorded is not "no mask": the bundle keeps the one it has.
  if (maskGiven) mCtrlr->reloadBundleMask(mBundle, mask);
  // Comes last, after both the info and the mask are in place.
  mCtrlr->stackChanged(false);
}
