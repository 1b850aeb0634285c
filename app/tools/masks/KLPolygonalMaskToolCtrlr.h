// KLPolygonalMaskToolCtrlr: the line mask: straight-edged polygons on the target layer's
// brush mask. Clicks add corners (one undo step each while the polygon is open); a click on
// the first corner closes it (one "close" step then stands for the corner steps); the next
// click fills inside or outside the polygon, adding to the mask in mode 'ptIN' and removing
// from it in 'pOUT', with a soft edge from the feather (0 .. 100). Escape, or leaving the
// tool with corners placed, cancels the polygon and leaves no step behind.
//
// The polygon overlay ('oPol') shows the corners and reports clicks and whether the pointer
// is over the first corner; the rasterisation runs on KLPolygonalMaskMgr's queue. The
// tool's commands name their document through the tool's document link and the tool by
// pointer. Main thread only.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXBrushToolCtrlrBase.h>

#include <ZRCore/ZRGeometry.h>

#include <vector>

class KLPolygonalMaskOptionsBar;

class KLPolygonalMaskToolCtrlr : public HBXBrushToolCtrlrBase {
  Q_OBJECT

 public:
  static constexpr HBXPreviewerToolName kToolID = HBXFourCC("PTpm");

  // The rasterising's progress window is asked of `services` (copied).
  explicit KLPolygonalMaskToolCtrlr(const KLToolServices& services);

  // Registers the tool's command factory.
  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  void OverlayMessage(ZRMessageParams* params) override;
  void OrderIn() override;
  void OrderOut() override;
  bool ShouldShowOnEnter() const override { return true; }
  bool ShouldHideOnLeave() const override { return false; }
  bool HasModalState() const override { return true; }
  bool IsInModalState() const override { return mRasterising; }

  void SetFeather(int32_t feather) override;
  int32_t Feather() const override { return mPolygonFeather; }
  void SetMode(ZRBrushMode mode) override;
  ZRBrushMode Mode() const override { return mPolygonMode; }
  void ToggleBrushMode() override;

  // The options bar: made on first use, the tool keeping the only reference; SetTOB keeps a
  // bar of the line mask's class (any other class leaves the tool without a bar).
  MavrelToolOptionsBar* ToolOptionBar() override;
  void SetTOB(MavrelToolOptionsBar* bar) override;
  void RefreshTOB() override;
  // Detaches and lets go of the bar.
  void Clear();
  // The bar's keep or remove choice.
  void TOBBrushModeChanged(ZRBrushMode mode);

  int32_t TargetImageLayerID() const override { return mTargetImageLayerID; }
  void SetTargetImageLayerID(int32_t layerID) override { mTargetImageLayerID = layerID; }

  // While at least one corner is placed.
  bool IsModified() const { return !mCorners.empty(); }
  bool IsClosed() const { return mClosed; }
  const std::vector<ZRPointF>& Corners() const { return mCorners; }

  // A click at a canvas point (the overlay's mouse-up); ignored while another tool is the
  // document's current tool.
  void OnMouseUp(const ZRPointF& point);
  // Whether the pointer is over the first corner (the overlay's 'iscl').
  void SetCloseReady(bool ready) { mCloseReady = ready; }

  // ---- Undo steps and what their undo and redo do ----
  void HandleUndoRedoPoint(ZRPointF point);
  void HandleUndoRedoClosePolygon();
  void HandleUndoRedoCancelPolygon();
  // The fill of the closed polygon by a click. 0, or the failure (nothing pushed, the
  // mask and the polygon as they were).
  int32_t HandleUndoRedoMask(const std::vector<ZRPointF>& corners, ZRPointF click);
  void AddPolygonPoint(ZRPointF point);
  void RemoveLastPolygonPoint();
  void ClosePolygon(const std::vector<ZRPointF>& corners, bool firstRedo);
  void CancelPolygon();
  void ClearPolygon();
  void RestorePolygon(const std::vector<ZRPointF>& corners);
  void UpdateUndoRedo();

 protected:
  ~KLPolygonalMaskToolCtrlr() override;

 private:
  const KLToolServices mServices;

  int32_t TargetLayer() const;
  void SendPolygonMessage(uint32_t code, const std::vector<ZRPointF>* points);
  std::vector<ZRPointF> getPolygon();
  void RefreshView();

  int32_t mTargetImageLayerID = -1;
  ZRBrushMode mPolygonMode = kZRBrushModePaintOut;
  std::vector<ZRPointF> mCorners;
  bool mClosed = false;
  bool mCloseReady = false;
  int32_t mPolygonFeather = 0;
  bool mRasterising = false;
  KLPolygonalMaskOptionsBar* mBar = nullptr;  // one reference
};
