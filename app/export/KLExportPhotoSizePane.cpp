/*
 * Lets the user choose an output size by width and height, by one edge or by a crop preset, and
 * shows the result as a preview. Edits are committed to mWidth, mHeight and mResolution, in the
 * units held by mDimensionUnit and mDensityUnit; updatePhotoSize then has the resize step render a
 * proxy, records its geometry and emits updatePreviewImage. getPreset and initializeWithPreset
 * carry the same state to and from a stored preset. Most handlers set controls with signals
 * blocked, so state must be updated by hand in the order shown: unit, limits, values, then
 * summary.
 */
#include "KLExportPhotoSizePane.h"

#include "KLDoc.h"
#include "KLExportDlg.h"
#include "KLExportResize.h"
#include "KLExportResizeUnits.h"
#include "KLResizePreset.h"
#include "KLSettings.h"

#include <HBX/HBXCropPresetMenu.h>
#include <HBX/HBXCropPresets.h>
#include <HBX/HBXPreset.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHThickLine.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These names are untranslated keys: they are compared with store categories and pass through tr
// when shown on the button.
const QString kFreeform = QStringLiteral("Freeform");
const QString kNone = QStringLiteral("None");
const QString kCustom = QStringLiteral("Custom");

// A cancel by the user is an ordinary outcome and leaves no log entry.
void logUnlessCancelled(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
}

// The pane's unit index of a crop preset's unit (percent has no length here: index 4).
int unitIndexOfCropUnit(HBXCropDimensionUnits units) {
  // The results 0 to 3 must follow the order of the unit boxes (pixels, in, cm, mm), because
  // setCropPreset uses them both as mDimensionUnit and as box indexes.
  switch (units) {
    case kHBXCropDimensionUnitsInches: return 1;
    case kHBXCropDimensionUnitsCentimeters: return 2;
    case kHBXCropDimensionUnitsMillimeters: return 3;
    case kHBXCropDimensionUnitsPercent: return 4;
    default: return 0;
  }
}

QString cropUnitName(int unit) {
  switch (unit) {
    case DU_INCHES: return QStringLiteral("inches");
    case DU_CENTIMETERS: return QStringLiteral("cm");
    case DU_MILLIMETERS: return QStringLiteral("mm");
    default: return QStringLiteral("pixels");
  }
}

}  // namespace

// Brings a length to the precision the pane keeps: whole pixels, cut and not rounded, and two
// decimals for other units. So 1234.9 pixels become 1234, and 2.546 inches become 2.55.
double KLExportPhotoSizePane::keptLength(double value, int unit) {
  if (unit == DU_PIXELS) return std::trunc(value);
  return std::round(value * 100.0) / 100.0;
}

KLExportPhotoSizePane::KLExportPhotoSizePane(KLExportResize* step, QWidget* parent, QWidget* dialog)
    : KLExportPane(parent, dialog), mResizeStep(step) {
  setObjectName(QStringLiteral("KLExportPhotoSizePane"));
  setWindowTitle(tr("Photo Size"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(5, 4, 5, 4);
  auto* body = new QWidget(this);
  auto* form = makeRowForm(body);

  auto* resizeRow = new QWidget(body);
  auto* rh = new QHBoxLayout(resizeRow);
  rh->setContentsMargins(0, 0, 0, 0);
  mResizeToBox = new MavrelComboBox(resizeRow);
  mResizeToBox->setObjectName(QStringLiteral("mResizeToComboBox"));
  // The index is used directly as mResizeMethod: 0 both sides, 1 long edge, 2 short edge. A stored
  // preset holds it plus one, so the order of the entries is part of the saved data.
  for (const char* text : {"Width & Height", "Long Edge", "Short Edge"}) mResizeToBox->addItem(tr(text));
  mPresetButton = new MavrelPopupMenuButton(resizeRow);
  mPresetButton->setObjectName(QStringLiteral("mPresetComboBox"));
  mPresetButton->setToolTip(tr("Select a preset to crop and resize at the same time"));
  mPresetMenu = new MavrelMenu(mPresetButton);
  mPresetButton->setMenu(mPresetMenu);
  rh->addWidget(mResizeToBox);
  rh->addWidget(mPresetButton);
  form->addRow(makeRowLabel(body, tr("Resize to")), resizeRow);

  // Builds one length row and hands back its field and unit box through the reference parameters,
  // so width and height get the same decimals and units.
  const auto lengthRow = [&](MavrelDoubleLineEdit*& edit, MavrelComboBox*& box, const QString& tip) {
    auto* row = new QWidget(body);
    row->setMinimumWidth(160);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    edit = new MavrelDoubleLineEdit(row);
    edit->setToolTip(tip);
    edit->setDecimals(2);
    box = new MavrelComboBox(row);
    box->setMinimumWidth(100);
    box->setFixedHeight(22);
    for (const QString& text : {tr("pixels"), tr("in"), tr("cm"), tr("mm")}) box->addItem(text);
    box->setToolTip(tr("Select inches, cm, or pixels"));
    h->addWidget(edit);
    h->addWidget(box);
    h->addStretch(1);
    return row;
  };
  // The width row is kept as a member because the edge modes hide it. The height row stays visible
  // in every mode, since its field then holds the edge length.
  mWidthRow = lengthRow(mWidthEdit, mWidthUnit, tr("Set the width of the photo"));
  mWidthLabel = makeRowLabel(body, tr("Width"));
  form->addRow(mWidthLabel, mWidthRow);
  QWidget* heightRow = lengthRow(mHeightEdit, mHeightUnit, tr("Set the height of the photo"));
  mHeightLabel = makeRowLabel(body, tr("Height"));
  form->addRow(mHeightLabel, heightRow);
  mWidthEdit->setObjectName(QStringLiteral("mWidthLineEdit"));
  mHeightEdit->setObjectName(QStringLiteral("mHeightLineEdit"));
  mWidthUnit->setObjectName(QStringLiteral("mWidthUnitComboBox"));
  mHeightUnit->setObjectName(QStringLiteral("mHeightUnitComboBox"));

  auto* resRow = new QWidget(body);
  auto* resh = new QHBoxLayout(resRow);
  resh->setContentsMargins(0, 0, 0, 0);
  mResEdit = new MavrelDoubleLineEdit(resRow);
  mResEdit->setObjectName(QStringLiteral("mResLineEdit"));
  mResEdit->setDecimals(0);
  mResEdit->setRange(1, 4000);
  mResEdit->setToolTip(tr("Set the resolution of the photo, this is important for printing"));
  mResUnit = new MavrelComboBox(resRow);
  mResUnit->setObjectName(QStringLiteral("mResUnitComboBox"));
  // Index 0 goes with mDensityUnit 1 and index 1 with mDensityUnit 2; the code converts between
  // the two numberings wherever it reads or sets this box.
  mResUnit->addItem(tr("ppi"));
  mResUnit->addItem(tr("ppc"));
  mResUnit->setToolTip(tr("Select ppi or pcm"));
  resh->addWidget(mResEdit);
  resh->addWidget(mResUnit);
  resh->addStretch(1);
  form->addRow(makeRowLabel(body, tr("Res")), resRow);
  layout->addWidget(body);
  auto* line = new MavrelHThickLine(this);
  line->setObjectName(QStringLiteral("mHThickLine"));
  layout->addWidget(line);
  auto* typeRow = new QWidget(this);
  auto* typeForm = new QFormLayout(typeRow);
  typeForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  typeForm->setHorizontalSpacing(10);
  mImageType = new MavrelComboBox(typeRow);
  mImageType->setObjectName(QStringLiteral("mImageTypeComboBox"));
  for (const char* text : {"General (Corvane Resize)", "Low-Res JPG", "Portrait", "Landscape", "High Detail"})
    mImageType->addItem(tr(text));
  typeForm->addRow(makeRowLabel(typeRow, tr("Image Type")), mImageType);
  layout->addWidget(typeRow);
  mResetButton = addResetRow(layout);
  mResetButton->setToolTip(tr("Resets the pixel dimensions to the original photo"));

  setTabFocusChildrenOnly(true);
  mHeaderLabel = createHeaderLabel(parent, QString());
  connect(mResizeToBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &KLExportPhotoSizePane::onResizeToIndexChanged);
  connect(mPresetMenu, &QMenu::triggered, this, &KLExportPhotoSizePane::onPresetComboBoxTriggered);
  connect(mResetButton, &QAbstractButton::clicked, this, [this] { onReset(false); });
  // valueChanging and valueChanged share one slot per field, which refreshes the summary and
  // derived numbers. Committing a value and rendering wait for editingFinished, connected later by
  // initialize.
  connect(mWidthEdit, &MavrelDoubleLineEditBase::valueChanged, this, &KLExportPhotoSizePane::onWidthEditValueChanged);
  connect(mWidthEdit, &MavrelDoubleLineEditBase::valueChanging, this, &KLExportPhotoSizePane::onWidthEditValueChanged);
  connect(mHeightEdit, &MavrelDoubleLineEditBase::valueChanged, this, &KLExportPhotoSizePane::onHeightEditValueChanged);
  connect(mHeightEdit, &MavrelDoubleLineEditBase::valueChanging, this, &KLExportPhotoSizePane::onHeightEditValueChanged);
  connect(mResEdit, &MavrelDoubleLineEditBase::valueChanged, this, &KLExportPhotoSizePane::onResolutionEditValueChanged);
  connect(mResEdit, &MavrelDoubleLineEditBase::valueChanging, this, &KLExportPhotoSizePane::onResolutionEditValueChanged);
  connect(mWidthUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportPhotoSizePane::onWidthUnitCurrentIndexChanged);
  connect(mHeightUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportPhotoSizePane::onHeightUnitCurrentIndexChanged);
  connect(mResUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportPhotoSizePane::onResolutionUnitCurrentIndexChanged);
  // The store must be in place before init, which makes the application's crop preset current in
  // it and fills the menu from it.
  setCropPresetStore(HBXCropPresets::getInstance());
  init();
}

// Drops the three picture references the pane holds. The pictures named in mPreviewInfo are the
// same ones, without a reference of their own, so they are not released again.
KLExportPhotoSizePane::~KLExportPhotoSizePane() {
  setSourceImage(nullptr);
  setLrgSourceImage(nullptr);
  if (mSourceInfo.previewImage) ZRImageRelease(mSourceInfo.previewImage);
}

void KLExportPhotoSizePane::setCropPresetStore(HBXCropPresets* store) {
  // The old store's signals are cut before the switch, so a replaced store can no longer refill
  // this pane's menu.
  if (mCropPresets && mCropPresetsConnected) disconnect(mCropPresets, nullptr, this, nullptr);
  mCropPresets = store;
  mCropPresetsConnected = false;
  // Connected once, not at every reset.
  if (mCropPresets) {
    connect(mCropPresets, &HBXCropPresets::UpdatePresets, this, &KLExportPhotoSizePane::updatePresets);
    mCropPresetsConnected = true;
  }
}

// The new picture is retained before the old one is released, so passing the picture already held
// does not destroy it. A null picture just clears the field.
void KLExportPhotoSizePane::setSourceImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mPreviewImage) ZRImageRelease(mPreviewImage);
  mPreviewImage = image;
}

void KLExportPhotoSizePane::setLrgSourceImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mLargePreviewImage) ZRImageRelease(mLargePreviewImage);
  mLargePreviewImage = image;
}

// The flag makes repeated calls harmless. Without it, each initialize would add another connection
// and a finished edit would run its handler several times.
void KLExportPhotoSizePane::connectEditingFinishedSignals() {
  if (mEditingConnected) return;
  connect(mWidthEdit, &QLineEdit::editingFinished, this, &KLExportPhotoSizePane::onWidthEditingFinished);
  connect(mHeightEdit, &QLineEdit::editingFinished, this, &KLExportPhotoSizePane::onHeightEditingFinished);
  connect(mResEdit, &QLineEdit::editingFinished, this, &KLExportPhotoSizePane::onResolutionEditingFinished);
  mEditingConnected = true;
}

void KLExportPhotoSizePane::disconnectEditingFinishedSignals() {
  if (!mEditingConnected) return;
  disconnect(mWidthEdit, &QLineEdit::editingFinished, this, &KLExportPhotoSizePane::onWidthEditingFinished);
  disconnect(mHeightEdit, &QLineEdit::editingFinished, this, &KLExportPhotoSizePane::onHeightEditingFinished);
  disconnect(mResEdit, &QLineEdit::editingFinished, this, &KLExportPhotoSizePane::onResolutionEditingFinished);
  mEditingConnected = false;
}

// Width divided by height of the source photo, for example 6000 by 4000 gives 1.5. The result is 0
// when neither the photo nor the requested size has a height, and callers must test for that
// before dividing.
double KLExportPhotoSizePane::aspect() const {
  if (mSourceInfo.origHeight > 0.0 && mSourceInfo.origWidth > 0.0) return mSourceInfo.origWidth / mSourceInfo.origHeight;
  // No photo: the requested size gives the aspect, when it has one.
  return mHeight > 0.0 ? mWidth / mHeight : 0.0;
}

// Returns the pane to its starting state: the photo's size in whole pixels, or 0 by 0 without a
// photo, both sides free, 300 ppi and the preset None. mCommittedResolution takes the photo's own
// resolution when it has one, while mResolution and the field start at 300. It sends out no
// preview of its own; callers go on to do that.
void KLExportPhotoSizePane::init() {
  // The crop preset current across the application (the crop tool's last choice, kept in
  // the settings) is the store's current one here too, whether or not a crop tool ran.
  if (mCropPresets) {
    const KLSettings* settings = &mResizeStep->services().settings();
    mCropPresets->SetCurrentPreset(settings->cropCurrentPresetCategory(), settings->cropCurrentPresetName(),
                                   settings->cropCurrenPresetDimUnits(),
                                   static_cast<float>(settings->cropCurrentPresetWidth()),
                                   static_cast<float>(settings->cropCurrentPresetHeight()));
  }
  mResizeMethod = 0;
  if (mSourceInfo.origWidth > 0.0 || mSourceInfo.origHeight > 0.0) {
    mWidth = std::trunc(mSourceInfo.origWidth);
    mHeight = std::trunc(mSourceInfo.origHeight);
    mCommittedResolution = mSourceInfo.resolution > 0.0 ? mSourceInfo.resolution : 300.0;
  } else {
    mWidth = mHeight = 0;
    mCommittedResolution = 300.0;
  }
  mDimensionUnit = DU_PIXELS;
  mDensityUnit = 1;
  // The limits depend on mDimensionUnit and mCommittedResolution, so both are set first. The
  // fields get their values afterwards, under the new limits.
  updateMinMaxWidthHeight();
  // Signals are not blocked here: coming from an edge mode, the slot brings the width row back. By
  // now mWidth, mHeight and the unit already hold the reset values that the slot shows.
  mResizeToBox->setCurrentIndex(0);
  mWidthEdit->setValueAndBlockSignals(mWidth);
  mHeightEdit->setValueAndBlockSignals(mHeight);
  mWidthUnit->setCurrentIndexAndBlockSignals(0);
  mHeightUnit->setCurrentIndexAndBlockSignals(0);
  mResolution = 300.0;
  mResEdit->setValueAndBlockSignals(300);
  mResUnit->setCurrentIndexAndBlockSignals(0);
  updatePresets();
  // The button text comes last because updatePreset also rewrites the summary from it.
  updatePreset(kNone);
}

// Both fields accept what corresponds to 160 to 300000 pixels in the current unit. In inches at
// 300 ppi that is about 0.53 to 1000. Call it after each change of unit or committed resolution
// and before setting new values, or the old limits apply to them.
void KLExportPhotoSizePane::updateMinMaxWidthHeight() {
  const double minimum =
      KLExportResizeUnits::convertFromToDimensionUnit(DU_PIXELS, 160.0f, mDimensionUnit, mCommittedResolution, 0.0f);
  const double maximum =
      KLExportResizeUnits::convertFromToDimensionUnit(DU_PIXELS, 300000.0f, mDimensionUnit, mCommittedResolution, 0.0f);
  for (MavrelDoubleLineEdit* edit : {mWidthEdit, mHeightEdit}) {
    // New limits never count as the user's change.
    const QSignalBlocker blocker(edit);
    if (edit->minimum() != minimum || edit->maximum() != maximum) edit->setRange(minimum, maximum);
  }
}

// Converts both fields to output pixels and scales them to the source preview; a width of 3000
// pixels with scaleX 0.2 gives 600. It reads the fields and not mWidth and mHeight, so the fields
// must be up to date.
void KLExportPhotoSizePane::recomputePreviewSize() {
  const double r = mResizeStep->resolution;
  mPreviewWidth = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, static_cast<float>(mWidthEdit->value()),
                                                                  DU_PIXELS, r, 1.0f) * mSourceInfo.scaleX;
  mPreviewHeight = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, static_cast<float>(mHeightEdit->value()),
                                                                   DU_PIXELS, r, 1.0f) * mSourceInfo.scaleY;
}

// Takes over the source photo's record and, unless newImage is set, resets the size to that photo.
// With newImage the user's size stays and later loads of a preset render at once, through
// mAutoUpdate. A null info keeps the previous record.
void KLExportPhotoSizePane::initialize(KLExportOrigImageInfo* info, __ZRImage* image, QRect, bool newImage) {
  setSourceImage(image);
  if (info) {
    // Retained before the old picture is released, as in setSourceImage, because the record passed
    // in does not own its pictures.
    if (info->previewImage) ZRImageRetain(info->previewImage);
    if (mSourceInfo.previewImage) ZRImageRelease(mSourceInfo.previewImage);
    mSourceInfo.previewImage = info->previewImage;
    mSourceInfo.previewRect = info->previewRect;
    mSourceInfo.origWidth = info->origWidth;
    mSourceInfo.origHeight = info->origHeight;
    mSourceInfo.scaleX = info->scaleX;
    mSourceInfo.scaleY = info->scaleY;
    mSourceInfo.resolution = info->resolution;
    mSourceInfo.files = info->files;
  }
  // The record has to be copied before this, since init takes the size and resolution from
  // mSourceInfo.
  if (!newImage) init();
  mAutoUpdate = newImage;
  recomputePreviewSize();
  // Commits the resolution shown in the field as if the user had finished editing it. After init a
  // photo of 240 ppi meets a field of 300, so 300 is committed and the preview is updated.
  onResolutionEditingFinished();
  connectEditingFinishedSignals();
}

// Matches the rows to mResizeMethod. In an edge mode the height field stands for the chosen edge
// and loses its label, and the other side is worked out again from the photo's aspect. A size of
// 4000 by 3000 switched to Long Edge on a 3:2 photo shows 4000 and becomes 4000 by 2666.
void KLExportPhotoSizePane::showSizingMode() {
  const bool edge = mResizeMethod != 0;
  mWidthLabel->setVisible(!edge);
  mWidthRow->setVisible(!edge);
  mHeightLabel->setVisible(!edge);
  if (edge) {
    const double length = mResizeMethod == 1 ? std::max(mWidth, mHeight) : std::min(mWidth, mHeight);
    mHeightEdit->setValueAndBlockSignals(length);
    updateResizeTo(mResizeMethod, length);
  } else {
    mWidthEdit->setValueAndBlockSignals(mWidth);
    mHeightEdit->setValueAndBlockSignals(mHeight);
  }
}

void KLExportPhotoSizePane::onResizeToIndexChanged(int index) {
  // The clamp also covers -1, which a combo box reports when nothing is selected.
  mResizeMethod = std::clamp(index, 0, 2);
  showSizingMode();
  // A single edge no longer matches a crop preset, so the button turns to Custom. For Width &
  // Height the name stays, because init and the preset menu switch to that mode and rely on their
  // own name being kept.
  if (mResizeMethod != 0) updatePreset(kCustom);
  updatePhotoSize(false);
  updateSummaryLabel();
}

// Turns the height field's value into a size. With both sides free it is simply the height.
// Otherwise the edge goes to one side and the photo's aspect gives the other: a short edge of 2000
// on a 6000 by 4000 photo sets the height to 2000 and the width to 2000 × 1.5 = 3000.
void KLExportPhotoSizePane::updateResizeTo(int method, double edge) {
  const double d = aspect();
  if (method == 0) {
    mHeight = edge;
    return;
  }
  // Without an aspect (no photo, no height) the sizes stay as they are.
  if (d <= 0.0) return;
  const bool landscape = d >= 1.0;
  const auto kept = [this](double value) { return keptLength(value, mDimensionUnit); };
  // The edge is the width in two cases, the long edge of a landscape and the short edge of a
  // portrait; in the other two it is the height. A square photo counts as landscape.
  if ((method == 1) == landscape) {
    mWidth = edge;
    mHeight = kept(edge / d);
  } else {
    mHeight = edge;
    mWidth = kept(edge * d);
  }
}

// Follows the typing with the preview size and the summary. mWidth is left alone until the edit is
// finished.
void KLExportPhotoSizePane::onWidthEditValueChanged(double value) {
  mPreviewWidth = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, static_cast<float>(value), DU_PIXELS,
                                                                  mResizeStep->resolution, 1.0f) * mSourceInfo.scaleX;
  updateSummaryLabel();
}

void KLExportPhotoSizePane::onHeightEditValueChanged(double value) {
  mPreviewHeight = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, static_cast<float>(value), DU_PIXELS,
                                                                   mResizeStep->resolution, 1.0f) * mSourceInfo.scaleY;
  updateSummaryLabel();
}

void KLExportPhotoSizePane::onWidthEditingFinished() {
  const double value = keptLength(mWidthEdit->value(), mDimensionUnit);
  // Leaving the field without a change must not turn a named preset into Custom or start a render.
  if (value == mWidth) return;
  mWidth = value;
  updatePreset(kCustom);
  updatePhotoSize(false);
}

void KLExportPhotoSizePane::onHeightEditingFinished() {
  // The field may hold an edge and not the height, so the value goes through updateResizeTo and is
  // not stored in mHeight directly.
  updateResizeTo(mResizeMethod, keptLength(mHeightEdit->value(), mDimensionUnit));
  updatePreset(kCustom);
  updatePhotoSize(false);
}

void KLExportPhotoSizePane::onResolutionEditValueChanged(double) {
  updateSummaryLabel();
  updateMinMaxWidthHeight();
}

void KLExportPhotoSizePane::onResolutionEditingFinished() {
  const double r = std::trunc(mResEdit->value());
  // An unchanged value needs no new render, and one below 1 is not accepted as a resolution.
  if (r == mCommittedResolution || r < 1.0) return;
  mCommittedResolution = mResolution = r;
  // A new resolution changes what the pixel limits amount to in inches, cm or mm.
  updateMinMaxWidthHeight();
  updatePhotoSize(false);
}

// Width and height share one unit, so a change in either unit box converts both fields and moves
// the other box along. For example, 3000 pixels at 300 ppi become 10 inches. The physical size
// stays the same, so no preview is sent out.
void KLExportPhotoSizePane::unitChanged(int index, bool fromWidth) {
  const int unit = std::clamp(index, 0, 3);
  const double r = mResizeStep->resolution;
  const auto convert = [&](double value) {
    return keptLength(KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, static_cast<float>(value), unit, r, 1.0f),
                      unit);
  };
  mWidth = convert(mWidthEdit->value());
  mHeight = convert(mHeightEdit->value());
  // The old unit is needed by the conversions above and the new one by the limits below. The
  // limits must change before the fields are set: 10 inches would fall under the 160 minimum that
  // applied to pixels.
  mDimensionUnit = unit;
  updateMinMaxWidthHeight();
  mWidthEdit->setValueAndBlockSignals(mWidth);
  mHeightEdit->setValueAndBlockSignals(mHeight);
  (fromWidth ? mHeightUnit : mWidthUnit)->setCurrentIndexAndBlockSignals(index);
  updateSummaryLabel();
}

void KLExportPhotoSizePane::onWidthUnitCurrentIndexChanged(int index) { unitChanged(index, true); }
void KLExportPhotoSizePane::onHeightUnitCurrentIndexChanged(int index) { unitChanged(index, false); }

// Converts the resolution between ppi and ppc and cuts it to a whole number: 300 ppi is 118.11 ppc
// and becomes 118. The old mDensityUnit is an input of the conversion and is therefore replaced
// afterwards.
void KLExportPhotoSizePane::onResolutionUnitCurrentIndexChanged(int index) {
  const int density = index == 1 ? 2 : 1;
  const double value = std::trunc(KLExportResizeUnits::convertFromToResolutionUnits(mDensityUnit, static_cast<float>(mResolution), density));
  mResEdit->setValueAndBlockSignals(value);
  mResolution = value;
  mDensityUnit = density;
  updateSummaryLabel();
}

void KLExportPhotoSizePane::updateSummaryLabel() {
  const QString preset = mPresetButton->text();
  // The button carries translated text, so the key is translated before comparing. Named presets,
  // None included, are shown by name; Custom is spelled out from the fields.
  if (preset != tr(kCustom.toUtf8().constData())) {
    mHeaderLabel->setText(preset);
    return;
  }
  QString text;
  // isVisibleTo tells whether the row would show inside the pane, even while the pane itself is
  // hidden. In the edge modes the width is left out of the summary.
  if (mWidthRow->isVisibleTo(this)) text += mWidthEdit->text() + QStringLiteral(" x ");
  text += mHeightEdit->text() + mHeightUnit->currentText() + QStringLiteral(" ") + mResEdit->text() + mResUnit->currentText();
  mHeaderLabel->setText(text);
}

// Writes the pane's state into a preset, in one of two forms. For the export it stores the user's
// size in the user's unit. For the preview it stores a proxy size in pixels, so that rendering
// works on the small source picture. False is returned for a null preset alone.
bool KLExportPhotoSizePane::getPreset(KLResizePreset* preset, bool forPreview) {
  if (!preset) return false;
  preset->setDynamic(1);
  preset->setPhotoSizePresetName(mPresetButton->text());
  if (!forPreview) {
    preset->setWidth(mWidth);
    // The stored height doubles as the edge length in the edge modes: 3000 by 2000 stores 3000 for
    // Long Edge and 2000 for Short Edge. initializeWithPreset depends on this when it restores the
    // edge.
    const double edge = mResizeMethod == 2 ? std::min(mWidth, mHeight) : mResizeMethod == 1 ? std::max(mWidth, mHeight) : mHeight;
    preset->setHeight(edge);
    preset->setResizeUnit(mWidthUnit->currentIndex());
  } else {
    QSize preview;
    // Without a source picture the size passed on stays an invalid QSize.
    if (mSourceInfo.previewImage)
      preview = QSize(ZRImageGetWidth(mSourceInfo.previewImage), ZRImageGetHeight(mSourceInfo.previewImage));
    const QSize proxy = KLExportResizeUnits::previewProxySize(mPreviewWidth, mPreviewHeight, preview);
    preset->setWidth(proxy.width());
    preset->setHeight(proxy.height());
    preset->setResizeUnit(DU_PIXELS);
  }
  preset->setResolution(mResEdit->value());
  preset->setResUnit(mResUnit->currentIndex());
  const int type = mImageType->currentIndex();
  preset->setImageType(type);
  // Stored as 1 to 3, one more than the box index; initializeWithPreset subtracts it again.
  preset->setResizeToFit(mResizeToBox->currentIndex() + 1);
  int bias = 0, threshold = 0;
  // An image type without defaults leaves the preset's algorithm, bias, threshold and smoothness
  // as they were.
  if (KLResizePreset::imageTypeDefaults(type, bias, threshold)) {
    preset->setAlgorithm(0);
    preset->setBiasY(bias);
    preset->setThreshold(threshold);
    preset->setSmoothness(0);
  }
  return true;
}

// Restores the pane from a stored preset, bringing each value into the range the controls can
// show. An unknown fit value falls back to both sides free, and a resolution outside 1 to 4000
// becomes 300. It renders only when initialize has turned mAutoUpdate on.
void KLExportPhotoSizePane::initializeWithPreset(KLResizePreset* preset) {
  if (!preset) return;
  const int res = preset->getResUnit();
  mDensityUnit = res == 1 ? 2 : 1;
  mDimensionUnit = std::clamp(preset->getResizeUnit(), 0, 3);
  const int fit = preset->getResizeToFix();
  mResizeMethod = fit >= 1 && fit <= 3 ? fit - 1 : 0;
  mWidth = keptLength(preset->getWidth(), mDimensionUnit);
  mHeight = keptLength(preset->getHeight(), mDimensionUnit);
  const double stored = preset->getResolution();
  mResolution = stored >= 1.0 && stored <= 4000.0 ? std::trunc(stored) : 300.0;
  // The limits follow the preset's unit and must be set before the fields take its size.
  updateMinMaxWidthHeight();
  mWidthEdit->setValueAndBlockSignals(mWidth);
  mHeightEdit->setValueAndBlockSignals(mHeight);
  // A stored preset's size counts as far as the fields take it.
  mWidth = keptLength(mWidthEdit->value(), mDimensionUnit);
  mHeight = keptLength(mHeightEdit->value(), mDimensionUnit);
  mWidthUnit->setCurrentIndexAndBlockSignals(mDimensionUnit);
  mHeightUnit->setCurrentIndexAndBlockSignals(mDimensionUnit);
  mImageType->setCurrentIndexAndBlockSignals(std::clamp(preset->getImageType(), 0, 4));
  // Signals are blocked because the slot would rename the preset to Custom and start a render.
  // showSizingMode is therefore called directly to set the rows and derive the second side.
  mResizeToBox->setCurrentIndexAndBlockSignals(mResizeMethod);
  showSizingMode();
  mResEdit->setValueAndBlockSignals(mResolution);
  mResUnit->setCurrentIndexAndBlockSignals(mDensityUnit == 2 ? 1 : 0);
  recomputePreviewSize();
  {
    const QSignalBlocker blocker(mPresetButton);
    // The stored name is shown as it is, since getPreset saved the button's text, which had
    // already been translated.
    mPresetButton->setText(preset->getPhotoSizePresetName());
  }
  updateSummaryLabel();
  if (mAutoUpdate) updatePhotoSize(false);
}

void KLExportPhotoSizePane::onReset(bool keepPhotoResolution) {
  init();
  recomputePreviewSize();
  // init leaves mResolution at 300. When asked to, this puts back the photo's own value, which
  // init kept in mCommittedResolution. The Reset button passes false and stays at 300.
  if (keepPhotoResolution && mResolution != mCommittedResolution) mResolution = mCommittedResolution;
  updatePhotoSize(true);
}

// Refreshes the preview pictures and reports them with their geometry. After a reset the pictures
// are scaled straight from the source; otherwise getPhotoSize renders them through the resize
// step. Nothing is emitted without source paths, without a preview picture or for a size under one
// pixel.
void KLExportPhotoSizePane::updatePhotoSize(bool fromSource) {
  const double r = mResolution;
  const float pw = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, static_cast<float>(mWidth), DU_PIXELS, r, 1.0f);
  const float ph = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, static_cast<float>(mHeight), DU_PIXELS, r, 1.0f);
  QSize full;
  if (fromSource) {
    createAndSetSourceImages(mSourceInfo.previewImage, full);
  } else if (!getPhotoSize(full)) {
    return;
  }
  // A zero size gives no preview: nothing divides by it.
  if (!mPreviewImage || pw < 1.0f || ph < 1.0f || mHeight <= 0.0) return;
  const int w = ZRImageGetWidth(mPreviewImage), h = ZRImageGetHeight(mPreviewImage);
  mPreviewInfo.image = mLargePreviewImage;
  mPreviewInfo.previewImage = mPreviewImage;
  mPreviewInfo.sizingMode = mResizeMethod;
  mPreviewInfo.aspect = mWidth / mHeight;
  mPreviewInfo.origWidth = pw;
  mPreviewInfo.origHeight = ph;
  // Preview pixels per output pixel: an output 3000 wide shown 600 wide gives 0.2.
  mPreviewInfo.scaleX = w / pw;
  mPreviewInfo.scaleY = h / ph;
  mPreviewInfo.resolution = mResolution;
  const QSize box = mResizeStep->previewBoxSize;
  // Centres the picture in the preview box. A picture 533 high in a box 600 high starts at (600 -
  // 533) / 2 = 33.
  const int left = (box.width() - w) / 2, top = (box.height() - h) / 2;
  mPreviewInfo.previewRect = QRect(left, top, w, h);
  // Listeners get a pointer to the pane's own record, which the next update overwrites and whose
  // pictures the pane may then release. Whoever needs them longer must retain them.
  emit updatePreviewImage(&mPreviewInfo);
}

// Renders the requested size on a proxy of the first source photo and stores the resulting
// pictures. False means there are no source paths; a failed render is logged and still returns
// true, with the earlier pictures kept.
bool KLExportPhotoSizePane::getPhotoSize(QSize& fullSize) {
  if (mResizeStep->sourcePaths.isEmpty()) return false;
  // editingFinished also fires when a field loses focus, which may happen while progress is shown.
  // Disconnecting keeps that from starting a second render inside this one. Every way out after
  // this point must pass the reconnect at the end.
  disconnectEditingFinishedSignals();
  const ZRQtPath path = mResizeStep->sourcePaths.first();
  if (mPreviewImage) {
    // The preview's preset stays in memory; the user's saved presets are not touched.
    KLResizePreset* preset = mResizeStep->createNewPreset(QFileInfo(path.text()).completeBaseName());
    getPreset(preset, true);
    // The preset must be current before getCurrentPresetCopy is called below, so that the copy
    // carries the size just written.
    mResizeStep->setCurrentPreset(preset);
    // Both edge modes take their proportions from the photo, so going from one to the other, or
    // changing the length, reuses the pictures. mPreviewInfo.sizingMode still holds the mode of
    // the last update, because updatePhotoSize writes the new one after this call.
    const bool reuse = mPreviewInfo.previewImage && mPreviewInfo.sizingMode != 0 && mResizeMethod != 0;
    if (!reuse) {
      HBXPreset* modulePreset = mResizeStep->getCurrentPresetCopy();
      KLDoc* doc = nullptr;
      int32_t result = createPhotoSizeDoc(doc);
      // Without a document there is nothing to size.
      if (result == 0 && doc && mResizeStep->dialog()) {
        MavrelProgressMgr* progress = &mResizeStep->services().progress();
        // Progress is started when none is running, and only progress started here is ended here,
        // so a surrounding operation keeps its own.
        const bool own = !progress->progressRunning() &&
                         progress->beginProgress(mResizeStep->dialog(), nullptr, kMavrelProgressTypeStages) == 0;
        if (own) {
          progress->setCancelEnabled(false);
          progress->setTitle(tr("Loading Photo Size..."));
        }
        result = mResizeStep->getResizeImage(doc, modulePreset);
        if (own) progress->endProgress();
        if (result == 0) {
          __ZRImage* composite = doc->saver().CreateCompositeImage(nullptr);
          if (composite) {
            createAndSetSourceImages(composite, fullSize);
            // The composite can go at once: the pane keeps the two thumbnails made from it.
            ZRImageRelease(composite);
          }
        }
      }
      logUnlessCancelled(result, __LINE__);
      if (doc) doc->Release();
      if (modulePreset) modulePreset->Release();
    }
  }
  connectEditingFinishedSignals();
  return true;
}

// A result of 0 with a null document means there was nothing to size, so callers check both. The
// document is made from the source preview and not from mPreviewImage, which is itself a result;
// repeated changes therefore do not build on each other.
int32_t KLExportPhotoSizePane::createPhotoSizeDoc(KLDoc*& doc) {
  doc = nullptr;
  if (mResizeStep->sourcePaths.isEmpty() || !mSourceInfo.previewImage) return 0;
  return mResizeStep->createProxyDoc(mSourceInfo.previewImage, mResolution, mDensityUnit, doc);
}

// Makes two thumbnails of the image, one at 880 by 880 and one for the preview box, and reports
// the image's full size. A null image returns 1. If the first thumbnail fails, nothing changes; if
// the second fails, the large picture is already replaced and the small one is still the old.
int32_t KLExportPhotoSizePane::createAndSetSourceImages(__ZRImage* image, QSize& fullSize) {
  if (!image) return 1;
  __ZRImage* large = nullptr;
  int32_t result = ZRImageFormatCreateThumbnailFromImage(image, 880, 880, &large);
  if (result != 0) return result;
  setLrgSourceImage(large);
  // The setter took its own reference, so the one from the creation is dropped; the small picture
  // is handled the same way below.
  ZRImageRelease(large);
  fullSize = QSize(ZRImageGetWidth(image), ZRImageGetHeight(image));
  QSize box = mResizeStep->previewBoxSize;
  // Until the step knows its preview box, the dialog's default size stands in, so that no
  // thumbnail of zero size is requested.
  if (box.width() < 1 || box.height() < 1) box = QSize(KLExportDlg::kDefaultPreviewWidth, KLExportDlg::kDefaultPreviewHeight);
  __ZRImage* small = nullptr;
  result = ZRImageFormatCreateThumbnailFromImage(image, box.width(), box.height(), &small);
  if (result != 0) return result;
  setSourceImage(small);
  ZRImageRelease(small);
  return 0;
}

// ---- The crop preset menu -------------------------------------------------------------------------

void KLExportPhotoSizePane::updatePresets() {
  // Runs from init and whenever the store reports a change; without a store the menu is left as it
  // is.
  if (!mCropPresets) return;
  HBXCropPresetMenu::fill(mPresetMenu, mCropPresets->GetCategoryMap(),
                          [](const QString& text) { return tr(text.toUtf8().constData()); });
}

// Sets the preset name shown on the button. That text is also state: the summary tests it for
// Custom and getPreset stores it as the preset's name.
void KLExportPhotoSizePane::updatePreset(const QString& name) {
  mPresetButton->setText(tr(HBXCropPresets::GetPresetName(name).toUtf8().constData()));
  updateSummaryLabel();
}

void KLExportPhotoSizePane::onPresetComboBoxTriggered(QAction* action) {
  QString category;
  int index = 0;
  // An action without a preset key is ignored.
  if (!HBXCropPresetMenu::keyOfAction(action, category, index)) return;
  // One entry of the menu opens the size editor and is not a size itself, so it must be caught
  // before setCropPreset.
  if (mCropPresets && mCropPresets->IsManageSizePreset(category, index)) {
    openCustomSizes();
    return;
  }
  setCropPreset(category, index);
  // A crop preset gives both sides, so the edge modes end here. The slot shows mWidth and mHeight,
  // which is why the preset is applied first.
  mResizeToBox->setCurrentIndex(0);
  updatePhotoSize(false);
}

void KLExportPhotoSizePane::setCropPreset(const QString& category, int index) {
  if (!mCropPresets) return;
  HBXCropToolData* preset = mCropPresets->GetPresetData(category, index);
  if (!preset) return;
  mCropCategory = category;
  mCropIndex = index;
  // A Freeform entry is copied into the store's internal custom preset, and that one becomes the
  // pane's choice under the name Custom. The summary then spells out the size. If the store has no
  // such preset, the entry is applied directly.
  if (category != kFreeform) {
    setCropPreset(preset);
    return;
  }
  QString customCategory;
  int customIndex = 0;
  HBXCropToolData* custom = mCropPresets->GetInternalCustomPreset(customCategory, customIndex);
  if (custom) {
    custom->setPresetName(kCustom);
    custom->setCropMode(preset->cropMode());
    custom->setHorizontalValue(preset->horizontalValue());
    custom->setVerticalValue(preset->verticalValue());
    custom->setDimensionUnits(preset->dimensionUnits());
    setCropPreset(custom);
    mCropCategory = customCategory;
    mCropIndex = customIndex;
  } else {
    setCropPreset(preset);
  }
}

// Applies a preset's size and unit to the fields. The unit is set first because it decides the
// precision: 8.5 is kept in inches but would be cut to 8 in pixels. The limits follow the unit
// before the fields are filled.
void KLExportPhotoSizePane::setCropPreset(HBXCropToolData* preset) {
  if (!preset) return;
  const int index = unitIndexOfCropUnit(preset->dimensionUnits());
  // Percent is no length of the photo size: such a preset keeps the pane's unit.
  const int unitIndex = index == 4 ? mDimensionUnit : index;
  mDimensionUnit = unitIndex;
  mWidth = keptLength(preset->horizontalValue(), mDimensionUnit);
  mHeight = keptLength(preset->verticalValue(), mDimensionUnit);
  updateMinMaxWidthHeight();
  mWidthEdit->setValueAndBlockSignals(mWidth);
  mHeightEdit->setValueAndBlockSignals(mHeight);
  mWidthUnit->setCurrentIndexAndBlockSignals(unitIndex);
  mHeightUnit->setCurrentIndexAndBlockSignals(unitIndex);
  const double r = mResizeStep->resolution;
  mPreviewWidth = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, preset->horizontalValue(), DU_PIXELS, r, 0.0f) *
                  mSourceInfo.scaleX;
  mPreviewHeight = KLExportResizeUnits::convertFromToDimensionUnit(mDimensionUnit, preset->verticalValue(), DU_PIXELS, r, 0.0f) *
                   mSourceInfo.scaleY;
  // Comes last, since for Custom the summary is composed from the fields set above.
  updatePreset(preset->presetName());
}

void KLExportPhotoSizePane::openCustomSizes() {
  if (!mCropPresets) return;
  // The editor starts from the size and unit now in the fields; the menu is refilled when it
  // returns true.
  if (HBXCropPresetMenu::editCustomSizes(this, *mCropPresets, mWidthEdit->value(), mHeightEdit->value(),
                                         cropUnitName(mDimensionUnit)))
    updatePresets();
}
