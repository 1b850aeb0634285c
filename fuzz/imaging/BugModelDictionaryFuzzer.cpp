// Bug-model dictionaries from outside (mask-bug preset files, undo records, a document's
// stored selector): the bytes parsed as a property list, its root (and a preset's
// "BugModel") loaded as a bug model and as a selector. Whatever loads must hold values
// inside their ranges, must come back equal from the dictionary it writes (the stored form
// is a fixed point), and must draw into a mask without harm.
#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRTile.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cmath>
#include <cstring>
#include <stddef.h>
#include <stdint.h>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Within(float value, float low, float high) {
  return value >= low && value <= high;
}

void CheckRanges(__ZRPreviewBugModel* model) {
  const ZRPreviewBugShape shape = ZRPreviewBugModelGetBugShape(model);
  Check(shape == kZRPreviewBugShapeLinear || shape == kZRPreviewBugShapeRound ||
        shape == kZRPreviewBugShapeRoundInverted);
  const ZRPointF centre = ZRPreviewBugModelGetBugCenterRI(model);
  Check(Within(centre.x, -4.0f, 5.0f) && Within(centre.y, -4.0f, 5.0f));
  for (float extent : {ZRPreviewBugModelGetHorzRadiusPercent(model), ZRPreviewBugModelGetVertExtentPercent(model),
                       ZRPreviewBugModelGetVertTopExtentPercent(model), ZRPreviewBugModelGetVertBotExtentPercent(model)})
    Check(Within(extent, 0.0f, 4.0f));
  Check(Within(ZRPreviewBugModelGetMaskOpacityPercent(model), 0.0f, 1.0f));
  Check(Within(ZRPreviewBugModelGetFeatherAmountPercent(model), 0.0f, 1.0f));
  Check(std::fabs(ZRPreviewBugModelGetRotationAngle(model)) < 6.2831855f);
}

void CheckModel(CFDictionaryRef dictionary) {
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  Check(ZRPreviewBugModelInitWithDictionary(model, dictionary) == 0);
  CheckRanges(model);
  CFDictionaryRef stored = ZRPreviewBugModelCreateDictionaryFromModel(model);
  Check(stored != nullptr);
  __ZRPreviewBugModel* again = ZRPreviewBugModelCreate();
  Check(ZRPreviewBugModelInitWithDictionary(again, stored) == 0);
  Check(ZRPreviewBugModelEqual(model, again));
  CFDictionaryRef storedAgain = ZRPreviewBugModelCreateDictionaryFromModel(again);
  Check(storedAgain != nullptr && CFEqual(stored, storedAgain));
  // Drawn into an 8-bit tile of a small image: every value stays a mask value.
  __ZRTile* tile = ZRTileCreateWithParams(0, 0, 16, 16, 1, 8, true);
  std::memset(ZRTileGetDataPtr(tile), 255, 16 * 16);
  Check(ZRPreviewBugModelApplyToTile(model, tile, ZRRect{0, 0, 16, 12}) == 0);
  ZRTileRelease(tile);
  CFRelease(storedAgain);
  CFRelease(stored);
  ZRPreviewBugModelRelease(again);
  ZRPreviewBugModelRelease(model);
}

void CheckSelector(CFDictionaryRef dictionary) {
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  Check(ZRImagingBugModelSelectorInitWithDictionary(selector, dictionary) == 0);
  const int32_t size = ZRImagingBugModelSelectorSize(selector);
  const int32_t selected = ZRImagingBugModelSelectorSelectedBugModelIndex(selector);
  Check(size <= kZRImagingBugModelSelectorMaxStoredModels);
  Check(size == 0 ? selected == -1 : (selected >= 0 && selected < size));
  __ZRImagingBugModelIterator* it = ZRImagingBugModelSelectorCreateBeginIterator(selector);
  for (; !ZRImagingBugModelSelectorIsEndIterator(selector, it); ZRImagingBugModelSelectorGetNextIterator(selector, it))
    CheckRanges(ZRImagingBugModelSelectorGetModelFromIterator(selector, it));
  ZRImagingBugModelIteratorRelease(it);
  CFDictionaryRef stored = ZRImagingBugModelSelectorCreateDictionary(selector);
  Check(stored != nullptr);
  __ZRImagingBugModelSelector* again = ZRImagingBugModelSelectorCreate();
  Check(ZRImagingBugModelSelectorInitWithDictionary(again, stored) == 0);
  Check(ZRImagingBugModelSelectorEqual(selector, again));
  Check(ZRImagingBugModelSelectorSelectedBugModelIndex(again) == selected);
  __ZRImage* mask = nullptr;
  Check(ZRImageCreateWithParams2(ZRRect{0, 0, 9, 7}, 16, 1, kZRColorSpaceGray, 0, kZRImageDataSourceMemory, &mask) ==
        0);
  Check(ZRImagingBugModelSelectorApplyToImage(selector, mask) == 0);
  ZRImageRelease(mask);
  ZRImagingBugModelSelectorRelease(again);
  CFRelease(stored);
  ZRImagingBugModelSelectorRelease(selector);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  CFPropertyListRef root = CFPropertyListCreateWithData(nullptr, bytes, 0, nullptr, nullptr);
  CFRelease(bytes);
  if (!root) return 0;
  if (CFGetTypeID(root) == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(root);
    CheckModel(dictionary);
    CheckSelector(dictionary);
    // A mask-bug preset keeps its model under "BugModel".
    CFTypeRef preset = CFDictionaryGetValue(dictionary, CFSTR("BugModel"));
    if (preset && CFGetTypeID(preset) == CFDictionaryGetTypeID()) CheckModel(static_cast<CFDictionaryRef>(preset));
  }
  CFRelease(root);
  return 0;
}
