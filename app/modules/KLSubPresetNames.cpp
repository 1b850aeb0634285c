/*
 * Builds two lookup tables at construction, each keyed by the English preset name with its
 * translation as the value, and answers later lookups from them without calling the translator
 * again.
 */
#include "KLSubPresetNames.h"

KLSubPresetNames* KLSubPresetNames::instance() {
  // The static local is initialised once even when several threads arrive together, and the object
  // is never deleted, so callers may keep the pointer.
  static KLSubPresetNames* const sInstance = new KLSubPresetNames();
  return sInstance;
}

KLSubPresetNames::KLSubPresetNames() {
  initColorFillPresetNames();
  initBugMaskPresetNames();
}

void KLSubPresetNames::initColorFillPresetNames() {
  const char* const names[] = {
      QT_TR_NOOP("Black & White"), QT_TR_NOOP("Blue"),    QT_TR_NOOP("Cooling"), QT_TR_NOOP("Cyan"),
      QT_TR_NOOP("Darken"),        QT_TR_NOOP("Green"),   QT_TR_NOOP("Lighten"), QT_TR_NOOP("Magenta"),
      QT_TR_NOOP("Orange"),        QT_TR_NOOP("Red"),     QT_TR_NOOP("Sepia"),   QT_TR_NOOP("Tobacco"),
      QT_TR_NOOP("Violet"),        QT_TR_NOOP("Warming"), QT_TR_NOOP("Yellow")};
  // tr runs once per name, here, so a translator installed after the first instance() call leaves
  // the table as it was.
  for (const char* name : names) mColorFill.insert(QString::fromUtf8(name), tr(name));
}

void KLSubPresetNames::initBugMaskPresetNames() {
  const char* const names[] = {QT_TR_NOOP("None"),        QT_TR_NOOP("Vignette"),     QT_TR_NOOP("Strong Vignette"),
                               QT_TR_NOOP("Linear Top"),  QT_TR_NOOP("Linear Bottom"), QT_TR_NOOP("Linear Left"),
                               QT_TR_NOOP("Linear Right")};
  for (const char* name : names) mBugMask.insert(QString::fromUtf8(name), tr(name));
}

QString KLSubPresetNames::trColorFillPresetName(const QString& name) const { return mColorFill.value(name); }

QString KLSubPresetNames::trBugMaskPresetName(const QString& name) const { return mBugMask.value(name); }
