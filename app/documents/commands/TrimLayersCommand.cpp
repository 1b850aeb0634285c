/*
 * The constructor turns the box into a whole-pixel rectangle and takes a snapshot of each layer.
 * Redo and undo first check that each layer is still the expected one, then change them, and both
 * lean on restoreAll() to go back. The snapshots in mEntries are the shared state: taken once,
 * they serve each later undo and each failed redo.
 */
#include "TrimLayersCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"
#include "ZRRenderer.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

#include <cmath>

// A corner at 10.7 becomes 10, and a width of 99.6 becomes trunc(100.1) = 100. Truncation goes
// towards zero, so a corner at -0.5 becomes 0.
ZRRect TrimLayersCommand::TrimRect(const ZRPreviewScene& scene) {
  return ZRRect{static_cast<int32_t>(std::trunc(scene.rect.x)), static_cast<int32_t>(std::trunc(scene.rect.y)),
                static_cast<int32_t>(std::trunc(scene.rect.width + 0.5f)),
                static_cast<int32_t>(std::trunc(scene.rect.height + 0.5f))};
}

TrimLayersCommand::TrimLayersCommand(KLDoc* doc, const QList<int>& indexes, const ZRPreviewScene& scene,
                                     int32_t* firstResult)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Trim Layer")),
      mRect(TrimRect(scene)),
      mFirstResult(firstResult) {
  if (mFirstResult != nullptr) *mFirstResult = 0;
  int32_t result = indexes.isEmpty() ? kZRBadArgumentErr : 0;
  // Sizes are tested after rounding: a width of 0.5 gives 1 and passes, 0.4 gives 0 and is
  // refused.
  if (!std::isfinite(scene.rect.x) || !std::isfinite(scene.rect.y) || mRect.width < 1 || mRect.height < 1)
    result = kZRBadArgumentErr;
  for (int index : indexes) {
    if (result != 0) break;
    KLLayer* layer = doc != nullptr ? doc->GetLayer(index) : nullptr;
    if (layer == nullptr) {
      result = kZRNotFoundErr;
      break;
    }
    Entry entry{index, layer->GetLayerID(), KLLayerSnapshot()};
    result = entry.before.take(layer);
    mEntries.push_back(std::move(entry));
  }
  // One layer that is absent or cannot be kept makes the whole command obsolete, and the caller
  // gets the code here because no redo will deliver it.
  if (result != 0) {
    fail(result, "TrimLayersCommand()", true);
    if (mFirstResult != nullptr) *mFirstResult = result;
    setObsolete(true);
  }
}

TrimLayersCommand::~TrimLayersCommand() = default;

// Runs before anything is changed, so a mismatch in one layer leaves the others untouched.
bool TrimLayersCommand::expectAll(const char* where) {
  for (const Entry& entry : mEntries)
    if (!expect(entry.index, entry.layerID, where)) return false;
  return true;
}

int32_t TrimLayersCommand::restoreAll(std::vector<Entry>& entries, bool fromBefore,
                                      std::vector<KLLayerSnapshot>* states) {
  int32_t first = 0;
  // A failure does not end the loop: the remaining layers are still put back, and the first code
  // is what the caller gets. `states` is read only when `fromBefore` is false and must then run
  // parallel to `entries`.
  for (size_t i = 0; i < entries.size(); ++i) {
    KLLayer* layer = mDoc->GetLayer(entries[i].index);
    const KLLayerSnapshot& state = fromBefore ? entries[i].before : (*states)[i];
    const int32_t result = state.restore(mDoc, layer);
    if (result != 0 && first == 0) first = result;
  }
  return first;
}

void TrimLayersCommand::redoLayers() {
  const bool first = mFirst;
  mFirst = false;
  int32_t result = 0;
  if (expectAll("TrimLayersCommand::redo()")) {
    // Bugs cannot be cut: they are burnt into the brush masks, which are.
    for (const Entry& entry : mEntries) {
      KLLayer* layer = mDoc->GetLayer(entry.index);
      result = mDoc->flattenMasksForLayer(entry.layerID);
      if (result == 0 && layer->GetMaskWithType(kKLMaskTypeBug) != nullptr) result = layer->RemoveMask(kKLMaskTypeBug);
      if (result != 0) break;
    }
    if (result == 0) {
      QList<int> indexes;
      for (const Entry& entry : mEntries) indexes.append(entry.index);
      result = mDoc->canvas().DoTrimLayers(indexes, mRect);
    }
    if (result != 0) {
      // Layers whose bugs were already burnt go back too, even if a later layer failed before the
      // cut began.
      const int32_t restored = restoreAll(mEntries, true, nullptr);
      fail(result, "TrimLayersCommand::redo()", false);
      if (restored != 0) fail(restored, "TrimLayersCommand::redo() couldn't put the layers back", true);
      mDoc->refresh(4);
    }
  } else {
    result = error();
  }
  if (first) {
    if (mFirstResult != nullptr) *mFirstResult = result;
    // The pointer is lent for one run only, so it is dropped before a later redo could write
    // through it.
    mFirstResult = nullptr;
    if (result != 0) setObsolete(true);
  }
}

void TrimLayersCommand::undoLayers() {
  if (!expectAll("TrimLayersCommand::undo()")) return;
  // What the trim made is kept so that a layer that cannot be put back takes the others
  // with it back to the trimmed state.
  std::vector<KLLayerSnapshot> trimmed(mEntries.size());
  // All the snapshots are taken before the first restore, so failing here leaves each layer
  // trimmed.
  for (size_t i = 0; i < mEntries.size(); ++i) {
    const int32_t kept = trimmed[i].take(mDoc->GetLayer(mEntries[i].index));
    if (kept != 0) {
      fail(kept, "TrimLayersCommand::undo()", true);
      return;
    }
  }
  const int32_t result = restoreAll(mEntries, true, nullptr);
  if (result != 0) {
    restoreAll(mEntries, false, &trimmed);
    fail(result, "TrimLayersCommand::undo()", true);
  }
  QList<int> indexes;
  for (const Entry& entry : mEntries) indexes.append(entry.index);
  mDoc->canvas().trimLayersDone(indexes);
}
