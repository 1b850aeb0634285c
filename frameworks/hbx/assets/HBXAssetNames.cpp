#include <HBX/HBXAssetNames.h>

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

QString key(const QString& category, const QString& word) { return category + QLatin1Char('\n') + word; }

}  // namespace

HBXAssetNames* HBXAssetNames::instance() {
  static HBXAssetNames* const sInstance = new HBXAssetNames();
  return sInstance;
}

bool HBXAssetNames::isTranslatableCategory(const QString& category) const {
  return category == QLatin1String("Textures") || category == QLatin1String("Borders") ||
         category == QLatin1String("Backgrounds") || category == QLatin1String("FilmGrains");
}

QString HBXAssetNames::translateAssetString(const QString& category, const QString& word) {
  if (!isTranslatableCategory(category) || word.isEmpty()) return word;
  const QByteArray source = word.toUtf8();
  const QString translated = QCoreApplication::translate("HBXAssetNames", source.constData());
  if (translated != word) {
    QMutexLocker lock(&mMutex);
    mUntranslated.insert(key(category, translated), word);
  }
  return translated;
}

QString HBXAssetNames::untranslateAssetString(const QString& category, const QString& word) const {
  QMutexLocker lock(&mMutex);
  return mUntranslated.value(key(category, word), word);
}

QString HBXAssetNames::kindWord(int32_t supportKind) {
  switch (supportKind) {
    case 5:
    case 6: return QStringLiteral("Borders");
    case 7:
    case 8: return QStringLiteral("Textures");
    case 9: return QStringLiteral("Backgrounds");
    case 4: return QStringLiteral("FilmGrains");
    default: return QString();
  }
}
