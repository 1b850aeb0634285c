// KLLayer: the application-side layer of an open document. It wraps one document layer and
// adds what the editor needs: the mip-mapped image source the preview reads, an optional
// preview layer, up to three masks in fixed slots, the smart items as tree children, a
// signal emitter for live layer filters, cached thumbnails and its place on the canvas.
//
// Opacity lives in three units: percent 0 .. 100 (the application), 0 .. 255 (the
// document layer) and 0 .. 1 per display facet (the preview layer). Every conversion
// rounds to the nearest value, so a percent survives any road through the others.
//
// Used on the main thread, except WillGetBlock (the reading render thread).
#pragma once

#include "KLLayerEmitter.h"
#include "KLLayerSmartItem.h"
#include "KLMask.h"
#include "KLTreeItem.h"
#include "ZRImageDataSource.h"

#include <ZRCore/ZRAffineTransform.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRImaging/ZRPreviewLayer.h>

#include <CoreFoundation/CFArray.h>

#include <QColor>
#include <QIcon>
#include <QList>

#include <deque>

typedef int32_t KLRemoveMasks;
enum : KLRemoveMasks {
  kKLRemoveMasksKeepDocumentMask = 0,
  kKLRemoveMasksWithDocumentMask = 1,
};

class KLLayer : public KLTreeItem, public ZRImageDataSourceEvents {
 public:
  static constexpr int32_t kThumbnailSide = 48;
  // The facet that also writes the document layer's visibility.
  static constexpr ZRPreviewDisplayModeFacet kDocumentFacets = 25;

  KLLayer();
  ~KLLayer() override;

  int32_t Initialize(__ZRLayer* layer, bool overlay, bool withPreviewLayer);
  int32_t InitPreviewLayer(bool overlay);
  // +1 in `copy`: document layer, levels and masks copied; null on failure.
  int32_t CreateCopy(KLLayer*& copy);

  // Identity.
  int32_t GetLayerID() const { return mLayerID; }
  void SetLayerID(int32_t id);
  CFStringRef LayerName() const;
  void SetLayerName(CFStringRef name);
  __ZRLayer* GetLayerRef() const { return mLayer; }
  __ZRPreviewLayer* GetPreviewLayerRef() const { return mPreviewLayer; }
  ZRImageDataSource* GetDataSource() const { return mDataSource; }

  // Visibility, opacity, blend.
  bool GetVisible() const;
  bool IsVisible(ZRPreviewDisplayModeFacet facet) const;
  void SetIsVisible(bool visible, ZRPreviewDisplayModeFacet facet, bool previewOnly);
  int GetOpacity(ZRPreviewDisplayModeFacet facet) const;
  void SetOpacity(int percent, ZRPreviewDisplayModeFacet facet, bool previewOnly);
  void setLayerOpacity(int percent);
  void setPreviewOpacity(int percent, ZRPreviewDisplayModeFacet facet);
  int getLayerOpacity() const;
  ZRBlendMode GetBlendMode() const;
  void SetBlendMode(ZRBlendMode mode, bool previewOnly);
  void setLayerBlendMode(ZRBlendMode mode);
  void setPreviewBlendMode(ZRBlendMode mode);

  // The unit conversions (nearest value in every direction).
  static int PercentToDocument(int percent);
  static int DocumentToPercent(int value);
  static int PreviewToPercent(float opacity);
  static float PercentToPreview(int percent) { return static_cast<float>(percent) / 100.0f; }

  // Geometry.
  ZRRect GetImageBounds() const;
  ZROrientation GetOrientation() const;
  void SetOrientation(const ZROrientation& orientation);
  ZRPoint GetOrigin() const;
  // Moving the layer (its origin or its bounds) moves its document mask with it: a file
  // stores the mask at its own place on the canvas, not at the layer's.
  void SetOrigin(ZRPoint point);
  void SetBounds(ZRRect bounds);
  ZRPoint GetLocalPoint(ZRPoint point) const;
  static ZRAffineTransform OrientationToTransform(const ZROrientation& orientation);
  static ZROrientation PlacedOrientation(ZRRect bounds);
  void SetInTransformMode(bool on) { mTransformMode = on; }
  bool InTransformMode() const { return mTransformMode; }
  ZRRect GetInitialBounds() const { return mInitialBounds; }

  // Image content.
  int32_t UpdateWithNewImage(__ZRImage* image, ZRRect rect);
  int32_t UpdateWithNewImageAndOrientation(__ZRImage* image, ZRRect rect, const ZROrientation& orientation);
  // New pixels where the layer lies now (a colour edit, or its undo): the layer keeps its
  // place on the canvas and in the view, and its document mask stays with it.
  int32_t UpdateImageInPlace(__ZRImage* image);
  int32_t MakeMutable();
  int32_t setLayerColor(const QColor& color);
  void RebuildImageRectInMips(const ZRRect& rect);
  void MarkAllImageMipsForRebuild();
  // +1 in `image`.
  int32_t GetImageForMipLevel(int32_t level, int32_t flag, __ZRImage*& image);

  // Masks.
  int32_t CreateMaskWithType(KLMaskType type, __ZRImage* image, KLMask*& mask, bool wantTrimask);
  int32_t CreateBrushMask(ZRRect rect, int32_t depth, __ZRImage* image, bool wantTrimask);
  int32_t CreateBugMask(ZRRect rect, int32_t depth);
  int32_t CreateHiddenMask(ZRRect rect, int32_t depth);
  int32_t AttachBrushMask(KLMask* mask);
  bool CanAttachBrushMask(KLMask* mask) const;
  int32_t RemoveMask(KLMaskType type);
  int32_t RemoveMasks(KLRemoveMasks option);
  KLMask* GetMaskWithType(KLMaskType type) const;
  KLMask* GetMaskWithID(int32_t id) const;
  int32_t MaskCount() const;
  QList<int> GetMaskIDs() const;
  std::deque<int> GetMaskIDsToDeque() const;
  void UpdateMaskWithNewImage(KLMaskType type, __ZRImage* image);
  void RebuildMaskRectInMips(const ZRRect& rect, int32_t maskID) { RebuildMaskRectInMipsFromMip(rect, maskID, 0); }
  void RebuildMaskRectInMipsFromMip(const ZRRect& rect, int32_t maskID, int32_t level);
  void MarkAllMaskMipsForRebuild(int32_t maskID);
  // +1 in `image`: the merge of the layer's masks at a level (each mask's level image,
  // multiplied); null and 0 without masks.
  int32_t CreateCompositeMaskImage(int32_t level, __ZRImage*& image);
  // +1 in `out`: the composite mask as an opaque RGB picture; null and 0 without masks.
  int32_t CreateRGBMaskImageForMipLevel(int32_t level, __ZRImage*& out);

  // Smart items.
  bool isSmart() const;
  __ZRLayerSmartInfo* GetSmartInfoCopy() const;
  void InitializeSmartItems(__ZRLayerSmartInfo* info);
  void setSmart(__ZRLayerSmartInfo* info);
  int32_t makeSmart();
  void InsertItem(KLLayerSmartItem* item, int index);
  void insertSmartItem(KLLayerSmartItem* item, int index);
  void removeSmartItemAtIndex(int index);
  void setSmartItemVisible(int index, bool visible);
  bool smartItemVisible(int index) const;
  int GetSmartItemCount() const;
  KLLayerSmartItem* GetSmartItemAtIndex(int index) const;
  int32_t resetWithSmartImage();
  __ZRImage* smartImage() const;
  // The first smart item made by the module, null when none was.
  KLLayerSmartItem* smartItemWithPluginID(const QString& moduleID) const;

  // Tree item.
  int childCount() const override { return GetSmartItemCount(); }
  KLTreeItem* childAtIndex(int index) const override { return GetSmartItemAtIndex(index); }
  QString displayName() const override;
  int indexOfChild(const KLTreeItem* item, bool* found) const override;
  bool visible() const override { return IsVisible(1); }
  QVariant decoration() override { return GetCanvasThumbnail(); }
  int type() const override { return 2; }
  bool shouldDisplayBadge() const override { return isSmart(); }

  // Thumbnails, cached per variant until a change clears them.
  QIcon GetThumbnail() { return GetThumbnailIcon(false); }
  QIcon GetCanvasThumbnail() { return GetThumbnailIcon(true); }
  QIcon GetThumbnailIcon(bool canvas);
  void ClearThumbnail();
  // +1 in `out`.
  int32_t CreateThumbnail(ZRSize size, __ZRImage*& out);
  int32_t CreateCanvasThumbnail(ZRSize size, __ZRImage* image, __ZRImage* maskImage, __ZRImage*& out);

  // Live layer filters.
  int32_t RegisterFilter(QObject* receiver, const char* slot);
  int32_t UnregisterFilter(QObject* receiver, const char* slot);
  void WillGetBlock(__ZRImage* image, int level, ZRRect rect) override;
  KLLayerEmitter* emitter() const { return mEmitter; }

  bool isLayerFilter() const { return mLayerFilter; }
  void setLayerFilter(bool on) { mLayerFilter = on; }

 private:
  int32_t storeMask(KLMaskType type, KLMask* mask);
  // After the layer's bounds changed from `before`: the document mask moves as far as the
  // layer's origin did.
  void moveNativeMaskAlong(ZRRect before);
  void releaseIcons();

  __ZRPreviewLayer* mPreviewLayer = nullptr;
  int32_t mLayerID = 0;
  ZRImageDataSource* mDataSource = nullptr;
  __ZRLayer* mLayer = nullptr;
  KLMask* mMasks[kKLMaskTypeCount] = {nullptr, nullptr, nullptr};
  KLLayerEmitter* mEmitter = nullptr;
  __ZRImage* mBaseImage = nullptr;
  ZRRect mInitialBounds{0, 0, 0, 0};
  ZRAffineTransform mInitialTransform{};
  bool mTransformMode = false;
  QIcon* mIcons[2] = {nullptr, nullptr};  // plain, canvas
  bool mLayerFilter = false;
  QList<KLLayerSmartItem*> mSmartItems;  // retained
};
