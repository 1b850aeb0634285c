// HBXDoc: the open layered document as modules, tools, panes and the host window reach it.
// Implemented by the application's document.
//
// Conventions of the interface:
// - Layers are named by their layer id; masks by the layer id and the mask id (or the mask
//   type). A layer id that names no layer gives -1 (operations that answer a code), 1016
//   (changeLayerID, changeMaskID, makeMask, layerIntersectionWithCanvasRect), 1005
//   (flattenMasksForLayer), an empty or identity value (queries) or no effect (setters).
// - Images handed out through an `__ZRImage*&` are lent, except with kHBXPixelOptionCopy,
//   from previewPixels and from the operations whose names begin with "create", which hand
//   over a reference (+1).
// - The document works with one of two previewers (HBXPreviewer); an operation that the
//   current previewer does not support answers 1025 or a neutral value.
// - Everything runs on the main thread, except registerDrawMsgs, unregisterDrawMsgs and
//   sendDrawMsg, which may be called from the drawing threads.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/ZRString.h>

#include <QList>
#include <QString>

#include <deque>

class HBXDrawMsg;
class HBXDrawMsgInterface;
class HBXOverlay;
class HBXToolManager;
class HBXUndoStack;
struct HBXLensData;

class HBX_EXPORT HBXDoc {
 public:
  virtual ~HBXDoc() = default;

  // ---- Identity, names and paths ------------------------------------------------------------
  virtual void dumpLayerInfo() = 0;
  virtual QString exploreGlobalID() = 0;  // the photo's catalogue id, or empty
  virtual ZRExploreKey exploreKey() = 0;   // the photo's catalogue key, or the empty key
  virtual void setStackCtrlr(ZRCoreStackCtrlr* controller) = 0;  // retained
  virtual ZRCoreStackCtrlr* stackCtrlr() = 0;                    // lent
  virtual QString displayNameWithInfo() = 0;
  virtual QString displayName() = 0;
  virtual ZRString displayNameZRString() = 0;
  virtual QString docPath() = 0;
  virtual QString originalPath() = 0;  // the path the document was opened from
  // Fills the record from the photo's metadata: 0 when it was filled.
  virtual int32_t lensData(HBXLensData& data) = 0;
  virtual __ZRDoc* nativeDoc() = 0;                 // lent
  virtual CImageDocRawData* rawData() const = 0;      // lent; null without raw data
  virtual bool stagedForGPU() const = 0;            // whether raw data is present

  // ---- Size ----------------------------------------------------------------------------------
  virtual int32_t resizeImage(ZRSize size, double resolution) = 0;
  virtual int32_t cropImage(ZRRect rect) = 0;
  virtual int32_t resizeCanvas(ZRRect& rect, ZRResizeMode mode, HBXResizeOptions options) = 0;

  // ---- Preview content and masks refinement --------------------------------------------------
  virtual void setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facets, bool notify) = 0;
  virtual ZRPreviewContentMode maskMode(ZRPreviewDisplayModeFacet facet) = 0;
  virtual int32_t refineMaskWithBrushStroke(__ZRImage* image, int32_t radius, ZRRect rect, __ZRImage* mask,
                                            __ZRImage* trimap, __ZRImage* result, uint32_t flags,
                                            bool final) = 0;
  virtual int32_t refineMaskWithTrimap(__ZRImage* image, __ZRImage* trimap, ZRRect rect, __ZRImage* mask,
                                       __ZRImage* edges, __ZRImage* result, uint32_t flags, bool final) = 0;
  virtual __ZRColorProfile* colorProfile() = 0;  // lent

  // ---- Draw messages ------------------------------------------------------------------------
  // A receiver is retained while registered; registering twice keeps one registration.
  // Null gives 1005.
  virtual int32_t registerDrawMsgs(HBXDrawMsgInterface* receiver) = 0;
  virtual int32_t unregisterDrawMsgs(HBXDrawMsgInterface* receiver) = 0;
  virtual void sendDrawMsg(const HBXDrawMsg& message) = 0;

  // ---- View and zoom ------------------------------------------------------------------------
  virtual int32_t visibleScene(ZRPreviewScene& scene) = 0;
  virtual float devicePixelRatio() const = 0;
  virtual int32_t getPreviewCenter(ZRPoint* center) = 0;
  virtual int32_t setPreviewCenter(ZRPoint center) = 0;
  virtual int32_t centerPreviewImage() = 0;
  virtual void zoomIn() = 0;
  virtual void zoomOut() = 0;
  virtual void zoomFit() = 0;
  virtual void zoomActualSize() = 0;
  virtual void zoomFill() = 0;
  virtual void zoomFill(ZRRect rect) = 0;
  virtual float currentZoom() = 0;  // magnification, 1.0 = 100 %
  virtual ZRPreviewZoomStop currentZoomStop() = 0;
  virtual ZRPreviewZoomStop zoomStopFromMag(float magnification) = 0;
  virtual float magFromZoomStop(ZRPreviewZoomStop stop) = 0;
  virtual void zoomToStop(ZRPreviewZoomStop stop) = 0;
  virtual void zoomTo(float magnification) = 0;
  virtual void zoomToMagCurrentCenter(float magnification) = 0;
  // Connect or disconnect a receiver's slot (string form of SLOT) to the preview's zoom-stop
  // and zoom-fill notices; true when the connection was made or removed.
  virtual bool registerZoomStopChanged(QObject* receiver, const char* slot) = 0;
  virtual bool unregisterZoomStopChanged(QObject* receiver, const char* slot) = 0;
  virtual bool registerZoomFill(QObject* receiver, const char* slot) = 0;
  virtual bool unregisterZoomFill(QObject* receiver, const char* slot) = 0;

  // ---- Layer attributes -----------------------------------------------------------------------
  virtual void setLayerVisible(int32_t layerID, bool visible, ZRPreviewDisplayModeFacet facet) = 0;
  virtual bool layerVisible(int32_t layerID, ZRPreviewDisplayModeFacet facet) = 0;
  virtual void setLayerBlendMode(int32_t layerID, ZRBlendMode mode) = 0;
  virtual ZRBlendMode layerBlendMode(int32_t layerID) = 0;
  virtual void setLayerOpacity(int32_t layerID, int32_t opacity, ZRPreviewDisplayModeFacet facet) = 0;
  virtual int32_t layerOpacity(int32_t layerID, ZRPreviewDisplayModeFacet facet) = 0;
  virtual int32_t targetLayer() = 0;  // -1 when there is none
  virtual void setTargetLayer(int32_t layerID) = 0;

  // ---- Pixels ----------------------------------------------------------------------------
  virtual int32_t layerPixels(int32_t layerID, int32_t mipLevel, HBXPixelOption option, __ZRImage*& image) = 0;
  virtual int32_t layerPixels2(int32_t layerID, int32_t mipLevel, HBXPixelOption option, ZRDatasourceFlag flag,
                               __ZRImage*& image) = 0;
  virtual int32_t mipMapLevel(HBXPreviewPart part) = 0;
  virtual float screenMag() = 0;
  virtual float minMag() = 0;
  virtual float maxMag() = 0;
  virtual int32_t previewPixels(int32_t layerID, ZRPreviewDisplayModeFacet facet, bool flag, __ZRImage*& image) = 0;
  virtual void setDocDirty(bool dirty) = 0;
  virtual HBXUndoStack* undoStack() = 0;  // lent; null for a document without undo
  virtual int32_t layerRectToCanvasRect(int32_t layerID, ZRRect& rect) = 0;
  virtual void invalidateCanvasRect(const ZRRect& rect) = 0;
  virtual void invalidateLayerImageRect(int32_t layerID, ZRRect& rect) = 0;
  virtual void invalidateLayerMaskRect(int32_t layerID, int32_t maskID, ZRRect& rect) = 0;
  virtual int32_t layerImagePixelsChanged(int32_t layerID, ZRRect rect, HBXPixelsChangedOptions options) = 0;
  virtual int32_t layerMaskPixelsChanged(int32_t layerID, int32_t maskID, ZRRect rect,
                                         HBXPixelsChangedOptions options) = 0;
  virtual void refresh(uint32_t flags) = 0;
  virtual void update() = 0;
  virtual ZRRect layerBounds(int32_t layerID) = 0;
  virtual ZRRect layerBoundsAtMip(int32_t layerID, int32_t mipLevel) = 0;
  virtual __ZRPreviewShaderAttachment* getShaderAttachment(int32_t layerID, ZRPreviewShaderAttachPoint point) = 0;
  virtual int32_t setShaderAttachment(int32_t layerID, __ZRPreviewShaderAttachment* attachment,
                                      ZRPreviewShaderAttachPoint point) = 0;
  virtual void removeShaderAttachment(int32_t layerID, ZRPreviewShaderAttachPoint point) = 0;
  virtual void lockDrawing() = 0;
  virtual void unlockDrawing() = 0;
  virtual void makeCurrent() = 0;
  virtual void startBusyWaitCursor(int32_t milliseconds) = 0;
  virtual void setBusyWaitCursorLocked(bool locked) = 0;
  virtual void stopBusyWaitCursor() = 0;

  // ---- Layers ------------------------------------------------------------------------------
  // A new layer named `name` at `index` with the image (borrowed; may be null) and bounds (may
  // be null): 0 with its id in `layerID`.
  virtual int32_t makeNewLayer(QString& name, int32_t index, uint32_t flags, __ZRImage* image, ZRRect* bounds,
                               int32_t& layerID) = 0;
  virtual int32_t makeNewLayer(ZRString& name, int32_t index, uint32_t flags, __ZRImage* image, ZRRect* bounds,
                               int32_t& layerID) = 0;
  // Replaces the layer's pixels; the caller keeps its reference to the image.
  virtual int32_t updateLayerWithNewImage(int32_t layerID, __ZRImage* image, ZRRect bounds) = 0;
  virtual int32_t deleteLayer(int32_t layerID) = 0;
  virtual int32_t mergeLayers(QList<int>& layerIDs, bool flag, int32_t& newLayerID) = 0;
  virtual int32_t duplicateLayers(QList<int>& layerIDs, QList<int>& newLayerIDs) = 0;
  virtual int32_t mergeLayers(std::deque<int>& layerIDs, bool flag, int32_t& newLayerID) = 0;
  virtual int32_t duplicateLayers(std::deque<int>& layerIDs, std::deque<int>& newLayerIDs) = 0;
  virtual int32_t setDeferredDrawImage(__ZRImage* image) = 0;
  virtual bool isDrawingEnabled() = 0;
  virtual void setDrawingEnabled(bool enabled) = 0;
  virtual bool isScreenDrawingEnabled() = 0;
  virtual void setScreenDrawingEnabled(bool enabled) = 0;
  // Merges every layer into one: 0 with its id.
  virtual int32_t flatten(bool flag, int32_t& newLayerID) = 0;
  virtual int32_t changeLayerID(int32_t layerID, int32_t newLayerID) = 0;
  virtual HBXToolManager* toolManager() = 0;  // lent

  // ---- Crop ----------------------------------------------------------------------------------
  virtual void initCropTool(HBXCropType type, bool zoomToFit) = 0;
  virtual void cancelCrop() = 0;
  virtual void resetCropData() = 0;
  virtual int32_t cropDocument(HBXUndoStack* undoStack, ZRPreviewScene& oldScene, ZRPreviewScene& newScene,
                               HBXResizeInfo& oldResize, HBXResizeInfo& newResize, ZROrientation& oldOrientation,
                               ZROrientation& newOrientation) = 0;
  virtual ZROrientation getLayerOrientation(int32_t layerID) = 0;
  virtual void setLayerOrientation(int32_t layerID, ZROrientation& orientation) = 0;

  // ---- Layer order and names ---------------------------------------------------------------
  virtual int32_t duplicateLayer(int32_t layerID, int32_t& newLayerID) = 0;
  virtual QString layerName(int32_t layerID) = 0;
  virtual void setLayerName(int32_t layerID, QString& name) = 0;
  virtual ZRString layerNameZRString(int32_t layerID) = 0;
  virtual void setLayerName(int32_t layerID, ZRString& name) = 0;
  virtual void moveLayer(int32_t layerID, int32_t toIndex) = 0;
  virtual int32_t layerCount() = 0;
  virtual int32_t layerIDAtIndex(int32_t index) = 0;  // 0 for an index outside the layers
  virtual int32_t indexOfLayerWithID(int32_t layerID) = 0;  // -1 when unknown
  virtual bool isLayerSmart(int32_t layerID) = 0;

  // ---- Masks ---------------------------------------------------------------------------------
  virtual int32_t makeMask(int32_t layerID, HBXMaskType type, __ZRImage* image, int32_t& maskID, bool flag) = 0;
  virtual bool isTrimask(int32_t layerID, int32_t maskID) = 0;
  virtual int32_t changeMaskID(int32_t layerID, int32_t maskID, int32_t newMaskID) = 0;
  virtual int32_t maskPixels(int32_t layerID, int32_t maskID, int32_t mipLevel, HBXPixelOption option,
                             __ZRImage*& image) = 0;
  virtual int32_t createCompositeMask(int32_t layerID, int32_t mipLevel, ZRRect rect, __ZRImage*& image) = 0;
  virtual int32_t flattenMasksForLayer(int32_t layerID) = 0;
  virtual int32_t flattenMasksForAllLayers() = 0;
  virtual bool burnBugMasksPrompt(HBXBurnBugMaskReason reason) = 0;
  virtual int32_t removeMask(int32_t layerID, HBXMaskType type) = 0;
  virtual int32_t removeAllMasks(int32_t layerID) = 0;
  virtual int32_t invertAllMasksForLayer(int32_t layerID, bool flattenBugs) = 0;
  virtual int32_t createRGBLayerMask(int32_t layerID, int32_t mipLevel, __ZRImage*& image) = 0;
  virtual QList<int> masks(int32_t layerID) = 0;
  virtual std::deque<int> masksToDeque(int32_t layerID) = 0;
  virtual HBXMaskType maskType(int32_t layerID, int32_t maskID) = 0;
  virtual int32_t maskWithType(int32_t layerID, HBXMaskType type) = 0;  // -1 when none

  // ---- Layer group of the target --------------------------------------------------------------
  virtual int32_t layerGroupOpacity() = 0;
  virtual ZRBlendMode layerGroupBlendMode() = 0;
  virtual __ZRImage* layerGroupBrushMaskImage(int32_t mipLevel) = 0;  // lent
  virtual __ZRImage* layerGroupBugMaskImage(int32_t mipLevel) = 0;    // lent
  virtual __ZRImage* createLayerGroupCompositeMaskImage(int32_t mipLevel) = 0;  // +1
  // A new composite of the listed layers at the mip level (+1 in `image`).
  virtual int32_t createImageForLayers(QList<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                                       __ZRImage*& image) = 0;
  virtual int32_t createImageForLayers(std::deque<int>& layerIDs, int32_t mipLevel,
                                       HBXCreateImageForLayersFlags flags, __ZRImage*& image) = 0;

  // ---- Points, tiles and transforms ------------------------------------------------------------
  virtual ZRPoint previewToLocalPoint(ZRPoint point) = 0;
  virtual ZRPoint previewToImagePoint(ZRPoint point) = 0;
  virtual ZRPoint localToCanvasPoint(ZRPoint point) = 0;
  virtual ZRPoint imageToLocalPoint(ZRPoint point) = 0;
  virtual MavrelPreviewWidget* previewWidget() = 0;  // lent; null for the core view
  virtual bool isPreviewerThreaded() = 0;
  // The 512 × 512 tiles of the layer's image at the mip level that the canvas rectangle
  // touches, row by row.
  virtual int32_t layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                                  QList<HBXTileRect>& tiles) = 0;
  virtual int32_t layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                                  std::deque<HBXTileRect>& tiles) = 0;
  virtual ZRPoint layerToCanvasPoint(int32_t layerID, ZRPoint point) = 0;
  virtual ZRPoint canvasToLayerPoint(int32_t layerID, ZRPoint point) = 0;
  virtual ZRRect canvasRect() = 0;
  virtual ZRAffineTransform layerImageCurrentTransform(int32_t layerID) = 0;
  virtual ZRAffineTransform layerMaskCurrentTransform(int32_t layerID, int32_t maskID) = 0;

  // ---- Overlays and layer filters -----------------------------------------------------------
  // A new custom overlay in `*overlay` (an HBXOverlay*): 0, or -1.
  virtual int32_t createCustomOverlay(void** overlay) = 0;
  virtual int32_t registerOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) = 0;
  virtual int32_t unregisterOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) = 0;
  virtual int32_t registerLayerFilter(int32_t layerID, QObject* receiver, const char* slot) = 0;
  virtual int32_t unregisterLayerFilter(int32_t layerID, QObject* receiver, const char* slot) = 0;
  virtual __ZRImage* canvasThumbnail(int32_t layerID, ZRSize size, __ZRImage* image, __ZRImage* mask) = 0;
  virtual int32_t CreateThumbnailImage(ZRSize size, __ZRImage* source, __ZRImage** thumbnail) = 0;

  // ---- Debugging and the core view -----------------------------------------------------------
  virtual bool showDebugMenu() = 0;
  virtual void debugOnlyFlushVRAM() = 0;
  virtual ZRCoreView* previewWidget2() = 0;               // lent; the core view, or null
  virtual ZRCoreViewController* viewController() = 0;     // lent
  virtual void setViewController(ZRCoreViewController* controller) = 0;  // retained
};
