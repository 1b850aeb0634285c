/*
 * Swaps a layer's smart information between the given one and a copy taken at construction. Both
 * are held by reference in the command, and redo and undo first check that the layer at the index
 * is still the one with the noted id.
 */
#include "SetLayerSmartCmd.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRLayerSmart.h>

namespace {

void hold(__ZRLayerSmartInfo*& field, __ZRLayerSmartInfo* info) {
  // Retained before the old one is released, because the same object may be passed in again while
  // the field holds its last reference.
  if (info != nullptr) ZRLayerSmartInfoRetain(info);
  if (field != nullptr) ZRLayerSmartInfoRelease(field);
  field = info;
}

}  // namespace

SetLayerSmartCmd::SetLayerSmartCmd(KLDoc* doc, int index, __ZRLayerSmartInfo* info)
    : KLLayerCommand(doc, QString()), mIndex(index), mID(idAt(index)) {
  SetNewSmartInfo(info);
  // A deep copy: the layer's own information changes with the layer.
  KLLayer* layer = doc->GetLayer(index);
  __ZRLayerSmartInfo* current = layer != nullptr ? layer->GetSmartInfoCopy() : nullptr;
  __ZRLayerSmartInfo* copy = nullptr;
  if (current != nullptr && ZRLayerSmartInfoCreateCopy(current, false, &copy) == 0) SetOrigSmartInfo(copy);
  if (copy != nullptr) ZRLayerSmartInfoRelease(copy);
  if (current != nullptr) ZRLayerSmartInfoRelease(current);
}

SetLayerSmartCmd::~SetLayerSmartCmd() {
  hold(mInfo, nullptr);
  hold(mBefore, nullptr);
}

void SetLayerSmartCmd::SetNewSmartInfo(__ZRLayerSmartInfo* info) { hold(mInfo, info); }
void SetLayerSmartCmd::SetOrigSmartInfo(__ZRLayerSmartInfo* info) { hold(mBefore, info); }

void SetLayerSmartCmd::redoLayers() {
  if (expect(mIndex, mID, "SetLayerSmartCmd::redo()")) mDoc->smartLayers().DoSetLayerSmart(mIndex, mInfo);
}

void SetLayerSmartCmd::undoLayers() {
  if (!expect(mIndex, mID, "SetLayerSmartCmd::undo()")) return;
  __ZRLayerSmartInfo* info = mBefore != nullptr ? mBefore : ZRLayerSmartInfoCreate();
  mDoc->smartLayers().DoSetLayerSmart(mIndex, info);
  if (info != mBefore) ZRLayerSmartInfoRelease(info);
}
