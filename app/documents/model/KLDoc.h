// KLDoc: the application's open layered document. It wraps one native document of the
// document library and keeps beside it the application layers (KLLayer), one per native
// layer, in the same order: top first, like the document library (index 0 is the top
// layer). It is the root of its own layer tree and the HBXDoc that modules, tools and the
// host window reach.
//
// Index and id 0x7fff stand for the overlay layer wherever a layer index or id is taken; it
// is never in the layer array.
//
// Previewers: kind 1 (the preview widget over a preview model) or kind 2 (the core view and
// its controller). A document that is never bound to a preview model (background work,
// and every document until the preview widget is given to it) has no undo stack and sends
// no layer-model messages. Operations that the previewer kind does not support answer 1025
// or a neutral value.
//
// Its sides are classes of their own that it makes and owns: saving (KLDocSaver), drawing
// (KLDocDrawing), the undoable layer edits (KLDocEditCommands), masks (KLDocMasks), smart
// layers (KLDocSmartLayers), layer transforms (KLDocLayerTransforms) and canvas edits
// (KLDocCanvas). Our code calls the side that does the job (`doc.saver().save(...)`); the
// document keeps an operation of a side under its own name only where the document's
// published operations list it, as a one-line door to that side. Interface operations
// of the editing side that are not built answer kZRNotSupportedErr, or the neutral value of
// a query (KLDocEditing.cpp lists them).
//
// Main thread only.
#pragma once

#include "KLDocCanvas.h"
#include "KLDocDrawing.h"
#include "KLDocEditCommands.h"
#include "KLDocLayerTransforms.h"
#include "KLDocMasks.h"
#include "KLDocSaver.h"
#include "KLDocSmartLayers.h"
#include "KLDocServices.h"
#include "KLLayerDocContext.h"
#include "KLTreeItem.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXUndoStack.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QColor>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>


class HBXDocContext;
class HBXHost;
class KLDocEmitter;
class KLLayer;
class KLPreviewWidget;
class MavrelImagingWidget;
class KLMask;
class KLLayerSmartItem;
class KLDocToolManager;
class LayerUndoObject;
class ZRBookmark;
class ZRNDPresetWrapper;

// What a load is asked to do.
typedef int32_t KLDocLoadStatus;
enum : KLDocLoadStatus {
  kKLDocLoadFile = 0,        // a decoded file replaces the native document
  kKLDocLoadSavedState = 1,  // a saved state replaces the layers; the native document stays
  kKLDocLoadAddLayers = 2,   // the layers of another document are added
};

class KLDoc : public KLTreeItem, public HBXDoc, public KLLayerDocContext {
 public:
  static constexpr int32_t kOverlayLayerID = 0x7fff;

  // The document keeps the services it uses (a maker hands its own context: see
  // KLDocServices).
  explicit KLDoc(const KLDocServices& services);

  // What the document was handed; the parts and jobs it makes use it too.
  const KLDocServices& services() const { return mServices; }

  // ---- Binding -----------------------------------------------------------------------------
  // The old previewer (kind 1): the document shows its layers in the preview widget's
  // model (made when the widget has none) and its tool manager follows the widget; layers
  // loaded before the binding get their preview layers here. `second` is the navigator's
  // imaging widget, or null. 0 or the first preview layer's failure.
  int32_t init(KLPreviewWidget* preview, MavrelImagingWidget* second, HBXPreviewer kind);
  // Forgets both preview widgets (the tab that showed them is going).
  void clearLegacyPreview();
  // Makes the document's preview the one drawn into: its model the current model (kind 1),
  // its core view's context current (kind 2).
  void setCurrent();
  // Shows the preview in the display mode (single, split, before and after); false for a
  // core view without a controller and for a document bound to no previewer.
  bool setDisplayMode(ZRPreviewDisplayMode mode, bool refresh);
  // The preview's cached drawing is thrown away (layers came or went).
  void flushPreviewVRAMCache();
  // The overlay layer (index and id 0x7fff): a hidden layer over all others, of the
  // document's size, that tools draw into. Made, or remade when the document's size
  // changed, for a document with a preview model; 0 or the failure to make it.
  int32_t updateOverlayLayer();
  void deleteOverlayLayer();
  // Places the layer in the middle of the preview's canvas (nothing without a preview
  // widget or on an empty canvas); 0 or the failure to read the canvas.
  int32_t centerLayer(KLLayer* layer);
  // A mask's pixels changed in `rect`, given in the pixels of mip level `mip`.
  virtual int32_t layerMaskPixelsChangedAtMip(int32_t layerID, int32_t maskID, ZRRect rect, int32_t mip,
                                              HBXPixelsChangedOptions options);
  // The core view (kind 2): a new tool manager bound to no widget.
  void init(ZRCoreView* view);
  void setPreviewType(HBXPreviewer kind);
  HBXPreviewer previewType() const { return mPreviewerKind; }
  KLPreviewWidget* legacyPreviewWidget() const;  // kind 1, or null
  MavrelImagingWidget* secondPreview() const;     // the navigator's, or null
  bool hasPreview() const { return mPreviewModel != nullptr; }

  // ---- Fields --------------------------------------------------------------------------------
  int32_t docID() const { return mDocID; }
  static int32_t lastDocID() { return sNextDocID; }
  void setNativeDoc(__ZRDoc* doc);  // retained
  int32_t dirty() const { return mDirty; }
  void SetDirty(int32_t dirty) { mDirty = dirty; }
  // The native document's bounds are the canvas's new size: its metadata (what a saved file
  // and the info pane tell of the photo's size) says so too, and the change is announced.
  void canvasBoundsChanged();
  bool untitled() const { return mUntitled != 0; }
  void setUntitled(bool untitled) { mUntitled = untitled ? 1 : 0; }
  int32_t originalDepth() const { return mOriginalDepth; }
  const QString& homePluginID() const { return mHomePluginID; }
  void setHomePluginID(const QString& id) { mHomePluginID = id; }
  void setOriginalPath(const QString& path) { mOriginalPath = path; }
  int32_t fileCount() const { return mFileCount; }
  void setFileCount(int32_t count) { mFileCount = count; }
  int32_t editKind() const { return mEditKind; }
  void setEditKind(int32_t kind) { mEditKind = kind; }
  bool profileConverted() const { return mProfileConverted; }
  void setProfileConverted(bool converted) { mProfileConverted = converted; }
  // A document handed over by the plug-in proxy: it goes back to its host, so it is saved
  // in place and never saved elsewhere or replaced by its file.
  bool isProxyDoc() const { return mProxyDoc; }
  void setProxyDoc(bool proxy) { mProxyDoc = proxy; }
  bool closeMark() const { return mCloseMark; }
  void setCloseMark(bool mark) { mCloseMark = mark; }
  // True until the Layers module first makes the document its target: from then on the
  // other modules apply their work to its layers instead of keeping it as settings.
  bool firstTargeting() const { return mFirstTargeting; }
  void clearFirstTargeting() { mFirstTargeting = false; }
  void setDocContext(HBXDocContext* context);  // retained
  HBXDocContext* docContext() const { return mDocContext; }
  void setBookmark(ZRBookmark* bookmark);  // retained
  ZRBookmark* bookmark() const { return mBookmark; }
  // The document's own signal object for draw messages (owned by the document).
  KLDocEmitter* docEmitter() const { return mDocEmitter; }

  // ---- Names -----------------------------------------------------------------------------
  int32_t docType() const;
  bool canBeSmart() const;
  QString docExtension() const;
  int32_t depth() const;
  bool hasDocOption16Bit() const;
  void setDocPath(const QString& path);

  // ---- Layers ----------------------------------------------------------------------------
  const QList<KLLayer*>& layerArray() const { return mLayers; }
  KLLayer* GetLayer(int32_t index) const;          // 0x7fff: the overlay layer
  KLLayer* GetLayerAtIndex(int32_t index) const;   // the array only; null outside it
  KLLayer* layerWithID(int32_t layerID) const;     // 0x7fff: the overlay layer
  int32_t indexOfLayer(const KLLayer* layer) const;
  KLLayer* GetTargetLayer() const { return mTargetLayer; }
  void SetTargetLayer(int32_t index);
  void ClearTargetLayer();
  QList<int32_t> getLayerIDOrder() const;
  // Puts a layer (retained) into the document at the array position (past the end appends)
  // and into the native document; gives it a unique name. 0 or the preview's failure.
  int32_t DoAddLayer(KLLayer* layer, long position, bool emitSignal, unsigned addFlags);
  // Takes the layer at `index` out of the document; an index outside the array removes
  // nothing. Answers 0.
  int32_t DoDeleteLayer(KLLayer* layer, long index, int emitSignal);
  void DeleteAll(int emitSignal);
  void giveLayerUniqueName(__ZRLayer* layer) const;
  // The text before a trailing " <digits>" and the digits' value in `number`; otherwise the
  // whole name and `number` unchanged.
  static QString createBaseString(const QString& name, int32_t& number);
  // +1 in `out`: the layer brought to the document's colour space and depth (its image and
  // layer mask converted; nothing else of it kept).
  int32_t CreateNormalizedLayer(__ZRLayer* source, __ZRLayer*& out);
  // Gives a document without a usable colour profile the working space's; answers 0.
  static int32_t setDefaultColorProfileIfNecessary(__ZRDoc* doc, const QString& workingSpace);

  // ---- Loading -------------------------------------------------------------------------------
  // Puts a decoded native document into this one. A failure leaves the document as it was
  // before the call: layers, native document, target, flags.
  int32_t loadNativeDoc(__ZRDoc* doc, KLDocLoadStatus status, int32_t index, HBXPreviewer kind, bool takeComposite);

  // ---- Drawing -------------------------------------------------------------------------------
  // The document's drawing side (KLDocDrawing.h): draw messages, custom overlays, the view,
  // zoom and point operations; the interface's operations of that side delegate to it.
  KLDocDrawing& drawing() { return mDrawing; }

  // ---- Saving --------------------------------------------------------------------------------
  // The document's saving side (KLDocSaver.h): the save, composites, metadata and copies.
  KLDocSaver& saver() { return mSaver; }
  int32_t save(const QString& path, ZRImageFormatType format, int32_t quality, bool asCopy,
               ZRNDPresetWrapper* preset, __ZRProgress* progress) {
    return mSaver.save(path, format, quality, asCopy, preset, progress);
  }
  int32_t SaveTransformChanges(__ZRProgress* progress) { return mSaver.SaveTransformChanges(progress); }
  __ZRImage* CreateCompositeImage(__ZRProgress* progress) { return mSaver.CreateCompositeImage(progress); }
  static ZRRect getRectSupersect(const QList<KLLayer*>& layers) { return KLDocSaver::getRectSupersect(layers); }
  int32_t setDocMetadataFromDatabase(__ZRDoc* doc) { return mSaver.setDocMetadataFromDatabase(doc); }
  int32_t setMetadata(KLDoc* other) { return mSaver.setMetadata(other); }
  __ZRDoc* deepCopy() { return mSaver.deepCopy(); }
  __ZRDoc* shallowCopy() { return mSaver.shallowCopy(); }

  // ---- KLTreeItem ----------------------------------------------------------------------------
  int type() const override { return 1; }
  bool isRoot() const override { return true; }
  int childCount() const override { return static_cast<int>(mLayers.size()); }
  KLTreeItem* childAtIndex(int index) const override;
  int indexOfChild(const KLTreeItem* item, bool* found) const override;
  QString displayName() const override;

  // ---- KLLayerDocContext -------------------------------------------------------------------------
  bool wantTrimask() const override { return mTrimask; }
  ZRRect canvasRect() const override;
  int32_t createCompositeMask(int32_t layerID, int32_t level, ZRRect bounds, __ZRImage*& image) override;
  int32_t createMaskForBrushing(KLLayer* layer) override;
  KLLayer* layerAtIndex(int32_t index) const override { return GetLayerAtIndex(index); }
  int32_t indexOfLayerWithID(int32_t layerID) const override;
  __ZRImagingBugModelSelector* maskBugModelSelector(int32_t layerID, int32_t maskID) override {
    return mMasks.maskBugModelSelector(layerID, maskID);
  }
  void setMaskBugModelSelector(int32_t layerID, int32_t maskID, __ZRImagingBugModelSelector* selector,
                               int32_t flags) override {
    mMasks.setMaskBugModelSelector(layerID, maskID, selector, flags);
  }
  void resetMaskBugSelectorCache(int32_t layerID) override;

  // ---- HBXDoc ----------------------------------------------------------------------------------
  void dumpLayerInfo() override;
  QString exploreGlobalID() override;
  ZRExploreKey exploreKey() override;
  void setStackCtrlr(ZRCoreStackCtrlr* controller) override;
  ZRCoreStackCtrlr* stackCtrlr() override { return mStackCtrlr; }
  QString displayNameWithInfo() override;
  QString displayName() override { return static_cast<const KLDoc*>(this)->displayName(); }
  ZRString displayNameZRString() override;
  QString docPath() override;
  QString originalPath() override { return mOriginalPath; }
  int32_t lensData(HBXLensData& data) override;
  __ZRDoc* nativeDoc() override { return mNativeDoc; }
  CImageDocRawData* rawData() const override { return mRawData; }
  bool stagedForGPU() const override { return mRawData != nullptr; }
  int32_t resizeImage(ZRSize size, double resolution) override { return mCanvas.resizeImage(size, resolution); }
  int32_t cropImage(ZRRect rect) override { return mCanvas.cropImage(rect); }
  int32_t resizeCanvas(ZRRect& rect, ZRResizeMode mode, HBXResizeOptions options) override {
    return mCanvas.resizeCanvas(rect, mode, options);
  }
  void setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facets, bool notify) override;
  ZRPreviewContentMode maskMode(ZRPreviewDisplayModeFacet facet) override;
  int32_t refineMaskWithBrushStroke(__ZRImage* image, int32_t radius, ZRRect rect, __ZRImage* mask, __ZRImage* trimap,
                                    __ZRImage* result, uint32_t flags, bool final) override;
  int32_t refineMaskWithTrimap(__ZRImage* image, __ZRImage* trimap, ZRRect rect, __ZRImage* mask, __ZRImage* edges,
                               __ZRImage* result, uint32_t flags, bool final) override;
  __ZRColorProfile* colorProfile() override;
  int32_t registerDrawMsgs(HBXDrawMsgInterface* receiver) override { return mDrawing.registerDrawMsgs(receiver); }
  int32_t unregisterDrawMsgs(HBXDrawMsgInterface* receiver) override { return mDrawing.unregisterDrawMsgs(receiver); }
  void sendDrawMsg(const HBXDrawMsg& message) override { mDrawing.sendDrawMsg(message); }
  int32_t visibleScene(ZRPreviewScene& scene) override { return mDrawing.visibleScene(scene); }
  float devicePixelRatio() const override { return mDrawing.devicePixelRatio(); }
  int32_t getPreviewCenter(ZRPoint* center) override { return mDrawing.getPreviewCenter(center); }
  int32_t setPreviewCenter(ZRPoint center) override { return mDrawing.setPreviewCenter(center); }
  int32_t centerPreviewImage() override { return mDrawing.centerPreviewImage(); }
  void zoomIn() override { mDrawing.zoomIn(); }
  void zoomOut() override { mDrawing.zoomOut(); }
  void zoomFit() override { mDrawing.zoomFit(); }
  void zoomActualSize() override { mDrawing.zoomActualSize(); }
  void zoomFill() override { mDrawing.zoomFill(); }
  void zoomFill(ZRRect rect) override { mDrawing.zoomFill(rect); }
  float currentZoom() override { return mDrawing.currentZoom(); }
  ZRPreviewZoomStop currentZoomStop() override { return mDrawing.currentZoomStop(); }
  ZRPreviewZoomStop zoomStopFromMag(float magnification) override { return mDrawing.zoomStopFromMag(magnification); }
  float magFromZoomStop(ZRPreviewZoomStop stop) override { return mDrawing.magFromZoomStop(stop); }
  void zoomToStop(ZRPreviewZoomStop stop) override { mDrawing.zoomToStop(stop); }
  void zoomTo(float magnification) override { mDrawing.zoomTo(magnification); }
  void zoomToMagCurrentCenter(float magnification) override { mDrawing.zoomToMagCurrentCenter(magnification); }
  bool registerZoomStopChanged(QObject* receiver, const char* slot) override {
    return mDrawing.registerZoomStopChanged(receiver, slot);
  }
  bool unregisterZoomStopChanged(QObject* receiver, const char* slot) override {
    return mDrawing.unregisterZoomStopChanged(receiver, slot);
  }
  bool registerZoomFill(QObject* receiver, const char* slot) override {
    return mDrawing.registerZoomFill(receiver, slot);
  }
  bool unregisterZoomFill(QObject* receiver, const char* slot) override {
    return mDrawing.unregisterZoomFill(receiver, slot);
  }
  void setLayerVisible(int32_t layerID, bool visible, ZRPreviewDisplayModeFacet facet) override;
  bool layerVisible(int32_t layerID, ZRPreviewDisplayModeFacet facet) override;
  void setLayerBlendMode(int32_t layerID, ZRBlendMode mode) override;
  ZRBlendMode layerBlendMode(int32_t layerID) override;
  void setLayerOpacity(int32_t layerID, int32_t opacity, ZRPreviewDisplayModeFacet facet) override;
  int32_t layerOpacity(int32_t layerID, ZRPreviewDisplayModeFacet facet) override;
  int32_t targetLayer() override;
  void setTargetLayer(int32_t layerID) override;
  int32_t layerPixels(int32_t layerID, int32_t mipLevel, HBXPixelOption option, __ZRImage*& image) override;
  int32_t layerPixels2(int32_t layerID, int32_t mipLevel, HBXPixelOption option, ZRDatasourceFlag flag,
                       __ZRImage*& image) override;
  int32_t mipMapLevel(HBXPreviewPart part) override { return mDrawing.mipMapLevel(part); }
  float screenMag() override { return mDrawing.screenMag(); }
  float minMag() override { return mDrawing.minMag(); }
  float maxMag() override { return mDrawing.maxMag(); }
  int32_t previewPixels(int32_t mipLevel, ZRPreviewDisplayModeFacet facet, bool flag, __ZRImage*& image) override;
  void setDocDirty(bool dirty) override { mDirty = dirty ? 1 : 0; }
  HBXUndoStack* undoStack() override { return mPreviewModel != nullptr ? &mUndoStack : nullptr; }
  int32_t layerRectToCanvasRect(int32_t layerID, ZRRect& rect) override;
  void invalidateCanvasRect(const ZRRect& rect) override;
  void invalidateLayerImageRect(int32_t layerID, ZRRect& rect) override;
  void invalidateLayerMaskRect(int32_t layerID, int32_t maskID, ZRRect& rect) override;
  int32_t layerImagePixelsChanged(int32_t layerID, ZRRect rect, HBXPixelsChangedOptions options) override;
  int32_t layerMaskPixelsChanged(int32_t layerID, int32_t maskID, ZRRect rect,
                                 HBXPixelsChangedOptions options) override;
  void refresh(uint32_t flags) override;
  void update() override;
  ZRRect layerBounds(int32_t layerID) override;
  ZRRect layerBoundsAtMip(int32_t layerID, int32_t mipLevel) override;
  __ZRPreviewShaderAttachment* getShaderAttachment(int32_t layerID, ZRPreviewShaderAttachPoint point) override;
  int32_t setShaderAttachment(int32_t layerID, __ZRPreviewShaderAttachment* attachment,
                              ZRPreviewShaderAttachPoint point) override;
  void removeShaderAttachment(int32_t layerID, ZRPreviewShaderAttachPoint point) override;
  void lockDrawing() override { mDrawing.lockDrawing(); }
  void unlockDrawing() override { mDrawing.unlockDrawing(); }
  void makeCurrent() override {}
  void startBusyWaitCursor(int32_t milliseconds) override;
  void setBusyWaitCursorLocked(bool locked) override;
  void stopBusyWaitCursor() override;
  int32_t makeNewLayer(QString& name, int32_t index, uint32_t flags, __ZRImage* image, ZRRect* bounds,
                       int32_t& layerID) override;
  int32_t makeNewLayer(ZRString& name, int32_t index, uint32_t flags, __ZRImage* image, ZRRect* bounds,
                       int32_t& layerID) override;
  int32_t updateLayerWithNewImage(int32_t layerID, __ZRImage* image, ZRRect bounds) override;
  int32_t deleteLayer(int32_t layerID) override;
  int32_t mergeLayers(QList<int>& layerIDs, bool flag, int32_t& newLayerID) override;
  int32_t duplicateLayers(QList<int>& layerIDs, QList<int>& newLayerIDs) override;
  int32_t mergeLayers(std::deque<int>& layerIDs, bool flag, int32_t& newLayerID) override;
  int32_t duplicateLayers(std::deque<int>& layerIDs, std::deque<int>& newLayerIDs) override;
  int32_t setDeferredDrawImage(__ZRImage* image) override;
  bool isDrawingEnabled() override;
  void setDrawingEnabled(bool enabled) override;
  bool isScreenDrawingEnabled() override;
  void setScreenDrawingEnabled(bool enabled) override;
  int32_t flatten(bool flag, int32_t& newLayerID) override;
  int32_t changeLayerID(int32_t layerID, int32_t newLayerID) override;
  // Made on first request through the installed maker (KLDocToolManager); null without one.
  HBXToolManager* toolManager() override;
  void initCropTool(HBXCropType type, bool zoomToFit) override { mCanvas.initCropTool(type, zoomToFit); }
  void cancelCrop() override { mCanvas.cancelCrop(); }
  void resetCropData() override { mCanvas.resetCropData(); }
  int32_t cropDocument(HBXUndoStack* undoStack, ZRPreviewScene& oldScene, ZRPreviewScene& newScene,
                       HBXResizeInfo& oldResize, HBXResizeInfo& newResize, ZROrientation& oldOrientation,
                       ZROrientation& newOrientation) override {
    return mCanvas.cropDocument(undoStack, oldScene, newScene, oldResize, newResize, oldOrientation, newOrientation);
  }
  ZROrientation getLayerOrientation(int32_t layerID) override;
  void setLayerOrientation(int32_t layerID, ZROrientation& orientation) override;
  int32_t duplicateLayer(int32_t layerID, int32_t& newLayerID) override;
  QString layerName(int32_t layerID) override;
  void setLayerName(int32_t layerID, QString& name) override;
  ZRString layerNameZRString(int32_t layerID) override;
  void setLayerName(int32_t layerID, ZRString& name) override;
  void moveLayer(int32_t layerID, int32_t toIndex) override;
  int32_t layerCount() override { return static_cast<int32_t>(mLayers.size()); }
  int32_t layerIDAtIndex(int32_t index) override;
  int32_t indexOfLayerWithID(int32_t layerID) override {
    return static_cast<const KLDoc*>(this)->indexOfLayerWithID(layerID);
  }
  bool isLayerSmart(int32_t layerID) override;
  int32_t makeMask(int32_t layerID, HBXMaskType type, __ZRImage* image, int32_t& maskID, bool flag) override {
    return mMasks.makeMask(layerID, type, image, maskID, flag);
  }
  bool isTrimask(int32_t layerID, int32_t maskID) override;
  int32_t changeMaskID(int32_t layerID, int32_t maskID, int32_t newMaskID) override {
    return mMasks.changeMaskID(layerID, maskID, newMaskID);
  }
  int32_t maskPixels(int32_t layerID, int32_t maskID, int32_t mipLevel, HBXPixelOption option,
                     __ZRImage*& image) override {
    return mMasks.maskPixels(layerID, maskID, mipLevel, option, image);
  }
  int32_t flattenMasksForLayer(int32_t layerID) override { return mMasks.flattenMasksForLayer(layerID); }
  int32_t flattenMasksForAllLayers() override { return mMasks.flattenMasksForAllLayers(); }
  bool burnBugMasksPrompt(HBXBurnBugMaskReason reason) override { return mMasks.burnBugMasksPrompt(reason); }
  int32_t removeMask(int32_t layerID, HBXMaskType type) override { return mMasks.removeMask(layerID, type); }
  int32_t removeAllMasks(int32_t layerID) override { return mMasks.removeAllMasks(layerID); }
  int32_t invertAllMasksForLayer(int32_t layerID, bool flattenBugs) override {
    return mMasks.invertAllMasksForLayer(layerID, flattenBugs);
  }
  int32_t createRGBLayerMask(int32_t layerID, int32_t mipLevel, __ZRImage*& image) override;
  QList<int> masks(int32_t layerID) override;
  std::deque<int> masksToDeque(int32_t layerID) override;
  HBXMaskType maskType(int32_t layerID, int32_t maskID) override;
  int32_t maskWithType(int32_t layerID, HBXMaskType type) override;
  int32_t layerGroupOpacity() override;
  ZRBlendMode layerGroupBlendMode() override;
  __ZRImage* layerGroupBrushMaskImage(int32_t mipLevel) override;
  __ZRImage* layerGroupBugMaskImage(int32_t mipLevel) override;
  __ZRImage* createLayerGroupCompositeMaskImage(int32_t mipLevel) override;
  int32_t createImageForLayers(QList<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                               __ZRImage*& image) override;
  int32_t createImageForLayers(std::deque<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                               __ZRImage*& image) override;
  ZRPoint previewToLocalPoint(ZRPoint point) override { return mDrawing.previewToLocalPoint(point); }
  ZRPoint previewToImagePoint(ZRPoint point) override { return mDrawing.previewToImagePoint(point); }
  ZRPoint localToCanvasPoint(ZRPoint point) override { return mDrawing.localToCanvasPoint(point); }
  ZRPoint imageToLocalPoint(ZRPoint point) override { return mDrawing.imageToLocalPoint(point); }
  MavrelPreviewWidget* previewWidget() override;
  bool isPreviewerThreaded() override { return mDrawing.isPreviewerThreaded(); }
  int32_t layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                          QList<HBXTileRect>& tiles) override;
  int32_t layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                          std::deque<HBXTileRect>& tiles) override;
  ZRPoint layerToCanvasPoint(int32_t layerID, ZRPoint point) override;
  ZRPoint canvasToLayerPoint(int32_t layerID, ZRPoint point) override;
  ZRRect canvasRect() override { return static_cast<const KLDoc*>(this)->canvasRect(); }
  ZRAffineTransform layerImageCurrentTransform(int32_t layerID) override;
  ZRAffineTransform layerMaskCurrentTransform(int32_t layerID, int32_t maskID) override;
  int32_t createCustomOverlay(void** overlay) override { return mDrawing.createCustomOverlay(overlay); }
  int32_t registerOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) override {
    return mDrawing.registerOverlay(overlay, handler, context);
  }
  int32_t unregisterOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) override {
    return mDrawing.unregisterOverlay(overlay, handler, context);
  }
  int32_t registerLayerFilter(int32_t layerID, QObject* receiver, const char* slot) override;
  int32_t unregisterLayerFilter(int32_t layerID, QObject* receiver, const char* slot) override;
  __ZRImage* canvasThumbnail(int32_t layerID, ZRSize size, __ZRImage* image, __ZRImage* mask) override;
  int32_t CreateThumbnailImage(ZRSize size, __ZRImage* source, __ZRImage** thumbnail) override;
  bool showDebugMenu() override;
  void debugOnlyFlushVRAM() override {}
  ZRCoreView* previewWidget2() override { return mCoreView; }
  ZRCoreViewController* viewController() override { return mViewController; }
  void setViewController(ZRCoreViewController* controller) override;

 public:
  // ==== Composites of layers, layer operations, geometry and pixels ==============================
  // (KLDocLayerOps.cpp, KLDocPixels.cpp; the masks, smart layers, transforms and canvas edits
  // are the classes that hold them, reached through their accessors below, each beside the
  // doors the document's published operations list.)

  // Binds the document to the old previewer's model (retained) before its layers are made:
  // from then on it has an undo stack and announces layer changes.
  void bindPreviewModel(__ZRPreviewModel* model);

  // +1 in `out`: a document of the listed layers at the mip level (in list order), with a
  // background unless flags bit 1 (transparent with bit 2, else a grey checkerboard).
  int32_t createDocAtMipLevel(const QList<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                              __ZRDoc*& out);
  // Draws the document's visible layers into the caller's destination (flags bit 4 fills it
  // with 255 first, bit 2 clears it).
  static int32_t createCompositeOfDoc(__ZRDoc* doc, HBXCreateImageForLayersFlags flags, __ZRImage* destination);
  static int32_t createComposite(__ZRDoc* doc, __ZRImage*& image);
  // +1 in `out`: a document like this one holding a copy of the layer at the index.
  int32_t createDocWithLayerIndex(int32_t index, __ZRDoc*& out);

  // Layer operations with undo: the editing commands (KLDocEditCommands.h) push them; the
  // Do operations here change the document.
  KLDocEditCommands& editCommands() { return mEditCommands; }
  void DeleteLayers(QList<int>& indexes) { mEditCommands.DeleteLayers(indexes); }
  int32_t DuplicateLayers(QList<int>& indexes) { return mEditCommands.DuplicateLayers(indexes); }
  int32_t MergeLayers(QList<int>& indexes) { return mEditCommands.MergeLayers(indexes); }
  void MoveLayers(QList<int>& indexes, int destination) { mEditCommands.MoveLayers(indexes, destination); }
  void ShowLayer(int index, bool visible) { mEditCommands.ShowLayer(index, visible); }
  void BlendLayer(int index, ZRBlendMode mode, bool preview) { mEditCommands.BlendLayer(index, mode, preview); }
  void OpacifyLayers(QList<int>& indexes, int opacity, ZRPreviewDisplayModeFacet facet, bool preview) {
    mEditCommands.OpacifyLayers(indexes, opacity, facet, preview);
  }
  // `sources` are undo objects (their layer index names the source); copies go to
  // `position` in source order. `out` (may be null) receives the copies.
  int32_t DoDuplicateLayers(CFArrayRef sources, int position, bool emitSignal, QList<KLLayer*>* out);
  int32_t DoMergeLayers(const QList<KLLayer*>& layers, const QList<int>& indexes, bool deleteSources, KLLayer*& out);
  int32_t DoMergeLayersStage1(const QList<KLLayer*>& layers, __ZRLayer*& merged);
  int32_t DoMergeLayersStage2(const QList<KLLayer*>& layers, const QList<int>& indexes, __ZRLayer* merged,
                              bool deleteSources, KLLayer*& out);
  void DoMoveLayer(int from, int to, bool emitSignal);
  void DoShowLayer(int index, bool visible, ZRPreviewDisplayModeFacet facet, bool refresh);
  void DoBlendLayer(int index, ZRBlendMode mode, bool refresh, bool preview);
  void SetLayerBlendMode(int index, ZRBlendMode mode, bool preview);
  void DoOpacifyLayers(QList<int>& indexes, const QList<int>& opacities, bool refresh, bool preview,
                       ZRPreviewDisplayModeFacet facet);
  // Shows or hides layer i as flags[i] says in the facet, without undo, in one refresh (the
  // layers pane's solo toggle).
  void doShowLayers(const QList<bool>& flags, ZRPreviewDisplayModeFacet facet);
  // Every layer shows in every facet as it shows in the file (leaving the layers module,
  // whose split views may show layers apart).
  void normalizeLayerVisibiltyFacets();
  bool IsLayerVisible(int index) const;
  int GetLayerOpacity(int index) const;
  ZRBlendMode GetLayerBlendMode(int index) const;
  void LayerChanged(int index);
  void LayersChanged(QList<int>& indexes);
  int32_t NewLayerFromComposite(QList<int>& indexes) { return mEditCommands.NewLayerFromComposite(indexes); }

  // Colour-fill layers. createFillLayer adds one at the index (the layers pane then colours
  // it and pushes fillLayer, an editing command).
  int32_t createFillLayer(int index);
  int32_t setFillLayerColor(int index, const QColor& color);
  void fillLayer(int index) { mEditCommands.fillLayer(index); }
  void editFillLayer(int index, __ZRImage* previous, ZRBlendMode mode, int opacity) {
    mEditCommands.editFillLayer(index, previous, mode, opacity);
  }

  // Masks: the document's mask edits (KLDocMasks.h).
  KLDocMasks& maskEdits() { return mMasks; }
  int32_t findMask(int32_t layerID, HBXMaskType type) { return mMasks.findMask(layerID, type); }
  bool hasBugMasks(KLLayer* layer) { return mMasks.hasBugMasks(layer); }
  bool hasBugMasks() { return mMasks.hasBugMasks(); }
  LayerUndoObject* copyLayerMask(int index) { return mMasks.copyLayerMask(index); }  // +1
  int32_t DoResetAllMasks(LayerUndoObject* undo, int index) { return mMasks.DoResetAllMasks(undo, index); }
  int32_t DoInvertMasksForLayer(int index, bool flattenBugs) { return mMasks.DoInvertMasksForLayer(index, flattenBugs); }
  int32_t DoPasteLayerMasks(CFArrayRef undoObjects, LayerUndoObject* copy) {
    return mMasks.DoPasteLayerMasks(undoObjects, copy);
  }
  int32_t DoPasteLayerMask(LayerUndoObject* undo, KLLayer* layer) { return mMasks.DoPasteLayerMask(undo, layer); }
  void ResetAllMasksForSelectedLayer() { mMasks.ResetAllMasksForSelectedLayer(); }
  void InvertAllMasksForSelectedLayer() { mMasks.InvertAllMasksForSelectedLayer(); }
  int32_t pasteLayerMask(HBXUndoStack* stack, LayerUndoObject* copy, QList<int>& indexes) {
    return mMasks.pasteLayerMask(stack, copy, indexes);
  }
  void toggleBrushMode() { mMasks.toggleBrushMode(); }
  LayerUndoObject* createAndCopyLuminosityMask(int index) { return mMasks.createAndCopyLuminosityMask(index); }  // +1
  // Gets the new target layer's brush mask ready for the masking brush while a module that
  // brushes masks is current (or none is): its pixels at the views' mip levels are loaded
  // and kept in memory, and a layer without a brush mask gets a spare one of its size and
  // depth, which its first stroke takes (createMaskForBrushing). The old target's mask is
  // let go. 0 or the code of a mask that could not be made.
  int32_t prepareLayerForBrushing(KLLayer* oldTarget, KLLayer* newTarget);
  KLMask* spareBrushMask() const { return mSpareBrushMask; }  // lent, or null

  // Smart layers: the document's smart-layer edits (KLDocSmartLayers.h).
  KLDocSmartLayers& smartLayers() { return mSmartLayers; }
  int32_t SetLayerSmart(int index, int smart) { return mSmartLayers.SetLayerSmart(index, smart); }
  int32_t SetLayersSmart(const QList<int>& indexes, int smart) { return mSmartLayers.SetLayersSmart(indexes, smart); }
  int32_t SimplifyAllSmartLayers() { return mSmartLayers.SimplifyAllSmartLayers(); }
  int32_t MakeTargetLayerSmart() { return mSmartLayers.MakeTargetLayerSmart(); }
  void DoSetLayerSmart(int index, __ZRLayerSmartInfo* info) { mSmartLayers.DoSetLayerSmart(index, info); }
  bool IsSmartItemVisible(int index, int item) const { return mSmartLayers.IsSmartItemVisible(index, item); }
  void ShowSmartItem(int index, int item, bool visible) { mSmartLayers.ShowSmartItem(index, item, visible); }
  void InsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite) {
    mSmartLayers.InsertSmartItem(index, position, item, recomposite);
  }
  void RemoveSmartItem(int index, int position) { mSmartLayers.RemoveSmartItem(index, position); }
  void DoShowSmartItem(int index, int item, bool visible, bool refresh) {
    mSmartLayers.DoShowSmartItem(index, item, visible, refresh);
  }
  void DoInsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite) {
    mSmartLayers.DoInsertSmartItem(index, position, item, recomposite);
  }
  void DoRemoveSmartItem(int index, int position, bool refresh) { mSmartLayers.DoRemoveSmartItem(index, position, refresh); }

  // The layer group of the target layer while a module changes its pixels.
  int32_t setupLayerGroupForTarget();
  int32_t destroyLayerGroupForTarget();
  bool layerGroupActive() const { return mGroupActive; }
  int32_t mergeLayerMasksForTarget();
  int32_t convertLayerMaskForTarget();
  void clearLayerFilter();

  // Layer transforms (KLDocLayerTransforms.h) and canvas edits (KLDocCanvas.h).
  KLDocLayerTransforms& layerTransforms() { return mLayerTransforms; }
  KLDocCanvas& canvas() { return mCanvas; }
  int32_t TransformLayer(int index, ZROrientation orientation, bool previewOnly) {
    return mLayerTransforms.TransformLayer(index, orientation, previewOnly);
  }
  int32_t ResetTransformChanges() { return mLayerTransforms.ResetTransformChanges(); }
  int32_t DoTransformLayer(int index, ZRAffineTransform transform) {
    return mLayerTransforms.DoTransformLayer(index, transform);
  }
  __ZRImage* TransformOneImage(__ZRImage* image, ZRAffineTransform transform, bool isMask) {
    return KLDocLayerTransforms::TransformOneImage(mServices.effects(), image, transform, isMask);
  }
  void SetTransformToolForLayer(KLLayer* layer) { mLayerTransforms.SetTransformToolForLayer(layer); }
  ZROrientation GetAnchorOri() const { return mLayerTransforms.GetAnchorOri(); }
  int32_t DoResizeCanvas(ZRPreviewScene scene, double resolution, ZRPoint offset, CFArrayRef undoObjects) {
    return mCanvas.DoResizeCanvas(scene, resolution, offset, undoObjects);
  }
  int32_t ResizeCanvas(ZRPreviewScene canvas, double resolution, ZRPoint anchor) {
    return mCanvas.ResizeCanvas(canvas, resolution, anchor);
  }
  int32_t DoCropDocument(CFArrayRef layers, ZRPreviewScene scene, HBXResizeInfo info, ZROrientation orientation) {
    return mCanvas.DoCropDocument(layers, scene, info, orientation);
  }
  void cancelCropIfActive() { mCanvas.cancelCropIfActive(); }
  void reinitCropIfActive() { mCanvas.reinitCropIfActive(); }
  void InitializeLayerOrientations() { mCanvas.InitializeLayerOrientations(); }
  void ClearLayerOrientations() { mCanvas.ClearLayerOrientations(); }
  void TransformDocument(const ZROrientation& delta) { mCanvas.TransformDocument(delta); }
  int32_t RotateCanvasAndDocument(ZRPreviewScene& scene, ZROrientation& orientation) {
    return mCanvas.RotateCanvasAndDocument(scene, orientation);
  }
  int32_t TrimLayers(const QList<int>& indexes, ZRPreviewScene scene) { return mCanvas.TrimLayers(indexes, scene); }
  int32_t DoTrimLayers(const QList<int>& indexes, ZRRect rect) { return mCanvas.DoTrimLayers(indexes, rect); }
  static ZRAffineTransform OrientationToTransform(ZROrientation orientation);
  static bool AreTransformsEqual(const ZRAffineTransform& a, const ZRAffineTransform& b);
  ZRSize GetCanvasSize() const { return mCanvas.GetCanvasSize(); }

 private:
  int32_t restoreGroupMasks(KLLayer* layer);
  void releaseGroup();
  __ZRPreviewLayer* mGroup = nullptr;  // retained while the group is set up
  int32_t mGroupTargetID = -1;
  KLMask* mGroupBrush = nullptr;  // retained
  KLMask* mGroupBug = nullptr;    // retained
  bool mGroupBrushTrimask = false;
  CFDictionaryRef mGroupBugModels = nullptr;  // retained
  bool mGroupActive = false;
  QMutex mLayerPixelsMutex{QMutex::Recursive};
  // ==== End of composites of layers, layer operations, geometry and pixels ======================

 protected:
  ~KLDoc() override;

 private:
  struct LoadSnapshot;
  void setTargetLayerInternal(KLLayer* layer);
  int32_t loadLayers(__ZRDoc* doc, KLDocLoadStatus status, int32_t index, unsigned addFlags, int32_t& added);
  void restore(LoadSnapshot& snapshot);
  KLDocToolManager* ensureToolManager();
  // The main window's host interface for the tools, or null without a main window.
  HBXHost* hostInterface() const;

  static int32_t sNextDocID;

  ZRCoreStackCtrlr* mStackCtrlr = nullptr;  // retained
  QList<KLLayer*> mLayers;                  // each retained; top first
  ZRBookmark* mBookmark = nullptr;          // retained
  __ZRDoc* mNativeDoc = nullptr;            // retained
  HBXUndoStack mUndoStack;
  __ZRPreviewModel* mPreviewModel = nullptr;  // retained; kind 1 with a preview widget
  int32_t mDocID = 0;
  int32_t mDirty = 0;
  bool mProxyDoc = false;
  KLLayer* mTargetLayer = nullptr;  // not owned
  int32_t mUntitled = 1;
  KLLayer* mOverlayLayer = nullptr;  // retained
  int32_t mOriginalDepth = 0;
  CImageDocRawData* mRawData = nullptr;  // retained
  bool mCloseMark = false;
  bool mFirstTargeting = true;
  bool mTrimask = true;
  KLMask* mSpareBrushMask = nullptr;  // retained; the brush mask the target's first stroke takes
  KLDocToolManager* mToolManager = nullptr;  // retained; null while none is made
  QString mHomePluginID;
  QString mOriginalPath;
  int32_t mFileCount = 0;
  int32_t mEditKind = 1;
  HBXDocContext* mDocContext = nullptr;  // retained
  QPointer<KLPreviewWidget> mPreviewWidget;           // not owned
  QPointer<MavrelImagingWidget> mSecondPreview;       // not owned
  ZRCoreView* mCoreView = nullptr;                   // not owned
  ZRCoreViewController* mViewController = nullptr;   // retained
  HBXPreviewer mPreviewerKind = kHBXPreviewerNone;
  bool mProfileConverted = false;
  const KLDocServices mServices;
  KLDocEmitter* mDocEmitter = nullptr;  // owned
  KLDocSaver mSaver{*this};
  KLDocDrawing mDrawing{*this};
  KLDocEditCommands mEditCommands{*this};
  KLDocMasks mMasks{*this};
  KLDocSmartLayers mSmartLayers{*this};
  KLDocLayerTransforms mLayerTransforms{*this};
  KLDocCanvas mCanvas{*this};
};
