// KLSubPresetNames: the names of the built-in colour-fill presets and masking-bug presets
// with their translations into the interface language, filled once when the table is
// made. A name that is not in a table translates to an empty text. One instance per
// process (instance()); read-only after it is made, so any thread may read it.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class KLSubPresetNames : public QObject {
  Q_OBJECT

 public:
  static KLSubPresetNames* instance();

  QString trColorFillPresetName(const QString& name) const;
  QString trBugMaskPresetName(const QString& name) const;

 private:
  KLSubPresetNames();
  void initColorFillPresetNames();
  void initBugMaskPresetNames();

  QMap<QString, QString> mColorFill;
  QMap<QString, QString> mBugMask;
};
