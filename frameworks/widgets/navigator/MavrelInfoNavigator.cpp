#include <ZRWidgets/MavrelInfoNavigator.h>

#include "PlainToolTip.h"

#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>
#include <QFontMetrics>

MavrelInfoNavigator::MavrelInfoNavigator(QWidget* parent) : QWidget(parent) {
  const QString captions[kFieldCount] = {tr("File Name"),     tr("File Type"), tr("Camera"),   tr("Lens"),
                                         tr("Captured"),      tr("Location"),  tr("ISO"),      tr("Shutter Speed"),
                                         tr("Aperture"),      tr("Exposure"),  tr("Color Space"), tr("Dimensions"),
                                         tr("File Size")};
  auto* layout = new QFormLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setHorizontalSpacing(10);
  layout->setVerticalSpacing(3);
  layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  mTexts.resize(kFieldCount);
  for (int i = 0; i < kFieldCount; ++i) {
    auto* value = new MavrelLabel(this);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mValues.append(value);
    layout->addRow(new MavrelLabel(captions[i], this), value);
  }
}

MavrelInfoNavigator::~MavrelInfoNavigator() = default;

void MavrelInfoNavigator::clear() {
  for (int i = 0; i < kFieldCount; ++i) setValue(Field(i), QString());
}

void MavrelInfoNavigator::setValue(Field field, const QString& text) {
  mTexts[field] = text;
  // The tool tip is shown as rich text when it looks like markup: it gets the escaped form.
  mValues[field]->setToolTip(PlainToolTip(text));
  elide(field);
}

void MavrelInfoNavigator::elide(Field field) {
  MavrelLabel* label = mValues.at(field);
  const int width = label->width() > 0 ? label->width() : 200;
  label->setText(label->fontMetrics().elidedText(mTexts.at(field), Qt::ElideMiddle, width));
}

void MavrelInfoNavigator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (int i = 0; i < kFieldCount; ++i) elide(Field(i));
}

QString MavrelInfoNavigator::value(Field field) const {
  return field >= 0 && field < kFieldCount ? mTexts.at(field) : QString();
}

MavrelLabel* MavrelInfoNavigator::valueLabel(Field field) const {
  return field >= 0 && field < kFieldCount ? mValues.at(field) : nullptr;
}

void MavrelInfoNavigator::setFileName(const QString& text) { setValue(kFileName, text); }
void MavrelInfoNavigator::setFileType(const QString& text) { setValue(kFileType, text); }
void MavrelInfoNavigator::setCameraMakeModel(const QString& text) { setValue(kCamera, text); }
void MavrelInfoNavigator::setFocalLengthAndLens(const QString& text) { setValue(kLens, text); }
void MavrelInfoNavigator::setCaptureDateTime(const QString& text) { setValue(kCaptureDateTime, text); }
void MavrelInfoNavigator::setGPSString(const QString& text, const QString& suffix) {
  setValue(kLocation, text.isEmpty() ? QString() : text + suffix);
}
void MavrelInfoNavigator::setISO(const QString& text) { setValue(kISO, text); }
void MavrelInfoNavigator::setShutterSpeed(const QString& text) { setValue(kShutterSpeed, text); }
void MavrelInfoNavigator::setAperture(const QString& text) { setValue(kAperture, text); }
void MavrelInfoNavigator::setExposure(const QString& text) { setValue(kExposure, text); }
void MavrelInfoNavigator::setColorSpace(const QString& text) { setValue(kColorSpace, text); }
void MavrelInfoNavigator::setDimensions(const QString& text) { setValue(kDimensions, text); }
void MavrelInfoNavigator::setFileSize(const QString& text) { setValue(kFileSize, text); }
