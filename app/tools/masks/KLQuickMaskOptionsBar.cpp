/*
 * Joins the quick mask's option widgets to the tool controller, in both directions. A user's
 * change goes from the widget to one of the bar's signals, then to a slot that passes it to the
 * controller or its brush part and, for pressure and mode, to the settings. Changes made elsewhere
 * come back through the shared emitter and the brush part, and are shown with the widget's signals
 * blocked, so that they don't return as user input. Size, pressure and mode are handled just while
 * the brush part is the current tool; the buttons work without that condition.
 */
#include "KLQuickMaskOptionsBar.h"

#include "KLEmitter.h"
#include "KLQuickMaskParts.h"
#include "KLQuickMaskToolCtrlr.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

KLQuickMaskOptionsBar::KLQuickMaskOptionsBar(const KLToolServices& services, QWidget* parent)
    : MavrelToolOptionsBar(parent),
      mServices(services),
      mSize(new QSlider(Qt::Horizontal, this)),
      mSizePressure(new QCheckBox(tr("Size"), this)),
      mMode(new QComboBox(this)),
      mSubject(new QPushButton(tr("Subject"), this)),
      mGrow(new QPushButton(tr("Grow"), this)),
      mInvert(new QPushButton(tr("Invert"), this)),
      mReset(new QPushButton(tr("Reset"), this)) {
  mSize->setRange(1, KLQuickMaskToolCtrlr::kBrushSizeMax);
  // The bar is longer than the options row of a narrow window, which then gives each part
  // its least width: a slider's own is about its handle, too short to be dragged to a size.
  mSize->setMinimumWidth(mSize->fontMetrics().averageCharWidth() * 14);
  // The mode travels as item data, so setBrushModeAndBlockSignals can find the item by its mode,
  // whatever the translated label or the order.
  mMode->addItem(tr("Keep"), QVariant::fromValue(uint32_t(kZRBrushModePaintIn)));
  mMode->addItem(tr("Drop"), QVariant::fromValue(uint32_t(kZRBrushModePaintOut)));
  mSubject->setCheckable(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(tr("Size:"), this), mSize, mSizePressure, mMode,
                                                    mSubject, mGrow, mInvert, mReset})
    row->addWidget(w);

  // The widgets feed the bar's signals; those feed its slots.
  connect(mSize, &QSlider::sliderMoved, this, &KLQuickMaskOptionsBar::brushSizeChanging);
  // During a drag valueChanged also fires, but sliderMoved already reports those steps, so it is
  // passed on just for changes without a drag, such as keys or the wheel. Dragging from 20 to 35
  // sends brushSizeChanging on the way and one brushSizeChanged(35) on release.
  connect(mSize, &QSlider::valueChanged, this, [this](int value) {
    if (!mSize->isSliderDown()) emit brushSizeChanged(value);
  });
  connect(mSize, &QSlider::sliderReleased, this, [this] { emit brushSizeChanged(mSize->value()); });
  connect(mSizePressure, &QCheckBox::stateChanged, this, &KLQuickMaskOptionsBar::brushSizeWacomStateChanged);
  // `activated` fires for the user's choices and not for setCurrentIndex.
  connect(mMode, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { emit brushModeChanged(ZRBrushMode(mMode->itemData(index).toUInt())); });
  connect(mSubject, &QPushButton::clicked, this, &KLQuickMaskOptionsBar::subjectToolClickedSignal);
  connect(mGrow, &QPushButton::clicked, this, &KLQuickMaskOptionsBar::growClicked);
  connect(mInvert, &QPushButton::clicked, this, &KLQuickMaskOptionsBar::invertClicked);
  connect(mReset, &QPushButton::clicked, this, &KLQuickMaskOptionsBar::resetClicked);

  // Both size signals end in the same slot, so the brush follows the slider during the drag and
  // not just at its end.
  connect(this, &KLQuickMaskOptionsBar::brushSizeChanging, this, &KLQuickMaskOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLQuickMaskOptionsBar::brushSizeChanged, this, &KLQuickMaskOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLQuickMaskOptionsBar::brushSizeWacomStateChanged, this,
          &KLQuickMaskOptionsBar::onBrushSizeWacomStateChanged);
  connect(this, &KLQuickMaskOptionsBar::brushModeChanged, this, &KLQuickMaskOptionsBar::onBrushModeChanged);
  connect(this, &KLQuickMaskOptionsBar::subjectToolClickedSignal, this, &KLQuickMaskOptionsBar::onSubjectToolClicked);
  connect(this, &KLQuickMaskOptionsBar::growClicked, this, &KLQuickMaskOptionsBar::onGrowMask);
  connect(this, &KLQuickMaskOptionsBar::invertClicked, this, &KLQuickMaskOptionsBar::onInvertAllMasks);
  connect(this, &KLQuickMaskOptionsBar::resetClicked, this, &KLQuickMaskOptionsBar::onResetMask);
  KLEmitter* hub = &mServices.emitter;
  connect(hub, &KLEmitter::brushSizeChanged, this, &KLQuickMaskOptionsBar::updateBrushSizeSlider);
  connect(hub, &KLEmitter::brushModeChanged, this, &KLQuickMaskOptionsBar::updateBrushMode);
  initializeController();
}

KLQuickMaskOptionsBar::~KLQuickMaskOptionsBar() {
  disconnectController();
  disconnect(this, nullptr, this, nullptr);
  disconnect(&mServices.emitter, nullptr, this, nullptr);
}

void KLQuickMaskOptionsBar::disconnectController() {
  if (mController != nullptr) {
    // This drops just the connections whose sender is the controller; the brush part is a sender
    // of its own and needs its own call.
    mController->disconnect(this);
    if (KLQuickMaskBrushOverlayToolCtrlr* brush = mController->BrushPart()) brush->DisconnectFromAllSignals(this);
  }
  disconnect(mModeConnection);
}

// The old controller is disconnected while `mController` still points to it. Passing null leaves
// the bar detached: its slots then do nothing.
void KLQuickMaskOptionsBar::setController(KLQuickMaskToolCtrlr* controller) {
  disconnectController();
  mController = controller;
  initializeController();
}

void KLQuickMaskOptionsBar::initializeController() {
  KLQuickMaskBrushOverlayToolCtrlr* brush = mController != nullptr ? mController->BrushPart() : nullptr;
  if (brush == nullptr) return;
  // The brush part takes the saved pressure choice here, before updateControls reads it back for
  // the check box.
  brush->SetPressureControlsBrushSize(mServices.settings().pressureControlsQuickMaskBrushSize());
  mModeConnection = connect(brush, &HBXBrushOverlayToolCtrlr::brushModeChangedSignal, this,
                            &KLQuickMaskOptionsBar::updateBrushMode);
}

// A missing controller, host or tool manager answers false, so callers may ask without checking
// for them first.
bool KLQuickMaskOptionsBar::brushPartIsCurrent() const {
  HBXHost* host = mController != nullptr ? mController->GetHost() : nullptr;
  HBXToolManager* tools = host != nullptr ? host->toolManager() : nullptr;
  return tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolQuickMaskBrush;
}

void KLQuickMaskOptionsBar::updateControls() {
  HBXHost* host = mController != nullptr ? mController->GetHost() : nullptr;
  HBXToolManager* tools = host != nullptr ? host->toolManager() : nullptr;
  // With no current tool the controls keep their last state. Past this point `mController` can't
  // be null, since the tool manager was reached through it.
  if (tools == nullptr || tools->CurrentToolName() == kHBXPreviewerToolUnknown) return;
  const bool brushCurrent = brushPartIsCurrent();
  if (brushCurrent && mController->BrushPart() != nullptr) {
    updateBrushSizeSlider(mController->BrushSize());
    updatePressureControlsBrushSizeButton(mController->BrushPart()->PressureControlsBrushSize());
    updateBrushMode(mController->BrushMode());
  }
  mSize->setEnabled(brushCurrent);
  mSizePressure->setEnabled(brushCurrent);
  mMode->setEnabled(brushCurrent);
  {
    const QSignalBlocker blocker(mSubject);
    // Subject is the counterpart of the brush: it shows as checked whenever another tool is
    // current. A click toggles the button by itself, and this line brings it back in step with the
    // tool.
    mSubject->setChecked(!brushCurrent);
  }
  mGrow->setEnabled(mController->CVMaskInitialized());
}

void KLQuickMaskOptionsBar::updateBrushSizeSlider(int size) {
  // The emitter's signal carries a size but no tool, so a change that arrives while the brush part
  // isn't current is left out.
  if (brushPartIsCurrent()) setBrushSizeAndBlockSignals(size);
}

void KLQuickMaskOptionsBar::updatePressureControlsBrushSizeButton(bool on) {
  if (!brushPartIsCurrent()) return;
  const QSignalBlocker blocker(mSizePressure);
  mSizePressure->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void KLQuickMaskOptionsBar::updateBrushMode(ZRBrushMode mode) {
  if (!brushPartIsCurrent()) return;
  setBrushModeAndBlockSignals(mode);
  // A mode that arrives from the emitter or the brush part is saved too, not just one picked in
  // the bar.
  mServices.settings().setQuickMaskBrushMode(uint32_t(mode));
}

void KLQuickMaskOptionsBar::setBrushSizeAndBlockSignals(int size) {
  const QSignalBlocker blocker(mSize);
  // The slider limits the value to its range: a size of 0 shows as 1, and with signals blocked
  // that 1 is not sent back to the controller.
  mSize->setValue(size);
}

void KLQuickMaskOptionsBar::setBrushModeAndBlockSignals(ZRBrushMode mode) {
  const int index = mMode->findData(QVariant::fromValue(uint32_t(mode)));
  // A mode that is neither Keep nor Drop has no item, and the box keeps its present choice.
  if (index < 0) return;
  const QSignalBlocker blocker(mMode);
  mMode->setCurrentIndex(index);
}

void KLQuickMaskOptionsBar::onBrushSizeSliderChanged(int size) {
  // The comparison drops repeats. If the last step of a drag already set 35, the
  // brushSizeChanged(35) on release ends here and the emitter doesn't announce it again.
  if (mController == nullptr || !brushPartIsCurrent() || mController->BrushSize() == size) return;
  mController->SetBrushSize(size);
  mServices.emitter.emitBrushSizeChanged(size);
}

void KLQuickMaskOptionsBar::onBrushSizeWacomStateChanged(int state) {
  if (mController == nullptr || mController->BrushPart() == nullptr || !brushPartIsCurrent()) return;
  const bool on = state == Qt::Checked;
  mController->BrushPart()->SetPressureControlsBrushSize(on);
  mServices.settings().setPressureControlsQuickMaskBrushSize(on);
  // Announced last, so that a listener that reads the settings or the brush part finds the new
  // choice.
  mServices.emitter.emitWacomSettingsChanged();
}

void KLQuickMaskOptionsBar::onBrushModeChanged(ZRBrushMode mode) {
  if (mController == nullptr || mController->BrushPart() == nullptr || !brushPartIsCurrent()) return;
  // If the brush part reports the change back, updateBrushMode selects the item with signals
  // blocked, so the two don't call each other in a loop.
  mController->BrushPart()->TOBBrushModeChanged(mode);
  mServices.settings().setQuickMaskBrushMode(uint32_t(mode));
}

void KLQuickMaskOptionsBar::onSubjectToolClicked() {
  // There is no test for the brush part here, since the toggle must also work while the subject
  // tool is current.
  if (mController != nullptr) mController->TOBSubjectToolToggle();
}

void KLQuickMaskOptionsBar::onGrowMask() {
  if (mController != nullptr) mController->TOBGrowMask();
}

void KLQuickMaskOptionsBar::onResetMask() {
  if (mController != nullptr) mController->TOBResetMask();
}

void KLQuickMaskOptionsBar::onInvertAllMasks() {
  if (mController != nullptr) mController->TOBInvertAllMasks();
}

void KLQuickMaskOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  // The bar makes no connection for a change of tool, so the enabled and checked states are worked
  // out afresh each time it is shown.
  updateControls();
}
