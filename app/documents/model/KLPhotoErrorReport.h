// KLPhotoErrorReport: how a failed operation on photos reaches the user: logged once with
// its code under "Photo Error" and its title, then a warning box with the code's text and
// a way to the log. Main thread. 0 and a cancel (1007) show and log nothing.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <stdint.h>

class KLPhotoErrorReport {
  Q_DECLARE_TR_FUNCTIONS(KLPhotoErrorReport)

 public:
  static void show(int32_t code, const QString& title, const QString& details);
  // The log source of show: "Photo Error", the title and the details in brackets.
  static QString source(const QString& title, const QString& details);
};
