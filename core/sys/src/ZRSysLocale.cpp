/*
 * Turns the locale environment variables into an ordered list of language tags, and the system
 * locale into a bare language code. Entries of the colon-separated language list come first,
 * followed by at most one tag from the three locale variables; duplicates are kept.
 */
#include "zrsys/ZRSysLocale.h"

#include <QLocale>

#include <cstdlib>

namespace {

// "de_CH.UTF-8@euro" → "de-CH"; empty for "C", "POSIX" and their codeset forms
// ("C.UTF-8").
QString LanguageTag(const QByteArray& locale) {
  QByteArray name = locale.trimmed();
  const int modifier = name.indexOf('@');
  if (modifier >= 0) name.truncate(modifier);
  const int codeset = name.indexOf('.');
  if (codeset >= 0) name.truncate(codeset);
  if (name.isEmpty() || name == "C" || name == "POSIX") return QString();
  return QString::fromLatin1(name).replace(u'_', u'-');
}

}  // namespace

QStringList zrsysPreferredLanguagesFrom(const char* language, const char* lcAll, const char* lcMessages,
                                        const char* lang) {
  QStringList languages;
  if (language) {
    for (const QByteArray& entry : QByteArray(language).split(':')) {
      const QString tag = LanguageTag(entry);
      // An empty entry, as in "de::fr", or a "C" entry gives no tag and is skipped.
      if (!tag.isEmpty()) languages.append(tag);
    }
  }
  // The first one set decides which locale the messages are in, as for the C library.
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (!value || !*value) continue;
    const QString tag = LanguageTag(value);
    if (!tag.isEmpty()) languages.append(tag);
    // Stops even when the value gave no tag: LC_ALL "C" with LANG "de_DE.UTF-8" adds nothing.
    break;
  }
  return languages;
}

QStringList zrsysPreferredLanguages() {
  return zrsysPreferredLanguagesFrom(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                     std::getenv("LANG"));
}

QString zrsysCurrentLanguageCode() {
  const QLocale locale = QLocale::system();
  // The C locale names no language, so English stands in.
  if (locale.language() == QLocale::C) return QStringLiteral("en");
  const QString name = locale.name();  // "de_DE"
  const int separator = name.indexOf(u'_');
  return separator < 0 ? name : name.left(separator);
}
