/*
 * Builds the form once, then moves values between its widgets and a dictionary written out as XML
 * data. The widgets are the only store: createDynamicPreset reads and checks them at the moment of
 * the call, and loadDynamicPreset puts the form's keys back into them. The combo boxes drive the
 * rest through their index signals, the fit deciding which fields are visible and the size unit
 * which validators they carry. Fit and units travel as the items' data numbers, the image type as
 * its row.
 */
#include "KRApplyPane.h"

#include "KRPaneAlgorithm.h"

#include <ResizeSettings/VTBaseUtils.h>

#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpacerItem>

#include <cmath>

namespace {

// A field's text as a number: the pane's locale or plain digits; "nan" and "inf" are no
// numbers.
bool ReadNumber(const QString& text, double& value) {
  bool ok = false;
  // The locale goes first, so 12,5 reads as 12.5 where the comma is the decimal mark; text it
  // refuses gets a second try in the C locale. A false result can still leave an infinite value
  // behind, so callers must not use it then.
  value = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

// Accepts whole numbers only: 300 passes, 72.5 does not.
bool ReadWhole(const QString& text, int& value) {
  bool ok = false;
  value = QLocale().toInt(text.trimmed(), &ok);
  if (!ok) value = text.trimmed().toInt(&ok);
  return ok;
}

QLabel* RowLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setMinimumWidth(83);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// The fields of a row with their stretch factors, ending in a spacer of its own factor.
QHBoxLayout* Row(std::initializer_list<std::pair<QWidget*, int>> fields, int spacer) {
  // Made without a parent; the form layout takes ownership when addRow receives it.
  auto* box = new QHBoxLayout();
  for (const auto& [widget, stretch] : fields) box->addWidget(widget, stretch);
  box->addStretch(spacer);
  return box;
}

int32_t IntegerOf(CFDictionaryRef d, CFStringRef key) { return VTBaseUtils::CFDictionaryGetInteger(d, key, 0); }
// A stored value that is not finite becomes 0, so the form never shows nan or inf.
double RealOf(CFDictionaryRef d, CFStringRef key) {
  const double value = VTBaseUtils::CFDictionaryGetReal(d, key, 0);
  return std::isfinite(value) ? value : 0;
}

// The dictionary retains the number, so the reference from CFNumberCreate is released here. If no
// number can be made the key is left out, and loading then reads it as 0.
void PutInteger(CFMutableDictionaryRef d, CFStringRef key, int32_t value) {
  if (CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value)) {
    CFDictionarySetValue(d, key, number);
    CFRelease(number);
  }
}
void PutReal(CFMutableDictionaryRef d, CFStringRef key, double value) {
  if (CFNumberRef number = CFNumberCreate(nullptr, kCFNumberDoubleType, &value)) {
    CFDictionarySetValue(d, key, number);
    CFRelease(number);
  }
}

}  // namespace

KRApplyPane::KRApplyPane(QWidget* parent, QWidget* messageParent) : QWidget(parent), mMessageParent(messageParent) {
  setWindowTitle(QStringLiteral("Form"));
  auto* form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setHorizontalSpacing(4);
  form->setVerticalSpacing(4);

  mResizeToFit = new QComboBox(this);
  mResizeToFit->setObjectName(QStringLiteral("comboBoxResizeToFit"));
  // These data numbers are what a preset stores, so they must stay the same even if the items are
  // reordered. None of them is 0, so a preset without the key leaves the fit as it was.
  mResizeToFit->addItem(tr("Width & Height"), 1);
  mResizeToFit->addItem(tr("Long Edge"), 2);
  mResizeToFit->addItem(tr("Short Edge"), 3);
  form->addRow(RowLabel("labelResizeToFit", tr("Resize to Fit"), this), Row({{mResizeToFit, 60}}, 40));

  mWidthLabel = RowLabel("labelWidth", tr("Width"), this);
  mWidth = new QLineEdit(this);
  mWidth->setObjectName(QStringLiteral("lineEditWidth"));
  mHeightLabel = new QLabel(tr("Height"), this);
  mHeightLabel->setObjectName(QStringLiteral("labelHeight"));
  mHeight = new QLineEdit(this);
  mHeight->setObjectName(QStringLiteral("lineEditHeight"));
  mSizeUnits = new QComboBox(this);
  mSizeUnits->setObjectName(QStringLiteral("comboBoxSizeUnits"));
  mSizeUnits->addItem(tr("pixels"), 0);
  mSizeUnits->addItem(tr("in"), 1);
  mSizeUnits->addItem(tr("cm"), 2);
  mSizeUnits->addItem(tr("mm"), 3);
  // The numbers are shares of the row's width. With an edge fit the hidden widgets drop out, and
  // the height field, the unit and the spacer share the row as 25, 20 and 40.
  form->addRow(mWidthLabel, Row({{mWidth, 25}, {mHeightLabel, 10}, {mHeight, 25}, {mSizeUnits, 20}}, 40));

  mResolution = new QLineEdit(this);
  mResolution->setObjectName(QStringLiteral("lineEditResolution"));
  mResUnits = new QComboBox(this);
  mResUnits->setObjectName(QStringLiteral("comboBoxResUnits"));
  mResUnits->addItem(tr("pixels per inch"), 0);
  mResUnits->addItem(tr("pixels per cm"), 1);
  form->addRow(RowLabel("labelResolution", tr("Resolution"), this), Row({{mResolution, 10}, {mResUnits, 20}}, 70));

  mImageType = new QComboBox(this);
  mImageType->setObjectName(QStringLiteral("comboBoxImageType"));
  // These items carry no data: their position is stored in the preset and picks the algorithm
  // defaults, so a new type belongs at the end.
  mImageType->addItems({tr("General Purpose"), tr("Low-Res JPG"), tr("Portrait"), tr("Landscape"), tr("High Detail")});
  form->addRow(RowLabel("labelImageType", tr("Image Type"), this), Row({{mImageType, 60}}, 40));

  mWidthPixels = new QIntValidator(this);
  mHeightPixels = new QIntValidator(this);
  mWidthLength = new QDoubleValidator(this);
  mHeightLength = new QDoubleValidator(this);
  mResolutionValidator = new QDoubleValidator(this);
  mResolution->setValidator(mResolutionValidator);

  // Connected after the items are added, because adding the first item to an empty box already
  // changes its index, at a time when some of the widgets the handlers use did not exist.
  connect(mResizeToFit, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRApplyPane::on_comboBoxResizeToFit_currentIndexChanged);
  connect(mSizeUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRApplyPane::on_comboBoxSizeUnits_currentIndexChanged);
  connect(mResUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRApplyPane::on_comboBoxResUnits_currentIndexChanged);
  // Nothing has signalled yet, so the handlers are run by hand to install the pixel validators and
  // show both size fields.
  on_comboBoxSizeUnits_currentIndexChanged(0);
  on_comboBoxResizeToFit_currentIndexChanged(0);

  mWidthPixels->setRange(1, 30000);
  mHeightPixels->setRange(1, 30000);
  for (QDoubleValidator* length : {mWidthLength, mHeightLength}) {
    length->setDecimals(2);
    length->setBottom(1.0);
  }
  // No decimals, in line with createDynamicPreset, which takes whole resolutions only; the range
  // is the same for both resolution units.
  mResolutionValidator->setRange(10, 1000, 0);
}

KRApplyPane::~KRApplyPane() = default;

void KRApplyPane::setIndexWithItemData(QComboBox* box, int value) {
  if (box == nullptr) return;
  for (int i = 0; i < box->count(); ++i) {
    bool ok = false;
    // Data that is no number converts to 0 with ok false, so without the ok test it would match a
    // search for 0. Selecting a different item runs the handler connected to the box.
    if (box->itemData(i).toInt(&ok) == value && ok) {
      box->setCurrentIndex(i);
      return;
    }
  }
}

void KRApplyPane::on_comboBoxResizeToFit_currentIndexChanged(int index) {
  const int fit = mResizeToFit->itemData(index).toInt();
  // An edge fit takes one length: the height field's.
  const bool both = fit != 2 && fit != 3;
  mWidthLabel->setVisible(both);
  mWidth->setVisible(both);
  mHeightLabel->setVisible(both);
}

void KRApplyPane::on_comboBoxSizeUnits_currentIndexChanged(int index) {
  // An index of -1 has no data and reads as 0, which is treated as pixels.
  const int unit = mSizeUnits->itemData(index).toInt();
  if (unit == 0) {
    mWidth->setValidator(mWidthPixels);
    mHeight->setValidator(mHeightPixels);
    // Pixels are whole: a length with decimals is cut to its whole part.
    for (auto [edit, validator] : {std::pair{mWidth, mWidthPixels}, std::pair{mHeight, mHeightPixels}}) {
      // A copy is validated because a validator may alter the text it is given. For example 12.75
      // is invalid as an integer, is read again from the field as 12.75 and becomes 12.
      QString text = edit->text();
      if (text.isEmpty()) continue;
      int position = 0;
      if (validator->validate(text, position) == QValidator::Invalid) {
        double value = 0;
        if (ReadNumber(edit->text(), value)) edit->setText(QString::number(static_cast<qlonglong>(std::trunc(value))));
      }
    }
  } else {
    // A whole pixel count is also readable as a length, so the text stays; the number is not
    // converted, and 300 pixels becomes 300 of the new unit.
    mWidth->setValidator(mWidthLength);
    mHeight->setValidator(mHeightLength);
  }
}

void KRApplyPane::warn(const QString& text) {
  // If the message parent has been deleted the guarded pointer is null and the box opens without a
  // parent.
  MavrelMessageBox::warning(mMessageParent.data(), QStringLiteral("Corvane Resize"), text, QMessageBox::Ok,
                            QMessageBox::NoButton);
}

CFDataRef KRApplyPane::createDynamicPreset() {
  const int fit = mResizeToFit->currentData().toInt();
  const int units = mSizeUnits->currentData().toInt();
  const int resUnits = mResUnits->currentData().toInt();
  const int imageType = mImageType->currentIndex();
  double width = 0, height = 0, resolution = 0;
  int wholeResolution = 0;
  // Height comes first because each fit uses it. The checks are needed besides the validators,
  // which let unfinished text such as an empty field stand and do not stop text set from code.
  if (!ReadNumber(mHeight->text(), height) || !(height > 0)) {
    warn(tr("The height field needs to contain a number"));
    return nullptr;
  }
  // The width is read for an edge fit too, but only decides the outcome when both sides are asked
  // for.
  const bool widthRead = ReadNumber(mWidth->text(), width);
  if (fit == 1 && (!widthRead || !(width > 0))) {
    warn(tr("The width field needs to contain a number"));
    return nullptr;
  }
  // An edge fit hides the width: whatever it holds is stored as a number, or 0.
  if (!widthRead) width = 0;
  // The whole-number read is the stricter test; the second read supplies the same value as a
  // double, the type in which the preset keeps it.
  if (!ReadWhole(mResolution->text(), wholeResolution) || wholeResolution <= 0 ||
      !ReadNumber(mResolution->text(), resolution)) {
    warn(tr("The resolution field needs to contain a number"));
    return nullptr;
  }
  CFMutableDictionaryRef d =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (d == nullptr) return nullptr;
  PutInteger(d, CFSTR("Dynamic"), 1);
  PutInteger(d, CFSTR("ResizeToFit"), fit);
  PutReal(d, CFSTR("WidthPref"), width);
  PutReal(d, CFSTR("HeightPref"), height);
  PutInteger(d, CFSTR("UnitsPref"), units);
  PutReal(d, CFSTR("ResolutionPref"), resolution);
  PutInteger(d, CFSTR("DocResUnitsPref"), resUnits);
  PutInteger(d, CFSTR("ImageType"), imageType);
  int algorithm = 0, amount = 0, threshold = 0, smoothness = 0;
  // When the image type has no defaults these four keys are left out rather than written as zeros.
  if (KRPaneAlgorithm::defaultsForImageType(imageType, algorithm, amount, threshold, smoothness)) {
    PutInteger(d, CFSTR("Algorithm"), algorithm);
    PutInteger(d, CFSTR("BiasYPref"), amount);
    PutInteger(d, CFSTR("ThresholdPref"), threshold);
    PutInteger(d, CFSTR("Smoothness"), smoothness);
  }
  // The dictionary is only a working copy and is released whatever the result; the data's
  // reference passes to the caller.
  CFDataRef data = ZRUtilsCreateXMLData(nullptr, d);
  CFRelease(d);
  return data;
}

int32_t KRApplyPane::loadDynamicPreset(CFDataRef data) {
  CFPropertyListRef list = data ? ZRUtilsCreatePropertyListFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr)
                                : nullptr;
  // Data that parses to another type, such as an array, still has to be released before it is
  // refused.
  if (list == nullptr || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    if (list) CFRelease(list);
    return -1;
  }
  auto d = static_cast<CFDictionaryRef>(list);
  // The boxes are set before the texts: a change to pixels cuts decimals from what the fields
  // hold, and this way it acts on the old text and not on the preset's numbers.
  setIndexWithItemData(mResizeToFit, IntegerOf(d, CFSTR("ResizeToFit")));
  setIndexWithItemData(mSizeUnits, IntegerOf(d, CFSTR("UnitsPref")));
  setIndexWithItemData(mResUnits, IntegerOf(d, CFSTR("DocResUnitsPref")));
  // Six significant digits are shown, so 1234.567 appears as 1234.57. Text set from code is not
  // held back by the validator.
  mWidth->setText(QString::number(RealOf(d, CFSTR("WidthPref")), 'g', 6));
  mHeight->setText(QString::number(RealOf(d, CFSTR("HeightPref")), 'g', 6));
  mResolution->setText(QString::number(RealOf(d, CFSTR("ResolutionPref")), 'g', 6));
  const int32_t imageType = IntegerOf(d, CFSTR("ImageType"));
  // With five types, rows 0 to 4 are taken; any other number keeps the present selection.
  if (imageType >= 0 && imageType < mImageType->count()) mImageType->setCurrentIndex(imageType);
  CFRelease(list);
  return 0;
}
