// The retouch strokes of the photo's "group_retouch": each blemish, clone-stamp or
// content-aware erase stroke is one bundle that keeps the painted stroke, computes the
// retouched pixels once with the effects engine and keeps them: in memory as a before
// and an after tile, and on disk in its cached item, so that a later render pastes the
// stored pixels instead of computing them again.
//
//   ZRCoreStackBundleRetouchBlemish  "bundle_retouch_blemish", item 0 ZRCoreFilterBlemish
//   ZRCoreStackBundleRetouchClone    "bundle_retouch_clone",   item 0 ZRCoreFilterClone
//   ZRCoreStackBundleRetouchErase    "bundle_retouch_erase",   item 0 ZRCoreFilterInpaint
//
// Scales. Parameters are kept in full-size pixels ("kBlemishFilterTextureSize",
// "kCloneFilterOffset"); a render or an apply at scale s uses them times s, on a copy of
// the filter, so the archived values never change. Tiles and stored pixels carry the
// scale they were computed at: a render at a larger scale than what is stored computes
// the stroke again (the cached item never enlarges a preview's pixels into a full-size
// render or an export).
//
// The cache key is the photo's model id (the stack controller's modelID()); the cached
// item's own key is a new UUID, and its file name is hashed from both.
//
// Reference counted (the stack's nodes); main thread or the render thread, one at a time.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/ZRProgress.h>

class IZRCoreStackCtrlr;
class ZRCoreFilterRadialGradientStroke;
class ZRCoreStackItem;

class ZRCoreStackBundleRetouch : public ZRCoreStackBundle {
 public:
  // The painted stroke (retained; null until set).
  ZRCoreFilterRadialGradientStroke* strokeFilter() const { return mStroke; }
  void setStrokeFilter(ZRCoreFilterRadialGradientStroke* stroke);
  // The pixels under the stroke before and after the retouch (retained; null until made),
  // and the scale they were made at.
  __ZRImage* beforeTile() const { return mBefore; }
  __ZRImage* afterTile() const { return mAfter; }
  void setBeforeTile(__ZRImage* image);
  void setAfterTile(__ZRImage* image);
  float tileScale() const { return mTileScale; }
  void setTileScale(float scale) { mTileScale = scale; }

  ZRCoreStackItem* stackItemBlemish() const { return stackItemAtIndex(0); }
  ZRCoreStackItem* stackItemClone() const { return stackItemAtIndex(0); }
  ZRCoreStackItem* stackItemErase() const { return stackItemAtIndex(0); }

  // +1: the stroke's coverage at the scale (empty extent without a stroke).
  int32_t createStrokeImageWithScale(float scale, ZRCoreImage*& out);
  // +1: the stroke at the render's scale, cut to the photo's rectangle.
  int32_t createStrokeImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& out);

  // Retouches the part of `image` (the photo's pixels at `scale`) under the stroke. The
  // stored pixels are used when they are there (loadCachedItem); otherwise the effects
  // engine computes them, `saveToCache` stores them, and `applyToImage` copies them into
  // the image as the last step, so a failure leaves the image as it was. The tiles are
  // replaced only when every step succeeded. 0, or the failing step's code (logged unless
  // 1007).
  int32_t apply(__ZRImage* image, const QString& cacheKey, bool applyToImage, float scale, bool saveToCache,
                __ZRProgress* progress);
  // Takes the stored pixels for the key at the image's scale: true with the tiles set
  // (and the pixels copied into the image when asked); false for an empty key, a bundle
  // without cached item, one that holds an after tile already, or when nothing usable is
  // stored (not found and cancel are not logged).
  bool loadCachedItem(__ZRImage* image, const QString& cacheKey, bool applyToImage, float scale);
  // Stores the after tile under the key at the scale it was made at, once: a bundle that
  // has a cached item already is left alone. 0; 1003 without an after tile.
  int32_t cacheEdits(const QString& cacheKey);

  int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                             ZRCoreImage*& out) override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t rotate(const ZRCoreRotateParams& params) override;
  bool autoAdjust() const override { return false; }

 protected:
  ZRCoreStackBundleRetouch() = default;
  ~ZRCoreStackBundleRetouch() override;

  // A copy of item 0's filter with its full-size parameters turned into pixels at the
  // scale (+1), or null without an item.
  virtual ZRCoreFilter* createScaledFilter(float scale) const;
  // Runs the kind's engine function on `after` (a copy of the image's pixels over the
  // mask's area): 0 or its code.
  virtual int32_t runEngine(__ZRImage* image, __ZRImage* after, __ZRImage* mask, float scale,
                            __ZRProgress* progress) = 0;

 private:
  ZRCoreFilterRadialGradientStroke* mStroke = nullptr;  // retained
  __ZRImage* mBefore = nullptr;                         // retained
  __ZRImage* mAfter = nullptr;                          // retained
  float mTileScale = 1.0f;
};

class ZRCoreStackBundleRetouchBlemish : public ZRCoreStackBundleRetouch {
 protected:
  ZRCoreFilter* createScaledFilter(float scale) const override;
  int32_t runEngine(__ZRImage* image, __ZRImage* after, __ZRImage* mask, float scale,
                    __ZRProgress* progress) override;
};

class ZRCoreStackBundleRetouchClone : public ZRCoreStackBundleRetouch {
 public:
  // The clone tool's mapping between the developed and the unprocessed photo (lent; null:
  // the points stay as they are).
  IZRCoreStackCtrlr* pointMappingContext() const { return mMapping; }
  void setPointMappingContext(IZRCoreStackCtrlr* context) { mMapping = context; }
  // The clone brush's callbacks: with a context they map the points in place through it;
  // without one they leave them and answer 0.
  static int32_t MapPointsForward(int32_t count, ZRPointF* points, void* context);
  static int32_t MapPointsBackward(int32_t count, ZRPointF* points, void* context);

 protected:
  ZRCoreFilter* createScaledFilter(float scale) const override;
  int32_t runEngine(__ZRImage* image, __ZRImage* after, __ZRImage* mask, float scale,
                    __ZRProgress* progress) override;

 private:
  IZRCoreStackCtrlr* mMapping = nullptr;  // lent
};

class ZRCoreStackBundleRetouchErase : public ZRCoreStackBundleRetouch {
 protected:
  int32_t runEngine(__ZRImage* image, __ZRImage* after, __ZRImage* mask, float scale,
                    __ZRProgress* progress) override;
};
