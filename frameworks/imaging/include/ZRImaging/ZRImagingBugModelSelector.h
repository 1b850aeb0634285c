// Bug-model selectors: the ordered bug models of one bug mask with one selected model. A
// selector that holds models always has one selected; an empty one has none (index -1).
// Models are held with one reference each; a model sits at most once in a selector.
//
// Iterators walk a selector from the first model to the last and survive changes: an
// iterator keeps its model (retained) and its place, so removing the model it stands on
// moves the next step to the model that took that place.
//
// Dictionary form: the models' dictionaries in order and the selected index, under keys
// the library defines once; a stored index outside the models selects the first, entries
// that are not model dictionaries are skipped, and at most
// kZRImagingBugModelSelectorMaxStoredModels models are read.
//
// Threads: a selector may be used from any thread; each call sees it whole. Results: 0,
// 1005 for a null handle or an index out of range, 1016 for a model the selector does not
// hold, 1002 without memory.
#pragma once

#include "ZRImagingTypes.h"

#include <CoreFoundation/CFDictionary.h>

constexpr int32_t kZRImagingBugModelSelectorMaxStoredModels = 64;

// +1: an empty selector; null without memory.
ZRIMAGING_EXPORT __ZRImagingBugModelSelector* ZRImagingBugModelSelectorCreate();
ZRIMAGING_EXPORT __ZRImagingBugModelSelector* ZRImagingBugModelSelectorRetain(__ZRImagingBugModelSelector* selector);
ZRIMAGING_EXPORT void ZRImagingBugModelSelectorRelease(__ZRImagingBugModelSelector* selector);
// The destination takes copies of the source's models (new models, equal to the source's)
// in their order and the same selected index. The same selector as both is 0.
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorCopyDeep(__ZRImagingBugModelSelector* destination,
                                                           __ZRImagingBugModelSelector* source);
// The same number of models, pairwise equal (ZRPreviewBugModelEqual) in order. Which one
// is selected does not count: it changes no pixel. False when either is null.
ZRIMAGING_EXPORT bool ZRImagingBugModelSelectorEqual(__ZRImagingBugModelSelector* a, __ZRImagingBugModelSelector* b);
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorSize(__ZRImagingBugModelSelector* selector);  // 0 for null

// The selected model (lent) and its index; null and -1 when empty.
ZRIMAGING_EXPORT __ZRPreviewBugModel* ZRImagingBugModelSelectorSelectedBugModel(__ZRImagingBugModelSelector* selector);
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorSelectedBugModelIndex(__ZRImagingBugModelSelector* selector);
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorSetSelectedBugModel(__ZRImagingBugModelSelector* selector,
                                                                      __ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorSetSelectedBugModelIndex(__ZRImagingBugModelSelector* selector,
                                                                           int32_t index);

// Inserts the model (retained) at index 0 .. size; the selected model stays selected, and
// a model inserted into an empty selector becomes the selected one. A model the selector
// holds already is 1005.
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorInsertBugModel(__ZRImagingBugModelSelector* selector,
                                                                 __ZRPreviewBugModel* model, int32_t index);
// Removes the model (released). When it was the selected one, the model that takes its
// place is selected, or the new last one when it was last.
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorRemoveBugModel(__ZRImagingBugModelSelector* selector,
                                                                 __ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorRemoveAll(__ZRImagingBugModelSelector* selector);

// +1: an iterator on the first model (at the end for an empty selector); null for null.
ZRIMAGING_EXPORT __ZRImagingBugModelIterator* ZRImagingBugModelSelectorCreateBeginIterator(
    __ZRImagingBugModelSelector* selector);
// True at the end (and for a null iterator).
ZRIMAGING_EXPORT bool ZRImagingBugModelSelectorIsEndIterator(__ZRImagingBugModelSelector* selector,
                                                             __ZRImagingBugModelIterator* iterator);
// The model the iterator stands on (lent while the iterator lives); null at the end.
ZRIMAGING_EXPORT __ZRPreviewBugModel* ZRImagingBugModelSelectorGetModelFromIterator(
    __ZRImagingBugModelSelector* selector, __ZRImagingBugModelIterator* iterator);
// Moves the iterator to the next model and returns it (the same handle).
ZRIMAGING_EXPORT __ZRImagingBugModelIterator* ZRImagingBugModelSelectorGetNextIterator(
    __ZRImagingBugModelSelector* selector, __ZRImagingBugModelIterator* iterator);
ZRIMAGING_EXPORT void ZRImagingBugModelIteratorRelease(__ZRImagingBugModelIterator* iterator);

// +1: the dictionary form; null for null.
ZRIMAGING_EXPORT CFDictionaryRef ZRImagingBugModelSelectorCreateDictionary(__ZRImagingBugModelSelector* selector);
// Replaces the models and the selection with those of the dictionary (borrowed). A null
// dictionary is 1005 and changes nothing.
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorInitWithDictionary(__ZRImagingBugModelSelector* selector,
                                                                     CFDictionaryRef dictionary);

// Draws the whole bug mask into a mask image (borrowed, normal form): the image is filled
// with 1.0 and every model is drawn in order (ZRPreviewBugModelApplyToImage).
ZRIMAGING_EXPORT int32_t ZRImagingBugModelSelectorApplyToImage(__ZRImagingBugModelSelector* selector,
                                                               __ZRImage* image);
