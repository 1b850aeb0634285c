/*
 * Builds the row of controls for a crop and turns their changes into the bar's signals; it does no
 * crop arithmetic itself. Listeners answer those signals and write results back through the
 * AndBlockSignals setters, which keep the bar from reporting its own update as a new edit. The
 * settings sit in a scroll area whose height is refitted on a resize and whenever their layout
 * changes.
 */
#include <ZRWidgets/MavrelCropOptionsBar.h>

#include <ZRWidgets/MavrelDoubleLineEditBase.h>

#include <QAction>
#include <QEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

MavrelCropOptionsBar::MavrelCropOptionsBar(QWidget* parent) : MavrelToolOptionsBar(parent) {
  // The crop's settings scroll sideways inside the bar when its row is too narrow for them;
  // Cancel and Apply stand beside them, always in view, so the crop can always be ended.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 2, 4, 2);
  mSettings = new QWidget(this);
  mSettings->setObjectName(QStringLiteral("CropBarSettings"));
  auto* layout = new QHBoxLayout(mSettings);
  layout->setContentsMargins(0, 0, 0, 0);
  mSettingsArea = new QScrollArea(this);
  mSettingsArea->setObjectName(QStringLiteral("CropBarSettingsArea"));
  mSettingsArea->setFrameShape(QFrame::NoFrame);
  mSettingsArea->setFocusPolicy(Qt::NoFocus);
  mSettingsArea->setWidgetResizable(true);
  mSettingsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mSettingsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mSettingsArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  mSettingsArea->setWidget(mSettings);
  // The filter catches the layout requests of the settings widget, which the bar's own events
  // don't show.
  mSettings->installEventFilter(this);
  QWidget* const owner = mSettings;
  mPresetButton = new QToolButton(owner);
  mPresetButton->setPopupMode(QToolButton::InstantPopup);
  mMenu = new QMenu(mPresetButton);
  mPresetButton->setMenu(mMenu);
  // A menu also reports actions triggered in its submenus, so presets from addPresetCategory
  // arrive through this one connection.
  connect(mMenu, &QMenu::triggered, this, &MavrelCropOptionsBar::presetChangedSignal);
  mWidth = new MavrelDoubleLineEditBase(owner);
  mHeight = new MavrelDoubleLineEditBase(owner);
  for (MavrelDoubleLineEditBase* field : {mWidth, mHeight}) {
    // One range serves all units, from pixels to percent.
    field->setRange(0, 1000000);
    // A bar longer than its row gives its fields their least width: a line edit's own is a
    // digit or two, and "1,200.00" showed as "00". A size of five digits, with its
    // separator and decimals, stays readable.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00,000.00")) +
                           2 * field->fontMetrics().averageCharWidth());
  }
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanged, this, &MavrelCropOptionsBar::widthChangedSignal);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanged, this, &MavrelCropOptionsBar::heightChangedSignal);
  mFlip = new QToolButton(owner);
  mFlip->setText(tr("Swap"));
  connect(mFlip, &QToolButton::clicked, this, &MavrelCropOptionsBar::flipWidthHeightClickedSignal);
  mUnits = new QComboBox(owner);
  // The row number is what unitsIndex returns and setUnitsAndBlockSignals takes: 0 is pixels, 4 is
  // percent. A new order here changes the meaning of those numbers for callers.
  mUnits->addItems({tr("pixels"), tr("inches"), tr("cm"), tr("mm"), tr("percent")});
  // A new unit leaves the numbers in the width and height fields as they are; converting them is
  // up to the listener.
  connect(mUnits, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MavrelCropOptionsBar::dimensionUnitsChangedSignal);
  mResolution = new QSpinBox(owner);
  // The least value is 1, so a listener can divide by the resolution without meeting zero.
  mResolution->setRange(1, 30000);
  connect(mResolution, QOverload<int>::of(&QSpinBox::valueChanged), this, &MavrelCropOptionsBar::resolutionChangedSignal);
  mResolutionUnits = new QComboBox(owner);
  // Row 0 is per inch and row 1 per centimetre, and callers use these numbers too.
  mResolutionUnits->addItems({tr("pixels/inch"), tr("pixels/cm")});
  connect(mResolutionUnits, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MavrelCropOptionsBar::resolutionUnitsChangedSignal);
  mLevel = new QToolButton(owner);
  mLevel->setText(tr("Level"));
  mLevel->setCheckable(true);
  // clicked, unlike toggled, fires for the user's clicks and not for setChecked.
  connect(mLevel, &QToolButton::clicked, this, &MavrelCropOptionsBar::levelClickedSignal);
  // Created on the bar, but adding it to the layout below moves it under the settings widget, so
  // it scrolls with the rest.
  mAngle = new QSlider(Qt::Horizontal, this);
  mAngle->setRange(-45, 45);
  // A drag reports each step as a provisional angle, and the release reports the final one once,
  // so costly work can wait for the second signal.
  connect(mAngle, &QSlider::sliderMoved, this, &MavrelCropOptionsBar::angleChangingSignal);
  connect(mAngle, &QSlider::sliderReleased, this, [this] { emit angleChangedSignal(mAngle->value()); });
  mRotateCCW = new QToolButton(owner);
  mRotateCCW->setText(tr("Rotate Left"));
  connect(mRotateCCW, &QToolButton::clicked, this, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal);
  mRotateCW = new QToolButton(owner);
  mRotateCW->setText(tr("Rotate Right"));
  connect(mRotateCW, &QToolButton::clicked, this, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal);
  mApply = new QPushButton(tr("Apply"), this);
  mCancel = new QPushButton(tr("Cancel"), this);
  connect(mApply, &QPushButton::clicked, this, &MavrelCropOptionsBar::applyClickedSignal);
  connect(mCancel, &QPushButton::clicked, this, &MavrelCropOptionsBar::cancelClickedSignal);

  layout->addWidget(mPresetButton);
  layout->addWidget(new QLabel(tr("W"), owner));
  layout->addWidget(mWidth);
  layout->addWidget(mFlip);
  layout->addWidget(new QLabel(tr("H"), owner));
  layout->addWidget(mHeight);
  layout->addWidget(mUnits);
  layout->addWidget(mResolution);
  layout->addWidget(mResolutionUnits);
  layout->addWidget(mLevel);
  layout->addWidget(mAngle);
  layout->addWidget(mRotateCCW);
  layout->addWidget(mRotateCW);
  // Takes up spare width at the end, which keeps the controls together on the left.
  layout->addStretch(1);
  // The stretch of 1 gives the settings all the width that Cancel and Apply don't need.
  outer->addWidget(mSettingsArea, 1);
  outer->addWidget(mCancel);
  outer->addWidget(mApply);
  // Comes last, because the height is taken from the size hint of the filled layout.
  fitSettingsArea();
}

void MavrelCropOptionsBar::fitSettingsArea() {
  // The area is as tall as the settings, and the scroll bar under them while it shows.
  const bool scrolls = mSettings->minimumSizeHint().width() > mSettingsArea->viewport()->width();
  // With settings 30 pixels high and a scroll bar of 14, the area is 44 high while it scrolls and
  // 30 when everything fits.
  const int height = mSettings->sizeHint().height() +
                     (scrolls ? mSettingsArea->horizontalScrollBar()->sizeHint().height() : 0);
  // Setting a fixed height asks for a new layout, which can lead back here; doing it only on a
  // real change ends that circle.
  if (mSettingsArea->height() != height || mSettingsArea->minimumHeight() != height) mSettingsArea->setFixedHeight(height);
}

void MavrelCropOptionsBar::resizeEvent(QResizeEvent* event) {
  MavrelToolOptionsBar::resizeEvent(event);
  // A new width can make the scroll bar appear or vanish, and the height depends on that. The base
  // class handles the event first.
  fitSettingsArea();
}

bool MavrelCropOptionsBar::eventFilter(QObject* watched, QEvent* event) {
  // Settings shown or hidden for one photo change what the area needs.
  if (watched == mSettings && event->type() == QEvent::LayoutRequest)
    QMetaObject::invokeMethod(this, &MavrelCropOptionsBar::fitSettingsArea, Qt::QueuedConnection);
  // The filter only watches: the event still goes on to the settings widget. The queued fit runs
  // after that, once the layout has dealt with the request, and it is dropped if the bar is
  // destroyed first.
  return MavrelToolOptionsBar::eventFilter(watched, event);
}

MavrelCropOptionsBar::~MavrelCropOptionsBar() = default;

// Deletes the actions the menu owns, so pointers kept from addPreset are no longer valid
// afterwards. The button's text stays.
void MavrelCropOptionsBar::clearPresetCombo() { mMenu->clear(); }

// The menu owns the returned action. Its data is how a listener can tell which preset was
// triggered.
QAction* MavrelCropOptionsBar::addPreset(const QString& text, const QVariant& data) {
  QAction* action = mMenu->addAction(text);
  action->setData(data);
  return action;
}

void MavrelCropOptionsBar::addSeparator() { mMenu->addSeparator(); }

void MavrelCropOptionsBar::addPresetCategory(const QString& text, const QStringList& texts, const QList<QVariant>& data) {
  QMenu* sub = mMenu->addMenu(text);
  // Texts and data are paired by position and the shorter list decides: 5 texts with 3 values give
  // 3 presets.
  for (int i = 0; i < texts.size() && i < data.size(); ++i) sub->addAction(texts.at(i))->setData(data.at(i));
}

// Changes only the button's label; the text isn't looked up in the menu, so it can name a preset
// that isn't listed there.
void MavrelCropOptionsBar::setCurrentPresetAndBlockSignals(const QString& text) { mPresetButton->setText(text); }
QString MavrelCropOptionsBar::currentPresetText() const { return mPresetButton->text(); }

void MavrelCropOptionsBar::setWidthAndBlockSignals(double width) { mWidth->setValueAndBlockSignals(width); }
void MavrelCropOptionsBar::setHeightAndBlockSignals(double height) { mHeight->setValueAndBlockSignals(height); }
// An index of -1 leaves no unit chosen, and unitsIndex then returns -1.
void MavrelCropOptionsBar::setUnitsAndBlockSignals(int index) {
  const QSignalBlocker blocker(mUnits);
  mUnits->setCurrentIndex(index);
}
// The spin box limits the value to 1 to 30000, so resolutionValue can differ from what was passed:
// 0 reads back as 1.
void MavrelCropOptionsBar::setResolutionAndBlockSignals(int resolution) {
  const QSignalBlocker blocker(mResolution);
  mResolution->setValue(resolution);
}
void MavrelCropOptionsBar::setResolutionUnitsAndBlockSignals(int index) {
  const QSignalBlocker blocker(mResolutionUnits);
  mResolutionUnits->setCurrentIndex(index);
}
// The slider limits the angle to its range, so 60 is stored as 45, and no signal tells the caller.
void MavrelCropOptionsBar::setAngleAndBlockSignals(int angle) {
  const QSignalBlocker blocker(mAngle);
  mAngle->setValue(angle);
}
void MavrelCropOptionsBar::setLevelAndBlockSignals(bool on) {
  // The bar's own connection listens to clicked and wouldn't fire here; the blocker also silences
  // toggled for anyone else.
  const QSignalBlocker blocker(mLevel);
  mLevel->setChecked(on);
}
bool MavrelCropOptionsBar::isLevelChecked() const { return mLevel->isChecked(); }
double MavrelCropOptionsBar::widthValue() const { return mWidth->value(); }
double MavrelCropOptionsBar::heightValue() const { return mHeight->value(); }
int MavrelCropOptionsBar::unitsIndex() const { return mUnits->currentIndex(); }
int MavrelCropOptionsBar::resolutionValue() const { return mResolution->value(); }
int MavrelCropOptionsBar::angleValue() const { return mAngle->value(); }

// The number and its unit show and hide together. The layout request this causes reaches the event
// filter, which refits the area's height.
void MavrelCropOptionsBar::setResolutionVisible(bool visible) {
  mResolution->setVisible(visible);
  mResolutionUnits->setVisible(visible);
}
void MavrelCropOptionsBar::setDimensionUnitsVisible(bool visible) { mUnits->setVisible(visible); }
// The swap button keeps its state; enableFlipWidthHeight controls it separately.
void MavrelCropOptionsBar::enableWidthHeight(bool enabled) {
  mWidth->setEnabled(enabled);
  mHeight->setEnabled(enabled);
}
// Both buttons switch together, which is why isApplyResetEnabled can ask just one of them.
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
