/*
 * Splits and builds the text paths type:category:name for presets and type:category for
 * categories, and maps the type names to an enum and back. The parsers clear their outputs first
 * and fill them after the parts have passed the checks, so a failed call leaves them empty. The
 * makers apply the same checks to the parts and return an empty string when one fails.
 */
#include <ZRWidgets/MavrelPresetPath.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRPathComponent.h>

const QString MavrelPresetPath::kFactoryModelName = QStringLiteral("Factory");
const QString MavrelPresetPath::kFactoryFavoritesModelName = QStringLiteral("FactoryFavorites");
const QString MavrelPresetPath::kFavoritesModelName = QStringLiteral("Favorites");
const QString MavrelPresetPath::kUserModelName = QStringLiteral("User");
// The same text as kFavoritesModelName, but this one is a category name and stands in the second
// place of a path, not the first.
const QString MavrelPresetPath::kUserModelCategoryNameForFavorite = QStringLiteral("Favorites");
const QChar MavrelPresetPath::kSeparator = QLatin1Char(':');

namespace {

// One path component of a store: the category and the name become a folder and a file.
bool IsComponent(const QString& part) { return ZRIsOnePathComponent(part); }

// A separator inside the type would be taken for the end of it when the path is split.
bool IsStoreName(const QString& type) { return !type.isEmpty() && !type.contains(MavrelPresetPath::kSeparator); }

}  // namespace

// The path must not be one of the output strings, as those are cleared before it is read.
int32_t MavrelPresetPath::parsePresetPath(const QString& path, QString& type, QString& category, QString& name) {
  type.clear();
  category.clear();
  name.clear();
  const int first = path.indexOf(kSeparator);
  const int second = first < 0 ? -1 : path.indexOf(kSeparator, first + 1);
  if (second < 0) return kZRBadArgumentErr;
  const QString store = path.left(first);
  const QString folder = path.mid(first + 1, second - first - 1);
  // The name takes the rest, further separators included, as far as IsComponent() allows. In
  // User:Warm:Soft:2 the separators used are at 4 and 9, giving User, Warm and Soft:2.
  const QString preset = path.mid(second + 1);
  if (!IsStoreName(store) || !IsComponent(folder) || !IsComponent(preset)) return kZRBadArgumentErr;
  type = store;
  category = folder;
  name = preset;
  return kZRNoErr;
}

int32_t MavrelPresetPath::parseCategoryPath(const QString& path, QString& type, QString& category) {
  type.clear();
  category.clear();
  const int first = path.indexOf(kSeparator);
  if (first < 0) return kZRBadArgumentErr;
  const QString store = path.left(first);
  const QString folder = path.mid(first + 1);
  // A second separator is refused, so the preset path User:Warm:Soft does not pass for a category
  // path.
  if (!IsStoreName(store) || folder.contains(kSeparator) || !IsComponent(folder)) return kZRBadArgumentErr;
  type = store;
  category = folder;
  return kZRNoErr;
}

QString MavrelPresetPath::makePresetPath(const QString& type, const QString& category, const QString& name) {
  // The category may not hold a separator, since the parser would cut it short there. The name is
  // last and needs no such test.
  if (!IsStoreName(type) || category.contains(kSeparator) || !IsComponent(category) || !IsComponent(name))
    return QString();
  return type + kSeparator + category + kSeparator + name;
}

QString MavrelPresetPath::makeCategoryPath(const QString& type, const QString& category) {
  if (!IsStoreName(type) || category.contains(kSeparator) || !IsComponent(category)) return QString();
  return type + kSeparator + category;
}

MavrelPresetPathType MavrelPresetPath::typeFromString(const QString& type) {
  if (type == kFactoryModelName) return kMavrelPresetPathTypeFactory;
  if (type == kFactoryFavoritesModelName) return kMavrelPresetPathTypeFactoryFavorites;
  if (type == kFavoritesModelName) return kMavrelPresetPathTypeFavorites;
  // A string that matches no constant counts as a user type, so converting it to the enum and back
  // gives "User", not the original text.
  return kMavrelPresetPathTypeUser;
}

QString MavrelPresetPath::typeToString(MavrelPresetPathType type) {
  switch (type) {
    case kMavrelPresetPathTypeFactory:
      return kFactoryModelName;
    case kMavrelPresetPathTypeFactoryFavorites:
      return kFactoryFavoritesModelName;
    case kMavrelPresetPathTypeFavorites:
      return kFavoritesModelName;
    default:
      return kUserModelName;
  }
}
