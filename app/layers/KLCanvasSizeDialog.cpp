/*
 * Keeps the wanted canvas as a pixel rectangle plus a resolution in pixels per inch, and treats
 * the fields as views of it: an edit is converted to pixels, stored in mNewCanvas and written back
 * in the shown unit without signals. The constructor only builds and connects the widgets, so
 * initialize() must run before the dialog is used. The choice in the Set to box decides whether
 * accepting centres the old content or shifts the layers by the rectangle's origin. The document
 * is resized only on accept.
 */
#include "KLCanvasSizeDialog.h"

#include "KLCanvasSizeDialogUi.h"
#include "KLDoc.h"
#include "KLLayer.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QSignalBlocker>

#include <cmath>

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kDefaultResolution = 300.0;

constexpr char kSizeUnitInches = 1;
constexpr char kSizeUnitCentimetres = 2;
constexpr char kSizeUnitPixels = 3;

// Positions in the Set to box; they must follow the order in which setupUi adds the items.
constexpr int kSetToCurrentLayer = 0;
constexpr int kSetToAllLayers = 1;
constexpr int kSetToCustom = 2;

// A resolution a size can be divided by: positive and finite, else the default.
double usable(double resolution) {
  // Zero, negative, infinite and NaN densities all become 300 here, so no size is divided by them.
  return std::isfinite(resolution) && resolution > 0.0 ? resolution : kDefaultResolution;
}

}  // namespace

KLCanvasSizeDialog::KLCanvasSizeDialog(QWidget* parent, KLDoc* doc)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mUi(std::make_unique<Ui_KLCanvasSizeDialog>()),
      mDoc(doc),
      mNativeDoc(doc != nullptr ? doc->nativeDoc() : nullptr) {
  // The connections below need these widgets, and the Set to box gets its items here while no slot
  // is listening.
  mUi->setupUi(this);
  connect(this, &QDialog::accepted, this, &KLCanvasSizeDialog::onAccepted);
  connect(mUi->buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
          &KLCanvasSizeDialog::onResetButtonPressed);
  connect(mUi->mSetToSizeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &KLCanvasSizeDialog::onSetToSizeComboBoxChanged);
  connect(mUi->mWidthSizeUnitComboBox, &KLSizeUnitComboBox::sizeUnitChanged, this,
          &KLCanvasSizeDialog::onSizeUnitChanged);
  connect(mUi->mHeightSizeUnitComboBox, &KLSizeUnitComboBox::sizeUnitChanged, this,
          &KLCanvasSizeDialog::onSizeUnitChanged);
  connect(mUi->mResolutionComboBox, &KLDensityUnitComboBox::densityUnitChanged, this,
          &KLCanvasSizeDialog::onDensityUnitChanged);
  for (auto signal : {&MavrelDoubleLineEditBase::valueChanged, &MavrelDoubleLineEditBase::valueChanging}) {
    connect(mUi->mWidthEdit, signal, this, &KLCanvasSizeDialog::onWidthChanged);
    connect(mUi->mHeightEdit, signal, this, &KLCanvasSizeDialog::onHeightChanged);
    connect(mUi->mResolutionEdit, signal, this, &KLCanvasSizeDialog::onResolutionChanged);
  }
}

KLCanvasSizeDialog::~KLCanvasSizeDialog() = default;

int32_t KLCanvasSizeDialog::initialize() {
  mNewCanvas = ZRPreviewScene{ZRRectF{0, 0, 0, 0}, 1, 1};
  if (mDoc == nullptr || mNativeDoc == nullptr) {
    ZRLogUTF8("KLCanvasSizeDialog::initialize() %d\n", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mCurrentSize = mDoc->canvas().GetCanvasSize();
  mNewCanvas.rect.width = static_cast<float>(mCurrentSize.width);
  mNewCanvas.rect.height = static_cast<float>(mCurrentSize.height);

  char sizeUnit = ZRDocGetSizeUnitX(mNativeDoc);
  if (sizeUnit != ZRDocGetSizeUnitY(mNativeDoc))
    ZRLogUTF8("KLCanvasSizeDialog::initialize() The Doc Size Units are not the same in the X and Y directions\n");
  // A unit outside 1 to 3 falls back to pixels, which need no resolution to show.
  if (sizeUnit < kSizeUnitInches || sizeUnit > kSizeUnitPixels) sizeUnit = kSizeUnitPixels;
  const double densityX = ZRDocGetDensityX(mNativeDoc);
  if (densityX != ZRDocGetDensityY(mNativeDoc))
    ZRLogUTF8("KLCanvasSizeDialog::initialize() The Doc Density Units are not the same in the X and Y directions\n");
  int32_t densityUnit = ZRDocGetDensityUnit(mNativeDoc);
  if (densityUnit == 2) {
    // Unit 2 counts per centimetre: 100 per centimetre becomes 254 per inch.
    mCurrentResolution = mNewResolution = usable(densityX * kCentimetresPerInch);
  } else if (densityUnit == 1) {
    mCurrentResolution = mNewResolution = usable(densityX);
  } else {
    // A density in no known unit is not a resolution to size by.
    mCurrentResolution = mNewResolution = kDefaultResolution;
    densityUnit = 1;
  }

  // The unit is passed in because the resolution box is set only later, with its signals blocked
  // so that this slot does not run again.
  onDensityUnitChanged(static_cast<char>(densityUnit));
  updateWidthAndHeightEditControls(sizeUnit);
  onSizeUnitChanged(sizeUnit);
  {
    const QSignalBlocker blocker(mUi->mResolutionComboBox);
    mUi->mResolutionComboBox->setDensityUnit(densityUnit);
  }
  mUi->mSetToSizeComboBox->setCurrentIndex(kSetToCustom);
  mUi->mLockProportionsCheckbox->setChecked(true);
  return 0;
}

void KLCanvasSizeDialog::updateWidthAndHeightEditControls(char unit) {
  // A change of decimals could make a field emit a value, which would come back through
  // onWidthChanged or onHeightChanged as if it had been typed.
  const QSignalBlocker width(mUi->mWidthEdit);
  const QSignalBlocker height(mUi->mHeightEdit);
  const double currentWidth = mCurrentSize.width, currentHeight = mCurrentSize.height;
  const double newWidth = mNewCanvas.rect.width, newHeight = mNewCanvas.rect.height;
  // The label formats the number, the format adds the unit.
  auto show = [](QLabel* label, double value, const char* format) {
    label->setNum(value);
    label->setText(tr(format).arg(label->text()));
  };
  const double current = usable(mCurrentResolution), wanted = usable(mNewResolution);
  // Pixels are counted whole: the fields show the pixels the canvas will have (the
  // document takes the whole part of a derived size), inches and centimetres two decimals.
  for (MavrelDoubleLineEditBase* edit : {mUi->mWidthEdit, mUi->mHeightEdit}) {
    const int decimals = unit == kSizeUnitPixels ? 0 : 2;
    if (edit->decimals() != decimals) edit->setDecimals(decimals);
  }
  switch (unit) {
    // The labels use the document's resolution and the fields the wanted one: 3000 pixels at 300
    // per inch show as 10 inches, and with 150 wanted the field shows 20 while the label stays at
    // 10.
    case kSizeUnitInches:
      show(mUi->mCurrentWidthLabel, currentWidth / current, "%1 inches");
      show(mUi->mCurrentHeightLabel, currentHeight / current, "%1 inches");
      mUi->mWidthEdit->setValueAndBlockSignals(newWidth / wanted);
      mUi->mHeightEdit->setValueAndBlockSignals(newHeight / wanted);
      break;
    case kSizeUnitCentimetres:
      show(mUi->mCurrentWidthLabel, currentWidth / current * kCentimetresPerInch, "%1 cm");
      show(mUi->mCurrentHeightLabel, currentHeight / current * kCentimetresPerInch, "%1 cm");
      mUi->mWidthEdit->setValueAndBlockSignals(newWidth / wanted * kCentimetresPerInch);
      mUi->mHeightEdit->setValueAndBlockSignals(newHeight / wanted * kCentimetresPerInch);
      break;
    case kSizeUnitPixels:
      show(mUi->mCurrentWidthLabel, static_cast<int>(currentWidth), "%1 pixels");
      show(mUi->mCurrentHeightLabel, static_cast<int>(currentHeight), "%1 pixels");
      mUi->mWidthEdit->setValueAndBlockSignals(std::trunc(newWidth));
      mUi->mHeightEdit->setValueAndBlockSignals(std::trunc(newHeight));
      break;
    default:
      break;
  }
}

// Reverses the field conversions above with the wanted resolution: at 300 pixels per inch, 10
// inches and 25.4 cm both give 3000 pixels. Pixels and unknown units pass through unchanged.
double KLCanvasSizeDialog::sizeUnitValueToPixels(char unit, double value) const {
  if (unit == kSizeUnitInches) return value * mNewResolution;
  if (unit == kSizeUnitCentimetres) return value * mNewResolution / kCentimetresPerInch;
  return value;
}

// A typed value no longer stands for a layer's bounds. Moving the box to Custom runs its slot,
// which clears the origin, and makes onAccepted centre the content.
void KLCanvasSizeDialog::selectCustom() {
  if (mUi->mSetToSizeComboBox->currentIndex() != kSetToCustom) mUi->mSetToSizeComboBox->setCurrentIndex(kSetToCustom);
}

void KLCanvasSizeDialog::onSizeUnitChanged(char sizeUnit) {
  // Width and height share one unit, so the other box is brought in line, with its signals blocked
  // to keep it from calling back here. The stored pixel size does not change.
  for (KLSizeUnitComboBox* box : {mUi->mWidthSizeUnitComboBox, mUi->mHeightSizeUnitComboBox}) {
    if (box->sizeUnit() == sizeUnit) continue;
    const QSignalBlocker blocker(box);
    box->setSizeUnit(sizeUnit);
  }
  updateWidthAndHeightEditControls(sizeUnit);
}

// Only the display changes; mNewResolution stays per inch, so 254 shows as 100 per centimetre.
void KLCanvasSizeDialog::onDensityUnitChanged(char densityUnit) {
  const QSignalBlocker blocker(mUi->mResolutionEdit);
  if (densityUnit == 2) mUi->mResolutionEdit->setValueAndBlockSignals(mNewResolution / kCentimetresPerInch);
  else if (densityUnit == 1) mUi->mResolutionEdit->setValueAndBlockSignals(mNewResolution);
}

void KLCanvasSizeDialog::onWidthChanged(double value) {
  const char unit = mUi->mWidthSizeUnitComboBox->sizeUnit();
  const double pixels = sizeUnitValueToPixels(unit, value);
  // The ratio comes from the document's current size, not the last typed one, so rounding does not
  // build up. For a 3000 x 2000 canvas and a typed width of 1500, the height is 2000 * 0.5 + 0.5 =
  // 1000.5, and its whole part is 1000; the added half turns that cut into rounding to nearest.
  if (mUi->mLockProportionsCheckbox->isChecked() && mCurrentSize.width > 0)
    mNewCanvas.rect.height = static_cast<float>(mCurrentSize.height * (pixels / mCurrentSize.width) + 0.5);
  mNewCanvas.rect.width = static_cast<float>(pixels);
  updateWidthAndHeightEditControls(unit);
  selectCustom();
}

void KLCanvasSizeDialog::onHeightChanged(double value) {
  const char unit = mUi->mHeightSizeUnitComboBox->sizeUnit();
  const double pixels = sizeUnitValueToPixels(unit, value);
  if (mUi->mLockProportionsCheckbox->isChecked() && mCurrentSize.height > 0)
    mNewCanvas.rect.width = static_cast<float>(mCurrentSize.width * (pixels / mCurrentSize.height) + 0.5);
  mNewCanvas.rect.height = static_cast<float>(pixels);
  // Both unit boxes hold the same unit, so reading the width box is enough.
  updateWidthAndHeightEditControls(mUi->mWidthSizeUnitComboBox->sizeUnit());
  selectCustom();
}

void KLCanvasSizeDialog::onResolutionChanged(double value) {
  const double ppi = mUi->mResolutionComboBox->densityUnit() == 2 ? value * kCentimetresPerInch : value;
  // An unusable value keeps the last good resolution, and an unchanged one leaves the Set to
  // choice alone.
  if (!std::isfinite(ppi) || ppi <= 0.0 || ppi == mNewResolution) return;
  mNewResolution = ppi;
  selectCustom();
  updateWidthAndHeightEditControls(mUi->mWidthSizeUnitComboBox->sizeUnit());
}

void KLCanvasSizeDialog::onSetToSizeComboBoxChanged(int index) {
  if (mDoc == nullptr) return;
  auto take = [this](ZRRect rect) {
    mNewCanvas.rect = ZRRectF{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                              static_cast<float>(rect.height)};
  };
  if (index == kSetToCurrentLayer) {
    // Without a target layer the rectangle stays as it was.
    if (KLLayer* target = mDoc->GetTargetLayer()) take(ZRLayerGetBounds(target->GetLayerRef()));
    updateWidthAndHeightEditControls(mUi->mWidthSizeUnitComboBox->sizeUnit());
  } else if (index == kSetToAllLayers) {
    take(KLDocSaver::getRectSupersect(mDoc->layerArray()));
    updateWidthAndHeightEditControls(mUi->mWidthSizeUnitComboBox->sizeUnit());
  } else if (index == kSetToCustom) {
    // Only the origin is cleared; the size stays as the starting point for typing.
    mNewCanvas.rect.x = 0.0f;
    mNewCanvas.rect.y = 0.0f;
  }
}

// For a layer choice the anchor is the negated origin: bounds starting at (100, 50) give (-100,
// -50).
void KLCanvasSizeDialog::onAccepted() {
  if (mDoc == nullptr || mNativeDoc == nullptr) return;
  ZRPoint anchor{0, 0};
  if (mUi->mSetToSizeComboBox->currentIndex() == kSetToCustom) {
    // The old content stays centred in the new canvas.
    const ZRRect old = ZRDocGetBounds(mNativeDoc);
    // Half the growth, cut toward zero: going from 1000 to 1500 pixels wide gives 250, from 1000
    // to 600 gives -200.
    anchor = ZRPoint{static_cast<int32_t>((mNewCanvas.rect.width - static_cast<float>(old.width)) * 0.5f),
                     static_cast<int32_t>((mNewCanvas.rect.height - static_cast<float>(old.height)) * 0.5f)};
  } else {
    // The canvas starts at the origin: the layers move so that the chosen rectangle is it.
    anchor = ZRPoint{-static_cast<int32_t>(mNewCanvas.rect.x), -static_cast<int32_t>(mNewCanvas.rect.y)};
  }
  mResizeResult = mDoc->canvas().ResizeCanvas(mNewCanvas, mNewResolution, anchor);
}

void KLCanvasSizeDialog::onResetButtonPressed() { initialize(); }
