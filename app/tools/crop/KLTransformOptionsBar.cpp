/*
 * Turns entries in the options bar into a new orientation for the target layer, and shows the
 * layer's orientation in return. The edit handlers go through edit(), which reads the layer's
 * orientation, lets the handler change it, hands it to the host and refreshes the controls. The
 * scale slider is relative to a base scale taken by onResetBaseScale, so that has to run whenever
 * the layer changes or an edit ends. Controls are written with their signals blocked, as otherwise
 * showing a value would edit the layer.
 */
#include "KLTransformOptionsBar.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLLayerToolHost.h"

#include <HBX/HBXTransformToolCtrlr.h>
#include <HBX/HBXToolManager.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelPopupSliderEditWidget.h>
#include <ZRWidgets/MavrelSteppedPopupSliderEditWidget.h>
#include <ZRWidgets/MavrelTransformButtons.h>
#include <ZRWidgets/MavrelVThinLine.h>

#include <ZRImaging/ZRPreviewUtils.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRDocument/ZRLayer.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 25 .. 100 in steps of 5, then 120 .. 400 in steps of 20.
std::vector<int> scaleSteps() {
  std::vector<int> steps;
  for (int v = 25; v <= 100; v += 5) steps.push_back(v);
  for (int v = 120; v <= 400; v += 20) steps.push_back(v);
  return steps;
}

QSpinBox* sizeField(QWidget* parent, const QString& name, const QString& tip) {
  auto* field = new QSpinBox(parent);
  field->setObjectName(name);
  field->setToolTip(tip);
  // A provisional range: onResetBaseScale raises the maximum to suit the layer. The minimum of 0
  // is needed to show that there is no layer.
  field->setRange(0, 1);
  return field;
}

}  // namespace

KLTransformOptionsBar::KLTransformOptionsBar(KLEmitter& emitter, KLDocMgr& docs, KLLayerToolHost* host, QWidget* parent)
    : MavrelToolOptionsBar(parent), mEmitter(emitter), mDocs(docs), mHost(host) {
  setObjectName(QStringLiteral("KLTransformOptionsBar"));
  resize(594, 29);
  setMinimumHeight(20);
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(4, 0, 4, 0);
  mWidth = sizeField(this, QStringLiteral("mWidthField"), tr("Width"));
  mHeight = sizeField(this, QStringLiteral("mHeightField"), tr("Height"));
  mScale = new MavrelSteppedPopupSliderEditWidget(this);
  mScale->setObjectName(QStringLiteral("mScaleWidget"));
  mScale->setToolTip(tr("Magnification percentage"));
  mScale->setSteppedValues(scaleSteps());
  mScale->setValueAndBlockSignals(100);
  mRotation = new MavrelPopupSliderEditWidget(this);
  mRotation->setObjectName(QStringLiteral("mRotationWidget"));
  mRotation->setToolTip(tr("Rotation angle"));
  mRotation->setRange(-180, 180);
  mButtons = new MavrelTransformButtons(this);
  mButtons->setObjectName(QStringLiteral("mTransformButtonsWidget"));
  mCancel = new MavrelButton(tr("Cancel"), this);
  mCancel->setObjectName(QStringLiteral("mCancelButton"));
  mApply = new MavrelButton(tr("Apply"), this);
  mApply->setObjectName(QStringLiteral("mApplyButton"));
  layout->addWidget(mWidth);
  layout->addWidget(mHeight);
  layout->addWidget(new MavrelVThinLine(this));
  layout->addWidget(mScale);
  layout->addWidget(new MavrelVThinLine(this));
  layout->addWidget(mRotation);
  layout->addWidget(new MavrelVThinLine(this));
  layout->addWidget(mButtons);
  layout->addStretch(1);
  layout->addWidget(mCancel);
  layout->addWidget(mApply);

  connect(mWidth, qOverload<int>(&QSpinBox::valueChanged), this, &KLTransformOptionsBar::onWidthChanged);
  connect(mHeight, qOverload<int>(&QSpinBox::valueChanged), this, &KLTransformOptionsBar::onHeightChanged);
  connect(mButtons, &MavrelTransformButtons::rotateClockwiseClicked, this, &KLTransformOptionsBar::onRotateClockwiseClicked);
  connect(mButtons, &MavrelTransformButtons::rotateCounterClockwiseClicked, this,
          &KLTransformOptionsBar::onRotateCounterClockwiseClicked);
  connect(mButtons, &MavrelTransformButtons::flipVerticalClicked, this, &KLTransformOptionsBar::onFlipVerticalClicked);
  connect(mButtons, &MavrelTransformButtons::flipHorizontalClicked, this, &KLTransformOptionsBar::onFlipHorizontalClicked);
  connect(mButtons, &MavrelTransformButtons::fillClicked, this, &KLTransformOptionsBar::onFillClicked);
  // Both the signal during a drag and the one at its end lead to the same slot. That does no harm,
  // because the slot computes from the base scale and gives the same result for the same value.
  connect(mScale, &MavrelPopupSliderEditWidget::valueChanging, this, &KLTransformOptionsBar::onScaleSliderChanging);
  connect(mScale, &MavrelPopupSliderEditWidget::valueChanged, this, &KLTransformOptionsBar::onScaleSliderChanging);
  connect(mRotation, &MavrelPopupSliderEditWidget::valueChanging, this, &KLTransformOptionsBar::onRotationSliderChanging);
  connect(mRotation, &MavrelPopupSliderEditWidget::valueChanged, this, &KLTransformOptionsBar::onRotationSliderChanging);
  connect(mCancel, &QPushButton::clicked, this, &KLTransformOptionsBar::onCancelClicked);
  connect(mApply, &QPushButton::clicked, this, &KLTransformOptionsBar::onApplyClicked);
  KLEmitter* hub = &mEmitter;
  // The signal carries a void pointer and the cast back is unchecked, so the emitter has to send
  // exactly a KLLayer pointer.
  connect(hub, &KLEmitter::targetLayerChanged, this,
          [this](void* layer) { onTargetLayerChanged(static_cast<KLLayer*>(layer)); });
  // Another document (or none) brings its own target layer: the layer held so far belongs
  // to a document that is no longer current, or that is gone.
  connect(hub, &KLEmitter::targetDocumentChanged, this, [this](void* doc) {
    onTargetLayerChanged(doc != nullptr ? static_cast<KLDoc*>(doc)->GetTargetLayer() : nullptr);
  });
  connect(hub, &KLEmitter::transformChanged, this, &KLTransformOptionsBar::onTransformChanged);
  // After a resize with the grippers the size reached becomes the new 100 percent of the slider.
  connect(hub, &KLEmitter::transformGripperChangedSize, this, &KLTransformOptionsBar::onResetBaseScale);
  connect(hub, &KLEmitter::hideToolbarCommitWidget, this, &KLTransformOptionsBar::hideCancelApply);
  connect(hub, &KLEmitter::showToolbarCommitWidget, this, &KLTransformOptionsBar::showCancelApply);
  hideCancelApply();
  // The Layers module makes its bars after its controller announced the current document's
  // target layer, so a bar made with a document open takes that layer itself.
  KLDoc* current = mDocs.current();
  mLayer = current != nullptr ? current->GetTargetLayer() : nullptr;
  // This sets only the base scale and the field limits; showEvent fills in the values when the bar
  // appears.
  onResetBaseScale();
}

KLTransformOptionsBar::~KLTransformOptionsBar() = default;

int KLTransformOptionsBar::SliderAngle(float angle) {
  // Converting an infinite or NaN float to int is undefined, so such an angle shows as 0.
  if (!std::isfinite(angle)) return 0;
  int value = static_cast<int>(std::trunc(angle));
  while (value > 180) value -= 360;
  while (value < -180) value += 360;
  // The result lies within the slider's -180 to 180: 270.6 is cut to 270 and becomes -90, while
  // 180 and -180 both stay as they are.
  return value;
}

ZROrientation KLTransformOptionsBar::FillOrientation(ZROrientation o, ZRSizeF layer, ZRSizeF canvas, bool* refused) {
  if (refused != nullptr) *refused = false;
  // Written as negated comparisons so that a NaN side is refused too; `width < 1` would let it
  // pass.
  if (!(layer.width >= 1.0f) || !(layer.height >= 1.0f) || !(canvas.width >= 1.0f) || !(canvas.height >= 1.0f)) {
    if (refused != nullptr) *refused = true;
    return o;
  }
  // An unturned layer is stretched on each axis by itself: 1000 x 500 on a 2000 x 2000 canvas gets
  // scales 2 and 4, and its proportions change.
  if (o.angle == 0.0f) {
    o.scaleX = canvas.width / layer.width;
    o.scaleY = canvas.height / layer.height;
  } else {
    // A turned layer keeps its proportions. Its bounding box is measured at scale 1, so the
    // present scale does not enter the result.
    ZROrientation unscaled = o;
    unscaled.scaleX = unscaled.scaleY = 1.0f;
    const ZRRectF box = ZRAffineTransformTransformRectF(ZRRectF{0, 0, layer.width, layer.height},
                                                        KLDoc::OrientationToTransform(unscaled));
    // The smaller factor keeps the whole box on the canvas: 1000 x 500 turned by 90 degrees has a
    // 500 x 1000 box, and on 2000 x 2000 the factors 4 and 2 give 2.
    const float fit = std::min(canvas.width / box.width, canvas.height / box.height);
    o.scaleX = o.scaleY = fit;
  }
  // The offset brings the orientation's centre to the middle of the canvas: with a centre of 500
  // on a width of 2000 it is 500.
  o.offsetX = canvas.width / 2 - o.centerX;
  o.offsetY = canvas.height / 2 - o.centerY;
  return o;
}

// The layer's size before its orientation is applied; callers multiply by the scale themselves.
// Without a layer it is 0 by 0, which the size handlers and FillOrientation turn down.
ZRSizeF KLTransformOptionsBar::layerSize() const {
  if (mLayer == nullptr) return ZRSizeF{0, 0};
  const ZRRect bounds = ZRLayerGetBounds(mLayer->GetLayerRef());
  return ZRSizeF{static_cast<float>(bounds.width), static_cast<float>(bounds.height)};
}

// Gives false only when there is no host or no layer, and the callers then put their control back
// to its neutral value. A change that declines, by returning false, still gives true and leaves
// the layer untouched.
template <class Edit>
bool KLTransformOptionsBar::edit(Edit&& change) {
  if (mHost == nullptr) return false;
  if (mLayer == nullptr) {
    mEmitter.emitWarnOfMultipleSelections();
    return false;
  }
  ZROrientation o = mLayer->GetOrientation();
  if (!change(o)) return true;
  mHost->transformLayer(mLayer, o, true);
  // Reads the orientation back from the layer, so the controls show what it holds after the host's
  // call and not what was asked for.
  updateControls();
  return true;
}

void KLTransformOptionsBar::onTargetLayerChanged(KLLayer* layer) {
  mLayer = layer;
  // Has to come before updateControls: a spin box clamps to its maximum, so a width of 2000 would
  // be cut to the limit of the previous layer.
  onResetBaseScale();
  updateControls();
}

// The orientation sent along is ignored; the controls are always filled from the target layer.
void KLTransformOptionsBar::onTransformChanged(ZROrientation) { updateControls(); }

void KLTransformOptionsBar::onResetBaseScale() {
  if (mLayer == nullptr) {
    mBaseScaleX = mBaseScaleY = 1.0f;
    return;
  }
  const ZROrientation o = mLayer->GetOrientation();
  // The present scale becomes what 100 on the slider stands for, so the slider goes back to 100
  // without the layer changing.
  mBaseScaleX = o.scaleX;
  mBaseScaleY = o.scaleY;
  mScale->setValueAndBlockSignals(100);
  const ZRSizeF size = layerSize();
  // Lowering a maximum can clamp the value and emit valueChanged, which would scale the layer
  // through onWidthChanged.
  const QSignalBlocker blockWidth(mWidth), blockHeight(mHeight);
  // Up to four times the unscaled size can be typed, 3200 for a layer 800 wide, and the limit
  // never falls below 1.
  mWidth->setMaximum(std::max(1, static_cast<int>(4 * size.width)));
  mHeight->setMaximum(std::max(1, static_cast<int>(4 * size.height)));
}

void KLTransformOptionsBar::onScaleSliderChanging(int scale) {
  if (!edit([&](ZROrientation& o) {
        // Computed from the base and not from the current scale, so the steps of a drag do not
        // multiply: with a base of 0.5, 150 gives 0.75 however often it arrives. A mirrored layer
        // stays mirrored, since the base carries the sign.
        o.scaleX = mBaseScaleX * static_cast<float>(scale) / 100.0f;
        o.scaleY = mBaseScaleY * static_cast<float>(scale) / 100.0f;
        return true;
      }))
    mScale->setValueAndBlockSignals(100);
}

void KLTransformOptionsBar::onRotationSliderChanging(int angle) {
  if (!edit([&](ZROrientation& o) {
        // Unlike the scale, the angle is absolute and replaces the one the layer had.
        o.angle = static_cast<float>(angle);
        return true;
      }))
    mRotation->setValueAndBlockSignals(0);
}

void KLTransformOptionsBar::onWidthChanged(int width) {
  const ZRSizeF size = layerSize();
  const bool ok = edit([&](ZROrientation& o) {
    // A side below a pixel, or a layer without width, is no size to scale to.
    if (width < 1 || size.width < 1.0f) return false;
    // The field shows no sign, so the sign of the present scale is carried over: 400 typed for a
    // mirrored layer 800 wide gives -0.5. Only this axis changes; the height does not follow.
    const float scale = static_cast<float>(width) / size.width * (o.scaleX < 0 ? -1.0f : 1.0f);
    if (scale == o.scaleX) return false;
    o.scaleX = scale;
    return true;
  });
  // With no layer to edit the field returns to 0, blocked so that this handler is not entered
  // again. A typed 0 with a layer present is declined instead, and the field gets the layer's real
  // width back.
  if (!ok) {
    const QSignalBlocker block(mWidth);
    mWidth->setValue(0);
  } else if (width < 1) {
    updateControls();
  }
}

// Works as onWidthChanged does, on scaleY alone.
void KLTransformOptionsBar::onHeightChanged(int height) {
  const ZRSizeF size = layerSize();
  const bool ok = edit([&](ZROrientation& o) {
    if (height < 1 || size.height < 1.0f) return false;
    const float scale = static_cast<float>(height) / size.height * (o.scaleY < 0 ? -1.0f : 1.0f);
    if (scale == o.scaleY) return false;
    o.scaleY = scale;
    return true;
  });
  if (!ok) {
    const QSignalBlocker block(mHeight);
    mHeight->setValue(0);
  } else if (height < 1) {
    updateControls();
  }
}

void KLTransformOptionsBar::onRotateClockwiseClicked() {
  edit([](ZROrientation& o) {
    o.angle += 90;
    // One step of wrapping is enough for an angle that starts below 360: 300 becomes 390 and then
    // 30.
    if (o.angle >= 360) o.angle -= 360;
    return true;
  });
}

void KLTransformOptionsBar::onRotateCounterClockwiseClicked() {
  edit([](ZROrientation& o) {
    o.angle -= 90;
    // An angle of 45 becomes -45 and is stored as 315; SliderAngle shows it as -45 again.
    if (o.angle < 0) o.angle += 360;
    return true;
  });
}

void KLTransformOptionsBar::onFlipVerticalClicked() {
  edit([](ZROrientation& o) {
    o = ZRPreviewFlipOrientation(o, 2);
    return true;
  });
}

void KLTransformOptionsBar::onFlipHorizontalClicked() {
  edit([](ZROrientation& o) {
    o = ZRPreviewFlipOrientation(o, 1);
    return true;
  });
}

void KLTransformOptionsBar::onFillClicked() {
  if (mHost == nullptr) return;
  const ZRSize canvas = mHost->getCanvasSize();
  const ZRSizeF size = layerSize();
  const bool done = edit([&](ZROrientation& o) {
    bool refused = false;
    o = FillOrientation(o, size, ZRSizeF{static_cast<float>(canvas.width), static_cast<float>(canvas.height)}, &refused);
    return !refused;
  });
  // `done` is also true when the fill was refused, because edit counts a declined change as
  // handled. The transform tool then receives the orientation the layer already had.
  if (!done || mLayer == nullptr) return;
  if (KLDoc* doc = mHost->currentDoc())
    if (HBXToolManager* tools = doc->toolManager())
      if (auto* tool = dynamic_cast<HBXTransformToolCtrlr*>(tools->GetTool(kHBXPreviewerToolTransform))) {
        tool->SetTransformSize(size);
        // Read from the layer after the edit, so the tool continues from the filled state and not
        // from the one before it.
        tool->SetTransformOrientation(mLayer->GetOrientation());
      }
}

void KLTransformOptionsBar::onCancelClicked() {
  if (mHost != nullptr) mHost->cancelToolEdit();
  // Taken after the host's call, so the base is the scale the layer is left with once the edit is
  // cancelled.
  onResetBaseScale();
}

void KLTransformOptionsBar::onApplyClicked() {
  if (mHost != nullptr) mHost->commitToolEdit();
  // The committed scale becomes the new 100 percent, and the next drag starts from there.
  onResetBaseScale();
}

void KLTransformOptionsBar::showCancelApply() {
  mCancel->setEnabled(true);
  mApply->setEnabled(true);
}

void KLTransformOptionsBar::hideCancelApply() {
  mCancel->setEnabled(false);
  mApply->setEnabled(false);
}

void KLTransformOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  // Limits and base come first here too, so that the values written next are not clamped.
  onResetBaseScale();
  updateControls();
}

void KLTransformOptionsBar::updateControls() {
  // Without the blockers setValue would call the size handlers and change the layer by rounding
  // alone: 333 at scale 0.5 shows as 166, and writing that back would set the scale to 166 / 333.
  const QSignalBlocker blockWidth(mWidth), blockHeight(mHeight);
  if (mLayer == nullptr) {
    mScale->setValueAndBlockSignals(100);
    mRotation->setValueAndBlockSignals(0);
    mWidth->setValue(0);
    mHeight->setValue(0);
    return;
  }
  const ZROrientation o = mLayer->GetOrientation();
  const ZRSizeF size = layerSize();
  // The scale slider is left alone while there is a layer, since it shows the change from the base
  // scale and not the layer's absolute scale.
  mRotation->setValueAndBlockSignals(SliderAngle(o.angle));
  // A mirrored layer has a negative scale, so the absolute value is shown.
  mWidth->setValue(std::abs(static_cast<int>(std::trunc(size.width * o.scaleX))));
  mHeight->setValue(std::abs(static_cast<int>(std::trunc(size.height * o.scaleY))));
}
