/*
 * Collects a name, size, resolution, colour profile and bit depth, and on acceptance builds a
 * document with one cleared layer from them. The size is held in pixels and the resolution per
 * inch, in mWidth, mHeight and mResolution; the fields only show these in the chosen units. Typing
 * converts a field's value into that state, while a preset, a swap or a change of unit writes the
 * state back to the fields with their signals blocked. The finished document is kept in mDoc,
 * which stays null when it could not be made.
 */
#include "KLNewFileDialog.h"

#include "KLAppContext.h"
#include "KLSettings.h"
#include "KLUnitComboBoxes.h"

#include <HBX/HBXTypes.h>
#include <ZRQtBase/ZRQtLocale.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct Preset {
  const char* text;
  double width, height;  // inches; 0 for the separator and "Custom"
};

// The array index travels with each entry as combo box data, and the first row also gives the
// dialog's opening size. The "-" row becomes a separator without data.
const Preset kPresetsArray[] = {
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "13 x 19 inches"), 13, 19},
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "11 x 17 inches"), 11, 17},
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "8.5 x 11 inches"), 8.5, 11},
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "8 x 10 inches"), 8, 10},
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "5 x 7 inches"), 5, 7},
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "4 x 6 inches"), 4, 6},
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "2 x 3 inches"), 2, 3},
    {"-", 0, 0},
    {QT_TRANSLATE_NOOP("KLNewFileDialog", "Custom"), 0, 0},
};
constexpr int kPresetCount = static_cast<int>(sizeof kPresetsArray / sizeof kPresetsArray[0]);

QLabel* rightLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

KLNewFileDialog::KLNewFileDialog(const KLAppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(tr("New"));
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("gridLayout_2"));
  auto* grid = new QGridLayout();
  grid->setObjectName(QStringLiteral("gridLayout"));
  outer->addLayout(grid);

  mNameEdit = new QLineEdit(this);
  mNameEdit->setObjectName(QStringLiteral("mNameEdit"));
  mPresetComboBox = new QComboBox(this);
  mPresetComboBox->setObjectName(QStringLiteral("mPresetComboBox"));
  mWidthEdit = new MavrelDoubleLineEdit(this);
  mWidthEdit->setObjectName(QStringLiteral("mWidthEdit"));
  mHeightEdit = new MavrelDoubleLineEdit(this);
  mHeightEdit->setObjectName(QStringLiteral("mHeightEdit"));
  mResolutionEdit = new MavrelDoubleLineEdit(this);
  mResolutionEdit->setObjectName(QStringLiteral("mResolutionEdit"));
  mWidthSizeUnitComboBox = new KLSizeUnitComboBox(this);
  mWidthSizeUnitComboBox->setObjectName(QStringLiteral("mWidthSizeUnitComboBox"));
  mHeightSizeUnitComboBox = new KLSizeUnitComboBox(this);
  mHeightSizeUnitComboBox->setObjectName(QStringLiteral("mHeightSizeUnitComboBox"));
  mResolutionComboBox = new KLDensityUnitComboBox(this);
  mResolutionComboBox->setObjectName(QStringLiteral("mResolutionComboBox"));
  mSwapWidthAndHeightButton = new QPushButton(QStringLiteral("\u21c5"), this);
  mSwapWidthAndHeightButton->setObjectName(QStringLiteral("mSwapWidthAndHeightButton"));
  mSwapWidthAndHeightButton->setMinimumHeight(50);
  mRGBColorProfileComboBox = new QComboBox(this);
  mRGBColorProfileComboBox->setObjectName(QStringLiteral("mRGBColorProfileComboBox"));
  mBitDepthComboBox = new QComboBox(this);
  mBitDepthComboBox->setObjectName(QStringLiteral("mBitDepthComboBox"));
  mBitDepthComboBox->addItem(tr("8-bit"));
  mBitDepthComboBox->addItem(tr("16-bit"));

  grid->addWidget(rightLabel(tr("Name"), "label", this), 0, 0);
  grid->addWidget(mNameEdit, 0, 1, 1, 2);
  grid->addWidget(rightLabel(tr("Preset"), "label_2", this), 1, 0);
  grid->addWidget(mPresetComboBox, 1, 1, 1, 2);
  grid->addWidget(rightLabel(tr("Width"), "label_3", this), 2, 0);
  grid->addWidget(mWidthEdit, 2, 1);
  grid->addWidget(mWidthSizeUnitComboBox, 2, 2);
  // The button spans the width and height rows, whose values it exchanges.
  grid->addWidget(mSwapWidthAndHeightButton, 2, 3, 2, 1);
  grid->addWidget(rightLabel(tr("Height"), "label_4", this), 3, 0);
  grid->addWidget(mHeightEdit, 3, 1);
  grid->addWidget(mHeightSizeUnitComboBox, 3, 2);
  grid->addWidget(rightLabel(tr("Resolution"), "label_5", this), 4, 0);
  grid->addWidget(mResolutionEdit, 4, 1);
  grid->addWidget(mResolutionComboBox, 4, 2);
  grid->addWidget(rightLabel(tr("Color Profile"), "label_6", this), 5, 0);
  grid->addWidget(mRGBColorProfileComboBox, 5, 1, 1, 2);
  grid->addWidget(rightLabel(tr("Bit Depth"), "label_7", this), 6, 0);
  grid->addWidget(mBitDepthComboBox, 6, 1, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons->setObjectName(QStringLiteral("buttonBox"));
  outer->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(420, 273);
  setFixedSize(sizeHint().expandedTo(QSize(420, 273)));

  for (MavrelDoubleLineEdit* edit : {mWidthEdit, mHeightEdit, mResolutionEdit}) {
    // The limits apply to the number shown, whatever its unit; the size in pixels is checked in
    // onAccepted().
    edit->setRange(1, 30000);
    edit->setDecimals(2);
  }
  for (int i = 0; i < kPresetCount; ++i) {
    const QString text = tr(kPresetsArray[i].text);
    if (text == QLatin1String("-")) mPresetComboBox->insertSeparator(mPresetComboBox->count());
    else mPresetComboBox->addItem(text, i);
  }

  // The installed RGB profiles, the working space selected.
  const QString working = context.settings().workingColorSpace();
  CFArrayRef profiles = nullptr;
  // The list is a copy that this constructor owns, so it is released below even if nothing in it
  // was usable.
  if (ZRColorProfileGetICCProfilesCopy(&profiles) == 0 && profiles != nullptr) {
    for (CFIndex i = 0; i < CFArrayGetCount(profiles); ++i) {
      auto* desc = static_cast<__ZRColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(profiles, i)));
      const QString name = ZRQtStringUtils::createQStringFromCFStringRef(ZRColorProfileDescGetDisplayName(desc));
      const QString file = ZRQtStringUtils::createQStringFromCFStringRef(ZRColorProfileDescGetName(desc));
      if (name.isEmpty() || name == QLatin1String("ProPhoto(2.2) RGB")) continue;
      // The data is the name that onAccepted() creates the profile from; the display name stands
      // in where a profile has no other.
      mRGBColorProfileComboBox->addItem(name, file.isEmpty() ? name : file);
    }
  }
  if (profiles != nullptr) CFRelease(profiles);
  // A working space that is not in the list is added, so it can still be selected. The match
  // ignores case.
  if (mRGBColorProfileComboBox->findText(working, Qt::MatchFixedString) < 0 && !working.isEmpty())
    mRGBColorProfileComboBox->addItem(working, working);
  // With no working space set, findText() may give -1 and the first profile is taken.
  mRGBColorProfileComboBox->setCurrentIndex(std::max(0, mRGBColorProfileComboBox->findText(working, Qt::MatchFixedString)));

  // The resolution comes first because the preset is in inches: 13 x 19 at 300 per inch gives 3900
  // x 5700 pixels.
  mResolution = 300;
  mWidth = kPresetsArray[0].width * mResolution;
  mHeight = kPresetsArray[0].height * mResolution;
  mNameEdit->setText(QCoreApplication::translate("KLUtils", "Untitled"));
  // German starts in centimetres (2) and per centimetre, other languages in inches (1) and per
  // inch.
  const char sizeUnit = ZRQtLocale::isGermanLanguage() ? 2 : 1;
  {
    const QSignalBlocker blockWidth(mWidthSizeUnitComboBox), blockHeight(mHeightSizeUnitComboBox),
        blockDensity(mResolutionComboBox);
    mWidthSizeUnitComboBox->setSizeUnit(sizeUnit);
    mHeightSizeUnitComboBox->setSizeUnit(sizeUnit);
    mResolutionComboBox->setDensityUnit(sizeUnit == 2 ? 2 : 1);
  }
  updateResolutionEdit();
  updateWidthAndHeightEditControls(sizeUnit);

  // The slots are connected only after the controls are filled, so setting the opening values runs
  // none of them. accepted is emitted once the dialog has been accepted, so onAccepted() cannot
  // keep it open.
  connect(this, &QDialog::accepted, this, &KLNewFileDialog::onAccepted);
  connect(mPresetComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &KLNewFileDialog::onPresetIndexChanged);
  connect(mWidthSizeUnitComboBox, &KLSizeUnitComboBox::sizeUnitChanged, this, &KLNewFileDialog::onSizeUnitChanged);
  connect(mHeightSizeUnitComboBox, &KLSizeUnitComboBox::sizeUnitChanged, this, &KLNewFileDialog::onSizeUnitChanged);
  connect(mSwapWidthAndHeightButton, &QPushButton::clicked, this, &KLNewFileDialog::onSwapWidthAndHeightClicked);
  connect(mResolutionComboBox, &KLDensityUnitComboBox::densityUnitChanged, this, &KLNewFileDialog::onDensityUnitChanged);
  connect(mWidthEdit, &MavrelDoubleLineEdit::valueChanged, this, &KLNewFileDialog::onWidthChanged);
  connect(mHeightEdit, &MavrelDoubleLineEdit::valueChanged, this, &KLNewFileDialog::onHeightChanged);
  connect(mResolutionEdit, &MavrelDoubleLineEdit::valueChanged, this, &KLNewFileDialog::onResolutionChanged);
  // textEdited comes from the user's typing alone, so values written by a preset or a change of
  // unit do not switch the preset to "Custom".
  connect(mWidthEdit, &QLineEdit::textEdited, this, &KLNewFileDialog::setCustomPreset);
  connect(mHeightEdit, &QLineEdit::textEdited, this, &KLNewFileDialog::setCustomPreset);
}

// The dialog still holds a reference to the last document it made and gives it up here.
KLNewFileDialog::~KLNewFileDialog() {
  if (mDoc != nullptr) ZRDocRelease(mDoc);
}

// ---- Units -------------------------------------------------------------------------------------------

double KLNewFileDialog::sizeUnitValueToPixels(char unit, double value) const {
  // Unit 1 is inches, 2 is centimetres and the rest are taken as pixels: 4 inches at 300 per inch
  // are 1200.
  switch (unit) {
    case 1: return value * mResolution;
    case 2: return value * mResolution * kCentimetre;
    default: return value;
  }
}

double KLNewFileDialog::shownSize(double pixels, char unit) const {
  // The inverse of sizeUnitValueToPixels(). It divides by mResolution, which must therefore stay
  // above zero; onResolutionChanged() sees to that.
  switch (unit) {
    case 1: return pixels / mResolution;
    case 2: return pixels / (mResolution * kCentimetre);
    default: return pixels;
  }
}

void KLNewFileDialog::updateWidthAndHeightEditControls(char unit) {
  // Signals stay blocked so that the rounded text is not turned back into pixels: 1000 pixels at
  // 300 per inch show as 3.33 inches, which would read back as 999.
  mWidthEdit->setValueAndBlockSignals(shownSize(mWidth, unit));
  mHeightEdit->setValueAndBlockSignals(shownSize(mHeight, unit));
}

void KLNewFileDialog::updateResolutionEdit() {
  // mResolution is per inch in both cases; only the number shown is converted.
  const double shown = mResolutionComboBox->densityUnit() == 2 ? mResolution * kCentimetre : mResolution;
  mResolutionEdit->setValueAndBlockSignals(shown);
}

void KLNewFileDialog::onWidthChanged(double value) {
  // The result is kept as a fraction of a pixel and rounded only when the document is made.
  mWidth = sizeUnitValueToPixels(mWidthSizeUnitComboBox->sizeUnit(), value);
}

void KLNewFileDialog::onHeightChanged(double value) {
  mHeight = sizeUnitValueToPixels(mHeightSizeUnitComboBox->sizeUnit(), value);
}

void KLNewFileDialog::onResolutionChanged(double value) {
  // Written as a negation so that a NaN is refused along with zero and negative values.
  if (!(value > 0)) return;
  // 100 per centimetre is stored as 254 per inch. This must precede the conversions below, which
  // use the new resolution.
  mResolution = mResolutionComboBox->densityUnit() == 2 ? value * 2.54 : value;
  // The shown physical size stays; the pixel size follows the resolution.
  const char unit = mWidthSizeUnitComboBox->sizeUnit();
  // A width of 4 inches falls from 1200 to 600 pixels when the resolution goes from 300 to 150; in
  // pixel units the count does not change. One unit serves both sides because the two boxes are
  // kept equal.
  mWidth = sizeUnitValueToPixels(unit, mWidthEdit->value());
  mHeight = sizeUnitValueToPixels(unit, mHeightEdit->value());
}

void KLNewFileDialog::onSizeUnitChanged(char unit) {
  {
    // Either box can be the sender, so both are set, and blocking them keeps this slot from being
    // called again by its own change.
    const QSignalBlocker blockWidth(mWidthSizeUnitComboBox), blockHeight(mHeightSizeUnitComboBox);
    mWidthSizeUnitComboBox->setSizeUnit(unit);
    mHeightSizeUnitComboBox->setSizeUnit(unit);
  }
  updateWidthAndHeightEditControls(unit);
}

void KLNewFileDialog::onDensityUnitChanged(char unit) {
  (void)unit;
  // The resolution itself is unchanged, and so is the size in pixels; only its number is shown
  // anew.
  updateResolutionEdit();
}

void KLNewFileDialog::onSwapWidthAndHeightClicked() {
  // The exact pixel sizes are exchanged, not the rounded texts of the fields.
  std::swap(mWidth, mHeight);
  updateWidthAndHeightEditControls(mWidthSizeUnitComboBox->sizeUnit());
}

// ---- Presets -------------------------------------------------------------------------------------------

bool KLNewFileDialog::isPreset(int index) const {
  // Takes an index into kPresetsArray, not a row of the combo box. The separator and "Custom"
  // count as no preset because they carry no size.
  if (index < 0 || index >= kPresetCount) return false;
  const QString text = tr(kPresetsArray[index].text);
  return text != QLatin1String("-") && text != tr("Custom");
}

void KLNewFileDialog::onPresetIndexChanged(int index) {
  const int preset = mPresetComboBox->itemData(index).toInt();
  // The validity test is needed because toInt() on missing data gives 0, which is the first
  // preset.
  if (!mPresetComboBox->itemData(index).isValid() || !isPreset(preset)) return;
  mWidth = mResolution * kPresetsArray[preset].width;
  mHeight = mResolution * kPresetsArray[preset].height;
  // Presets are in inches, so both fields switch to inches as they are refilled. At 300 per inch,
  // 8 x 10 becomes 2400 x 3000 pixels.
  onSizeUnitChanged(1);
}

void KLNewFileDialog::setCustomPreset() {
  const QVariant data = mPresetComboBox->currentData();
  // Typing on while "Custom" is already selected changes nothing.
  if (!data.isValid() || !isPreset(data.toInt())) return;
  const QSignalBlocker block(mPresetComboBox);
  mPresetComboBox->setCurrentIndex(mPresetComboBox->findText(tr("Custom")));
}

// ---- The document ----------------------------------------------------------------------------------------

void KLNewFileDialog::onAccepted() {
  // A document from an earlier acceptance is dropped first, so a refusal below leaves null instead
  // of an outdated result.
  if (mDoc != nullptr) {
    ZRDocRelease(mDoc);
    mDoc = nullptr;
  }
  // Halves round up: 1199.5 becomes 1200. The range test comes before the conversion to 32-bit
  // integers, and its negated form also refuses a NaN.
  const double width = std::floor(mWidth + 0.5), height = std::floor(mHeight + 0.5);
  if (!(width >= 1 && height >= 1 && width <= kMaximumPixels && height <= kMaximumPixels)) {
    ZRLogUTF8("KLNewFileDialog::onAccepted() refused a size of %.0f by %.0f pixels\n", width, height);
    return;
  }
  // Relies on "8-bit" being the first entry added to the box.
  const bool eightBit = mBitDepthComboBox->currentIndex() == 0;
  // The number is passed as shown, together with its density unit, and not as the per-inch
  // mResolution.
  const double shownResolution = mResolutionEdit->value();
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)},
                                       kZRColorSpaceRGB, eightBit ? 8 : 16, 4, mResolutionComboBox->densityUnit(),
                                       shownResolution, shownResolution);
  if (doc == nullptr) return;
  if (eightBit) ZRDocSetOptions(doc, 2);
  CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(mNameEdit->text());
  ZRDocSetName(doc, name);
  CFRelease(name);
  const QString profileName = mRGBColorProfileComboBox->currentData().toString();
  if (!profileName.isEmpty()) {
    CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(profileName);
    // A name that yields no profile is passed over, and the document is still made.
    if (__ZRColorProfile* profile = ZRColorProfileCreateDeviceNamed(text)) {
      ZRDocSetColorProfile(doc, profile);
      ZRColorProfileRelease(profile);
    }
    CFRelease(text);
  }
  ZRDocSetSizeUnitX(doc, mWidthSizeUnitComboBox->sizeUnit());
  ZRDocSetSizeUnitY(doc, mHeightSizeUnitComboBox->sizeUnit());
  CFStringRef layerName = ZRQtStringUtils::createCFStringRefFromQString(tr("Layer 0"));
  __ZRLayer* layer = ZRDocAddLayerParams(doc, layerName, ZRDocGetBounds(doc), true, 1, 0, -1);
  CFRelease(layerName);
  // From here each step runs only if the one before it succeeded, and a missing layer counts as a
  // failed allocation. The layer becomes the target only once its image exists and has been filled
  // with 0.
  int32_t result = layer != nullptr ? ZRLayerCreateImage(layer) : kZRAllocationErr;
  if (result == 0) result = ZRImageFill(ZRLayerGetImage(layer), 0);
  if (result == 0) {
    ZRLayerSetBlend(layer, HBXFourCC("norm"));
    ZRLayerSetTarget(layer, 1);
    ZRDocSetTargetLayer(doc, layer);
  }
  if (result != 0) {
    // A document without its layer is of no use to the caller.
    if (result != kUserCancelledErr) ZRLogUTF8("KLNewFileDialog::onAccepted() %d\n", result);
    ZRDocRelease(doc);
    return;
  }
  // Stored only after each step has succeeded, so mDoc does not hold a half-built document.
  mDoc = doc;
}
