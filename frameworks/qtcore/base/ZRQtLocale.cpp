/*
 * Answers language questions through Qt: isGermanLanguage goes by the application's default
 * locale, preferredLanguage by the first of the system's interface languages.
 */
#include <ZRQtBase/ZRQtLocale.h>

#include <QStringList>

QLocale ZRQtLocale::locale() { return QLocale(); }

bool ZRQtLocale::isGermanLanguage() { return QLocale().language() == QLocale::German; }

QLocale::Language ZRQtLocale::preferredLanguage() {
  const QStringList languages = QLocale::system().uiLanguages();
  return languages.isEmpty() ? QLocale::system().language() : QLocale(languages.first()).language();
}

QString ZRQtLocale::getLocalizedDirectoryLabel(QStandardPaths::StandardLocation location) {
  return QStandardPaths::displayName(location);
}
