// KLMask: one mask of a layer: a one-plane mask image, the mip-mapped data source through
// which the preview reads it, and the preview mask the preview layer composites. Brush
// masks are also backed by the document layer's mask, so painting on them changes what is
// saved.
#pragma once

#include "ZRImageDataSource.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRImaging/ZRPreviewMask.h>

typedef int32_t KLMaskType;
enum : KLMaskType {
  kKLMaskTypeBrush = 0,
  kKLMaskTypeBug = 1,
  kKLMaskTypeHidden = 2,
};
constexpr int32_t kKLMaskTypeCount = 3;

class KLMask : public CBaseCore {
 public:
  // Takes the next mask id of the process (the first is 1).
  KLMask();
  ~KLMask() override;

  int32_t initWithImage(__ZRImage* image, KLMaskType type, bool trimask);
  // A new tiled one-plane grey mask image of the bounds, filled to reveal everything.
  int32_t initWithRect(ZRRect bounds, int32_t depth, KLMaskType type, bool trimask);
  void setMaskImage(__ZRImage* image);
  void setNativeMask(__ZRMask* mask);
  __ZRMask* getNativeMask() const { return mNativeMask; }
  int32_t UpdateWithNewImage(__ZRImage* image, const ZRRect& bounds);
  // +1 in `copy`: a new mask (new id) with a deep copy of the image and the bug models;
  // null on failure.
  int32_t createCopy(KLMask*& copy);
  int32_t MakeMutable();

  ZRImageDataSource* getDataSource() const { return mDataSource; }
  __ZRImage* getMaskImage() const { return mImage; }
  __ZRPreviewMask* getPreviewMask() const { return mPreviewMask; }
  int32_t getID() const { return mID; }
  void setID(int32_t id);
  KLMaskType getType() const { return mType; }
  __ZRImagingBugModelSelector* getBugModelSelectorRef() const;
  void setBugModelSelectorRef(__ZRImagingBugModelSelector* selector);
  bool isBugTarget() const;
  void setAsBugTarget(bool target);
  void setTrimask(bool trimask);
  bool isTrimask() const;

  void MarkAllMipsForRebuild();
  void RebuildRectInMips(const ZRRect& rect) { RebuildRectInMipsFromMip(rect, 0); }
  void RebuildRectInMipsFromMip(const ZRRect& rect, int32_t mip);

 private:
  ZRImageDataSource* mDataSource = nullptr;  // owned
  __ZRImage* mImage = nullptr;               // retained
  __ZRPreviewMask* mPreviewMask = nullptr;   // owned
  int32_t mID = 0;
  KLMaskType mType = kKLMaskTypeBrush;
  __ZRMask* mNativeMask = nullptr;           // retained
};
