// MavrelPresetPath: the object path of an item of a preset browser, in colon-separated
// parts: the store, the category and the preset's name, such as "User:Portraits:Soft".
// A category item has the first two parts only ("User:Portraits").
//
// Stores (MavrelPresetPathType): "Factory" (the presets that come with the product),
// "FactoryFavorites", "Favorites" (the user's favourites, which all lie in the category
// kUserModelCategoryNameForFavorite) and "User"; any other store name reads as the user's
// store. A part is never empty, and the store and category never hold ":". The name may
// hold ":" (everything after the second ":" is the name), so every name prints back to
// the path it was read from. The category and the name become folder and file names of
// the preset stores, so each must be one path component: no "/", no NUL, not "." or "..".
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QString>

#include <stdint.h>

typedef int32_t MavrelPresetPathType;
enum : MavrelPresetPathType {
  kMavrelPresetPathTypeUser = 0,
  kMavrelPresetPathTypeFactory = 1,
  kMavrelPresetPathTypeFactoryFavorites = 2,
  kMavrelPresetPathTypeFavorites = 3,
};

class ZRWIDGETS_EXPORT MavrelPresetPath {
 public:
  MavrelPresetPath() = delete;

  static const QString kFactoryModelName;           // "Factory"
  static const QString kFactoryFavoritesModelName;  // "FactoryFavorites"
  static const QString kFavoritesModelName;         // "Favorites"
  static const QString kUserModelName;              // "User"
  // The one category the favourites stores keep their presets in.
  static const QString kUserModelCategoryNameForFavorite;  // "Favorites"
  static const QChar kSeparator;                    // ':'

  // Splits a preset's path into its store name, category and name. 0; 1005 (logged
  // nowhere: a path that names no preset is an answer, not a failure) for a path with
  // fewer than three parts, an empty part, or a category or name that is not one path
  // component. The outputs are cleared on failure.
  static int32_t parsePresetPath(const QString& path, QString& type, QString& category, QString& name);
  // The same for a category item's path ("User:Portraits").
  static int32_t parseCategoryPath(const QString& path, QString& type, QString& category);
  // The path of a preset; empty when a part is refused (see above).
  static QString makePresetPath(const QString& type, const QString& category, const QString& name);
  static QString makeCategoryPath(const QString& type, const QString& category);

  // The store of a store name ("Factory" ... ; any other name is the user's store) and the
  // name of a store.
  static MavrelPresetPathType typeFromString(const QString& type);
  static QString typeToString(MavrelPresetPathType type);
};
