// ScaleDialogController: turns the resize module's dialog messages into changes of the
// settings of the current resize: the document size and resize settings of the model, the
// texture, grain, sharpening and gallery-wrap values of the engine image source, and the
// host document's preview (zoom, drawing, crop tool). After each change it has the scale
// dialog write the model back into the panes and the preview.
//
// The message gate: while it is closed (the dialog closes it around its own writes) every
// handled message is dropped and answers 0; DM_ENABLE_MESSAGES is always acted on, and
// numbers without a handler are logged whatever the gate.
//
// Outside input is checked before it reaches the model: a real argument that is not a
// finite number, and a menu value outside its table (units, file type, wrap method, zoom
// stop), are refused (answer 0, nothing changed); an address argument may be null. A code
// the model raises is answered as the message's result.
//
// Boxes and warnings are shown modally with the host window as parent: the tile warning and
// the gallery-wrap flatten question before an apply, the notice that wings are not previewed
// while tiling is on; each can be turned off by its don't-show-again box.
//
// Main thread only. The controller holds one reference to its action.
#pragma once

#include "PublishSubscribe.h"

#include <ResizeSettings/VTUnits.h>

#include <HBX/HBXCropToolData.h>
#include <HBX/HBXTypes.h>

#include <QString>

#include <cstdint>
#include <functional>

class HBXCropToolCtrlr;
class HBXDoc;
class HBXHost;
class KRPlugin;
class ScaleDialog;
class ScaleDialogModel;
class VTAction;
class VTCustomDataSource;


class ScaleDialogController : public DialogBaseController {
  Q_OBJECT

 public:
  explicit ScaleDialogController(KRPlugin* plugin);
  ~ScaleDialogController() override;

  // Binds the action (one reference) and the dialog; the model and the document are the
  // action's. 0.
  int Init(VTAction* action, ScaleDialog* dialog);
  // Replaces the action (after a quarter turn rebuilt it).
  void SetAction(VTAction* action);

  long HandleMessage(int message, long intArg, double realArg) override;

  bool gateOpen() const { return mGate; }

  // ---- Operations other parts of the module call ----
  bool warnAboutTiling();
  bool warnGalleryWrapFlatten();
  static float ConvertResolutionToResUnit(float value, ResUnits unit);
  float ConvertValueFromPixels(float value, DimUnits unit, float resolution, bool horizontal) const;
  float ConvertValueToPixels(float value, DimUnits unit, float resolution, bool horizontal) const;
  static DimUnits covertCropDimensionUnitToDimUnit(HBXCropDimensionUnits unit);
  // A critical box with the message text of the number.
  virtual void reportError(int number);
  void updateZoomPopup();
  void checkGalleryWrapCanBeUsed();
  int ErrorInEnablingGalleryWrap(bool unused);
  void enableGalleryWrap(bool on);
  void checkOverlapLimit();

  ScaleDialogModel* model() const { return mModel; }
  bool previewDirty() const { return mPreviewDirty; }

 private:
  long dispatch(int message, long intArg, double realArg);
  long documentSize(int message, long intArg, double realArg);
  long previewAndTools(int message, long intArg);
  long engineSettings(int message, long intArg);
  long tiling(int message, long intArg, double realArg);
  long galleryWrap(int message, long intArg, double realArg);
  long buttons(int message);
  long documentSizePreset(long address, double flag);
  long resetSize(long rebuildFromIntermediate, double rewriteSizes);
  long exchange(long address, double flag);
  long overlayColour();
  long resolutionChanged(double value);

  HBXHost* host() const;
  QWidget* window() const;
  HBXCropToolCtrlr* cropTool() const;
  VTCustomDataSource* source() const;
  void clearTiles();
  void invalidateWings();
  // The dialog's RefreshFromModel when there is a dialog.
  void refresh(bool rebuild = false, bool view = true, bool sizes = true);
  // A slider value: dirty when it differs from the last one seen, which it then becomes.
  void noteSlider(int32_t& last, long value);
  bool galleryWrapAvailable() const;

  KRPlugin* mPlugin;       // lent
  ScaleDialog* mDialog = nullptr;  // lent
  ScaleDialogModel* mModel = nullptr;  // the action's
  HBXDoc* mDoc = nullptr;  // lent
  VTAction* mAction = nullptr;  // one reference
  bool mGate = true;
  bool mPreviewDirty = false;
  int32_t mLastGrainStrength = -1;
  int32_t mLastBiasY = -1;
  int32_t mLastThreshold = -1;
  int32_t mLastSmoothness = -1;
  int32_t mLastAlgorithm = -1;
  int32_t mLastImageType = -1;
  int32_t mLastSharpenRadius = -1;
  int32_t mLastSharpenAmount = -1;
  int32_t mLastSharpenThreshold = -1;
  int32_t mLastSharpenMethod = -1;
  int32_t mLastSharpenShadows = -1;
  int32_t mLastThickness = -1;
  bool mLastGrainOn = false;
  bool mLastSharpenOn = false;
};
