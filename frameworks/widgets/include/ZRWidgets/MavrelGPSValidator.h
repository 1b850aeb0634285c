// MavrelGPSValidator: checks a GPS position typed as degrees, minutes and seconds with a
// hemisphere letter, latitude first: 45°24'33.778" N 122°44'51.677" W. Latitude and
// longitude may be separated by blanks or a comma; the blank before a hemisphere letter
// is optional, and so are the minutes and seconds of a coordinate. Latitudes go up to
// 90°, longitudes to 180°, minutes and seconds below 60. An empty text is acceptable (no
// position). A text that typing more could still complete is Intermediate; anything else
// is Invalid.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QValidator>

class ZRWIDGETS_EXPORT MavrelGPSValidator : public QValidator {
  Q_OBJECT

 public:
  explicit MavrelGPSValidator(QObject* parent = nullptr);

  State validate(QString& input, int& position) const override;
};
