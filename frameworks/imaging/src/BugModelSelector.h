// The objects behind __ZRImagingBugModelSelector and __ZRImagingBugModelIterator: ordered
// bug models with one selected, under one lock, and iterators that keep their place.
#pragma once

#include "ImagingCall.h"
#include "PreviewBugModel.h"

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFDictionary.h>

#include <mutex>
#include <vector>

class CBugModelSelector : public CBaseCore {
 public:
  using ModelRef = zrimaging::CoreRef<CPreviewBugModel>;

  int32_t Size() const;
  std::vector<ModelRef> Models() const;
  ModelRef Selected(int32_t& index) const;
  int32_t SetSelected(const CPreviewBugModel* model);
  int32_t SetSelectedIndex(int32_t index);
  int32_t Insert(CPreviewBugModel* model, int32_t index);
  int32_t Remove(const CPreviewBugModel* model);
  void RemoveAll();
  // Models and selection replaced at once.
  void Replace(std::vector<ModelRef> models, int32_t selected);
  // The model at an index, or null.
  ModelRef At(int32_t index) const;
  int32_t IndexOf(const CPreviewBugModel* model) const;

 private:
  int32_t IndexOfLocked(const CPreviewBugModel* model) const;

  mutable std::mutex mMutex;
  std::vector<ModelRef> mModels;
  int32_t mSelected = -1;  // -1 exactly when empty
};

class CBugModelIterator : public CBaseCore {
 public:
  CBugModelIterator(CBugModelSelector* selector, int32_t index);

  CBugModelSelector* Selector() const { return mSelector.get(); }
  CPreviewBugModel* Model() const { return mModel.get(); }
  void Next();

 private:
  zrimaging::CoreRef<CBugModelSelector> mSelector;
  zrimaging::CoreRef<CPreviewBugModel> mModel;  // null at the end
  int32_t mIndex;                               // where mModel stood when the iterator reached it
};
