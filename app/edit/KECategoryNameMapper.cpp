/*
 * Fills one map from translated name to id and answers both directions from it: a name is looked
 * up as the key, an id by a search through the values. The static calls all go through the single
 * instance, so the first of them builds the table.
 */
#include "KECategoryNameMapper.h"

#include <QCoreApplication>

KECategoryNameMapper* KECategoryNameMapper::instance() {
  // The names are translated during this first call; a translator installed later does not change
  // the keys.
  static KECategoryNameMapper* const sInstance = new KECategoryNameMapper();
  return sInstance;
}

KECategoryNameMapper::KECategoryNameMapper() {
  // The ids run from 0 to 24 without a gap, then 1000 and 1001. QT_TRANSLATE_NOOP only marks a
  // text for translation; the loop below does the translating.
  static const struct {
    const char* name;
    FilterTypeID id;
  } kPairs[] = {
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Adjustable Gradient"), 0},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Adjustment Brush"), 1},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Antique"), 2},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Black & White"), 3},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Bleach Bypass"), 4},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Blur"), 5},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Borders"), 6},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Color Enhancer"), 7},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Cross Process"), 8},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Dynamic Contrast"), 9},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Glow"), 10},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Grunge"), 11},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "HDR Look"), 12},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Lens Blur"), 13},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Lens Flare"), 14},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Noise Reduction"), 15},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Photo Filter"), 16},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Portrait Enhancer"), 17},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Sharpening"), 18},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Split Tone"), 19},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Sunshine"), 20},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Texturizer"), 21},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Tone Enhancer"), 22},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Vignette"), 23},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Vintage"), 24},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Master Opacity"), 1000},
      {QT_TRANSLATE_NOOP("KECategoryNameMapper", "Factory Preset"), 1001},
  };
  // insert replaces an equal key, so two names need different translations to both stay in the
  // map.
  for (const auto& pair : kPairs) mMap.insert(QCoreApplication::translate("KECategoryNameMapper", pair.name), pair.id);
}

QString KECategoryNameMapper::toCategoryName(FilterTypeID id) { return instance()->key(id); }

// The name must be the translated text, matched exactly. The result 0 stands for "Adjustable
// Gradient" as well as for an unknown name.
FilterTypeID KECategoryNameMapper::toFilterTypeID(const QString& name) { return instance()->value(name); }

QList<QString> KECategoryNameMapper::categoryNames() { return instance()->keys(); }

QList<FilterTypeID> KECategoryNameMapper::filterTypeIDs() { return instance()->values(); }
