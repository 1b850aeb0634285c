// HBXAssetNames: the translation of the names of factory extras. The kind words of the
// product registry ("Textures", "Borders", "Backgrounds", "FilmGrains") are translatable
// categories; the names of factory categories and files in them are translated in the
// translation context "HBXAssetNames" and turned back into the stored names through the
// translations handed out before. A name without a translation stays as it is.
//
// One instance per process (instance()); every operation may be called from any thread
// (mMutex guards the table of translations handed out).
#pragma once

#include <HBX/HBXExport.h>

#include <QHash>
#include <QMutex>
#include <QString>

class HBX_EXPORT HBXAssetNames {
 public:
  static HBXAssetNames* instance();

  bool isTranslatableCategory(const QString& category) const;
  // The translation of `word` in the category; `word` itself when the category is not
  // translatable or there is no translation.
  QString translateAssetString(const QString& category, const QString& word);
  // The stored word behind a translation handed out for the category; `word` itself when
  // it is none.
  QString untranslateAssetString(const QString& category, const QString& word) const;
  // The kind word of a support kind (6 and 5 "Borders", 8 and 7 "Textures", 9
  // "Backgrounds", 4 "FilmGrains"); empty for the others.
  static QString kindWord(int32_t supportKind);

 private:
  HBXAssetNames() = default;

  mutable QMutex mMutex;
  QHash<QString, QString> mUntranslated;  // "category\nTranslation" → stored word; guarded
};
