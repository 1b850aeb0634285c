// HBXMaskBugToolCtrlr: the interface of the mask bug tools, through which the Layers module,
// the document and the framework's own undo commands reach the tool that edits a layer's
// bug mask: its current bug's shape, centre (relative image coordinates), extents (percent)
// and rotation; the bug list of a mask (a bug model selector) by layer and mask id; the
// presets; and the tool's change signals, connected and disconnected by signature text (a
// receiver and a slot made with SLOT(); each answers whether a connection was made or
// removed). Every operation is the implementing tool's. Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRGeometry.h>

class HBX_EXPORT HBXMaskBugToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXMaskBugToolCtrlr(QObject* parent = nullptr);
  ~HBXMaskBugToolCtrlr() override;

  virtual MavrelToolOptionsBar* ToolOptionBar() = 0;
  virtual void SetShape(ZRPreviewBugShape shape) = 0;
  virtual ZRPreviewBugShape Shape() = 0;
  virtual void SetCenterRI(ZRPointF center) = 0;
  virtual ZRPointF CenterRI() = 0;
  virtual ZRRect BugBoundsInImageCoords() = 0;
  virtual void SetVertExtentPercent(float percent) = 0;
  virtual float VertExtentPercent() = 0;
  virtual void SetVertTopExtentPercent(float percent) = 0;
  virtual float VertTopExtentPercent() = 0;
  virtual void SetVertBotExtentPercent(float percent) = 0;
  virtual float VertBotExtentPercent() = 0;
  virtual void SetHorzExtentPercent(float percent) = 0;
  virtual float HorzExtentPercent() = 0;
  virtual void SetRotation(float degrees) = 0;
  virtual float Rotation() = 0;
  virtual void DumpToLog() = 0;
  virtual void Start() = 0;
  virtual void End() = 0;
  virtual void SetRunningBug(bool running) = 0;
  virtual bool RunningBug() = 0;
  virtual void SetBugDragUpdatePeriod(float seconds) = 0;
  virtual void ResetBugDragUpdatePeriod() = 0;
  // A new bug at a point in relative image coordinates: 0 or a code.
  virtual int32_t AddBug(ZRPointF relative) = 0;
  virtual void DeleteBug() = 0;
  virtual void ResetBugMasks(int layerID) = 0;
  virtual void SetMaskOpacity(int opacity) = 0;
  virtual int MaskOpacity() = 0;
  virtual void SetMaskFeatherSize(int feather) = 0;
  virtual int MaskFeatherSize() = 0;
  virtual void SetOverlayOpacity(int opacity) = 0;
  virtual int OverlayOpacity() = 0;
  virtual void SetCurrentPreset(HBXMaskBugPreset preset) = 0;
  virtual HBXMaskBugPreset CurrentPreset() = 0;
  virtual void StampCurrentPreset() = 0;
  virtual void ActivateMaskBug(__ZRPreviewBugModel* model) = 0;

  virtual bool ConnectToPresetChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToOpacityChangingSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToOpacityChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToOpacitySliderReleasedSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToFeatherChangingSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToFeatherChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToFeatherSliderReleasedSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToShapeChangingSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToShapeChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToInvertMaskSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToResetMaskSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToAddBugSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToDeleteBugSignal(QObject* receiver, const char* member) = 0;
  virtual bool ConnectToMaskBugMessageSignal(QObject* receiver, const char* member) = 0;
  virtual void DisconnectFromAllSignals(QObject* receiver) = 0;
  virtual bool DisconnectFromPresetChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromOpacityChangingSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromOpacityChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromOpacitySliderReleasedSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromFeatherChangingSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromFeatherChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromFeatherSliderReleasedSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromShapeChangingSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromShapeChangedSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromInvertMaskSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromResetMaskSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromAddBugSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromDeleteBugSignal(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFromMaskBugMessageSignal(QObject* receiver, const char* member) = 0;

  // The bug list of a mask (lent), null when the layer, the mask or its bug list is missing.
  virtual __ZRImagingBugModelSelector* MaskBugModelSelector(int layerID, int maskID) = 0;
  // Gives the mask a bug list (the tool keeps its own reference): 0, or 1016 when the
  // layer or the bug mask is missing.
  virtual int32_t SetMaskBugModelSelector(int layerID, int maskID, __ZRImagingBugModelSelector* selector,
                                          HBXUpateBugMaskFlags flags) = 0;
  virtual bool HasSelectedBugModel(int layerID, int maskID) = 0;
  virtual int BugModelSelectorSize(int layerID, int maskID) = 0;
  // The present bug list becomes the tool's undo baseline.
  virtual void MaskBugModelSelectorChanged() = 0;
};
