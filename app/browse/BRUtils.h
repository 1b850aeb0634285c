// BRUtils: static helpers of the browse module: the error box for failed photo operations,
// the rule that hides system and application files from browse lists, display names of
// the filter pane's built-in presets, albums in name order and the disk-cache folder name.
#pragma once

#include <ZRQtCore/ZRQtPath.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

class ZRExploreAlbum;

class BRUtils {
  Q_DECLARE_TR_FUNCTIONS(BRUtils)

 public:
  // Shows and logs a failed photo operation; 0 and 1007 show nothing.
  static void reportError(int32_t code, const QString& title, const QString& details);
  // The log source of reportError: "Photo Error", the title and the details in brackets.
  static QString errorSource(const QString& title, const QString& details);
  static bool isVisible(const QString& name);
  static bool isVisible(const ZRQtPath& path) { return isVisible(path.filename()); }
  static QString trFilterPanePresetDisplayName(const QString& name);
  // All albums of the catalogue in natural name order, ignoring case (references the caller
  // releases); the catalogue's code on failure.
  static int32_t getAllAlbumsSorted(QList<ZRExploreAlbum*>& albums);
  static void sortAlbums(QList<ZRExploreAlbum*>& albums);
  static QString getBrowseDiskCacheFolderName() { return QStringLiteral("KestinBrowseCache"); }
};
