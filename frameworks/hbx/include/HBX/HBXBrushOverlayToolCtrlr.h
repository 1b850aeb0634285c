// HBXBrushOverlayToolCtrlr: a brush that paints only an overlay of its own: its strokes go
// into the tool's stroke image (one 8-bit plane over the stroke layer's bounds, coverage
// 0 .. 255), are drawn over the preview in the overlay brush colour while they run, and are
// handed to the tool when they end (HandleUndoRedo), which turns them into its own edit
// (the quick mask's hints, the refine brush's area). The document's masks and pixels are
// not touched by the base.
//
// The pointer: a press (' mdn') starts a stroke (StartBrushOverlayStroke), drags ('mdrg')
// extend it (RenderBrushOverlayStroke), the release (' mup') ends it
// (EndBrushOverlayStroke) and then HandleUndoRedo runs. Pen pressure follows the brush
// base's rule. The stroke's layer is the target image layer, else the document's target
// layer; without one no stroke starts (1016).
//
// The overlay's brush mode (SetBrushMode: what the stroke means to the tool, 'ptIN' keep,
// 'pOUT' drop, 'eras') is the tool's; the base's paint mode (SetMode) is what the stroke
// image records and stays paint in unless a tool sets another. Every change of the brush
// mode is announced with brushModeChangedSignal. Main thread only.
#pragma once

#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXExport.h>

#include <QColor>

#include <vector>

class HBX_EXPORT HBXBrushOverlayToolCtrlr : public HBXBrushToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXBrushOverlayToolCtrlr(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXBrushOverlayToolCtrlr() override;

  void OverlayMessage(ZRMessageParams* params) override;

  // The stroke at a canvas point; `flags` are the tool's own. 0 or a code.
  virtual int32_t StartBrushOverlayStroke(ZRPoint point, int flags);
  // `constrain` as in RenderBrushStrokeWithConstraint.
  virtual int32_t RenderBrushOverlayStroke(ZRPoint point, bool constrain);
  virtual int32_t EndBrushOverlayStroke();
  // After a stroke ended: the tool's edit from the stroke image, the command it pushed or
  // null (nothing here).
  virtual QUndoCommand* HandleUndoRedo() { return nullptr; }
  // After an undo or redo of the tool's command; nothing here.
  virtual void UpdateUndoRedo() {}

  // The last stroke's image (lent; kept until the next stroke starts), null before the
  // first stroke.
  __ZRImage* StrokeImage() const { return mStrokeImage; }
  // The layer the last stroke was painted for.
  int32_t StrokeLayerID() const { return mStrokeImageLayer; }

  virtual void SetBrushMode(ZRBrushMode mode);
  virtual ZRBrushMode BrushMode() const { return mBrushMode; }
  // The options bar's choice of brush mode; SetBrushMode here.
  virtual void TOBBrushModeChanged(ZRBrushMode mode) { SetBrushMode(mode); }
  // The tool sets its colours for the present mode; nothing here.
  virtual void UpdateOverlayBrushColor() {}
  // Red, green, blue, alpha, each 0 .. 255 (held to that range).
  void SetOverlayBrushColor(int red, int green, int blue, int alpha);
  void SetOverlayDefaultBrushColor();
  QColor OverlayBrushColor() const { return mColor; }
  // The default colour: white at 160 of 255.
  static QColor DefaultOverlayBrushColor();
  // Whether the brush outline is drawn as a filled disc in the overlay colour.
  void SetFillCursorCircle(bool fill) { mFillCursor = fill; }
  bool FillCursorCircle() const { return mFillCursor; }

  // Cuts every connection from this tool's signals to the receiver.
  virtual void DisconnectFromAllSignals(QObject* receiver);

 signals:
  void brushModeChangedSignal(ZRBrushMode mode);

 private:
  void DrawStroke(ZRMessageParams* params);

  __ZRImage* mStrokeImage = nullptr;  // retained
  int32_t mStrokeImageLayer = -1;
  ZRBrushMode mBrushMode = kZRBrushModePaintIn;
  QColor mColor = DefaultOverlayBrushColor();
  bool mFillCursor = false;
  bool mShowStroke = false;  // from a stroke's start until the tool has handled it
  struct Dab {
    ZRPoint canvas;
    int32_t size;
  };
  std::vector<Dab> mDabs;
};
