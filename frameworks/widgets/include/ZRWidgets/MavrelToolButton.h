// MavrelToolButton: the kit's tool button. It can take the on/off look (initOnOffStyle:
// checkable, its image bright when on and dimmed when off), paints its icon greyed when
// disabled, and takes one of the kit's tool button styles. The subclasses in
// MavrelToolButtonTypes.h tag the button with the tool it stands for (toolButtonType), so
// tool managers and style sheets can tell them apart. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QImage>
#include <QToolButton>

class QMouseEvent;

class ZRWIDGETS_EXPORT MavrelToolButton : public QToolButton {
  Q_OBJECT

 public:
  // The tools a button stands for.
  enum ToolButtonType {
    kGenericTool = 0,
    kMoveTool,
    kCropTool,
    kTrimTool,
    kPanTool,
    kZoomTool,
    kMaskingBrushTool,
    kMaskingBugTool,
    kQuickMaskTool,
    kPolygonalMaskTool,
    kRefineBrushTool,
    kBlurBrushTool,
    kChiselBrushTool,
    kRetouchTool,
    kCloneStampTool,
    kRedEyeTool,
    kKestinEraserTool,
    kCenteringTool,
    kLightSourceCenteringTool,
    kCameraCenteringTool,
    kDropperTool,
    kBlendTool,
    kMaskTool,
    kResetTool,
    kAddTool,
    kOverflowTool,
    kNestedTool,
    kAdjustmentBrushTool,
    kAdjustableGradientTool,
  };

  // kIconStyle: the icon alone; kTextBesideIconStyle; kTextUnderIconStyle; kMenuStyle: an
  // icon that opens its menu at once (the "add" and "actions" buttons).
  enum ToolButtonStyle { kIconStyle = 0, kTextBesideIconStyle = 1, kTextUnderIconStyle = 2, kMenuStyle = 3 };

  explicit MavrelToolButton(QWidget* parent = nullptr);

  ToolButtonType toolButtonType() const { return mType; }

  // Makes the button checkable with `image` as its face: full brightness when checked,
  // dimmed when unchecked.
  void initOnOffStyle(const QImage& image);
  void setButtonStyle(int style);
  int buttonStyle() const { return mStyle; }

 signals:
  // A double click with the left button (the press before it still clicks the button).
  void buttonDoubleClicked();

 protected:
  MavrelToolButton(ToolButtonType type, QWidget* parent);
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  ToolButtonType mType;
  int mStyle = kIconStyle;
};
