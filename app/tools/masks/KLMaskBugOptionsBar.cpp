/*
 * Turns what the user does in the controls into calls on the tool, in two hops: a widget's signal
 * becomes one of the bar's own signals, and that signal runs a bar slot which calls the matching
 * TOB handler. Values travel the other way through the update operations, which block the widget's
 * signals so that showing a value is not taken for an edit. The tool pointer is lent and may be
 * null, so the slots check it before they call. A slider drag is reported as a run of changing
 * signals and one final value on release.
 */
#include "KLMaskBugOptionsBar.h"

#include "KLToolServices.h"
#include "KLMaskBugBarTool.h"
#include "KLSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The range is the percentage the tool divides by 100 before it reaches the bug model. QSlider
// clamps setValue to it, so an update with 130 shows 100.
QSlider* percentSlider(QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(0, 100);
  return slider;
}

}  // namespace

KLMaskBugOptionsBar::KLMaskBugOptionsBar(const KLToolServices& services, QWidget* parent, KLMaskBugBarTool* tool)
    : KLMaskBugOptionsBar(services.settings(), parent, tool) {}

KLMaskBugOptionsBar::KLMaskBugOptionsBar(KLSettings& settings, QWidget* parent, KLMaskBugBarTool* tool)
    : MavrelToolOptionsBar(parent),
      mPresets(new QComboBox(this)),
      mOpacity(percentSlider(this)),
      mFeather(percentSlider(this)),
      mShapes(new QComboBox(this)),
      mStamp(new QPushButton(tr("Stamp"), this)),
      mReset(new QPushButton(tr("Reset"), this)),
      mAdd(new QPushButton(tr("Add"), this)),
      mDelete(new QPushButton(tr("Delete"), this)) {
  // The order is a contract: the position in this list is the preset number stored as the entry's
  // data, so "Linear Top" at index 3 must be what KLMaskBugPresets::presetName calls 3. An entry
  // put in the middle would shift the numbers of those after it.
  const QStringList presets = {tr("Custom"),       tr("Vignette"),   tr("Strong Vignette"), tr("Linear Top"),
                               tr("Linear Bottom"), tr("Linear Left"), tr("Linear Right")};
  for (int i = 0; i < presets.size(); ++i) {
    mPresets->addItem(presets[i]);
    setPresetUserData(i, i);
  }
  // The data is stored as uint because updateBugShapePopup looks a shape up with findData on a
  // uint; both sides must keep the same type for the match to hold.
  mShapes->addItem(tr("Linear"), uint(kZRPreviewBugShapeLinear));
  mShapes->addItem(tr("Round"), uint(kZRPreviewBugShapeRound));
  mShapes->addItem(tr("Round Inverted"), uint(kZRPreviewBugShapeRoundInverted));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(new QLabel(tr("Preset:"), this));
  row->addWidget(mPresets);
  row->addWidget(new QLabel(tr("Opacity:"), this));
  row->addWidget(mOpacity);
  row->addWidget(new QLabel(tr("Feather:"), this));
  row->addWidget(mFeather);
  row->addWidget(mShapes);
  row->addWidget(mStamp);
  row->addWidget(mReset);
  row->addWidget(mAdd);
  row->addWidget(mDelete);
  mStamp->setVisible(settings.isMaskingBugStampPresetButtonVisible());

  // The widgets feed the bar's own signals; those feed the bar's slots.
  connect(mPresets, qOverload<int>(&QComboBox::activated), this, &KLMaskBugOptionsBar::bugPresetChangedSignal);
  // With the handle held, a drag from 40 to 70 sends a changing signal for the moves on the way.
  // The slider emits valueChanged for those moves too, as tracking is on by default; the next
  // connection drops them while the handle is down, so that one drag does not become many finished
  // edits.
  connect(mOpacity, &QSlider::sliderMoved, this, &KLMaskBugOptionsBar::opacityChangingSignal);
  // Keyboard and wheel steps change the value with the handle up, so they arrive here as finished
  // changes and no release signal follows them.
  connect(mOpacity, &QSlider::valueChanged, this, [this](int value) {
    if (!mOpacity->isSliderDown()) emit opacityChangedSignal(value);
  });
  // Changed goes before released: the tool first stores the final value and records the undo step,
  // then hides the overlay it showed during the drag.
  connect(mOpacity, &QSlider::sliderReleased, this, [this] {
    emit opacityChangedSignal(mOpacity->value());
    emit opacitySliderReleasedSignal();
  });
  connect(mFeather, &QSlider::sliderMoved, this, &KLMaskBugOptionsBar::edgeFeatherChangingSignal);
  connect(mFeather, &QSlider::valueChanged, this, [this](int value) {
    if (!mFeather->isSliderDown()) emit edgeFeatherChangedSignal(value);
  });
  // The same order as for opacity: the final feather value first, then the release that hides the
  // overlay.
  connect(mFeather, &QSlider::sliderReleased, this, [this] {
    emit edgeFeatherChangedSignal(mFeather->value());
    emit edgeFeatherSliderReleasedSignal();
  });
  // Moving over an entry of the open popup already sends its shape, so the tool can show it before
  // the user has chosen; the choice itself comes through activated below.
  connect(mShapes, qOverload<int>(&QComboBox::highlighted), this,
          [this](int index) { emit bugShapeChangingSignal(mShapes->itemData(index).toUInt()); });
  connect(mShapes, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { emit bugShapeChangedSignal(mShapes->itemData(index).toUInt()); });
  connect(mStamp, &QPushButton::clicked, this, &KLMaskBugOptionsBar::stampPresetClickedSignal);
  connect(mReset, &QPushButton::clicked, this, &KLMaskBugOptionsBar::resetClickedSignal);
  connect(mAdd, &QPushButton::clicked, this, &KLMaskBugOptionsBar::addBugSignal);
  connect(mDelete, &QPushButton::clicked, this, &KLMaskBugOptionsBar::deleteBugSignal);

  connect(this, &KLMaskBugOptionsBar::bugPresetChangedSignal, this, &KLMaskBugOptionsBar::onBugPresetChanged);
  connect(this, &KLMaskBugOptionsBar::opacityChangingSignal, this, &KLMaskBugOptionsBar::onOpacitySliderChanging);
  connect(this, &KLMaskBugOptionsBar::opacityChangedSignal, this, &KLMaskBugOptionsBar::onOpacitySliderChanged);
  connect(this, &KLMaskBugOptionsBar::opacitySliderReleasedSignal, this,
          &KLMaskBugOptionsBar::onOpacitySliderReleased);
  connect(this, &KLMaskBugOptionsBar::edgeFeatherChangingSignal, this, &KLMaskBugOptionsBar::onFeatherSliderChanging);
  connect(this, &KLMaskBugOptionsBar::edgeFeatherChangedSignal, this, &KLMaskBugOptionsBar::onFeatherSliderChanged);
  connect(this, &KLMaskBugOptionsBar::edgeFeatherSliderReleasedSignal, this,
          &KLMaskBugOptionsBar::onFeatherSliderReleased);
  connect(this, &KLMaskBugOptionsBar::bugShapeChangingSignal, this, &KLMaskBugOptionsBar::onBugShapePopupChanging);
  connect(this, &KLMaskBugOptionsBar::bugShapeChangedSignal, this, &KLMaskBugOptionsBar::onBugShapePopupChanged);
  connect(this, &KLMaskBugOptionsBar::stampPresetClickedSignal, this, &KLMaskBugOptionsBar::stampBugPresetClickedSlot);
  connect(this, &KLMaskBugOptionsBar::resetClickedSignal, this, &KLMaskBugOptionsBar::onResetMaskClickedSlot);
  connect(this, &KLMaskBugOptionsBar::addBugSignal, this, &KLMaskBugOptionsBar::onAddBug);
  connect(this, &KLMaskBugOptionsBar::deleteBugSignal, this, &KLMaskBugOptionsBar::onDeleteBug);
  // Set last, so a signal raised while the bar is being built finds no tool and goes nowhere.
  setMaskBugToolCtrlr(tool);
}

// Cuts the second hop, from the bar's signals to its slots, and drops the tool, so nothing the
// child widgets emit while they are destroyed can reach a tool that may already be going.
KLMaskBugOptionsBar::~KLMaskBugOptionsBar() {
  disconnect(this, nullptr, this, nullptr);
  setMaskBugToolCtrlr(nullptr);
}

void KLMaskBugOptionsBar::setMaskBugToolCtrlr(KLMaskBugBarTool* tool) { mTool = tool; }

void KLMaskBugOptionsBar::setPresetUserData(int index, int preset) { mPresets->setItemData(index, preset); }
int KLMaskBugOptionsBar::presetUserData(int index) const { return mPresets->itemData(index).toInt(); }

// Add stops at six, the same limit as kMaxBugs in the tool, which checks it again in AddBug; the
// two numbers must change together. With 0 bugs only Add is enabled, with 1 to 5 both are, with 6
// only Delete.
void KLMaskBugOptionsBar::updateButtonStates() {
  if (mTool == nullptr) return;
  const int count = mTool->CurrentBugModelSelectorSize();
  mDelete->setEnabled(count >= 1);
  mAdd->setEnabled(count < 6);
}

// Finds the entry by its data, not by its position, and leaves the popup as it is when no entry
// carries that number. The blocker keeps the change from coming back as a user's choice.
void KLMaskBugOptionsBar::updateBugPresetPopup(int preset) {
  const QSignalBlocker blocker(mPresets);
  const int index = mPresets->findData(preset);
  if (index >= 0) mPresets->setCurrentIndex(index);
}

// Shape 0 is shown as Linear; any other value without an entry leaves the popup unchanged.
void KLMaskBugOptionsBar::updateBugShapePopup(ZRPreviewBugShape shape) {
  const QSignalBlocker blocker(mShapes);
  const int index = mShapes->findData(uint(shape == 0 ? kZRPreviewBugShapeLinear : shape));
  if (index >= 0) mShapes->setCurrentIndex(index);
}

void KLMaskBugOptionsBar::updateBugOpacitySlider(int value) {
  const QSignalBlocker blocker(mOpacity);
  mOpacity->setValue(value);
}

void KLMaskBugOptionsBar::updateBugFeatherSlider(int value) {
  const QSignalBlocker blocker(mFeather);
  mFeather->setValue(value);
}

// The signal carries a popup index, while the tool wants a preset number, so the index is
// translated through the entry's data here.
void KLMaskBugOptionsBar::onBugPresetChanged(int index) {
  if (mTool != nullptr) mTool->TOBBugPresetChanged(presetUserData(index));
}
void KLMaskBugOptionsBar::stampBugPresetClickedSlot() {
  if (mTool != nullptr) mTool->TOBStampBugPresetClicked();
}
void KLMaskBugOptionsBar::onOpacitySliderChanging(int value) {
  if (mTool != nullptr) mTool->TOBOpacitySliderChanging(value);
}
void KLMaskBugOptionsBar::onOpacitySliderChanged(int value) {
  if (mTool != nullptr) mTool->TOBOpacitySliderChanged(value);
}
void KLMaskBugOptionsBar::onOpacitySliderReleased() {
  if (mTool != nullptr) mTool->TOBOpacitySliderReleased();
}
void KLMaskBugOptionsBar::onFeatherSliderChanging(int value) {
  if (mTool != nullptr) mTool->TOBFeatherSliderChanging(value);
}
void KLMaskBugOptionsBar::onFeatherSliderChanged(int value) {
  if (mTool != nullptr) mTool->TOBFeatherSliderChanged(value);
}
void KLMaskBugOptionsBar::onFeatherSliderReleased() {
  if (mTool != nullptr) mTool->TOBFeatherSliderReleased();
}
void KLMaskBugOptionsBar::onBugShapePopupChanging(ZRPreviewBugShape shape) {
  if (mTool != nullptr) mTool->TOBBugShapePopupChanging(shape);
}
void KLMaskBugOptionsBar::onBugShapePopupChanged(ZRPreviewBugShape shape) {
  if (mTool != nullptr) mTool->TOBBugShapePopupChanged(shape);
}
void KLMaskBugOptionsBar::onResetMaskClickedSlot() {
  if (mTool != nullptr) mTool->TOBResetMaskButtonClicked();
}
void KLMaskBugOptionsBar::onAddBug() {
  if (mTool != nullptr) mTool->TOBAddBugButtonClicked();
}
void KLMaskBugOptionsBar::onDeleteBug() {
  if (mTool != nullptr) mTool->TOBDeleteBugButtonClicked();
}

// The tool refreshes the values first, as they may have changed while the bar was hidden. The
// button states are then set once more here, which does nothing without a tool.
void KLMaskBugOptionsBar::showEvent(QShowEvent* event) {
  MavrelToolOptionsBar::showEvent(event);
  if (mTool != nullptr) mTool->TOBShowEvent();
  updateButtonStates();
}
