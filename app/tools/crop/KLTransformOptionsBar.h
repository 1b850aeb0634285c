// KLTransformOptionsBar: the options bar of the layer transform tool: the layer's width and
// height, a stepped scale (25 % .. 400 % of the scale the layer had when the bar last took
// it as its base), a rotation slider (−180 .. 180), turns by 90° either way, two flips,
// Fill (the layer stretched to the canvas, or a turned layer fitted inside it), and Cancel
// and Apply, which the Layers module carries out for every pending transform.
//
// Every edit changes the target layer's preview orientation only (the pixels change when
// the transform is applied). Without a target layer an edit raises the multiple-selection
// warning and the control goes back to its neutral value. Sizes below one pixel and fills
// of a layer without size are refused. Main thread only.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>

#include <ZRCore/ZRGeometry.h>

class KLLayer;
class MavrelButton;
class MavrelPopupSliderEditWidget;
class MavrelSteppedPopupSliderEditWidget;
class MavrelTransformButtons;
class KLDocMgr;
class KLEmitter;
class KLLayerToolHost;
class QSpinBox;

class KLTransformOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  // The current document is asked of `docs`; the bar follows what `emitter` announces and
  // announces there. Both outlive the bar.
  KLTransformOptionsBar(KLEmitter& emitter, KLDocMgr& docs, KLLayerToolHost* host, QWidget* parent = nullptr);
  ~KLTransformOptionsBar() override;

  void updateControls() override;

  // The rotation the slider shows for an angle: truncated, brought into [−180, 180].
  static int SliderAngle(float angle);
  // The orientation Fill gives a layer of the bounds' size on the canvas.
  static ZROrientation FillOrientation(ZROrientation orientation, ZRSizeF layer, ZRSizeF canvas, bool* refused);

  QSpinBox* widthField() const { return mWidth; }
  QSpinBox* heightField() const { return mHeight; }
  MavrelSteppedPopupSliderEditWidget* scaleWidget() const { return mScale; }
  MavrelPopupSliderEditWidget* rotationWidget() const { return mRotation; }
  MavrelTransformButtons* transformButtons() const { return mButtons; }
  MavrelButton* cancelButton() const { return mCancel; }
  MavrelButton* applyButton() const { return mApply; }

 public slots:
  void onTargetLayerChanged(KLLayer* layer);
  void onTransformChanged(ZROrientation orientation);
  void onResetBaseScale();
  void onRotateClockwiseClicked();
  void onRotateCounterClockwiseClicked();
  void onFlipVerticalClicked();
  void onFlipHorizontalClicked();
  void onFillClicked();
  void onWidthChanged(int width);
  void onHeightChanged(int height);
  void onScaleSliderChanging(int scale);
  void onRotationSliderChanging(int angle);
  void onCancelClicked();
  void onApplyClicked();
  void showCancelApply();
  void hideCancelApply();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The layer's orientation after `edit`, shown on the preview; false without a layer.
  template <class Edit>
  bool edit(Edit&& change);
  ZRSizeF layerSize() const;

  QSpinBox* mWidth;
  QSpinBox* mHeight;
  MavrelSteppedPopupSliderEditWidget* mScale;
  MavrelPopupSliderEditWidget* mRotation;
  MavrelTransformButtons* mButtons;
  MavrelButton* mCancel;
  MavrelButton* mApply;
  float mBaseScaleX = 1.0f;
  float mBaseScaleY = 1.0f;
  KLLayer* mLayer = nullptr;  // not owned; the hub says when it changes
  KLEmitter& mEmitter;
  KLDocMgr& mDocs;
  KLLayerToolHost* mHost;     // not owned
};
