/*
 * Rules and shared look for the browse lists: which names they show, how presets and albums are
 * named and ordered, and the style they wear. The functions keep no state between calls, apart
 * from a one-time resource registration that has to come before the style sheet is fetched.
 */
#include "BRUtils.h"

#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/ZRWidgetsSort.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <algorithm>

bool BRUtils::isVisible(const QString& name) {
  if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // Case counts here: "Trip.app" is hidden, while "Trip.APP" stays in the list.
  for (const char* suffix : {".app", ".aplibrary", ".lrdata", ".pkg", ".mpkg"})
    if (name.endsWith(QLatin1String(suffix), Qt::CaseSensitive)) return false;
  if (name == QLatin1String("Photo Booth Library")) return false;
  return !name.startsWith(QLatin1Char('.'));
}

QString BRUtils::trFilterPanePresetDisplayName(const QString& name) {
  static const char* const kPresets[] = {
      "\u2605 and higher", "\u2605\u2605 and higher", "\u2605\u2605\u2605 and higher",
      "\u2605\u2605\u2605\u2605 and higher", "\u2605\u2605\u2605\u2605\u2605", "Disliked (Rejects)",
      "Liked and Not Set", "Liked", "Recent Likes", "Red Label"};
  // Presets are recognised by their untranslated text; a name outside the table comes back
  // unchanged.
  for (const char* preset : kPresets)
    if (name == QString::fromUtf8(preset)) return tr(preset);
  return name;
}

void BRUtils::sortAlbums(QList<ZRExploreAlbum*>& albums) {
  std::sort(albums.begin(), albums.end(), [](ZRExploreAlbum* a, ZRExploreAlbum* b) {
    return NaturalStringCompare(a->name(), b->name(), Qt::CaseInsensitive) < 0;
  });
}

int32_t BRUtils::getAllAlbumsSorted(ZRExploreService* service, QList<ZRExploreAlbum*>& albums) {
  if (service == nullptr) return kZRObjectNotObtainedErr;
  const int32_t result = service->getAllAlbums(albums);
  // On failure the list is left unsorted, just as the service left it.
  if (result != 0) return result;
  sortAlbums(albums);
  return 0;
}

// The style sheet lives in this library's resources, which a static link keeps only when
// something names them.
static void initBrowseStyles() { Q_INIT_RESOURCE(BrowseStyles); }

QString BRUtils::paneListStyleSheet() {
  // The static runs the registration once, before the first lookup of the resource path below.
  static const bool initialised = (initBrowseStyles(), true);
  (void)initialised;
  return ZRWidgetsGetThemedStyleSheet(QStringLiteral(":/KestinLayers/BrowsePluginStyleSheet"));
}
