// KLRetouchBrushToolCtrlr: the retouch brushes of the Layers module behind one class: the
// retouch (blemish) brush 'PTrb' and the clone stamp 'PTcs'. Each instance owns one sub-tool
// of each kind and works with the one its id selects; the options bars and the layers
// controller set the brush values through it, and it runs the strokes the sub-tool's
// overlay reports: which layer a stroke works on (the tool's target layer, else the
// document's), pen pressure, start, extend and end, and the undo step.
//
// A blemish stroke that healed something is one undo step ("Blemish Brush"); Shift-click
// after a stroke starts with a straight segment from where the last one ended. A clone
// press without an anchor shows the anchor warning and changes nothing. The document is
// marked changed only by a stroke that painted.
//
// Main thread only.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXRetouchToolCtrlrs.h>

class KLBlemishBrushToolCtrlr;
class KLCloneBrushToolCtrlr;
class KLKestinEraserBrushCtrlr;
class KLDoc;
class ZRMouse;

class KLRetouchBrushToolCtrlr : public HBXRetouchBrushToolCtrlr {
  Q_OBJECT

 public:
  // The tool and its sub-tools ask the tools' `services` (copied).
  KLRetouchBrushToolCtrlr(const KLToolServices& services, HBXPreviewerToolName id, QObject* parent = nullptr);
  ~KLRetouchBrushToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;

  // Forwarded to the current sub-tool.
  int32_t BrushSize() const override;
  void SetBrushSize(int32_t size) override;
  int32_t Feather() const override;
  int32_t Opacity() const override;
  ZRBrushMode Mode() const override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void OrderIn() override;
  void OrderOut() override;
  int32_t TargetImageLayerID() const override;
  // Forwarded to every sub-tool.
  void SetTargetImageLayerID(int32_t layerID) override;
  void SetOpacity(int32_t opacity) override;
  void SetFeather(int32_t feather) override;
  void SetMode(ZRBrushMode mode) override;
  void SetPressureControlsBrushSize(bool on) override;
  void SetUndoStack(HBXUndoStack* stack) override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void ResetState() override;

  KLBlemishBrushToolCtrlr* blemish() const { return mBlemish; }
  KLCloneBrushToolCtrlr* clone() const { return mClone; }
  KLKestinEraserBrushCtrlr* eraser() const { return mEraser; }
  HBXBrushToolCtrlrBase* current() const { return mCurrent; }
  ZRPoint lastPoint() const { return mLastPoint; }

  // The stroke logic of each sub-tool for one overlay message (canvas points are made from
  // the message's view points); public for the tests' synthetic input.
  void HandleBlemishBrushEvent(ZRMessageParams* params);
  void HandleCloneBrushEvent(ZRMessageParams* params);
  void HandleKestinEraserBrushEvent(ZRMessageParams* params);

 private:
  static void BlemishBrushEventCB(ZRMessageParams* params);
  static void CloneBrushEventCB(ZRMessageParams* params);
  static void KestinEraserBrushEventCB(ZRMessageParams* params);
  // The blemish brush's and the eraser's strokes (they differ only in the effect).
  void handleHealingEvent(KLBlemishBrushToolCtrlr* tool, ZRMessageParams* params);
  KLDoc* klDoc() const;
  // The layer a press works on, or -1 after the multiple-selection warning.
  int32_t strokeLayer();
  ZRPoint canvasPoint(const ZRMouse& mouse) const;
  void penPress(const ZRMouse& mouse, bool remember);
  void penDrag(const ZRMouse& mouse);
  void penRelease(const ZRMouse& mouse);

  const KLToolServices mServices;
  HBXBrushToolCtrlrBase* mCurrent = nullptr;  // one of the three below
  KLCloneBrushToolCtrlr* mClone = nullptr;     // retained
  KLBlemishBrushToolCtrlr* mBlemish = nullptr; // retained
  KLKestinEraserBrushCtrlr* mEraser = nullptr; // retained
  HBXPreviewerToolName mToolID;
  ZRPoint mLastPoint{-1, -1};  // canvas; the end of the last blemish stroke
  bool mPenStroke = false;     // a tablet press whose release restores the size
};
