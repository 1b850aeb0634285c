// MavrelInfoNavigator: the info tab of the navigator pane: the facts of one photo in rows
// (file name and type, camera, lens, capture time, location, ISO, shutter speed, aperture,
// exposure, colour space, dimensions and file size). Every value is shown as plain text,
// elided to the pane's width with the whole text as its tool tip: the values come from
// files and must never be read as markup. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QString>
#include <QVector>
#include <QWidget>

class MavrelLabel;

class ZRWIDGETS_EXPORT MavrelInfoNavigator : public QWidget {
  Q_OBJECT

 public:
  // The rows, in the order shown.
  enum Field : int32_t {
    kFileName = 0,
    kFileType,
    kCamera,
    kLens,
    kCaptureDateTime,
    kLocation,
    kISO,
    kShutterSpeed,
    kAperture,
    kExposure,
    kColorSpace,
    kDimensions,
    kFileSize,
    kFieldCount
  };

  explicit MavrelInfoNavigator(QWidget* parent = nullptr);
  ~MavrelInfoNavigator() override;

  // Empties every value.
  void clear();
  void setFileName(const QString& text);
  void setFileType(const QString& text);
  void setCameraMakeModel(const QString& text);
  void setFocalLengthAndLens(const QString& text);
  void setCaptureDateTime(const QString& text);
  // The location text followed by the suffix (" Location" when there is a location).
  void setGPSString(const QString& text, const QString& suffix);
  void setISO(const QString& text);
  void setShutterSpeed(const QString& text);
  void setAperture(const QString& text);
  void setExposure(const QString& text);
  void setColorSpace(const QString& text);
  void setDimensions(const QString& text);
  void setFileSize(const QString& text);

  // The whole text of a row's value.
  QString value(Field field) const;
  // The row's value label (lent).
  MavrelLabel* valueLabel(Field field) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setValue(Field field, const QString& text);
  void elide(Field field);

  QVector<MavrelLabel*> mValues;
  QVector<QString> mTexts;
};
