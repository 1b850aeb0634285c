// ZRCoreStackMaskBundleBug: a gradient mask shape ("mask_bundle_id_bug"), the linear and
// radial shapes the masking bug draws. The shape itself belongs to the preview imaging
// library's bug model; the stack keeps its description as a property-list dictionary
// ("bug", at most kMaxShapeBytes in its XML form) and hands it back unchanged.
//
// A tool edits the shape as a bug model: bugModel() is made from the description when
// first asked and follows every new description; a tool that changed the model writes it
// back with updateShapeFromModel. Main thread.
#pragma once

#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <CoreFoundation/CFDictionary.h>


class ZRQTSTACK_EXPORT ZRCoreStackMaskBundleBug : public ZRCoreStackMaskBundle {
 public:
  static const char* const kMaskBundleClassID;
  static constexpr int32_t kMaxShapeBytes = 64 * 1024;

  ZRCoreStackMaskBundleBug();

  // The shape (lent), or null.
  CFDictionaryRef shape() const { return mShape; }
  // Keeps a copy of the shape: 0; 1005 for a shape that is no property list or is larger
  // than kMaxShapeBytes.
  int32_t setShape(CFDictionaryRef shape);
  bool isGradientMask() const override { return true; }

  // The shape as a bug model (lent), made from the description on first use; null when
  // it cannot be made.
  __ZRPreviewBugModel* bugModel() const;
  // Takes the model (retained) as this bug's model and writes its description: 0; 1005
  // for null; codes of setShape.
  int32_t setBugModel(__ZRPreviewBugModel* model);
  // Writes the model's present values as the description: 0; codes of setShape.
  int32_t updateShapeFromModel();

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;

  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out) override;

 protected:
  ~ZRCoreStackMaskBundleBug() override;

 private:
  int32_t storeShape(CFDictionaryRef shape);

  CFDictionaryRef mShape = nullptr;  // owned copy
  mutable __ZRPreviewBugModel* mModel = nullptr;  // owned; made on first use
};
