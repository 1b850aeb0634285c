// PCEmitter: the signal hub of a personality of the editing module. The personality's view,
// tool controller, filter panes, menu view and undo commands raise their module-wide
// notices through it and listen to it, so none of them needs a pointer to the others: a
// filter pane listens to the colour dropper while its one-shot session runs and asks for
// the mask tools; the tool controller answers those requests and reports the end of a
// one-shot session; the menu view refreshes its Edit menu on validateEditMenu.
//
// Every signal but the five tool selections (which their senders raise directly) has an
// emitting member named after it. Reference counted (CBaseCore) and a QObject; its
// destructor drops every connection it takes part in. Main thread.
#pragma once

#include <HBX/HBXForward.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRColor.h>

#include <QObject>
#include <QString>

class EEEffectsLayer;

class PCEmitter : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  explicit PCEmitter(QObject* parent = nullptr);
  ~PCEmitter() override;

  void emitValidateEditMenu() { emit validateEditMenu(); }
  void emitImageStructureChanged() { emit imageStructureChanged(); }
  void emitCenterPointChangingSignal(float x, float y) { emit centerPointChanging(x, y); }
  void emitCenterPointChangedSignal(float x, float y) { emit centerPointChanged(x, y); }
  void emitDropperColorChanging(const ZRColor& color) { emit dropperColorChanging(color); }
  void emitDropperColorChanged(const ZRColor& color) { emit dropperColorChanged(color); }
  void emitEnablePanes(bool enable) { emit enablePanes(enable); }
  void emitEffectChanged(EEEffectsLayer* layer) { emit effectChanged(layer); }
  void emitStartUpdateBrowserThumbnailTimer() { emit startUpdateBrowserThumbnailTimer(); }
  void emitEnableMaskBrushTool(bool enable) { emit enableMaskBrushTool(enable); }
  void emitEnableMaskBugTool(bool enable) { emit enableMaskBugTool(enable); }
  void emitEnablePolygonalMaskTool(bool enable) { emit enablePolygonalMaskTool(enable); }
  void emitEnableQuickMaskTool(bool enable) { emit enableQuickMaskTool(enable); }
  void emitEnableChiselBrushTool(bool enable) { emit enableChiselBrushTool(enable); }
  void emitEnableRefineBrushTool(bool enable) { emit enableRefineBrushTool(enable); }
  void emitEnableBlurBrushTool(bool enable) { emit enableBlurBrushTool(enable); }
  void emitPresetFolderChanged(const QString& category, const QString& name) { emit presetFolderChanged(category, name); }
  void emitFavoritesChanged() { emit favoritesChanged(); }
  void emitRenderPrintComposite(int kind) { emit renderPrintComposite(kind); }
  void emitBrushModeChanged() { emit brushModeChanged(); }
  void emitBrushOpacityChanged() { emit brushOpacityChanged(); }
  void emitBrushSizeChanged() { emit brushSizeChanged(); }
  void emitBrushSizeChanged(int size) { emit brushSizeChanged(size); }
  void emitBrushFeatherChanged(int feather) { emit brushFeatherChanged(feather); }
  void emitBrushOpacityChanged(int opacity) { emit brushOpacityChanged(opacity); }
  void emitBrushThresholdChanged(int threshold) { emit brushThresholdChanged(threshold); }
  void emitBrushBrightnessChanged(int brightness) { emit brushBrightnessChanged(brightness); }
  void emitBrushSizeLarger() { emit brushSizeLarger(); }
  void emitBrushSizeSmaller() { emit brushSizeSmaller(); }
  void emitBrushFeatherSofter() { emit brushFeatherSofter(); }
  void emitBrushFeatherHarder() { emit brushFeatherHarder(); }
  void emitBrushOpacity10() { emit brushOpacity10(); }
  void emitBrushOpacity20() { emit brushOpacity20(); }
  void emitBrushOpacity30() { emit brushOpacity30(); }
  void emitBrushOpacity40() { emit brushOpacity40(); }
  void emitBrushOpacity50() { emit brushOpacity50(); }
  void emitBrushOpacity60() { emit brushOpacity60(); }
  void emitBrushOpacity70() { emit brushOpacity70(); }
  void emitBrushOpacity80() { emit brushOpacity80(); }
  void emitBrushOpacity90() { emit brushOpacity90(); }
  void emitBrushOpacity100() { emit brushOpacity100(); }
  void emitBrushOpacityHarder() { emit brushOpacityHarder(); }
  void emitBrushOpacitySofter() { emit brushOpacitySofter(); }
  void emitToggleBrushMode() { emit toggleBrushMode(); }
  void emitToggleMaskView() { emit toggleMaskView(); }
  void emitRedEyeThresholdChanged(int threshold) { emit redEyeThresholdChanged(threshold); }
  void emitRedEyeBrightnessChanged(int brightness) { emit redEyeBrightnessChanged(brightness); }
  void emitZoomStopChanged(ZRPreviewZoomStop stop) { emit zoomStopChanged(stop); }
  void emitMaskModeAltered(ZRPreviewContentMode mode) { emit maskModeAltered(mode); }
  void emitShowHideMask(bool show) { emit showHideMaskSignal(show); }
  void emitClearOneShotToolSession() { emit clearOneShotToolSession(); }
  void emitResetAllMasks() { emit resetAllMasks(); }

 signals:
  void validateEditMenu();
  void imageStructureChanged();
  void centerPointChanging(float x, float y);
  void centerPointChanged(float x, float y);
  // The colour under the pointer while the one-shot colour dropper is dragged over the
  // photo, and the colour picked when it is released.
  void dropperColorChanging(const ZRColor& color);
  void dropperColorChanged(const ZRColor& color);
  void enablePanes(bool enable);
  void effectChanged(EEEffectsLayer* layer);
  void startUpdateBrowserThumbnailTimer();
  // Requests to the personality's tool controller.
  void selectAdjustmentTool();
  void selectAdjustmentBrushTool();
  void selectMaskBrushTool();
  void enableMaskBrushTool(bool enable);
  void selectAdjustableGradientTool();
  void selectPanAndZoomTool();
  void enableMaskBugTool(bool enable);
  void enablePolygonalMaskTool(bool enable);
  void enableQuickMaskTool(bool enable);
  void enableChiselBrushTool(bool enable);
  void enableRefineBrushTool(bool enable);
  void enableBlurBrushTool(bool enable);
  void presetFolderChanged(QString category, QString name);
  void favoritesChanged();
  void renderPrintComposite(int kind);
  void brushModeChanged();
  void brushOpacityChanged();
  void brushSizeChanged();
  void brushSizeChanged(int size);
  void brushFeatherChanged(int feather);
  void brushOpacityChanged(int opacity);
  void brushThresholdChanged(int threshold);
  void brushBrightnessChanged(int brightness);
  void brushSizeLarger();
  void brushSizeSmaller();
  void brushFeatherSofter();
  void brushFeatherHarder();
  void brushOpacity10();
  void brushOpacity20();
  void brushOpacity30();
  void brushOpacity40();
  void brushOpacity50();
  void brushOpacity60();
  void brushOpacity70();
  void brushOpacity80();
  void brushOpacity90();
  void brushOpacity100();
  void brushOpacityHarder();
  void brushOpacitySofter();
  void toggleBrushMode();
  void toggleMaskView();
  void redEyeThresholdChanged(int threshold);
  void redEyeBrightnessChanged(int brightness);
  void zoomStopChanged(ZRPreviewZoomStop stop);
  void maskModeAltered(ZRPreviewContentMode mode);
  void showHideMaskSignal(bool show);
  // The one-shot tool session ended (another started, or the tool was left).
  void clearOneShotToolSession();
  void resetAllMasks();
};
