/*
 * Builds the masking brush's row of controls and carries values both ways between them and the
 * tool. A widget's change becomes one of the bar's own signals, whose slot passes it to the layers
 * controller or, for the pen pressure switches, straight to the tool and the settings. News from
 * the hub returns through the update slots, which set the widgets with signals blocked, so a shown
 * value starts no second round. The tool is looked up afresh for each use. Size, feather and
 * opacity news is dropped while another tool is current, so showing the bar reads them again.
 */
#include "KLMaskingBrushOptionsBar.h"

#include "KLEmitter.h"
#include "KLLayersController.h"
#include "KLSettings.h"
#include "KLToolManager.h"

#include <HBX/HBXBrushToolCtrlrBase.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The parent owns the slider. Qt clamps later setValue calls to this range.
QSlider* slider(QWidget* parent, int minimum, int maximum) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setRange(minimum, maximum);
  return s;
}

// Callers name Widget and Value themselves: setValue and setChecked are inherited from Qt base
// classes, so their member pointers would not deduce as QSlider or QRadioButton.
template <class Widget, class Value>
void showQuietly(Widget* widget, void (Widget::*setter)(Value), Value value) {
  // Ends with the function and restores the earlier signal state, so the user's next change
  // signals again.
  const QSignalBlocker blocker(widget);
  (widget->*setter)(value);
}

// Without the blocker, a box set from the tool would emit stateChanged and send the same value
// back to the tool.
void check(QCheckBox* box, bool on) {
  const QSignalBlocker blocker(box);
  box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// The bar is the parent of each widget and so owns it. The body connects in three stages, widget
// to signal, signal to slot and hub to update slot, and only then hands the stored values to the
// tool.
KLMaskingBrushOptionsBar::KLMaskingBrushOptionsBar(QWidget* parent)
    : MavrelToolOptionsBar(parent),
      mSize(slider(this, KLLayersController::kBrushSizeMin, KLLayersController::kBrushSizeMax)),
      mFeather(slider(this, 0, 100)),
      mOpacity(slider(this, 0, 100)),
      mThreshold(slider(this, 1, 100)),
      mTransition(slider(this, 0, 100)),
      mSizePressure(new QCheckBox(tr("Size"), this)),
      mOpacityPressure(new QCheckBox(tr("Opacity"), this)),
      mKestin(new QCheckBox(tr("Kestin Brush"), this)),
      mErase(new QCheckBox(tr("Erase"), this)),
      mPaintIn(new QRadioButton(tr("Paint In"), this)),
      mPaintOut(new QRadioButton(tr("Paint Out"), this)),
      mInvert(new QPushButton(tr("Invert"), this)),
      mReset(new QPushButton(tr("Reset"), this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  // The list order is the order in the row. The labels need no member, since the bar owns them and
  // their text does not change.
  for (QWidget* w : std::initializer_list<QWidget*>{mPaintIn, mPaintOut, new QLabel(tr("Size:"), this), mSize,
                                                    mSizePressure, new QLabel(tr("Feather:"), this), mFeather,
                                                    new QLabel(tr("Opacity:"), this), mOpacity, mOpacityPressure,
                                                    mKestin, mThreshold, mTransition, mErase, mInvert, mReset})
    row->addWidget(w);

  // The widgets feed the bar's signals.
  connectSlider(mSize, &KLMaskingBrushOptionsBar::brushSizeChanging, &KLMaskingBrushOptionsBar::brushSizeChanged);
  connectSlider(mFeather, &KLMaskingBrushOptionsBar::brushFeatherChanging,
                &KLMaskingBrushOptionsBar::brushFeatherChanged);
  connectSlider(mOpacity, &KLMaskingBrushOptionsBar::brushOpacityChanging,
                &KLMaskingBrushOptionsBar::brushOpacityChanged);
  connectSlider(mThreshold, &KLMaskingBrushOptionsBar::kestinBrushThresholdChanging,
                &KLMaskingBrushOptionsBar::kestinBrushThresholdChanged);
  connectSlider(mTransition, &KLMaskingBrushOptionsBar::kestinBrushTransitionChanging,
                &KLMaskingBrushOptionsBar::kestinBrushTransitionChanged);
  // stateChanged carries a Qt::CheckState as an int, 0 for off and 2 for on; the slots compare it
  // with Qt::Checked.
  connect(mSizePressure, &QCheckBox::stateChanged, this, &KLMaskingBrushOptionsBar::brushSizeWacomStateChanged);
  connect(mOpacityPressure, &QCheckBox::stateChanged, this, &KLMaskingBrushOptionsBar::brushOpacityWacomStateChanged);
  connect(mKestin, &QCheckBox::stateChanged, this, &KLMaskingBrushOptionsBar::kestinBrushStateChanged);
  connect(mErase, &QCheckBox::stateChanged, this, &KLMaskingBrushOptionsBar::eraseModeStateChanged);
  // clicked is not emitted by setChecked, so showing a mode does not send it back. It also gives
  // one signal for a switch from one button to the other, where toggled would give one from each.
  connect(mPaintIn, &QRadioButton::clicked, this, [this] { emit brushModeChanged(kZRBrushModePaintIn); });
  connect(mPaintOut, &QRadioButton::clicked, this, [this] { emit brushModeChanged(kZRBrushModePaintOut); });
  connect(mInvert, &QPushButton::clicked, this, &KLMaskingBrushOptionsBar::invertClicked);
  connect(mReset, &QPushButton::clicked, this, &KLMaskingBrushOptionsBar::resetClicked);

  // The changing and changed signals share a slot, so the brush follows the slider during a drag
  // and gets the final value on release.
  connect(this, &KLMaskingBrushOptionsBar::brushSizeChanging, this, &KLMaskingBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushSizeChanged, this, &KLMaskingBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushSizeWacomStateChanged, this,
          &KLMaskingBrushOptionsBar::onBrushSizeWacomStateChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushFeatherChanging, this,
          &KLMaskingBrushOptionsBar::onBrushFeatherSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushFeatherChanged, this,
          &KLMaskingBrushOptionsBar::onBrushFeatherSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushOpacityChanging, this,
          &KLMaskingBrushOptionsBar::onBrushOpacitySliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushOpacityChanged, this,
          &KLMaskingBrushOptionsBar::onBrushOpacitySliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushOpacityWacomStateChanged, this,
          &KLMaskingBrushOptionsBar::onBrushOpacityWacomStateChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushStateChanged, this,
          &KLMaskingBrushOptionsBar::onKestinBrushStateChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushTransitionChanging, this,
          &KLMaskingBrushOptionsBar::onKestinBrushTransitionChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushTransitionChanged, this,
          &KLMaskingBrushOptionsBar::onKestinBrushTransitionChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushThresholdChanged, this,
          &KLMaskingBrushOptionsBar::onKestinBrushThresholdChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushThresholdChanging, this,
          &KLMaskingBrushOptionsBar::onKestinBrushThresholdChanged);
  connect(this, &KLMaskingBrushOptionsBar::eraseModeStateChanged, this,
          &KLMaskingBrushOptionsBar::onEraseModeStateChanged);
  KLLayersController* controller = KLLayersController::sharedInstance();
  // Invert, reset and paint mode have no slot in the bar; the controller receives them directly.
  connect(this, &KLMaskingBrushOptionsBar::invertClicked, controller, &KLLayersController::onInvertAllMasks);
  connect(this, &KLMaskingBrushOptionsBar::resetClicked, controller, &KLLayersController::resetAllMasksForTargetLayer);
  connect(this, &KLMaskingBrushOptionsBar::brushModeChanged, controller, &KLLayersController::brushModeChangedSlot);
  KLEmitter* hub = KLEmitter::getSharedInstance();
  // The way back: changes made elsewhere, as well as the echo of the bar's own, reach the widgets
  // through these slots.
  connect(hub, &KLEmitter::brushSizeChanged, this, &KLMaskingBrushOptionsBar::updateBrushSizeSlider);
  connect(hub, &KLEmitter::brushFeatherChanged, this, &KLMaskingBrushOptionsBar::updateBrushFeatherSlider);
  connect(hub, &KLEmitter::brushOpacityChanged, this, &KLMaskingBrushOptionsBar::updateBrushOpacitySlider);
  connect(hub, &KLEmitter::wacomSettingsChanged, this,
          &KLMaskingBrushOptionsBar::updateBrushSizeAndBrushOpacityWacomCheckBoxes);
  connect(hub, &KLEmitter::brushModeChanged, this, &KLMaskingBrushOptionsBar::onUpdateBrushMode);
  connect(hub, &KLEmitter::smartBrushEnableChangedSignal, this, &KLMaskingBrushOptionsBar::updateKestinBrushState);

  // The stored switches and smart brush values reach the tool.
  if (HBXBrushToolCtrlrBase* brush = tool()) {
    // Only the tool's existence counts here, not whether it is current, so the brush has its
    // stored values before it is first chosen.
    KLSettings* settings = KLSettings::sharedInstance();
    brush->SetPressureControlsBrushSize(settings->pressureControlsBrushSize());
    brush->SetPressureControlsBrushOpacity(settings->pressureControlsOpacity());
    brush->SetSmartBrushThreshold(settings->smartBrushThreshold());
    brush->SetSmartBrushTransition(settings->smartBrushTransition());
  }
}

KLMaskingBrushOptionsBar::~KLMaskingBrushOptionsBar() {
  // First cuts the listeners of the bar's signals, then the hub's links to the bar. QObject's
  // destructor would cut them too, but only after this class's part is gone.
  disconnect(this, nullptr, nullptr, nullptr);
  KLEmitter::getSharedInstance()->disconnect(this);
}

// Splits a slider's moves into changing, during a drag, and changed, for a settled value. Dragging
// from 10 to 12 emits changing(11) and changing(12); valueChanged fires as well but is ignored
// while the handle is down, and the release emits changed(12). A key or wheel step moves no
// handle, so valueChanged alone emits changed, once. A press and release without a move still
// emits changed with the old value.
void KLMaskingBrushOptionsBar::connectSlider(QSlider* s, void (KLMaskingBrushOptionsBar::*changing)(int),
                                             void (KLMaskingBrushOptionsBar::*changed)(int)) {
  connect(s, &QSlider::sliderMoved, this, changing);
  connect(s, &QSlider::valueChanged, this, [this, s, changed](int value) {
    if (!s->isSliderDown()) emit(this->*changed)(value);
  });
  connect(s, &QSlider::sliderReleased, this, [this, s, changed] { emit(this->*changed)(s->value()); });
}

// Null at any step gives null, and so does a tool of another type, through the cast. A result
// other than null therefore also proves that the controller and its manager exist.
HBXBrushToolCtrlrBase* KLMaskingBrushOptionsBar::tool() {
  KLLayersController* controller = KLLayersController::sharedInstance();
  KLToolManager* tools = controller != nullptr ? controller->toolManager() : nullptr;
  return tools != nullptr ? dynamic_cast<HBXBrushToolCtrlrBase*>(tools->GetTool(kHBXPreviewerToolMaskBrush)) : nullptr;
}

// Stricter than tool(): the brush must also be the chosen tool. The last test lets callers use
// tool() without checking it again.
bool KLMaskingBrushOptionsBar::toolIsCurrent() {
  KLLayersController* controller = KLLayersController::sharedInstance();
  KLToolManager* tools = controller != nullptr ? controller->toolManager() : nullptr;
  return tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolMaskBrush && tool() != nullptr;
}

// Catches up with changes that the update slots dropped while another tool was current.
void KLMaskingBrushOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  updateControls();
}

void KLMaskingBrushOptionsBar::updateControls() {
  HBXBrushToolCtrlrBase* brush = tool();
  if (brush == nullptr) return;
  // These three calls pass through slots that also need the brush to be current; the controls
  // after them need only the tool to exist.
  updateBrushSizeSlider(brush->BrushSize());
  updateBrushFeatherSlider(brush->Feather());
  updateBrushOpacitySlider(brush->Opacity());
  check(mKestin, brush->IsSmartBrushEnabled());
  check(mSizePressure, brush->PressureControlsBrushSize());
  check(mOpacityPressure, brush->PressureControlsBrushOpacity());
  showQuietly<QSlider, int>(mTransition, &QSlider::setValue, brush->GetSmartBrushTransition());
  showQuietly<QSlider, int>(mThreshold, &QSlider::setValue, brush->GetSmartBrushThreshold());
}

// These two change only the box; neither the tool nor the settings hear of it.
void KLMaskingBrushOptionsBar::updatePressureControlsBrushSizeButton(bool on) { check(mSizePressure, on); }
void KLMaskingBrushOptionsBar::updatePressureControlsBrushOpacityButton(bool on) { check(mOpacityPressure, on); }

// The tool test also covers the controller, as tool() is null without one. The controller's
// announcement then comes back to updateBrushSizeSlider, so the slider ends on the size the
// controller accepted.
void KLMaskingBrushOptionsBar::onBrushSizeSliderChanged(int size) {
  if (tool() != nullptr) KLLayersController::sharedInstance()->updateMaskingBrushSize(size);
}
// Takes the same path as the size, back through updateBrushFeatherSlider.
void KLMaskingBrushOptionsBar::onBrushFeatherSliderChanged(int feather) {
  if (tool() != nullptr) KLLayersController::sharedInstance()->updateMaskingBrushFeatherSize(feather);
}
// The echo of this one arrives in updateBrushOpacitySlider.
void KLMaskingBrushOptionsBar::onBrushOpacitySliderChanged(int opacity) {
  if (tool() != nullptr) KLLayersController::sharedInstance()->updateMaskingBrushOpacity(opacity);
}

// Bypasses the controller and so must do all three steps itself: set the tool, store the setting,
// tell the hub.
void KLMaskingBrushOptionsBar::onBrushSizeWacomStateChanged(int state) {
  if (!toolIsCurrent()) return;
  const bool on = state == Qt::Checked;
  tool()->SetPressureControlsBrushSize(on);
  KLSettings::sharedInstance()->setPressureControlsBrushSize(on);
  // Must come last: the bar's own slot for this signal reads the box states from the tool and
  // would show the old one if the tool were not yet set.
  KLEmitter::getSharedInstance()->emitWacomSettingsChanged();
}

// The opacity twin of the slot above, with the same order of steps. The signal names no switch, so
// both boxes are refreshed each time.
void KLMaskingBrushOptionsBar::onBrushOpacityWacomStateChanged(int state) {
  if (!toolIsCurrent()) return;
  const bool on = state == Qt::Checked;
  tool()->SetPressureControlsBrushOpacity(on);
  KLSettings::sharedInstance()->setPressureControlsOpacity(on);
  KLEmitter::getSharedInstance()->emitWacomSettingsChanged();
}

// The enabled state goes to the controller only; unlike the threshold and transition, it is not
// written to the settings here.
void KLMaskingBrushOptionsBar::onKestinBrushStateChanged(int state) {
  if (tool() != nullptr) KLLayersController::sharedInstance()->updateSmartBrushEnableState(state == Qt::Checked);
}

// Runs for each step of a drag as well as at its end, so the setting is rewritten as the slider
// moves. The constructor reads it back for the next bar.
void KLMaskingBrushOptionsBar::onKestinBrushTransitionChanged(int value) {
  if (tool() == nullptr) return;
  KLLayersController::sharedInstance()->updateSmartBrushTransition(value);
  KLSettings::sharedInstance()->setSmartBrushTransition(value);
}

// The slider starts at 1, so dragging it to the left end stores 1 and not 0.
void KLMaskingBrushOptionsBar::onKestinBrushThresholdChanged(int value) {
  if (tool() == nullptr) return;
  KLLayersController::sharedInstance()->updateSmartBrushThreshold(value);
  KLSettings::sharedInstance()->setSmartBrushThreshold(value);
}

// Erase mode is passed on but not stored, and no hub signal connected here brings it back to the
// box.
void KLMaskingBrushOptionsBar::onEraseModeStateChanged(int state) {
  if (tool() != nullptr) KLLayersController::sharedInstance()->updateEraseModeEnableState(state == Qt::Checked);
}

// Ignored while another tool is current, because the hub's mode signal does not say which brush it
// is for.
void KLMaskingBrushOptionsBar::onUpdateBrushMode(ZRBrushMode mode) {
  if (!toolIsCurrent()) return;
  showQuietly<QRadioButton, bool>(mPaintIn, &QRadioButton::setChecked, mode == kZRBrushModePaintIn);
  showQuietly<QRadioButton, bool>(mPaintOut, &QRadioButton::setChecked, mode == kZRBrushModePaintOut);
}

// A size outside the slider's range is shown at the nearer end, while the tool keeps its own
// value.
void KLMaskingBrushOptionsBar::updateBrushSizeSlider(int size) {
  if (toolIsCurrent()) showQuietly<QSlider, int>(mSize, &QSlider::setValue, size);
}
// With the 0 to 100 range, a feather of 120 would show as 100.
void KLMaskingBrushOptionsBar::updateBrushFeatherSlider(int feather) {
  if (toolIsCurrent()) showQuietly<QSlider, int>(mFeather, &QSlider::setValue, feather);
}
void KLMaskingBrushOptionsBar::updateBrushOpacitySlider(int opacity) {
  if (toolIsCurrent()) showQuietly<QSlider, int>(mOpacity, &QSlider::setValue, opacity);
}

// The signal brings no values, so both are read from the tool, current or not.
void KLMaskingBrushOptionsBar::updateBrushSizeAndBrushOpacityWacomCheckBoxes() {
  if (HBXBrushToolCtrlrBase* brush = tool()) {
    check(mSizePressure, brush->PressureControlsBrushSize());
    check(mOpacityPressure, brush->PressureControlsBrushOpacity());
  }
}

// Needs no tool, as the new state comes with the signal.
void KLMaskingBrushOptionsBar::updateKestinBrushState(bool on) { check(mKestin, on); }
// Moves the slider only; with signals blocked, neither the controller nor the settings are
// written.
void KLMaskingBrushOptionsBar::updateKestinBrushTransition(int value) {
  showQuietly<QSlider, int>(mTransition, &QSlider::setValue, value);
}
void KLMaskingBrushOptionsBar::updateKestinBrushThreshold(int value) {
  showQuietly<QSlider, int>(mThreshold, &QSlider::setValue, value);
}
