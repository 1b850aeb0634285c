/*
 * A row of controls for a masking brush: paint mode, size, feather, opacity, pen pressure, the
 * Kestin settings, erase, invert and reset. The constructor builds the row, sets the start state
 * and only then connects the controls, whose signals are passed on as the bar's own. Values live
 * in the controls; the bar itself remembers just the size limit and the choice of size steps,
 * which applySizeSteps hands to the size slider together. The setters ending in AndBlockSignals
 * let a program update the bar without its own change coming back as a user's edit.
 */
#include <ZRWidgets/MavrelMaskingBrushOptionsBar.h>

#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelKestinBrushHelpDialog.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidgetBase.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <vector>

namespace {

// Both ends are included: 3 and 5 give 3, 4, 5. The last value must not lie below the first, as
// the difference sets the size of the vector.
std::vector<int> range(int first, int last) {
  std::vector<int> values(size_t(last - first + 1));
  std::iota(values.begin(), values.end(), first);
  return values;
}

// The box shows the new state, but its stateChanged does not go out, so the bar's own signal stays
// silent too.
void checkQuietly(QCheckBox* box, Qt::CheckState state) {
  const QSignalBlocker blocker(box);
  box->setCheckState(state);
}

}  // namespace

MavrelMaskingBrushOptionsBar::MavrelMaskingBrushOptionsBar(QWidget* parent) : MavrelToolOptionsBar(parent) {
  setObjectName(QStringLiteral("MavrelMaskingBrushOptionsBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(6);
  mPaintIn = new QRadioButton(tr("Paint In"), this);
  // The object names are not always the field names (mSize is called mBrushSizeSlider), so a
  // search by name must use the string given here.
  mPaintIn->setObjectName(QStringLiteral("mPaintInButton"));
  mPaintOut = new QRadioButton(tr("Paint Out"), this);
  mPaintOut->setObjectName(QStringLiteral("mPaintOutButton"));
  auto* modes = new QButtonGroup(this);
  modes->addButton(mPaintIn);
  modes->addButton(mPaintOut);
  // Checked before the connects below, so the starting mode is not announced as a change. From
  // here on the group keeps exactly one of the two checked.
  mPaintOut->setChecked(true);
  layout->addWidget(mPaintIn);
  layout->addWidget(mPaintOut);

  layout->addWidget(new MavrelLabel(tr("Size"), this));
  mSize = new MavrelBrushSizeHSliderEditWidgetBase(this);
  mSize->setObjectName(QStringLiteral("mBrushSizeSlider"));
  mSize->setToolTip(tr("Set the size of the brush in pixels"));
  layout->addWidget(mSize, 1);
  mSizePressure = new QCheckBox(tr("Pressure"), this);
  mSizePressure->setObjectName(QStringLiteral("mBrushSizeWacomCheckBox"));
  mSizePressure->setToolTip(tr("Let the pen's pressure set the size of the brush"));
  layout->addWidget(mSizePressure);
  layout->addWidget(new MavrelLabel(tr("Feather"), this));
  mFeather = new MavrelSteppedHSliderEditWidgetBase(this);
  mFeather->setObjectName(QStringLiteral("mBrushFeatherSlider"));
  mFeather->init0to100SteppedValues();
  layout->addWidget(mFeather, 1);
  layout->addWidget(new MavrelLabel(tr("Opacity"), this));
  mOpacity = new MavrelSteppedHSliderEditWidgetBase(this);
  mOpacity->setObjectName(QStringLiteral("mBrushOpacitySlider"));
  mOpacity->init0to100SteppedValues();
  layout->addWidget(mOpacity, 1);
  mOpacityPressure = new QCheckBox(tr("Pressure"), this);
  mOpacityPressure->setObjectName(QStringLiteral("mBrushOpacityWacomCheckBox"));
  mOpacityPressure->setToolTip(tr("Let the pen's pressure set the opacity of the brush"));
  layout->addWidget(mOpacityPressure);

  mKestin = new QCheckBox(tr("Kestin Brush"), this);
  mKestin->setObjectName(QStringLiteral("mKestinBrushCheckBox"));
  mKestin->setToolTip(MavrelKestinBrushHelpDialog::summary());
  layout->addWidget(mKestin);
  layout->addWidget(new MavrelLabel(tr("Threshold"), this));
  mThreshold = new MavrelSteppedHSliderEditWidgetBase(this);
  mThreshold->setObjectName(QStringLiteral("mKestinBrushThresholdSlider"));
  // Starts at 1, unlike the sliders filled by init0to100SteppedValues.
  mThreshold->setSteppedValues(range(1, 100), 0);
  layout->addWidget(mThreshold, 1);
  layout->addWidget(new MavrelLabel(tr("Transition"), this));
  mTransition = new MavrelSteppedHSliderEditWidgetBase(this);
  mTransition->setObjectName(QStringLiteral("mKestinBrushTransitionSlider"));
  mTransition->init0to100SteppedValues();
  layout->addWidget(mTransition, 1);
  mErase = new QCheckBox(tr("Erase"), this);
  mErase->setObjectName(QStringLiteral("mEraseModeCheckBox"));
  layout->addWidget(mErase);
  mInvert = new QPushButton(tr("Invert"), this);
  mInvert->setObjectName(QStringLiteral("mInvertButton"));
  layout->addWidget(mInvert);
  mReset = new QPushButton(tr("Reset"), this);
  mReset->setObjectName(QStringLiteral("mResetButton"));
  layout->addWidget(mReset);
  // A bar longer than its row gets its least width, where a slider shrinks to its handle
  // and can no longer be dragged: each keeps the length of ten average characters.
  for (MavrelSteppedHSliderEditWidgetBase* edit : std::initializer_list<MavrelSteppedHSliderEditWidgetBase*>{mSize, mFeather, mOpacity, mThreshold, mTransition})
    edit->slider()->setMinimumWidth(10 * edit->fontMetrics().averageCharWidth());
  // Takes a share of the spare width beside the five sliders, which have the same stretch of 1.
  layout->addStretch(1);
  // Needs mSize to exist, and runs before the connects, so nothing the slider may send while it
  // gets its steps leaves the bar.
  applySizeSteps();

  // A change of mode toggles both buttons, one on and one off. Passing on only the "on" side gives
  // one brushModeChanged for each switch.
  connect(mPaintIn, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit brushModeChanged(kZRBrushModePaintIn);
  });
  connect(mPaintOut, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit brushModeChanged(kZRBrushModePaintOut);
  });
  using Slider = MavrelSteppedHSliderEditWidgetBase;
  // The changing and changed signals of each slider are passed on separately, so a listener can
  // treat a value still in motion differently from a settled one.
  connect(mSize, &Slider::valueChanging, this, &MavrelMaskingBrushOptionsBar::brushSizeChanging);
  connect(mSize, &Slider::valueChanged, this, &MavrelMaskingBrushOptionsBar::brushSizeChanged);
  connect(mFeather, &Slider::valueChanging, this, &MavrelMaskingBrushOptionsBar::brushFeatherChanging);
  connect(mFeather, &Slider::valueChanged, this, &MavrelMaskingBrushOptionsBar::brushFeatherChanged);
  connect(mOpacity, &Slider::valueChanging, this, &MavrelMaskingBrushOptionsBar::brushOpacityChanging);
  connect(mOpacity, &Slider::valueChanged, this, &MavrelMaskingBrushOptionsBar::brushOpacityChanged);
  connect(mThreshold, &Slider::valueChanging, this, &MavrelMaskingBrushOptionsBar::kestinBrushThresholdChanging);
  connect(mThreshold, &Slider::valueChanged, this, &MavrelMaskingBrushOptionsBar::kestinBrushThresholdChanged);
  connect(mTransition, &Slider::valueChanging, this, &MavrelMaskingBrushOptionsBar::kestinBrushTransitionChanging);
  connect(mTransition, &Slider::valueChanged, this, &MavrelMaskingBrushOptionsBar::kestinBrushTransitionChanged);
  connect(mKestin, &QCheckBox::stateChanged, this, &MavrelMaskingBrushOptionsBar::kestinBrushStateChanged);
  connect(mErase, &QCheckBox::stateChanged, this, &MavrelMaskingBrushOptionsBar::eraseModeStateChanged);
  connect(mSizePressure, &QCheckBox::stateChanged, this, &MavrelMaskingBrushOptionsBar::brushSizeWacomStateChanged);
  connect(mOpacityPressure, &QCheckBox::stateChanged, this,
          &MavrelMaskingBrushOptionsBar::brushOpacityWacomStateChanged);
  connect(mInvert, &QPushButton::clicked, this, &MavrelMaskingBrushOptionsBar::invertClicked);
  connect(mReset, &QPushButton::clicked, this, &MavrelMaskingBrushOptionsBar::resetClicked);
}

MavrelMaskingBrushOptionsBar::~MavrelMaskingBrushOptionsBar() = default;

// The one place that sets the slider's steps. It hands over both remembered settings, so a new
// maximum keeps the chosen kind of steps and a new kind keeps the maximum.
void MavrelMaskingBrushOptionsBar::applySizeSteps() { mSize->useBrushSizeSteps(1, mMaximum, mIntel); }

void MavrelMaskingBrushOptionsBar::useIntelBrushSizes() {
  mIntel = true;
  applySizeSteps();
}

void MavrelMaskingBrushOptionsBar::useStandardBrushSizes() {
  mIntel = false;
  applySizeSteps();
}

void MavrelMaskingBrushOptionsBar::setMaximumBrushSize(int size) {
  // The steps begin at 1, so a limit of 0 or less is raised to 1 to keep the range from turning
  // round.
  mMaximum = std::max(1, size);
  applySizeSteps();
}

// Asks the slider rather than mMaximum, so the answer is the limit the slider really holds.
int MavrelMaskingBrushOptionsBar::maximumBrushSize() const { return mSize->maximum(); }

ZRBrushMode MavrelMaskingBrushOptionsBar::brushMode() const {
  // One of the two buttons is checked at any time, so looking at one is enough.
  return mPaintIn->isChecked() ? kZRBrushModePaintIn : kZRBrushModePaintOut;
}

void MavrelMaskingBrushOptionsBar::setBrushModeAndBlockSignals(ZRBrushMode mode) {
  // A mode that is neither of the two has no button and leaves the bar as it is.
  QRadioButton* button = mode == kZRBrushModePaintIn ? mPaintIn : mode == kZRBrushModePaintOut ? mPaintOut : nullptr;
  if (!button) return;
  // Checking one button makes the group uncheck the other, so both change state here and both must
  // be silent.
  const QSignalBlocker in(mPaintIn), out(mPaintOut);
  button->setChecked(true);
}

// This setter and those for the other sliders leave limits and steps to the slider's own blocking
// setter; the bar does no checks of its own.
void MavrelMaskingBrushOptionsBar::setBrushSizeAndBlockSignals(int size) { mSize->setValueAndBlockSignals(size); }
void MavrelMaskingBrushOptionsBar::setBrushFeatherAndBlockSignals(int feather) {
  mFeather->setValueAndBlockSignals(feather);
}
void MavrelMaskingBrushOptionsBar::setBrushOpacityAndBlockSignals(int opacity) {
  mOpacity->setValueAndBlockSignals(opacity);
}
void MavrelMaskingBrushOptionsBar::setKestinBrushThresholdAndBlockSignals(int threshold) {
  mThreshold->setValueAndBlockSignals(threshold);
}
void MavrelMaskingBrushOptionsBar::setKestinBrushTransitionAndBlockSignals(int transition) {
  mTransition->setValueAndBlockSignals(transition);
}
// The checkbox setters go through checkQuietly, which does the blocking for them.
void MavrelMaskingBrushOptionsBar::setKestinBrushStateAndBlockSignals(Qt::CheckState state) {
  checkQuietly(mKestin, state);
}
void MavrelMaskingBrushOptionsBar::setEraseModeStateAndBlockSignals(Qt::CheckState state) {
  checkQuietly(mErase, state);
}
void MavrelMaskingBrushOptionsBar::setBrushSizeWacomStateAndBlockSignals(Qt::CheckState state) {
  checkQuietly(mSizePressure, state);
}
void MavrelMaskingBrushOptionsBar::setBrushOpacityWacomStateAndBlockSignals(Qt::CheckState state) {
  checkQuietly(mOpacityPressure, state);
}
