// The resize module's numbered message and label texts, translated through Qt (context
// "VTStrings"). One table per process, made on first use (on the main thread) and never
// changed afterwards, so later reads from any thread need no lock.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class VTStrings : public QObject {
  Q_OBJECT

 public:
  static VTStrings& instance();
  // The text of the number; for a number without one, "Unknown error occurred '<n>'.".
  QString GetString(int number) const;

 private:
  VTStrings();
  QMap<int, QString> stringsMap;
};
