// ZRQtLocale: the languages and the locale of the application. The application's locale
// is Qt's default locale (QLocale()), which the application sets from its language
// setting; the preferred language is the user's first interface language of the system.
// Any thread; the default locale is set on the main thread at start-up.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QLocale>
#include <QStandardPaths>
#include <QString>

class ZRQTBASE_EXPORT ZRQtLocale {
 public:
  ZRQtLocale() = delete;

  // The application's locale.
  static QLocale locale();
  // Whether the application's interface language is German.
  static bool isGermanLanguage();
  // The user's first preferred interface language (QLocale::C when none is set).
  static QLocale::Language preferredLanguage();
  // The system's localised name of a standard folder ("Desktop", "Bilder", ...).
  static QString getLocalizedDirectoryLabel(QStandardPaths::StandardLocation location);
};
