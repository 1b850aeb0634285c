/*
 * Builds the retouching brush row: size, pen pressure, feather and opacity, with each widget
 * holding its own value and its signals forwarded as the bar's. The size range depends on
 * mMinimum, mMaximum, mIntel and mStandardSteps together. A change to any of them goes through
 * applySizeSteps, which works from all four, so their setters can be called in any order. Feather
 * and opacity keep a fixed range of 0 to 100.
 */
#include <ZRWidgets/MavrelRetouchBrushOptionsBar.h>

#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidgetBase.h>

#include <ZRImaging/ZRPreviewUtils.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <initializer_list>
#include <vector>

MavrelRetouchBrushOptionsBar::MavrelRetouchBrushOptionsBar(QWidget* parent) : MavrelToolOptionsBar(parent) {
  setObjectName(QStringLiteral("MavrelRetouchBrushOptionsBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(6);
  layout->addWidget(new MavrelLabel(tr("Size"), this));
  mSize = new MavrelBrushSizeHSliderEditWidgetBase(this);
  mSize->setObjectName(QStringLiteral("mBrushSizeSlider"));
  mSize->setToolTip(tr("Set the size of the brush in pixels"));
  layout->addWidget(mSize, 1);
  mPressure = new QCheckBox(tr("Pressure"), this);
  mPressure->setObjectName(QStringLiteral("mBrushSizeWacomCheckBox"));
  mPressure->setToolTip(tr("Let the pen's pressure set the size of the brush"));
  layout->addWidget(mPressure);
  mFeatherLabel = new MavrelLabel(tr("Feather"), this);
  layout->addWidget(mFeatherLabel);
  mFeather = new MavrelSteppedHSliderEditWidgetBase(this);
  mFeather->setObjectName(QStringLiteral("mBrushFeatherSlider"));
  mFeather->init0to100SteppedValues();
  layout->addWidget(mFeather, 1);
  mOpacityLabel = new MavrelLabel(tr("Opacity"), this);
  layout->addWidget(mOpacityLabel);
  mOpacity = new MavrelSteppedHSliderEditWidgetBase(this);
  mOpacity->setObjectName(QStringLiteral("mBrushOpacitySlider"));
  mOpacity->init0to100SteppedValues();
  layout->addWidget(mOpacity, 1);
  // A bar longer than its row gets its least width, where a slider shrinks to its handle
  // and can no longer be dragged: each keeps the length of ten average characters.
  for (MavrelSteppedHSliderEditWidgetBase* edit : std::initializer_list<MavrelSteppedHSliderEditWidgetBase*>{mSize, mFeather, mOpacity})
    edit->slider()->setMinimumWidth(10 * edit->fontMetrics().averageCharWidth());
  layout->addStretch(1);
  // Gives the size slider its range before its signals are connected, so listeners hear nothing of
  // it.
  applySizeSteps();

  connect(mSize, &MavrelSteppedHSliderEditWidgetBase::valueChanging, this,
          &MavrelRetouchBrushOptionsBar::brushSizeChanging);
  connect(mSize, &MavrelSteppedHSliderEditWidgetBase::valueChanged, this,
          &MavrelRetouchBrushOptionsBar::brushSizeChanged);
  connect(mPressure, &QCheckBox::stateChanged, this, &MavrelRetouchBrushOptionsBar::brushSizeWacomStateChanged);
  connect(mFeather, &MavrelSteppedHSliderEditWidgetBase::valueChanging, this,
          &MavrelRetouchBrushOptionsBar::brushFeatherChanging);
  connect(mFeather, &MavrelSteppedHSliderEditWidgetBase::valueChanged, this,
          &MavrelRetouchBrushOptionsBar::brushFeatherChanged);
  connect(mOpacity, &MavrelSteppedHSliderEditWidgetBase::valueChanging, this,
          &MavrelRetouchBrushOptionsBar::brushOpacityChanging);
  connect(mOpacity, &MavrelSteppedHSliderEditWidgetBase::valueChanged, this,
          &MavrelRetouchBrushOptionsBar::brushOpacityChanged);
}

MavrelRetouchBrushOptionsBar::~MavrelRetouchBrushOptionsBar() = default;

// Standard steps are left to the size widget; otherwise each whole number in the range becomes a
// step. With mMinimum 5, mMaximum 300 and an Intel limit of, say, 200, the steps run from 5 to 200
// and a shown size of 250 becomes 200.
void MavrelRetouchBrushOptionsBar::applySizeSteps() {
  if (mStandardSteps) {
    mSize->useBrushSizeSteps(mMinimum, mMaximum, mIntel);
    return;
  }
  // The Intel limit can only lower the top of the range; a smaller mMaximum stays in force.
  const int largest = mIntel ? std::min(mMaximum, int(kZRPreviewIntelVideoBrushSizeMax)) : mMaximum;
  // The setters don't compare the two limits, so a minimum above the largest size is pulled down
  // to it: 50 and 20 give the single step 20. Otherwise the list would be empty and std::clamp
  // would get reversed bounds, which is undefined.
  const int smallest = std::min(mMinimum, largest);
  std::vector<int> steps;
  for (int size = smallest; size <= largest; ++size) steps.push_back(size);
  // Read before the steps are replaced, as the new ones may not contain it.
  const int shown = mSize->value();
  // The clamp below may change the size, yet brushSizeChanged stays quiet; a caller that needs the
  // result reads brushSize afterwards.
  const QSignalBlocker blocker(mSize);
  mSize->setSteppedValues(steps, 0);
  mSize->setValue(std::clamp(shown, smallest, largest));
}

// mMinimum is left alone even when it is now the larger. In single steps, a minimum of 50 with a
// maximum of 20 gives just 20, and raising the maximum to 100 brings back 50 to 100.
void MavrelRetouchBrushOptionsBar::setMaximumBrushSize(int size) {
  mMaximum = std::max(1, size);
  applySizeSteps();
}

void MavrelRetouchBrushOptionsBar::setMinimumBrushSize(int size) {
  mMinimum = std::max(1, size);
  applySizeSteps();
}

void MavrelRetouchBrushOptionsBar::useIntelBrushSizes() {
  mIntel = true;
  applySizeSteps();
}

void MavrelRetouchBrushOptionsBar::useStandardBrushSizes() {
  mIntel = false;
  applySizeSteps();
}

// Setting the same value again returns early and leaves the slider's steps untouched.
void MavrelRetouchBrushOptionsBar::setStandardSizeIncrements(bool on) {
  if (on == mStandardSteps) return;
  mStandardSteps = on;
  applySizeSteps();
}

// Both read the slider, not mMinimum and mMaximum, which can differ from it under the Intel limit
// or when the minimum exceeds the maximum.
int MavrelRetouchBrushOptionsBar::minimumBrushSize() const { return mSize->minimum(); }
int MavrelRetouchBrushOptionsBar::maximumBrushSize() const { return mSize->maximum(); }

void MavrelRetouchBrushOptionsBar::setOpacityAndFeatherVisible(bool visible) {
  mFeatherAndOpacityShown = visible;
  // The labels go with their sliders so that no caption stays behind alone; the casts give the
  // list one element type. Hidden sliders keep their values, so brushFeather and brushOpacity
  // still answer.
  for (QWidget* widget : {static_cast<QWidget*>(mFeatherLabel), static_cast<QWidget*>(mFeather),
                          static_cast<QWidget*>(mOpacityLabel), static_cast<QWidget*>(mOpacity)})
    widget->setVisible(visible);
}

int MavrelRetouchBrushOptionsBar::brushSize() const { return mSize->value(); }
int MavrelRetouchBrushOptionsBar::brushFeather() const { return mFeather->value(); }
int MavrelRetouchBrushOptionsBar::brushOpacity() const { return mOpacity->value(); }
Qt::CheckState MavrelRetouchBrushOptionsBar::brushSizeWacomState() const { return mPressure->checkState(); }

void MavrelRetouchBrushOptionsBar::setBrushSizeAndBlockSignals(int size) { mSize->setValueAndBlockSignals(size); }
void MavrelRetouchBrushOptionsBar::setBrushFeatherAndBlockSignals(int feather) {
  mFeather->setValueAndBlockSignals(feather);
}
void MavrelRetouchBrushOptionsBar::setBrushOpacityAndBlockSignals(int opacity) {
  mOpacity->setValueAndBlockSignals(opacity);
}
void MavrelRetouchBrushOptionsBar::setBrushSizeWacomStateAndBlockSignals(Qt::CheckState state) {
  // Keeps stateChanged from reaching brushSizeWacomStateChanged when code, not the user, sets the
  // box.
  const QSignalBlocker blocker(mPressure);
  mPressure->setCheckState(state);
}
