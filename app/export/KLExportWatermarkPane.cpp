/*
 * Builds the watermark controls and keeps three things in step: the sliders and buttons, the
 * step's current preset and the preview. A user's change goes through a handler into the preset
 * and then to updateWatermark, which asks the step for the mark and its frame and repaints the
 * label. Changes made by code travel the other way, from preset to controls, with slider and list
 * signals blocked so they do not come back as edits. Until loading is switched off, redraws show
 * only a notice.
 */
#include "KLExportWatermarkPane.h"

#include "KLExportWatermark.h"
#include "KLWatermark.h"
#include "KLWatermarkPreset.h"

#include <ZRCore/ZRImage.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QButtonGroup>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

MavrelLabel* rowLabel(QWidget* parent, const QString& name, const QString& text) {
  MavrelLabel* label = KLExportPane::makeRowLabel(parent, text);
  label->setObjectName(name);
  return label;
}

}  // namespace

// Signals are connected after the controls are built and ranged, so the setup itself runs no
// handler. The step stores its pane pointer only after this constructor returns, so nothing called
// from here may count on the step reaching the pane.
KLExportWatermarkPane::KLExportWatermarkPane(KLExportWatermark* step, QWidget* frame, QWidget* dialog)
    : KLExportPane(frame, dialog), mStep(step) {
  setObjectName(QStringLiteral("KLExportWatermarkPane"));
  setWindowTitle(tr("Watermark"));
  resize(330, 536);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(5, 4, 5, 4);
  mPreviewWidget = addPreviewBox(layout, mPreviewLabel);

  auto* fields = new QWidget(this);
  fields->setObjectName(QStringLiteral("widget_2"));
  auto* form = new QFormLayout(fields);
  form->setObjectName(QStringLiteral("formLayout"));
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFormAlignment(Qt::AlignRight | Qt::AlignTop);
  form->setHorizontalSpacing(10);
  form->setVerticalSpacing(2);
  form->setContentsMargins(0, 4, 6, 0);
  auto* logo = new QWidget(fields);
  logo->setObjectName(QStringLiteral("logoWidget"));
  auto* logoRow = new QHBoxLayout(logo);
  logoRow->setContentsMargins(0, 0, 0, 0);
  mPresetList = new MavrelComboBox(logo);
  mPresetList->setObjectName(QStringLiteral("mLogoFileComboBox"));
  mPresetList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  mChooseButton = new MavrelButton(logo);
  mChooseButton->setObjectName(QStringLiteral("mChooseLogoFileButton"));
  mChooseButton->setText(tr("Choose..."));
  logoRow->addWidget(mPresetList);
  logoRow->addWidget(mChooseButton);
  form->addRow(rowLabel(fields, QStringLiteral("mLogoFileLabel"), tr("Logo File")), logo);
  const auto slider = [&](const QString& name) {
    auto* s = new MavrelHSliderEditWidget(fields);
    s->setObjectName(name);
    s->setMinimumSize(160, 22);
    // Percentages.
    s->setRange(0, 100);
    return s;
  };
  mSize = slider(QStringLiteral("mSizeHSliderEdit"));
  mInset = slider(QStringLiteral("mInSetHSliderEdit"));
  mOpacity = slider(QStringLiteral("mOpacityHSliderEdit"));
  form->addRow(rowLabel(fields, QStringLiteral("mSizeLabel"), tr("Size")), mSize);
  form->addRow(rowLabel(fields, QStringLiteral("mInsetLabel"), tr("Inset")), mInset);
  form->addRow(rowLabel(fields, QStringLiteral("mOpacityLabel"), tr("Opacity")), mOpacity);
  auto* group = new QFrame(fields);
  group->setObjectName(QStringLiteral("mGroupLocation"));
  group->setFrameShape(QFrame::NoFrame);
  auto* grid = new QGridLayout(group);
  grid->setSpacing(1);
  grid->setContentsMargins(0, 0, 0, 0);
  mLocation = new QButtonGroup(this);
  mLocation->setObjectName(QStringLiteral("btnGroupLocation"));
  mLocation->setExclusive(true);
  // Buttons fill the grid row by row and their ids are the location values kept in the preset: id
  // 5 sits in row 1, column 2, counting from 0.
  for (int n = 0; n < 9; ++n) {
    auto* button = new QToolButton(group);
    button->setObjectName(QStringLiteral("mBtnLocation%1").arg(n));
    button->setCheckable(true);
    grid->addWidget(button, n / 3, n % 3);
    mLocation->addButton(button, n);
    mLocationButtons[n] = button;
  }
  form->addRow(rowLabel(fields, QStringLiteral("mPositionLabel"), tr("Position")), group);
  layout->addWidget(fields);
  mResetButton = addResetRow(layout);

  setTabFocusChildrenOnly(true);
  mSummaryLabel = createHeaderLabel(frame, QString());
  connect(mChooseButton, &QAbstractButton::clicked, this, &KLExportWatermarkPane::onFileChooseButtonClicked);
  connect(mPresetList, &QComboBox::currentTextChanged, this, &KLExportWatermarkPane::onCurPresetChanged);
  for (MavrelHSliderEditWidget* s : {mSize, mInset, mOpacity}) {
    // Both signals of a slider lead to the same handler, so a value reported by either one goes
    // into the preset and redraws the preview.
    void (KLExportWatermarkPane::*handler)(int) = s == mSize    ? &KLExportWatermarkPane::onSizeChanged
                                                  : s == mInset ? &KLExportWatermarkPane::onInsetChanged
                                                                : &KLExportWatermarkPane::onOpacityChanged;
    connect(s, &MavrelHSliderEditWidgetBase::valueChanged, this, handler);
    connect(s, &MavrelHSliderEditWidgetBase::valueChanging, this, handler);
  }
  // idClicked comes from clicks and not from setChecked, so code can check a button without
  // running the handler.
  connect(mLocation, &QButtonGroup::idClicked, this, &KLExportWatermarkPane::onButtonGroupLocationClicked);
  connect(mResetButton, &QAbstractButton::clicked, this, &KLExportWatermarkPane::onResetClicked);
  // Without a current preset init changes nothing, and updateControlState then leaves the sliders
  // and position buttons disabled.
  init();
  updateControlState();
}

KLExportWatermarkPane::~KLExportWatermarkPane() { setSourceImage(nullptr); }

// The pane holds its own reference, apart from the step's. Retaining first keeps an image alive
// when it is set again.
void KLExportWatermarkPane::setSourceImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mSourceImage) ZRImageRelease(mSourceImage);
  mSourceImage = image;
}

// Serves Reset as well as construction. The defaults go into the current preset in memory only;
// the step writes them to the store at its next save.
void KLExportWatermarkPane::init() {
  KLWatermarkPreset* preset = mStep->currentPreset();
  if (!preset) return;
  preset->setSize(50);
  preset->setInset(0);
  preset->setOpacity(100);
  preset->setLocation(WatermarkLocationCenter);
  // Blocked signals keep each slider from starting its own redraw; the single updateWatermark
  // below covers all the changes.
  mSize->setValueAndBlockSignals(50);
  mInset->setValueAndBlockSignals(0);
  mOpacity->setValueAndBlockSignals(100);
  mLocationButtons[WatermarkLocationCenter]->setChecked(true);
  updateWatermark();
}

void KLExportWatermarkPane::onResetClicked() { init(); }

void KLExportWatermarkPane::loadDefaultImage() {
  // Leaves a one pixel margin on each side for the notice: a box of 300 by 200 gives 298 by 198.
  mStep->messageSize = mPreviewWidget->size() - QSize(2, 2);
  mPreviewLabel->setText(QStringLiteral("Loading..."));
  mLocationButtons[WatermarkLocationCenter]->setChecked(true);
}

void KLExportWatermarkPane::showEvent(QShowEvent* event) {
  KLExportPane::showEvent(event);
  // Once loading has ended, showing the pane again leaves the drawn preview alone.
  if (mLoading) setTextPreview();
}

void KLExportWatermarkPane::setTextPreview() {
  // A default QSize is invalid, so before loadDefaultImage has run the notice takes the size of
  // the box itself.
  showPreviewNotice(mPreviewLabel, mStep->messageSize.isValid() ? mStep->messageSize : mPreviewWidget->size(),
                    tr("Loading..."));
}

void KLExportWatermarkPane::setImage(__ZRImage* image, QRect rect) {
  mPreviewLabel->setGeometry(rect);
  // Has to be set before updateWatermark, because the step reads the mark at this size and skips
  // the read while either side is zero or less.
  mPreviewSize = rect.size();
  setSourceImage(image);
  updateWatermark();
}

QSize KLExportWatermarkPane::getPreviewSize() const { return mPreviewWidget->size(); }

// Returns 0 when there was nothing to draw as well as on success. When the mark cannot be read,
// the step's error is returned and the label keeps what it showed before.
int32_t KLExportWatermarkPane::updateWatermark() {
  if (mLoading) {
    setTextPreview();
    return 0;
  }
  KLWatermarkPreset* preset = mStep->currentPreset();
  if (!preset) {
    // Without a preset the photo is shown plain, and the summary text is not refreshed.
    if (mSourceImage) {
      mPreviewLabel->setText(QString());
      mPreviewLabel->setPixmap(QPixmap::fromImage(ZRQtDisplayPicture::fromImage(mSourceImage, nullptr)));
    }
    return 0;
  }
  if (!mSourceImage) return 0;
  const int32_t result = mStep->loadWatermarkImage();
  if (result != 0) return result;
  const ZRRect frame = mStep->createWatermarkFrame(preset, mSourceImage);
  const ZRRect bounds = ZRImageGetBounds(mSourceImage);
  const ZRRect clipped = ZRRectIntersect(frame, ZRRect{0, 0, bounds.width, bounds.height});
  QImage preview;
  // A mark wholly outside the photo, or one that was not loaded, gives the plain photo. Otherwise
  // the unclipped frame is passed on, since createPreviewImage needs its full extent to find which
  // part of the mark is visible.
  if (clipped.width <= 0 || clipped.height <= 0 || !mStep->watermarkImage())
    preview = ZRQtDisplayPicture::fromImage(mSourceImage, nullptr);
  else
    preview = KLExportWatermark::createPreviewImage(mSourceImage, mStep->watermarkImage(), frame,
                                                    KLWatermark::clampPercent(preset->opacity()) / 100.0);
  mPreviewLabel->setText(QString());
  mPreviewLabel->setPixmap(QPixmap::fromImage(preview));
  updateSummaryText();
  return 0;
}

// Fills a preset from the sliders, but sets the location to top left whatever button is checked.
// setCurrentPreset later checks the button that matches.
bool KLExportWatermarkPane::getPreset(KLWatermarkPreset* preset) {
  if (!preset) return false;
  preset->setSize(mSize->value());
  preset->setInset(mInset->value());
  preset->setOpacity(mOpacity->value());
  preset->setLocation(WatermarkLocationTopLeft);
  return true;
}

// Finds the first exact match, upper and lower case counting as different, or returns -1.
int KLExportWatermarkPane::indexOfName(const QString& name) const {
  for (int i = 0; i < mPresetList->count(); ++i) {
    if (mPresetList->itemText(i) == name) return i;
  }
  return -1;
}

int KLExportWatermarkPane::getPresetCount() const { return mPresetList->count(); }

QString KLExportWatermarkPane::getFirstPresetName() const { return mPresetList->count() > 0 ? mPresetList->itemText(0) : QString(); }

void KLExportWatermarkPane::updatePresets(const QStringList& names) {
  // Clearing and refilling would emit currentTextChanged, and onCurPresetChanged would replace the
  // current preset in the middle of the refresh. Afterwards the combo box stands on its first
  // item, so setCurrentPreset has to follow to select the right one.
  const QSignalBlocker blocker(mPresetList);
  mPresetList->clear();
  mPresetList->addItems(names);
}

void KLExportWatermarkPane::updateSummaryText() { mSummaryLabel->setText(mPresetList->currentText()); }

void KLExportWatermarkPane::updateControlState() {
  // Both are needed: a listed preset that is not current gives the sliders nothing to edit. The
  // list, Choose... and Reset are not affected.
  const bool on = mPresetList->count() > 0 && mStep->currentPreset();
  for (QWidget* widget : {static_cast<QWidget*>(mSize), static_cast<QWidget*>(mInset), static_cast<QWidget*>(mOpacity)})
    widget->setEnabled(on);
  for (QToolButton* button : mLocationButtons) button->setEnabled(on);
}

// Shows a preset the step has already made current. A name missing from the list leaves the
// selection as it was.
void KLExportWatermarkPane::setCurrentPreset(KLWatermarkPreset* preset) {
  if (preset) {
    const int index = indexOfName(ZRQtStringUtils::createQStringFromZRString(preset->name()));
    if (index >= 0) {
      const QSignalBlocker blocker(mPresetList);
      mPresetList->setCurrentIndex(index);
    }
    int size = KLWatermark::clampPercent(preset->size()), opacity = KLWatermark::clampPercent(preset->opacity());
    int location = preset->location();
    // A preset not set up yet.
    if (size == 0 && opacity == 0) {
      size = 50;
      opacity = 100;
      location = WatermarkLocationCenter;
    }
    const int inset = KLWatermark::clampPercent(preset->inset());
    // With signals on, the size slider would run onSizeChanged, which copies the inset and opacity
    // sliders, still showing the previous preset, into this one.
    mSize->setValueAndBlockSignals(size);
    mInset->setValueAndBlockSignals(inset);
    mOpacity->setValueAndBlockSignals(opacity);
    // Writing the values back makes the preset agree with the controls after clamping or defaults.
    preset->setSize(size);
    preset->setInset(inset);
    preset->setOpacity(opacity);
    preset->setLocation(location);
    // A location outside 0 to 8 has no button, so the checked one stays and the preset keeps its
    // number.
    if (location >= 0 && location < 9) mLocationButtons[location]->setChecked(true);
    // The step does not read a picture while it holds one, so without this the previous preset's
    // mark would be drawn.
    mStep->dropWatermarkImage();
  }
  updateControlState();
  updateWatermark();
}

void KLExportWatermarkPane::onFileChooseButtonClicked() {
  const QString file = QFileDialog::getOpenFileName(dialog(), tr("Choose a watermark photo"), QString(),
                                                    tr("Photos (*.png *.jpg)"));
  // Cancelling the dialog gives an empty name and changes nothing.
  if (!file.isEmpty()) addWatermarkFile(file);
}

void KLExportWatermarkPane::addWatermarkFile(const QString& path) {
  KLWatermarkPreset* preset = mStep->createNewPreset(path);
  if (!preset) return;
  getPreset(preset);
  // The order matters: the preset must be in the store before loadPresets lists it, and in the
  // list before setCurrentPreset looks up its name. From the last call on, the step owns it.
  mStep->savePreset(preset);
  mStep->loadPresets();
  mStep->setCurrentPreset(preset);
}

// Loads the chosen preset afresh; the step then saves and deletes the former one. A name that
// gives no preset leaves none current.
void KLExportWatermarkPane::onCurPresetChanged(const QString& name) { mStep->setCurrentPreset(mStep->createPresetWithName(name)); }

// Unlike the other two slider handlers, this one also copies the inset and opacity sliders into
// the preset.
void KLExportWatermarkPane::onSizeChanged(int value) {
  KLWatermarkPreset* preset = mStep->currentPreset();
  if (!preset) return;
  preset->setSize(value);
  preset->setInset(mInset->value());
  preset->setOpacity(mOpacity->value());
  updateWatermark();
}

void KLExportWatermarkPane::onInsetChanged(int value) {
  if (KLWatermarkPreset* preset = mStep->currentPreset()) {
    preset->setInset(value);
    updateWatermark();
  }
}

void KLExportWatermarkPane::onOpacityChanged(int value) {
  if (KLWatermarkPreset* preset = mStep->currentPreset()) {
    preset->setOpacity(value);
    updateWatermark();
  }
}

void KLExportWatermarkPane::onButtonGroupLocationClicked(int id) {
  if (KLWatermarkPreset* preset = mStep->currentPreset()) {
    // The id is the grid position, row times 3 plus column, so the bottom left button stores 6.
    preset->setLocation(id);
    updateWatermark();
  }
}
