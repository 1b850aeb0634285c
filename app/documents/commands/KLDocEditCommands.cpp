// The undoable editing commands of a document: each builds its undo command and pushes it;
// a command whose redo failed changed nothing and is stepped over, so the document is either
// changed completely or not at all.
#include "KLDocEditCommands.h"

#include "DeleteLayerCommand.h"
#include "DuplicateLayerCommand.h"
#include "FillLayerCommands.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "LayerAttributeCommands.h"
#include "LayerUndoObject.h"
#include "MergeLayersCommand.h"
#include "MoveLayersCommand.h"
#include "NewLayerFromCompositeCommand.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

// Sorting comes first because std::unique drops only neighbouring repeats: {3, 1, 3} becomes {1,
// 3, 3} and then {1, 3}. The caller's own list is changed. The ascending order is also what lets
// the operations below check a whole list by its first and last entries.
void sortUnique(QList<int>& indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
}

}  // namespace

// An index outside the list is ignored without an error. The range is checked on the long value,
// before it is narrowed to int.
void KLDocEditCommands::DeleteLayer(long index) {
  const QList<KLLayer*>& layers = mDoc.layerArray();
  if (index < 0 || index >= layers.size()) return;
  KLLayer* layer = layers.at(static_cast<int>(index));
  if (HBXUndoStack* stack = mDoc.undoStack())
    stack->push(new DeleteLayerCommand(&mDoc, static_cast<int>(index), layer));
  else
    mDoc.DoDeleteLayer(layer, index, false);
}

// The list is consumed: the caller gets it back empty. The macro groups the single deletions into
// one undo step. With {1, 3}, layer 3 goes first; deleting 1 first would move the other layer to
// index 2, and the second deletion would hit its neighbour.
void KLDocEditCommands::DeleteLayers(QList<int>& indexes) {
  sortUnique(indexes);
  HBXUndoStack* stack = mDoc.undoStack();
  if (stack != nullptr) stack->beginMacro(QCoreApplication::translate("KLDoc", "Delete Layers"));
  // From the highest index down, so the indexes still to come stay valid.
  while (!indexes.isEmpty()) DeleteLayer(indexes.takeLast());
  if (stack != nullptr) stack->endMacro();
}

int32_t KLDocEditCommands::DuplicateLayers(QList<int>& indexes) {
  sortUnique(indexes);
  // In a sorted list, a first entry of at least 0 and a last entry below the count put every entry
  // in range. The empty test must come first, as first() and last() need an element.
  if (indexes.isEmpty() || indexes.first() < 0 || indexes.last() >= mDoc.layerArray().size()) return kZRBadArgumentErr;
  if (HBXUndoStack* stack = mDoc.undoStack()) {
    auto* command = new DuplicateLayerCommand(&mDoc, indexes, indexes.first());
    stack->push(command);
    // The stack keeps the command; a command whose redo failed changed nothing.
    const int32_t result = command->result();
    // push() has already run the redo, so the code can be read at once. Undoing straight away
    // takes the failed command off the done side of the history, so the user's next undo reaches
    // the edit before it.
    if (result != 0) stack->undo();
    return result;
  }
  // Without a stack the snapshots are made here, so this method owns the array and must release it
  // after the copy, whatever the result.
  CFMutableArrayRef sources = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(indexes, &mDoc);
  if (sources == nullptr) return kZRBadArgumentErr;
  const int32_t result = mDoc.DoDuplicateLayers(sources, indexes.first(), false, nullptr);
  CFRelease(sources);
  return result;
}

int32_t KLDocEditCommands::MergeLayers(QList<int>& indexes) {
  sortUnique(indexes);
  if (indexes.isEmpty() || indexes.first() < 0 || indexes.last() >= mDoc.layerArray().size()) return kZRBadArgumentErr;
  if (HBXUndoStack* stack = mDoc.undoStack()) {
    auto* command = new MergeLayersCommand(&mDoc, indexes);
    stack->push(command);
    const int32_t result = command->result();
    // The failed command is latched in its base class, so this undo leaves the layers alone and
    // only moves the stack's position back.
    if (result != 0) stack->undo();
    return result;
  }
  QList<KLLayer*> layers;
  // The layers are collected in the order of the sorted indexes, so that entry i of both lists
  // means the same layer.
  for (int index : indexes) layers.append(mDoc.layerArray().at(index));
  KLLayer* merged = nullptr;
  return mDoc.DoMergeLayers(layers, indexes, true, merged);
}

int32_t KLDocEditCommands::NewLayerFromComposite(QList<int>& indexes) {
  sortUnique(indexes);
  if (indexes.isEmpty() || indexes.first() < 0 || indexes.last() >= mDoc.layerArray().size()) return kZRBadArgumentErr;
  HBXUndoStack* stack = mDoc.undoStack();
  // Tested after the list, so a bad list answers kZRBadArgumentErr even when there is no stack.
  if (stack == nullptr) return kZRNotFoundErr;
  auto* command = new NewLayerFromCompositeCommand(&mDoc, indexes);
  stack->push(command);
  // A command whose redo failed changed nothing; it is stepped over.
  const int32_t result = command->result();
  if (result != 0) stack->undo();
  return result;
}

void KLDocEditCommands::MoveLayers(QList<int>& indexes, int destination) {
  sortUnique(indexes);
  if (indexes.isEmpty() || indexes.first() < 0 || indexes.last() >= mDoc.layerArray().size()) return;
  // `destination` is handed on as it came; only the indexes are checked here.
  auto* command = new MoveLayersCommand(&mDoc, indexes, destination);
  if (HBXUndoStack* stack = mDoc.undoStack()) {
    stack->push(command);
  } else {
    // A stack runs the redo inside push() and then owns the command. Without one, both jobs fall
    // to this method: one redo, then the deletion.
    command->redo();
    delete command;
  }
}

void KLDocEditCommands::ShowLayer(int index, bool visible) {
  if (mDoc.GetLayer(index) == nullptr) return;
  if (HBXUndoStack* stack = mDoc.undoStack()) stack->push(new SetLayerVisibleCommand(&mDoc, index, visible));
  else mDoc.DoShowLayer(index, visible, 1, true);
}

void KLDocEditCommands::BlendLayer(int index, ZRBlendMode mode, bool preview) {
  if (mDoc.GetLayer(index) == nullptr) return;
  if (preview) {
    // The live preview makes no command, so the redraw and the notice about the layer are
    // requested here.
    mDoc.SetLayerBlendMode(index, mode, true);
    mDoc.refresh(12);
    mDoc.LayerChanged(index);
  } else if (HBXUndoStack* stack = mDoc.undoStack()) {
    stack->push(new BlendLayerCommand(&mDoc, index, mode));
  } else {
    mDoc.DoBlendLayer(index, mode, true, false);
  }
}

// The list is neither sorted nor checked here. DoOpacifyLayers takes one value per index, so the
// single opacity is repeated: indexes {2, 5} at 40 give {40, 40}.
void KLDocEditCommands::OpacifyLayers(QList<int>& indexes, int opacity, ZRPreviewDisplayModeFacet facet, bool preview) {
  if (preview) {
    QList<int> opacities;
    for (int i = 0; i < indexes.size(); ++i) opacities.append(opacity);
    mDoc.DoOpacifyLayers(indexes, opacities, true, true, facet);
  } else if (HBXUndoStack* stack = mDoc.undoStack()) {
    stack->push(new OpacifyLayersCommand(&mDoc, indexes, opacity, facet));
  } else {
    QList<int> opacities;
    for (int i = 0; i < indexes.size(); ++i) opacities.append(opacity);
    mDoc.DoOpacifyLayers(indexes, opacities, true, false, facet);
  }
}

void KLDocEditCommands::fillLayer(int index) {
  KLLayer* layer = mDoc.GetLayer(index);
  HBXUndoStack* stack = mDoc.undoStack();
  if (layer == nullptr || stack == nullptr) return;
  stack->push(new NewFillLayerCommand(&mDoc, index, layer));
}

// The edit is already on the layer; `previous`, `mode` and `opacity` describe the state to return
// to.
void KLDocEditCommands::editFillLayer(int index, __ZRImage* previous, ZRBlendMode mode, int opacity) {
  KLLayer* layer = mDoc.GetLayer(index);
  HBXUndoStack* stack = mDoc.undoStack();
  if (layer == nullptr || stack == nullptr) return;
  stack->push(new EditFillLayerCommand(&mDoc, index, layer, previous, mode, opacity));
}
