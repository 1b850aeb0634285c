// KLEmitter: the application's signal hub. Parts that must not know each other announce
// changes here and listen here. One instance (getSharedInstance), living on the main
// thread; each signal has an emit operation. emitImagesReady may be called from any thread:
// its receivers get the signal queued on the main thread.
#pragma once

#include "KLDocMsg.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QColor>
#include <QList>
#include <QObject>

#include <functional>

typedef int KLScrollingControlsOption;  // 0 none, 1 preview zoom, 2 preview pan, 3 brush size

class KLEmitter : public QObject {
  Q_OBJECT

 public:
  // The process's hub, owned by the application's services (KLAppServices).
  static KLEmitter* getSharedInstance();
  // A hub that lives on the main thread, whichever thread makes it: a hub made on a worker
  // (a share job announcing its images) would die with it, and the queued announcements
  // would never arrive.
  static KLEmitter* create();

  // Gives `apply` the stored preview background colour (`stored`, the settings') now and
  // every colour chosen later on this hub (View > Preview Background Color, the
  // preferences), for as long as `context` lives.
  void followPreviewBackground(const QColor& stored, QObject* context, const std::function<void(const QColor&)>& apply);

  void emitScrollingControlsOptionChanged(KLScrollingControlsOption option) { emit scrollingControlsOptionChanged(option); }
  void emitPreviewBackgroundColorChanged(const QColor& color) { emit previewBackgroundColorChanged(color); }
  void emitCompatibilityModeChanged(bool on) { emit compatibilityModeChanged(on); }
  void emitfoldersPreferencesChanged() { emit foldersPreferencesChanged(); }
  void emitImagesReady();
  void emitBrowseSelectionChanged() { emit browseSelectionChanged(); }
  void emitRefresh() { emit refresh(); }
  void emitUpdateEditMenu() { emit updateEditMenu(); }
  // A tool that works on one layer was chosen with several selected.
  void emitWarnOfMultipleSelections() { emit warnOfMultipleSelections(); }
  // A seventh mask bug was asked for.
  void emitWarnOfMaxMaskBugs() { emit warnOfMaxMaskBugs(); }
  // Documents: the open list, the target document and layer, the layers model.
  void emitDocAdded(int docID) { emit docAdded(docID); }
  void emitDocWillBeRemoved(int docID) { emit docWillBeRemoved(docID); }
  void emitTargetDocumentChanged(void* doc) { emit targetDocumentChanged(doc); }
  void emitTargetLayerChanged(void* layer) { emit targetLayerChanged(layer); }
  // A document's canvas took a new size (a crop, a canvas size, their undo).
  void emitCanvasSizeChanged(int docID) { emit canvasSizeChanged(docID); }
  void emitDocModelMsg(const KLDocModelMsg& message) { emit docModelMsg(message); }
  // The pair of row messages for `count` rows inserted at `row` (commands 3 and 4).
  void emitLayersAdded(int docID, int row, int count, bool select);
  // Rows added one by one, each listed (command 5).
  void emitLayersAdded(int docID, const QList<int32_t>& rows, bool select);
  // Layers: rows whose look changed (the layers pane redraws them), the layer controls and
  // the commands the shortcuts send to the layers pane.
  void emitLayersChanged(const QList<int>& rows, bool dontUpdateControls) { emit layersChanged(rows, dontUpdateControls); }
  void emitLayerOpacityChanging(int percent) { emit layerOpacityChanging(percent); }
  void emitLayerOpacityChanged(int percent) { emit layerOpacityChanged(percent); }
  void emitIncrementBlendMode() { emit incrementBlendMode(); }
  void emitDecrementBlendMode() { emit decrementBlendMode(); }
  void emitDeleteLayers() { emit deleteLayers(); }
  void emitZoomFillRectChanged(const ZRRect& rect) { emit zoomFillRectChanged(rect); }
  // The Apply/Cancel widget of the geometry tools' option bars.
  void emitShowToolbarCommitWidget() { emit showToolbarCommitWidget(); }
  void emitHideToolbarCommitWidget() { emit hideToolbarCommitWidget(); }
  // Brush values set through the layers controller; the option bars show them.
  void emitBrushModeChanged(ZRBrushMode mode) { emit brushModeChanged(mode); }
  void emitBrushSizeChanged(int size) { emit brushSizeChanged(size); }
  void emitBrushFeatherChanged(int feather) { emit brushFeatherChanged(feather); }
  void emitBrushOpacityChanged(int opacity) { emit brushOpacityChanged(opacity); }
  // A pen pressure switch of a brush changed: every brush options bar shows it again.
  void emitWacomSettingsChanged() { emit wacomSettingsChanged(); }
  void emitSmartBrushEnableChanged(bool on) { emit smartBrushEnableChangedSignal(on); }
  void emitRedEyeThresholdChanged(int value) { emit redEyeThresholdChanged(value); }
  void emitRedEyeBrightnessChanged(int value) { emit redEyeBrightnessChanged(value); }
  void emitShowHideMaskChanged(bool shown) { emit showHideMaskChanged(shown); }
  // The preview's content mode (the mask view) changed in the facets.
  void emitShowMaskModeChanged(uint32_t mode, int facets) { emit showMaskModeChanged(mode, facets); }
  // The preview's zoom stop and scene (the pan-and-zoom options bar follows them).
  void emitZoomStopChanged(uint32_t stop) { emit zoomStopChanged(stop); }
  void emitImagingSceneChanged() { emit imagingSceneChanged(); }
  // The preview's display mode (single, split) changed on the current document.
  void emitDisplayModeChanged(uint32_t mode) { emit displayModeChanged(mode); }
  // Layer geometry: a layer's pixels or masks were replaced (by id); a transform was undone
  // (by index); the transform tool's preview orientation changed; a transform drag changed
  // the box's size (the options bar takes the layer's scale as its new base).
  void emitLayerChanged(int32_t layerID) { emit layerChanged(layerID); }
  void emitTransformFinished(int index) { emit transformFinished(index); }
  void emitTransformChanged(const ZROrientation& orientation) { emit transformChanged(orientation); }
  void emitTransformGripperChangedSize() { emit transformGripperChangedSize(); }

 signals:
  void warnOfMultipleSelections();
  void warnOfMaxMaskBugs();
  void scrollingControlsOptionChanged(KLScrollingControlsOption option);
  void previewBackgroundColorChanged(QColor color);
  void compatibilityModeChanged(bool on);
  void foldersPreferencesChanged();
  void imagesReady();
  void browseSelectionChanged();
  void refresh();
  void updateEditMenu();
  void docAdded(int docID);
  void docWillBeRemoved(int docID);
  void targetDocumentChanged(void* doc);  // a KLDoc*, or null
  void targetLayerChanged(void* layer);   // a KLLayer*, or null
  void canvasSizeChanged(int docID);
  void docModelMsg(const KLDocModelMsg& message);
  void layersChanged(const QList<int>& rows, bool dontUpdateControls);
  void layerOpacityChanging(int percent);
  void layerOpacityChanged(int percent);
  void incrementBlendMode();
  void decrementBlendMode();
  void deleteLayers();
  void zoomFillRectChanged(const ZRRect& rect);
  void showToolbarCommitWidget();
  void hideToolbarCommitWidget();
  void brushModeChanged(ZRBrushMode mode);
  void brushSizeChanged(int size);
  void brushFeatherChanged(int feather);
  void brushOpacityChanged(int opacity);
  void wacomSettingsChanged();
  void smartBrushEnableChangedSignal(bool on);
  void redEyeThresholdChanged(int value);
  void redEyeBrightnessChanged(int value);
  void showHideMaskChanged(bool shown);
  void showMaskModeChanged(uint32_t mode, int facets);  // a ZRPreviewContentMode, facet bits
  void zoomStopChanged(uint32_t stop);  // a ZRPreviewZoomStop
  void imagingSceneChanged();
  void displayModeChanged(uint32_t mode);  // a ZRPreviewDisplayMode
  void layerChanged(int32_t layerID);
  void transformFinished(int index);
  void transformChanged(ZROrientation orientation);
  void transformGripperChangedSize();

 private:
  KLEmitter() = default;
};
