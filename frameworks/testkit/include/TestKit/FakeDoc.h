// FakeDoc: an in-memory document for tests of modules and tools. It models what modules
// read and change through HBXDoc: the canvas, layers (top first, by id) with their names,
// visibility, opacity, blend mode, orientation, smart flag and images (on the core image
// store), their masks by type, the target layer, the undo stack, the dirty flag, the
// drawing switch with counters of how often it was switched, and the 512-pixel tiles a
// canvas rectangle touches. It follows the interface's conventions for unknown ids.
//
// Beside them, a document-library document (nativeDoc) mirrors the canvas, the name, the
// density and the layers with their images, so that code reading the native document sees
// what the fake holds. Composites of listed layers (createImageForLayers) and flattening
// blend the layers' colour "normal" over each other by their transparency and opacity
// (masks are not applied); the canvas is cropped and resized in place (resize modes 0 keep,
// 1 centre, 2 bounds only); layer images at mip levels are made on first request and kept
// until the layer's image changes.
//
// What it does not model yet answers 1025 (or the neutral value of a query) and is recorded
// in calls(): previews and zoom, draw messages, overlays, merging. Every other operation is
// recorded there too, by name.
//
// Main thread only.
#pragma once

#include <HBX/HBXDoc.h>
#include <HBX/HBXLensData.h>
#include <HBX/HBXUndoStack.h>

#include <QStringList>

#include <memory>
#include <vector>

class FakeDoc : public HBXDoc {
 public:
  // A document with an empty canvas of the bounds, depth (bits per sample) and planes.
  explicit FakeDoc(ZRRect canvas = ZRRect{0, 0, 1024, 768}, int32_t depth = 8, int32_t planes = 4);
  ~FakeDoc() override;

  // ---- For tests ----
  const QStringList& calls() const { return mCalls; }
  int count(const QString& call) const { return mCalls.count(call); }
  void setDocPath(const QString& path) { mDocPath = path; }
  void setOriginalPath(const QString& path) { mOriginalPath = path; }
  // What stagedForGPU answers: whether the photo develops from raw data.
  bool staged = false;
  // Also the native document's name.
  void setDisplayName(const QString& name);
  void setExploreKey(const ZRExploreKey& key) { mExploreKey = key; }
  void setLensData(const HBXLensData& data) { mLensData = data; mHasLensData = true; }
  void setToolManager(HBXToolManager* manager) { mToolManager = manager; }  // lent
  // What previewWidget2 answers (lent; null by default).
  ZRCoreView* previewWidget2Object = nullptr;
  void setColorProfile(__ZRColorProfile* profile) { mProfile = profile; }  // lent
  void setLayerSmart(int32_t layerID, bool smart);
  void setShowDebugMenu(bool show) { mShowDebugMenu = show; }
  // The display parts the last setMaskMode named.
  ZRPreviewDisplayModeFacet maskFacets() const { return mMaskFacets; }
  bool isDirty() const { return mDirty; }
  int32_t depth() const { return mDepth; }
  // How often drawing was switched off and on through setDrawingEnabled.
  int drawingDisabledCount() const { return mDrawingDisabled; }
  int drawingEnabledCount() const { return mDrawingEnabled; }
  HBXCropType cropType() const { return mCropType; }
  // The mip level the view shows (mipMapLevel); 0 unless set.
  void setViewMipLevel(int32_t level) { mViewMipLevel = level; }
  // The density of the document and its unit (1 per inch, 2 per centimetre).
  void setDensity(double x, double y, int32_t unit);
  // The layer's image (lent), or null.
  __ZRImage* layerImage(int32_t layerID);

  // ---- HBXDoc ----
  void dumpLayerInfo() override;
  QString exploreGlobalID() override;
  ZRExploreKey exploreKey() override;
  void setStackCtrlr(ZRCoreStackCtrlr* controller) override;
  ZRCoreStackCtrlr* stackCtrlr() override;
  QString displayNameWithInfo() override;
  QString displayName() override;
  ZRString displayNameZRString() override;
  QString docPath() override;
  QString originalPath() override;
  int32_t lensData(HBXLensData& data) override;
  __ZRDoc* nativeDoc() override;
  CImageDocRawData* rawData() const override;
  bool stagedForGPU() const override;
  int32_t resizeImage(ZRSize size, double resolution) override;
  int32_t cropImage(ZRRect rect) override;
  int32_t resizeCanvas(ZRRect& rect, ZRResizeMode mode, HBXResizeOptions options) override;
  void setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facets, bool notify) override;
  ZRPreviewContentMode maskMode(ZRPreviewDisplayModeFacet facet) override;
  int32_t refineMaskWithBrushStroke(__ZRImage* image, int32_t radius, ZRRect rect, __ZRImage* mask, __ZRImage* trimap,
                                    __ZRImage* result, uint32_t flags, bool final) override;
  int32_t refineMaskWithTrimap(__ZRImage* image, __ZRImage* trimap, ZRRect rect, __ZRImage* mask, __ZRImage* edges,
                               __ZRImage* result, uint32_t flags, bool final) override;
  __ZRColorProfile* colorProfile() override;
  int32_t registerDrawMsgs(HBXDrawMsgInterface* receiver) override;
  int32_t unregisterDrawMsgs(HBXDrawMsgInterface* receiver) override;
  void sendDrawMsg(const HBXDrawMsg& message) override;
  int32_t visibleScene(ZRPreviewScene& scene) override;
  float devicePixelRatio() const override;
  int32_t getPreviewCenter(ZRPoint* center) override;
  int32_t setPreviewCenter(ZRPoint center) override;
  int32_t centerPreviewImage() override;
  void zoomIn() override;
  void zoomOut() override;
  void zoomFit() override;
  void zoomActualSize() override;
  void zoomFill() override;
  void zoomFill(ZRRect rect) override;
  float currentZoom() override;
  ZRPreviewZoomStop currentZoomStop() override;
  ZRPreviewZoomStop zoomStopFromMag(float magnification) override;
  float magFromZoomStop(ZRPreviewZoomStop stop) override;
  void zoomToStop(ZRPreviewZoomStop stop) override;
  void zoomTo(float magnification) override;
  void zoomToMagCurrentCenter(float magnification) override;
  bool registerZoomStopChanged(QObject* receiver, const char* slot) override;
  bool unregisterZoomStopChanged(QObject* receiver, const char* slot) override;
  bool registerZoomFill(QObject* receiver, const char* slot) override;
  bool unregisterZoomFill(QObject* receiver, const char* slot) override;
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
  int32_t mipMapLevel(HBXPreviewPart part) override;
  float screenMag() override;
  float minMag() override;
  float maxMag() override;
  int32_t previewPixels(int32_t layerID, ZRPreviewDisplayModeFacet facet, bool flag, __ZRImage*& image) override;
  void setDocDirty(bool dirty) override;
  HBXUndoStack* undoStack() override;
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
  void lockDrawing() override;
  void unlockDrawing() override;
  void makeCurrent() override;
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
  HBXToolManager* toolManager() override;
  void initCropTool(HBXCropType type, bool zoomToFit) override;
  void cancelCrop() override;
  void resetCropData() override;
  int32_t cropDocument(HBXUndoStack* undoStack, ZRPreviewScene& oldScene, ZRPreviewScene& newScene,
                       HBXResizeInfo& oldResize, HBXResizeInfo& newResize, ZROrientation& oldOrientation,
                       ZROrientation& newOrientation) override;
  ZROrientation getLayerOrientation(int32_t layerID) override;
  void setLayerOrientation(int32_t layerID, ZROrientation& orientation) override;
  int32_t duplicateLayer(int32_t layerID, int32_t& newLayerID) override;
  QString layerName(int32_t layerID) override;
  void setLayerName(int32_t layerID, QString& name) override;
  ZRString layerNameZRString(int32_t layerID) override;
  void setLayerName(int32_t layerID, ZRString& name) override;
  void moveLayer(int32_t layerID, int32_t toIndex) override;
  int32_t layerCount() override;
  int32_t layerIDAtIndex(int32_t index) override;
  int32_t indexOfLayerWithID(int32_t layerID) override;
  bool isLayerSmart(int32_t layerID) override;
  int32_t makeMask(int32_t layerID, HBXMaskType type, __ZRImage* image, int32_t& maskID, bool flag) override;
  bool isTrimask(int32_t layerID, int32_t maskID) override;
  int32_t changeMaskID(int32_t layerID, int32_t maskID, int32_t newMaskID) override;
  int32_t maskPixels(int32_t layerID, int32_t maskID, int32_t mipLevel, HBXPixelOption option,
                     __ZRImage*& image) override;
  int32_t createCompositeMask(int32_t layerID, int32_t mipLevel, ZRRect rect, __ZRImage*& image) override;
  int32_t flattenMasksForLayer(int32_t layerID) override;
  int32_t flattenMasksForAllLayers() override;
  bool burnBugMasksPrompt(HBXBurnBugMaskReason reason) override;
  int32_t removeMask(int32_t layerID, HBXMaskType type) override;
  int32_t removeAllMasks(int32_t layerID) override;
  int32_t invertAllMasksForLayer(int32_t layerID, bool flattenBugs) override;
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
  ZRPoint previewToLocalPoint(ZRPoint point) override;
  ZRPoint previewToImagePoint(ZRPoint point) override;
  ZRPoint localToCanvasPoint(ZRPoint point) override;
  ZRPoint imageToLocalPoint(ZRPoint point) override;
  MavrelPreviewWidget* previewWidget() override;
  bool isPreviewerThreaded() override;
  int32_t layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                          QList<HBXTileRect>& tiles) override;
  int32_t layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                          std::deque<HBXTileRect>& tiles) override;
  ZRPoint layerToCanvasPoint(int32_t layerID, ZRPoint point) override;
  ZRPoint canvasToLayerPoint(int32_t layerID, ZRPoint point) override;
  ZRRect canvasRect() override;
  ZRAffineTransform layerImageCurrentTransform(int32_t layerID) override;
  ZRAffineTransform layerMaskCurrentTransform(int32_t layerID, int32_t maskID) override;
  int32_t createCustomOverlay(void** overlay) override;
  int32_t registerOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) override;
  int32_t unregisterOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) override;
  int32_t registerLayerFilter(int32_t layerID, QObject* receiver, const char* slot) override;
  int32_t unregisterLayerFilter(int32_t layerID, QObject* receiver, const char* slot) override;
  __ZRImage* canvasThumbnail(int32_t layerID, ZRSize size, __ZRImage* image, __ZRImage* mask) override;
  int32_t CreateThumbnailImage(ZRSize size, __ZRImage* source, __ZRImage** thumbnail) override;
  bool showDebugMenu() override;
  void debugOnlyFlushVRAM() override;
  ZRCoreView* previewWidget2() override;
  ZRCoreViewController* viewController() override;
  void setViewController(ZRCoreViewController* controller) override;

 private:
  struct Mask;
  struct Layer;

  Layer* find(int32_t layerID);
  Mask* findMask(Layer& layer, int32_t maskID);
  void record(const QString& call) { mCalls.append(call); }
  // Records an operation this fake does not model and answers 1025.
  int32_t unsupported(const char* call);
  // A new empty image of the bounds with the document's depth (+1), or null.
  __ZRImage* createImage(ZRRect bounds, int32_t planes, bool transparent);
  int32_t insertLayer(const ZRString& name, int32_t index, __ZRImage* image, ZRRect* bounds, int32_t& layerID);
  // The layer takes the image (retained) in place of its own; its mips are dropped.
  void setLayerImage(Layer& layer, __ZRImage* image);
  // A new RGBA image of the canvas (+1) with the layers blended over the background.
  int32_t compositeOf(const std::vector<Layer*>& layers, bool whiteBackground, __ZRImage*& image);

  QStringList mCalls;
  __ZRDoc* mNative = nullptr;  // owned
  int32_t mViewMipLevel = 0;
  ZRRect mCanvas;
  int32_t mDepth;
  int32_t mPlanes;
  QString mDocPath;
  QString mOriginalPath;
  QString mDisplayName;
  ZRExploreKey mExploreKey;
  HBXLensData mLensData;
  bool mHasLensData = false;
  std::vector<std::unique_ptr<Layer>> mLayers;  // top first
  int32_t mTarget = -1;
  int32_t mNextLayerID = 1;
  int32_t mNextMaskID = 1;
  bool mDirty = false;
  bool mDrawing = true;
  bool mScreenDrawing = true;
  int mDrawingDisabled = 0;
  int mDrawingEnabled = 0;
  bool mShowDebugMenu = false;
  ZRPreviewContentMode mMaskMode = 0;
  ZRPreviewDisplayModeFacet mMaskFacets = 0;
  HBXCropType mCropType = kHBXCropTypeNone;
  HBXUndoStack mUndoStack;
  HBXToolManager* mToolManager = nullptr;        // lent
  __ZRColorProfile* mProfile = nullptr;          // lent
  ZRCoreStackCtrlr* mStackCtrlr = nullptr;       // lent
  ZRCoreViewController* mViewController = nullptr;  // lent
};
