// ZRCoreStackBundle: a bundle of the stack, the unit a user adds, removes, switches on
// and off and styles as one "filter". Its children are its stack items, one per filter
// of its bundle information row, in row order, so item i holds the i-th filter of the
// row. A row with "blending_options" gives the bundle one more item, the blending-options
// item, outside the children: stackItemWithClassID("blending_options") answers it and
// the archive keeps it under kZRCoreStackKeyBlendingOptions.
//
// A bundle that supports masks may carry a mask group (ZRCoreStackMaskGroup) of mask
// bundles; a fresh mask holds one empty brush mask. Stroke recording keeps the mask as it
// was before the stroke and after it (stroke-before and stroke-after groups, detached
// copies that the tool hands to its undo command).
//
// The application derives its bundle classes from this one (registered by class id,
// ZRCoreStackNode::registerNode) and overrides the virtual operations; a bundle class id
// without a factory gets this plain bundle, built from its row, so panes can bind to it.
//
// Archive dictionary (stack/ArchiveFormat.md): the node keys, "items", the
// blending-options item, "mask2" with the mask bundles under "items", and
// "preset_style_id". Loading clamps every value to the filter parameter table and
// refuses unknown filter classes; reloadInfo (undo, redo, styles) checks the whole
// dictionary before it changes anything.
#pragma once

#include <ZRQtStack/ZRCoreStackNode.h>
#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>

#include <stdint.h>

class ZRCoreFilter;
class ZRCoreImage;
struct ZRCoreStackCreateImageParams;
class ZRCoreStackBundleInfo;
class ZRCoreStackItem;
class ZRCoreStackMaskBundleBug;
class ZRCoreStackMaskGroup;
struct ZRCoreRotateParams;
struct ZRCoreCropParams;

class ZRQTSTACK_EXPORT ZRCoreStackBundle : public ZRCoreStackNode {
 public:
  ZRCoreStackBundle();

  // Sets the bundle up from its row: class id, one item per filter, the blending-options
  // item, the permanent flag and the render weight. 0; 1016 for a filter class the filter
  // parameter table does not hold; 1005 for null. The info is retained.
  virtual int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info);
  // The row the bundle was made from (lent), or null.
  ZRCoreStackBundleInfo* bundleInfo() const { return mBundleInfo; }
  // The row's "category_name", else the class id.
  QString displayName() const;

  int32_t stackItemCount() const { return childCount(); }
  // The item at the index (lent), or null.
  ZRCoreStackItem* stackItemAtIndex(int32_t index) const;
  // The first item whose filter has the class name, or the blending-options item for
  // "blending_options" (lent); null when none.
  virtual ZRCoreStackItem* stackItemWithClassID(const QString& classID) const;
  // The filter of the item at the index taken as T, or null.
  template <class T>
  T* filterAtIndex(int32_t index) const;
  // Adds an item with a new filter of the class; `params` (may be null) is a dictionary
  // of key to value as applyInfo takes it. -1 appends. 0; 1016 for an unknown class;
  // codes of applyInfo.
  int32_t insertFilterWithClassNameAtIndex(const QString& className, CFDictionaryRef params, int32_t index);

  // The blending-options item (lent), or null when the bundle has none.
  ZRCoreStackItem* blendingOptionsItem() const { return mBlendingOptionsItem; }
  bool hasBlendingOptions() const { return mBlendingOptionsItem != nullptr; }
  virtual int32_t resetBlendingOptions();

  // The style the bundle was last set from (its uuid), empty for none.
  const QString& presetStyleID() const { return mPresetStyleID; }
  void setPresetStyleID(const QString& styleID) { mPresetStyleID = styleID; }

  // Puts every item and the blending options back to their defaults and enables the
  // bundle; the mask stays.
  int32_t reset() override;
  // Puts the parameters of the item with the class id back to their defaults.
  virtual int32_t resetName(const QString& classID);
  // Puts one parameter back to its default: 0; 1005 for an item that is not this bundle's.
  virtual int32_t resetStackItemKey(ZRCoreStackItem* item, CFStringRef key);
  // Every item holds its defaults, the blending options too, and the bundle is enabled.
  virtual bool isDefault() const;
  virtual bool canDisable() const { return true; }
  virtual bool autoAdjust() const { return false; }
  virtual bool isDocChangeBundle() const { return false; }
  // Whether the bundle may carry a mask: bundles with blending options do.
  virtual bool supportsMask() const { return hasBlendingOptions(); }
  virtual int32_t defaultMaskType() const { return 1; }
  virtual bool applyBrush() const { return true; }

  // The photo turns: a bundle that holds positions or rectangles in photo coordinates
  // moves them with it. The plain bundle holds none: 0.
  virtual int32_t rotate(const ZRCoreRotateParams& params);
  // The crop changed from one rectangle and angle to another: a bundle that holds
  // positions relative to the crop moves them. The plain bundle holds none: 0.
  virtual int32_t crop(const ZRCoreCropParams& params) {
    (void)params;
    return 0;
  }
  // The stack was configured for a photo: 0.
  virtual int32_t didConfigure();
  // Runs before every render of the bundle (values computed lazily are made here): 0 or
  // the code that stops the render.
  virtual int32_t prepareToCreateImage();
  // The renderer must compute the bundle again: its effect, its brush (mask) image, or
  // both. Kinds: 0 leaves that part, any other kind (2: the whole image) drops it.
  virtual void invalidate(int32_t effectKind, int32_t brushKind);
  virtual void invalidateEffectImage();
  virtual void invalidateBrushImage();
  virtual void invalidateEntireImage();

  // +1 in `out`: the bundle's filters over `image` (stack/render): prepareToCreateImage,
  // then the filter of every enabled item in item order, at the parameters' scale; with
  // no enabled item, the image itself. Bundles that render otherwise (geometry, retouch)
  // override it. 0 or the first failure (`out` null).
  virtual int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                     ZRCoreImage*& out);

  // The undo snapshot: the archive dictionary without the mask (commands keep masks
  // apart) and without transient parameters. +1 into `info`.
  virtual int32_t createInfoUndo(CFMutableDictionaryRef& info);
  // Takes the settings of an archive dictionary (undo, redo, styles, a filter preset of
  // this class). The whole dictionary is read before anything changes: 0, or a code and
  // the bundle as it was. Items absent from the dictionary keep their values; transient
  // parameters go back to their defaults; a "mask2" entry replaces the mask, no entry
  // leaves it. A dictionary of another bundle class is refused (1025).
  virtual int32_t reloadInfo(CFDictionaryRef info);
  // Whether an archive dictionary carries a mask.
  static bool infoHasMask(CFDictionaryRef info);

  // Masks. makeMask gives the mask group (lent), making one with an empty brush mask when
  // there is none: 0; 1025 when the bundle does not support masks.
  int32_t makeMask(ZRCoreStackMaskGroup*& group);
  // Adds an invert mask bundle at the end of the mask, or removes the one that ends it,
  // so that inverting twice gives the mask back: 0; 1016 without a mask.
  int32_t invertMask();
  // The mask goes back to one empty brush mask: 0 (also without a mask: nothing to do).
  int32_t resetMask();
  // Adds a gradient shape (the bug model's description, ZRCoreStackMaskBundleBug) at the
  // end of the mask, making the mask when there is none: 0; 1025 when masks are not
  // supported; 1005 for a shape the bug mask refuses.
  virtual int32_t addBug(CFDictionaryRef shape);

  // Bugs: the gradient shapes of the mask (its bug mask bundles, in mask order), each
  // edited through its bug model (ZRCoreStackMaskBundleBug::bugModel; models are lent and
  // live as long as their mask bundle).
  int32_t bugCount() const;
  __ZRPreviewBugModel* bugModelAtIndex(int32_t index) const;  // lent, or null
  // The mask bundle that holds the model (lent), or null when it is none of this bundle's.
  ZRCoreStackMaskBundleBug* bugBundleForModel(__ZRPreviewBugModel* model) const;
  // The selected bug: null when none is selected or the selected one is no longer a bug
  // of the mask (an undo put another mask in place).
  __ZRPreviewBugModel* selectedBug() const;
  void setSelectedBug(__ZRPreviewBugModel* model);
  // How many bugs a mask may hold (at least 1; 6 unless set; process-wide).
  static void setMaximumBugs(int32_t count);
  static int32_t maximumBugs();
  // Adds the model (retained, not copied) as a new bug through addBug and selects it: 0;
  // 1005 for null or a model that is a bug of this bundle already; 1025 at the maximum or
  // when masks are not supported.
  int32_t addBugModel(__ZRPreviewBugModel* model);
  // Removes the bug's mask bundle: 0; 1005 for a model that is no bug of this bundle.
  int32_t deleteBugModel(__ZRPreviewBugModel* model);
  // A bug edit: start keeps a copy of the mask (null without one) as the stroke-before
  // group; end keeps a copy of the mask as the stroke-after group, for the tool's undo
  // step. A start while an edit is open keeps the open edit's before-state. Start: 0; 1025
  // when masks are not supported. End: 0; 1005 without an open edit.
  int32_t startBug();
  int32_t endBug();
  bool bugEditOpen() const { return mBugEditOpen; }

  // Brush strokes on the mask: begin makes the mask when needed, keeps a copy of it as the
  // stroke-before group and starts a stroke in the last brush mask bundle (adding one
  // when there is none); add appends a point; end finishes the stroke and keeps a copy of
  // the mask as the stroke-after group. 0; 1025 when masks are not supported; 1005 for an
  // add or end without a stroke, or a point beyond the stroke's limit.
  int32_t beginStroke(const ZRCoreFilterBrushMaskParams& params, const StrokeElement& element);
  int32_t addToStroke(const StrokeElement& element);
  int32_t endStroke();
  bool isStroking() const { return mStrokeMask != nullptr; }
  // The groups a stroke left (lent), or null; the setters retain the new group.
  ZRCoreStackMaskGroup* strokeBefore() const { return mStrokeBefore; }
  ZRCoreStackMaskGroup* strokeAfter() const { return mStrokeAfter; }
  void setStrokeBefore(ZRCoreStackMaskGroup* group);
  void setStrokeAfter(ZRCoreStackMaskGroup* group);

  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  // Same class, class id, enabled flag, items (ZRCoreStackItem::compareInfo), blending
  // options and masks.
  bool isEqual(const ZRCoreStackNode& other) const override;

 protected:
  explicit ZRCoreStackBundle(int32_t type);
  ~ZRCoreStackBundle() override;
  bool acceptsChildType(int32_t type) const override;

 private:
  // The bundle's own part of an archive dictionary, read without changing the bundle and
  // then taken (reloadInfo and loadInfo share both halves).
  struct Staged;
  int32_t stageInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info, Staged& staged) const;
  void adoptStaged(const Staged& staged);

  ZRCoreStackBundleInfo* mBundleInfo = nullptr;        // retained
  ZRCoreStackItem* mBlendingOptionsItem = nullptr;     // retained; its parent is this bundle
  QString mPresetStyleID;
  ZRCoreStackMaskGroup* mStrokeBefore = nullptr;       // retained
  ZRCoreStackMaskGroup* mStrokeAfter = nullptr;        // retained
  ZRCoreStackNode* mStrokeMask = nullptr;              // the brush mask bundle of the stroke in progress (lent)
  __ZRPreviewBugModel* mSelectedBug = nullptr;         // retained
  bool mBugEditOpen = false;
};

#include <ZRQtStack/ZRCoreStackItem.h>

template <class T>
T* ZRCoreStackBundle::filterAtIndex(int32_t index) const {
  ZRCoreStackItem* item = stackItemAtIndex(index);
  return item ? dynamic_cast<T*>(item->filter()) : nullptr;
}
