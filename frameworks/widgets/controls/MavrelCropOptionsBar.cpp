#include <ZRWidgets/MavrelCropOptionsBar.h>

#include <ZRWidgets/MavrelDoubleLineEditBase.h>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

MavrelCropOptionsBar::MavrelCropOptionsBar(QWidget* parent) : MavrelToolOptionsBar(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  mPresetButton = new QToolButton(this);
  mPresetButton->setPopupMode(QToolButton::InstantPopup);
  mMenu = new QMenu(mPresetButton);
  mPresetButton->setMenu(mMenu);
  connect(mMenu, &QMenu::triggered, this, &MavrelCropOptionsBar::presetChangedSignal);
  mWidth = new MavrelDoubleLineEditBase(this);
  mHeight = new MavrelDoubleLineEditBase(this);
  for (MavrelDoubleLineEditBase* field : {mWidth, mHeight}) {
    field->setRange(0, 1000000);
    // A bar short of room squeezes its fields: without a floor a size such as "250.00"
    // shows only its last digits.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 14);
  }
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanged, this, &MavrelCropOptionsBar::widthChangedSignal);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanged, this, &MavrelCropOptionsBar::heightChangedSignal);
  mFlip = new QToolButton(this);
  mFlip->setText(tr("Swap"));
  connect(mFlip, &QToolButton::clicked, this, &MavrelCropOptionsBar::flipWidthHeightClickedSignal);
  mUnits = new QComboBox(this);
  mUnits->addItems({tr("pixels"), tr("inches"), tr("cm"), tr("mm"), tr("percent")});
  connect(mUnits, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MavrelCropOptionsBar::dimensionUnitsChangedSignal);
  mResolution = new QSpinBox(this);
  mResolution->setRange(1, 30000);
  connect(mResolution, QOverload<int>::of(&QSpinBox::valueChanged), this, &MavrelCropOptionsBar::resolutionChangedSignal);
  mResolutionUnits = new QComboBox(this);
  mResolutionUnits->addItems({tr("pixels/inch"), tr("pixels/cm")});
  connect(mResolutionUnits, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MavrelCropOptionsBar::resolutionUnitsChangedSignal);
  mLevel = new QToolButton(this);
  mLevel->setText(tr("Level"));
  mLevel->setCheckable(true);
  connect(mLevel, &QToolButton::clicked, this, &MavrelCropOptionsBar::levelClickedSignal);
  mAngle = new QSlider(Qt::Horizontal, this);
  mAngle->setRange(-45, 45);
  connect(mAngle, &QSlider::sliderMoved, this, &MavrelCropOptionsBar::angleChangingSignal);
  connect(mAngle, &QSlider::sliderReleased, this, [this] { emit angleChangedSignal(mAngle->value()); });
  mRotateCCW = new QToolButton(this);
  mRotateCCW->setText(tr("Rotate Left"));
  connect(mRotateCCW, &QToolButton::clicked, this, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal);
  mRotateCW = new QToolButton(this);
  mRotateCW->setText(tr("Rotate Right"));
  connect(mRotateCW, &QToolButton::clicked, this, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal);
  mApply = new QPushButton(tr("Apply"), this);
  mCancel = new QPushButton(tr("Cancel"), this);
  connect(mApply, &QPushButton::clicked, this, &MavrelCropOptionsBar::applyClickedSignal);
  connect(mCancel, &QPushButton::clicked, this, &MavrelCropOptionsBar::cancelClickedSignal);

  layout->addWidget(mPresetButton);
  layout->addWidget(new QLabel(tr("W"), this));
  layout->addWidget(mWidth);
  layout->addWidget(mFlip);
  layout->addWidget(new QLabel(tr("H"), this));
  layout->addWidget(mHeight);
  layout->addWidget(mUnits);
  layout->addWidget(mResolution);
  layout->addWidget(mResolutionUnits);
  layout->addWidget(mLevel);
  layout->addWidget(mAngle);
  layout->addWidget(mRotateCCW);
  layout->addWidget(mRotateCW);
  layout->addStretch(1);
  layout->addWidget(mCancel);
  layout->addWidget(mApply);
}

MavrelCropOptionsBar::~MavrelCropOptionsBar() = default;

void MavrelCropOptionsBar::clearPresetCombo() { mMenu->clear(); }

QAction* MavrelCropOptionsBar::addPreset(const QString& text, const QVariant& data) {
  QAction* action = mMenu->addAction(text);
  action->setData(data);
  return action;
}

void MavrelCropOptionsBar::addSeparator() { mMenu->addSeparator(); }

void MavrelCropOptionsBar::addPresetCategory(const QString& text, const QStringList& texts, const QList<QVariant>& data) {
  QMenu* sub = mMenu->addMenu(text);
  for (int i = 0; i < texts.size() && i < data.size(); ++i) sub->addAction(texts.at(i))->setData(data.at(i));
}

void MavrelCropOptionsBar::setCurrentPresetAndBlockSignals(const QString& text) { mPresetButton->setText(text); }
QString MavrelCropOptionsBar::currentPresetText() const { return mPresetButton->text(); }

void MavrelCropOptionsBar::setWidthAndBlockSignals(double width) { mWidth->setValueAndBlockSignals(width); }
void MavrelCropOptionsBar::setHeightAndBlockSignals(double height) { mHeight->setValueAndBlockSignals(height); }
void MavrelCropOptionsBar::setUnitsAndBlockSignals(int index) {
  const QSignalBlocker blocker(mUnits);
  mUnits->setCurrentIndex(index);
}
void MavrelCropOptionsBar::setResolutionAndBlockSignals(int resolution) {
  const QSignalBlocker blocker(mResolution);
  mResolution->setValue(resolution);
}
void MavrelCropOptionsBar::setResolutionUnitsAndBlockSignals(int index) {
  const QSignalBlocker blocker(mResolutionUnits);
  mResolutionUnits->setCurrentIndex(index);
}
void MavrelCropOptionsBar::setAngleAndBlockSignals(int angle) {
  const QSignalBlocker blocker(mAngle);
  mAngle->setValue(angle);
}
void MavrelCropOptionsBar::setLevelAndBlockSignals(bool on) {
  const QSignalBlocker blocker(mLevel);
  mLevel->setChecked(on);
}
bool MavrelCropOptionsBar::isLevelChecked() const { return mLevel->isChecked(); }
double MavrelCropOptionsBar::widthValue() const { return mWidth->value(); }
double MavrelCropOptionsBar::heightValue() const { return mHeight->value(); }
int MavrelCropOptionsBar::unitsIndex() const { return mUnits->currentIndex(); }
int MavrelCropOptionsBar::resolutionValue() const { return mResolution->value(); }
int MavrelCropOptionsBar::angleValue() const { return mAngle->value(); }

void MavrelCropOptionsBar::setResolutionVisible(bool visible) {
  mResolution->setVisible(visible);
  mResolutionUnits->setVisible(visible);
}
void MavrelCropOptionsBar::setDimensionUnitsVisible(bool visible) { mUnits->setVisible(visible); }
void MavrelCropOptionsBar::enableWidthHeight(bool enabled) {
  mWidth->setEnabled(enabled);
  mHeight->setEnabled(enabled);
}
void MavrelCropOptionsBar::enableApplyReset(bool enabled) {
  mApply->setEnabled(enabled);
  mCancel->setEnabled(enabled);
}
void MavrelCropOptionsBar::enableFlipWidthHeight(bool enabled) { mFlip->setEnabled(enabled); }
void MavrelCropOptionsBar::enableDocumentRotation(bool enabled) {
  mRotateCW->setEnabled(enabled);
  mRotateCCW->setEnabled(enabled);
}
bool MavrelCropOptionsBar::isApplyResetEnabled() const { return mApply->isEnabled(); }
