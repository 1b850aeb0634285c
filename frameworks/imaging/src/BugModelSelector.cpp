/*
 * Keeps an ordered list of models and the index of the selected one in step, the selector's public
 * methods all taking the same mutex. Insert, Remove and Replace adjust the index together with the
 * list, so it is -1 for an empty list and otherwise points at an entry. The iterator holds
 * references to its selector and current model, and looks the model up again at each step.
 */
#include "BugModelSelector.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

int32_t CBugModelSelector::Size() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int32_t>(mModels.size());
}

std::vector<CBugModelSelector::ModelRef> CBugModelSelector::Models() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mModels;
}

CBugModelSelector::ModelRef CBugModelSelector::Selected(int32_t& index) const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Index and model are read under one lock, so they belong to the same state of the list.
  index = mSelected;
  return mSelected >= 0 ? mModels[static_cast<size_t>(mSelected)] : ModelRef();
}

// The caller holds mMutex. It is not recursive, so methods that have locked it must use this and
// not IndexOf.
int32_t CBugModelSelector::IndexOfLocked(const CPreviewBugModel* model) const {
  for (size_t i = 0; i < mModels.size(); ++i) {
    if (mModels[i].get() == model) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CBugModelSelector::IndexOf(const CPreviewBugModel* model) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return IndexOfLocked(model);
}

CBugModelSelector::ModelRef CBugModelSelector::At(int32_t index) const {
  std::lock_guard<std::mutex> lock(mMutex);
  if (index < 0 || index >= static_cast<int32_t>(mModels.size())) return ModelRef();
  return mModels[static_cast<size_t>(index)];
}

int32_t CBugModelSelector::SetSelected(const CPreviewBugModel* model) {
  std::lock_guard<std::mutex> lock(mMutex);
  const int32_t index = IndexOfLocked(model);
  if (index < 0) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  mSelected = index;
  return kZRNoErr;
}

int32_t CBugModelSelector::SetSelectedIndex(int32_t index) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (index < 0 || index >= static_cast<int32_t>(mModels.size())) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mSelected = index;
  return kZRNoErr;
}

int32_t CBugModelSelector::Insert(CPreviewBugModel* model, int32_t index) {
  std::lock_guard<std::mutex> lock(mMutex);
  // An index equal to the size appends. A model already in the list is refused, which keeps lookup
  // by pointer unambiguous.
  if (index < 0 || index > static_cast<int32_t>(mModels.size()) || IndexOfLocked(model) >= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mModels.insert(mModels.begin() + index, ModelRef::Retain(model));
  if (mSelected < 0) {
    // The list was empty, so index can only be 0 here.
    mSelected = index;
  } else if (index <= mSelected) {
    ++mSelected;  // the selected model moved down one place
  }
  return kZRNoErr;
}

int32_t CBugModelSelector::Remove(const CPreviewBugModel* model) {
  ModelRef removed;  // released after the lock
  std::lock_guard<std::mutex> lock(mMutex);
  const int32_t index = IndexOfLocked(model);
  if (index < 0) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  removed = mModels[static_cast<size_t>(index)];
  mModels.erase(mModels.begin() + index);
  const auto size = static_cast<int32_t>(mModels.size());
  // With three models and index 2 selected, removing index 0 gives 1, and removing index 2 also
  // gives 1 through the min below. Removing the only model gives -1.
  if (index < mSelected) --mSelected;
  mSelected = std::min(mSelected, size - 1);  // the selected last one passes to the new last
  return kZRNoErr;
}

void CBugModelSelector::RemoveAll() {
  // Declared before the lock, so the old references are dropped after the mutex is released.
  std::vector<ModelRef> removed;
  std::lock_guard<std::mutex> lock(mMutex);
  removed.swap(mModels);
  mSelected = -1;
}

void CBugModelSelector::Replace(std::vector<ModelRef> models, int32_t selected) {
  std::lock_guard<std::mutex> lock(mMutex);
  mModels.swap(models);
  // The empty case is split off because std::clamp is undefined when its upper bound, here -1, is
  // below the lower.
  mSelected = mModels.empty() ? -1 : std::clamp(selected, 0, static_cast<int32_t>(mModels.size()) - 1);
}

CBugModelIterator::CBugModelIterator(CBugModelSelector* selector, int32_t index)
    : mSelector(zrimaging::CoreRef<CBugModelSelector>::Retain(selector)), mModel(selector->At(index)), mIndex(index) {}

void CBugModelIterator::Next() {
  if (!mModel) return;
  // The model may have moved or left since the iterator reached it: step from where it is
  // now, or, when it left, to whatever took its place.
  const int32_t now = mSelector->IndexOf(mModel.get());
  // If the model at index 1 was removed, its successor now stands at 1, so adding one would skip
  // it.
  mIndex = now >= 0 ? now + 1 : mIndex;
  mModel = mSelector->At(mIndex);
}
