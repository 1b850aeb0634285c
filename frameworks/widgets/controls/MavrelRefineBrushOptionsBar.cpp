/*
 * Builds the edge-refining row: Add and Remove modes, a brush size slider, a pen pressure box and
 * a colour decontamination box. The widgets themselves hold the mode, the size and the check
 * states, so the getters read them directly and their signals are forwarded as the bar's own. The
 * size limits live in mMaximum and mIntel instead, and applySizeSteps rebuilds the slider's steps
 * from them after a change. The setters ending in AndBlockSignals alter a widget without telling
 * listeners.
 */
#include <ZRWidgets/MavrelRefineBrushOptionsBar.h>

#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <initializer_list>

MavrelRefineBrushOptionsBar::MavrelRefineBrushOptionsBar(QWidget* parent) : MavrelToolOptionsBar(parent) {
  setObjectName(QStringLiteral("MavrelRefineBrushOptionsBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(6);
  mAdd = new QRadioButton(tr("Add"), this);
  mAdd->setObjectName(QStringLiteral("mRefineAddButton"));
  mAdd->setToolTip(tr("Refine the edge by adding to the mask"));
  mRemove = new QRadioButton(tr("Remove"), this);
  mRemove->setObjectName(QStringLiteral("mRefineRemoveButton"));
  mRemove->setToolTip(tr("Refine the edge by removing from the mask"));
  // The group is exclusive, so checking one mode unchecks the other.
  auto* modes = new QButtonGroup(this);
  modes->addButton(mAdd);
  modes->addButton(mRemove);
  // Remove is the starting mode; it is checked before the connections are made, so it isn't
  // reported as a change.
  mRemove->setChecked(true);
  layout->addWidget(mAdd);
  layout->addWidget(mRemove);
  layout->addWidget(new MavrelLabel(tr("Size"), this));
  mSize = new MavrelBrushSizeHSliderEditWidgetBase(this);
  mSize->setObjectName(QStringLiteral("mBrushSizeSlider"));
  mSize->setToolTip(tr("Set the size of the brush in pixels"));
  layout->addWidget(mSize, 1);
  mPressure = new QCheckBox(tr("Pressure"), this);
  mPressure->setObjectName(QStringLiteral("mBrushSizeWacomCheckBox"));
  mPressure->setToolTip(tr("Let the pen's pressure set the size of the brush"));
  layout->addWidget(mPressure);
  mDecontaminate = new QCheckBox(tr("Decontaminate Colors"), this);
  mDecontaminate->setObjectName(QStringLiteral("mColorDecontaminationCheckBox"));
  mDecontaminate->setToolTip(tr("Remove the background's colour from the refined edge"));
  layout->addWidget(mDecontaminate);
  // A bar longer than its row gets its least width, where a slider shrinks to its handle
  // and can no longer be dragged: each keeps the length of ten average characters.
  for (MavrelSteppedHSliderEditWidgetBase* edit : std::initializer_list<MavrelSteppedHSliderEditWidgetBase*>{mSize})
    edit->slider()->setMinimumWidth(10 * edit->fontMetrics().averageCharWidth());
  layout->addStretch(1);
  applySizeSteps();

  // A switch of mode toggles both buttons; acting only on the one turned on gives a single
  // brushModeChanged per switch.
  connect(mAdd, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit brushModeChanged(kZRBrushModePaintIn);
  });
  connect(mRemove, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit brushModeChanged(kZRBrushModePaintOut);
  });
  connect(mSize, &MavrelSteppedHSliderEditWidgetBase::valueChanging, this,
          &MavrelRefineBrushOptionsBar::brushSizeChanging);
  connect(mSize, &MavrelSteppedHSliderEditWidgetBase::valueChanged, this,
          &MavrelRefineBrushOptionsBar::brushSizeChanged);
  connect(mPressure, &QCheckBox::stateChanged, this, &MavrelRefineBrushOptionsBar::brushSizeWacomStateChanged);
  connect(mDecontaminate, &QCheckBox::stateChanged, this,
          &MavrelRefineBrushOptionsBar::useColorDecontaminationStateChanged);
}

MavrelRefineBrushOptionsBar::~MavrelRefineBrushOptionsBar() = default;

// The least size is fixed at 1, and mMaximum and mIntel decide the rest. A change to either has to
// be followed by this call, or the slider keeps its old steps.
void MavrelRefineBrushOptionsBar::applySizeSteps() { mSize->useBrushSizeSteps(1, mMaximum, mIntel); }

// Only the flag changes; mMaximum keeps its value, so useStandardBrushSizes can go back to it.
void MavrelRefineBrushOptionsBar::useIntelBrushSizes() {
  mIntel = true;
  applySizeSteps();
}

void MavrelRefineBrushOptionsBar::useStandardBrushSizes() {
  mIntel = false;
  applySizeSteps();
}

// Sizes below 1 are raised to 1, so the range can't end before it starts: 0 and -5 both give 1.
void MavrelRefineBrushOptionsBar::setMaximumBrushSize(int size) {
  mMaximum = std::max(1, size);
  applySizeSteps();
}

// Reads the slider rather than mMaximum, so the answer is the limit of the steps in force.
int MavrelRefineBrushOptionsBar::maximumBrushSize() const { return mSize->maximum(); }

void MavrelRefineBrushOptionsBar::setColorDecontaminationVisible(bool visible) { mDecontaminate->setVisible(visible); }

ZRBrushMode MavrelRefineBrushOptionsBar::brushMode() const {
  return mAdd->isChecked() ? kZRBrushModePaintIn : kZRBrushModePaintOut;
}

int MavrelRefineBrushOptionsBar::brushSize() const { return mSize->value(); }

void MavrelRefineBrushOptionsBar::setBrushModeAndBlockSignals(ZRBrushMode mode) {
  // Modes other than paint in and paint out have no button here and leave the current choice as it
  // is.
  QRadioButton* button = mode == kZRBrushModePaintIn ? mAdd : mode == kZRBrushModePaintOut ? mRemove : nullptr;
  if (!button) return;
  // Checking one button also unchecks the other, so both are silenced; the group's exclusion
  // doesn't depend on their signals.
  const QSignalBlocker add(mAdd), remove(mRemove);
  button->setChecked(true);
}

void MavrelRefineBrushOptionsBar::setBrushSizeAndBlockSignals(int size) { mSize->setValueAndBlockSignals(size); }

void MavrelRefineBrushOptionsBar::setBrushSizeWacomStateAndBlockSignals(Qt::CheckState state) {
  // Without the blocker, a state set by code would come back as brushSizeWacomStateChanged.
  const QSignalBlocker blocker(mPressure);
  mPressure->setCheckState(state);
}

void MavrelRefineBrushOptionsBar::setColorDecontaminationStateAndBlockSignals(Qt::CheckState state) {
  const QSignalBlocker blocker(mDecontaminate);
  mDecontaminate->setCheckState(state);
}
