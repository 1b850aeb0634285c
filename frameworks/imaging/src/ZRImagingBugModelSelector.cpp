// The flat interface of bug-model selectors and their iterators.
#include "ZRImaging/ZRImagingBugModelSelector.h"

#include "BugModelDictionary.h"
#include "BugModelSelector.h"
#include "ImagingCall.h"

#include "ZRImaging/ZRPreviewBugModel.h"
#include "ZRImaging/ZRPreviewMask.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFNumber.h>

using ModelRef = CBugModelSelector::ModelRef;

namespace {

// The keys of the selector's dictionary form.
CFStringRef ModelsKey() {
  // The three key functions serve both the dictionary writer and the reader below, so a changed
  // spelling here would leave dictionaries saved earlier unreadable.
  return CFSTR("BugModels");
}
CFStringRef SelectedKey() {
  return CFSTR("SelectedIndex");
}
CFStringRef VersionKey() {
  return CFSTR("Version");
}
constexpr int32_t kSelectorDictionaryVersion = 1;

}  // namespace

// The function-level try turns an exception raised during construction into a null handle, so it
// doesn't cross the flat interface.
__ZRImagingBugModelSelector* ZRImagingBugModelSelectorCreate() try {
  return new CBugModelSelector();
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRImagingBugModelSelector* ZRImagingBugModelSelectorRetain(__ZRImagingBugModelSelector* selector) {
  return zrimaging::RetainHandle(selector);
}

void ZRImagingBugModelSelectorRelease(__ZRImagingBugModelSelector* selector) {
  zrimaging::ReleaseHandle(selector);
}

int32_t ZRImagingBugModelSelectorCopyDeep(__ZRImagingBugModelSelector* destination,
                                          __ZRImagingBugModelSelector* source) try {
  // Both handles are checked before either is used, and a refused call leaves the destination as
  // it was.
  ZR_IMAGING_REQUIRE(destination, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  // Copying a selector onto itself would swap its models for fresh ones, and model pointers lent
  // out earlier would no longer belong to it.
  if (destination == source) return kZRNoErr;
  int32_t selected = -1;
  // Called for the index it writes through its argument; the model it returns isn't needed here.
  source->Selected(selected);
  // The copies are gathered in a local list, so an exception halfway through leaves the
  // destination with its old models.
  std::vector<ModelRef> copies;
  for (const ModelRef& model : source->Models()) {
    ModelRef copy = ModelRef::Adopt(new CPreviewBugModel());
    // Set takes the whole State, so constraint bits, target size and target orientation travel
    // with the params. Later changes to the source's models don't show in these copies.
    copy->Set(model->Get());
    copies.push_back(copy);
  }
  // The copies stand in the source's order, so the source's index names the matching copy.
  destination->Replace(std::move(copies), selected);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

bool ZRImagingBugModelSelectorEqual(__ZRImagingBugModelSelector* a, __ZRImagingBugModelSelector* b) try {
  // A null selector equals nothing, so two nulls also compare as false.
  if (!a || !b) return false;
  if (a == b) return true;
  const std::vector<ModelRef> first = a->Models();
  const std::vector<ModelRef> second = b->Models();
  // Equal sizes are what keeps second[i] inside its vector in the loop below.
  if (first.size() != second.size()) return false;
  for (size_t i = 0; i < first.size(); ++i) {
    // Models are compared by position, so lists A, B and B, A differ. Only their params count, and
    // the selected index plays no part: two selectors with the same models but different
    // selections are equal.
    if (!ZRPreviewBugModelEqual(first[i].get(), second[i].get())) return false;
  }
  return true;
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRImagingBugModelSelectorSize(__ZRImagingBugModelSelector* selector) try {
  return selector ? selector->Size() : 0;
} ZR_IMAGING_CATCH_RETURN(0)

__ZRPreviewBugModel* ZRImagingBugModelSelectorSelectedBugModel(__ZRImagingBugModelSelector* selector) try {
  ZR_IMAGING_REQUIRE(selector, nullptr);
  // Selected() needs somewhere to write the index even though only the model is wanted.
  int32_t index = -1;
  // Lent: the selector keeps its own reference.
  return selector->Selected(index).get();
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRImagingBugModelSelectorSelectedBugModelIndex(__ZRImagingBugModelSelector* selector) try {
  ZR_IMAGING_REQUIRE(selector, -1);
  // Starts at -1, the same answer a null selector gets.
  int32_t index = -1;
  selector->Selected(index);
  return index;
} ZR_IMAGING_CATCH_RETURN(-1)

int32_t ZRImagingBugModelSelectorSetSelectedBugModel(__ZRImagingBugModelSelector* selector,
                                                     __ZRPreviewBugModel* model) try {
  ZR_IMAGING_REQUIRE(selector, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  return selector->SetSelected(model);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRImagingBugModelSelectorSetSelectedBugModelIndex(__ZRImagingBugModelSelector* selector, int32_t index) try {
  ZR_IMAGING_REQUIRE(selector, kZRBadArgumentErr);
  return selector->SetSelectedIndex(index);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRImagingBugModelSelectorInsertBugModel(__ZRImagingBugModelSelector* selector, __ZRPreviewBugModel* model,
                                                int32_t index) try {
  ZR_IMAGING_REQUIRE(selector, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  return selector->Insert(model, index);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRImagingBugModelSelectorRemoveBugModel(__ZRImagingBugModelSelector* selector,
                                                __ZRPreviewBugModel* model) try {
  ZR_IMAGING_REQUIRE(selector, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  return selector->Remove(model);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRImagingBugModelSelectorRemoveAll(__ZRImagingBugModelSelector* selector) try {
  ZR_IMAGING_REQUIRE(selector, kZRBadArgumentErr);
  selector->RemoveAll();
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

__ZRImagingBugModelIterator* ZRImagingBugModelSelectorCreateBeginIterator(
    __ZRImagingBugModelSelector* selector) try {
  ZR_IMAGING_REQUIRE(selector, nullptr);
  // The iterator starts at position 0. A walk tests it with IsEndIterator, reads the model, moves
  // on with GetNextIterator, and finally hands it to ZRImagingBugModelIteratorRelease.
  return new CBugModelIterator(selector, 0);
} ZR_IMAGING_CATCH_RETURN(nullptr)

bool ZRImagingBugModelSelectorIsEndIterator(__ZRImagingBugModelSelector* selector,
                                            __ZRImagingBugModelIterator* iterator) try {
  // The end is a position without a model, not a separate end object to compare with. A null
  // iterator counts as the end too, so a loop over a failed CreateBeginIterator stops at once.
  return !iterator || !iterator->Model();
} ZR_IMAGING_CATCH_RETURN(true)

__ZRPreviewBugModel* ZRImagingBugModelSelectorGetModelFromIterator(__ZRImagingBugModelSelector* selector,
                                                                   __ZRImagingBugModelIterator* iterator) try {
  return iterator ? iterator->Model() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRImagingBugModelIterator* ZRImagingBugModelSelectorGetNextIterator(__ZRImagingBugModelSelector* selector,
                                                                      __ZRImagingBugModelIterator* iterator) try {
  // Moves the given iterator and hands the same one back. No new object is made, so a walk of any
  // length leaves one iterator to release.
  if (iterator) iterator->Next();
  return iterator;
} ZR_IMAGING_CATCH_RETURN(iterator)

void ZRImagingBugModelIteratorRelease(__ZRImagingBugModelIterator* iterator) {
  zrimaging::ReleaseHandle(iterator);
}

CFDictionaryRef ZRImagingBugModelSelectorCreateDictionary(__ZRImagingBugModelSelector* selector) try {
  ZR_IMAGING_REQUIRE(selector, nullptr);
  int32_t selected = -1;
  // The index is stored as reported. A stored -1 would come back from InitWithDictionary as 0,
  // since only indexes from 0 up are accepted there.
  selector->Selected(selected);
  const std::vector<ModelRef> models = selector->Models();
  // The type callbacks make the array retain what is appended, which is what allows the releases
  // further down.
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, static_cast<CFIndex>(models.size()), &kCFTypeArrayCallBacks);
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFNumberRef version = CFNumberCreate(nullptr, kCFNumberSInt32Type, &kSelectorDictionaryVersion);
  CFNumberRef index = CFNumberCreate(nullptr, kCFNumberSInt32Type, &selected);
  // One flag gathers the four creations and then the loop's result, so the first failure stops the
  // loop and leads to the common cleanup.
  bool made = array && dictionary && version && index;
  for (size_t i = 0; made && i < models.size(); ++i) {
    // Only the params go into the dictionary; constraint bits, target size and target orientation
    // are not part of this form.
    CFDictionaryRef model = zrimaging::CreateBugModelDictionary(models[i]->Get().params);
    made = model != nullptr;
    if (model) {
      CFArrayAppendValue(array, model);
      // The array holds its own reference after the append, so the one from creation is given up
      // here.
      CFRelease(model);
    }
  }
  if (made) {
    CFDictionarySetValue(dictionary, VersionKey(), version);
    CFDictionarySetValue(dictionary, ModelsKey(), array);
    CFDictionarySetValue(dictionary, SelectedKey(), index);
  }
  // On success the dictionary has retained these three; on failure nobody needs them. Some may be
  // null after a failed creation, and CFRelease must not be given null.
  for (CFTypeRef held : {static_cast<CFTypeRef>(array), static_cast<CFTypeRef>(version), static_cast<CFTypeRef>(index)})
    if (held) CFRelease(held);
  if (!made) {
    if (dictionary) CFRelease(dictionary);
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  return dictionary;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRImagingBugModelSelectorInitWithDictionary(__ZRImagingBugModelSelector* selector,
                                                    CFDictionaryRef dictionary) try {
  ZR_IMAGING_REQUIRE(selector, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(dictionary, kZRBadArgumentErr);
  // Models are read into a local list and handed over in one Replace, so an exception while
  // reading leaves the selector unchanged.
  std::vector<ModelRef> models;
  CFTypeRef list = CFDictionaryGetValue(dictionary, ModelsKey());
  // Values in a dictionary can be of any type, so the type is checked before the cast. A missing
  // or mistyped list isn't an error: the selector ends up empty and the call succeeds.
  if (list && CFGetTypeID(list) == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(list);
    const CFIndex count = CFArrayGetCount(array);
    // The limit counts models kept, not entries looked at, so skipped entries don't use up places.
    for (CFIndex i = 0; i < count && models.size() < static_cast<size_t>(kZRImagingBugModelSelectorMaxStoredModels); ++i) {
      CFTypeRef entry = CFArrayGetValueAtIndex(array, i);
      if (!entry || CFGetTypeID(entry) != CFDictionaryGetTypeID()) continue;
      ModelRef model = ModelRef::Adopt(new CPreviewBugModel());
      model->Update([&](CPreviewBugModel::State& state) {
        state.params = zrimaging::ReadBugModelDictionary(static_cast<CFDictionaryRef>(entry));
      });
      models.push_back(model);
    }
  }
  int32_t selected = 0;
  CFTypeRef index = CFDictionaryGetValue(dictionary, SelectedKey());
  if (index && CFGetTypeID(index) == CFNumberGetTypeID()) {
    // Read as a double so that a fraction stays visible. With three models, 2 is taken, while 3,
    // -1 and 1.5 leave the selection at 0. The range test comes before the cast to int32_t,
    // because casting a double outside that type's range is undefined.
    double number = 0.0;
    CFNumberGetValue(static_cast<CFNumberRef>(index), kCFNumberFloat64Type, &number);
    // An index outside the models (or not a whole number) selects the first.
    if (number >= 0.0 && number < static_cast<double>(models.size()) && number == static_cast<int32_t>(number))
      selected = static_cast<int32_t>(number);
  }
  selector->Replace(std::move(models), selected);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRImagingBugModelSelectorApplyToImage(__ZRImagingBugModelSelector* selector, __ZRImage* image) try {
  ZR_IMAGING_REQUIRE(selector, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(image, kZRBadArgumentErr);
  // The mask is first filled with 1.0, so earlier contents don't count and a selector without
  // models leaves a plainly filled mask.
  if (const int32_t result = ZRPreviewMaskFillMaskImage(image, false, 1.0f)) return result;
  for (const ModelRef& model : selector->Models()) {
    // Models are drawn in list order, and the mask left by one is the input of the next. The first
    // failure ends the call, with the fill and the earlier models already in the image.
    if (const int32_t result = ZRPreviewBugModelApplyToImage(model.get(), image)) return result;
  }
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT
