// A folder with symbolic links that lead back into it (to itself, to its parent, from a
// sub-folder back to it), catalogued with the folders pane's "+": the cataloguing ends, the
// catalogue holds each real photo once (as sqlite3 reads the database file), and the grid
// of the folder shows its own photos.
#include "BrowseWindowSupport.h"

#include <ZRQtExplore/ZRExploreService.h>

#include <QFile>
#include <QProcess>

namespace {

using wintest::WindowTest;

class BrowseFolderLinks : public WindowTest {};

// The paths of the photos at and below the folder that the database file holds.
QStringList cataloguedPhotos(const QString& folder) {
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"),
               {QStringLiteral("-readonly"),
                ZRExploreService::sharedInstance()->databaseFolder() + QLatin1Char('/') + ZRExploreService::kDatabaseFileName,
                QStringLiteral("SELECT path FROM items WHERE type = 2 AND substr(path, 1, %1) = '%2/' ORDER BY path;")
                    .arg(folder.size() + 1)
                    .arg(folder)});
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) return {QStringLiteral("<sqlite3 failed>")};
  return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(BrowseFolderLinks, LinksBackIntoACataloguedFolderCatalogueEachPhotoOnce) {
  const QString shown = wintest::homePath(QStringLiteral("Pictures/Shown"));
  ASSERT_TRUE(wintest::makePhotos(shown, {wintest::PhotoSpec(QStringLiteral("P1.jpg"))}));
  const QString trip = wintest::homePath(QStringLiteral("Trip"));
  ASSERT_TRUE(wintest::makePhotos(trip, {wintest::PhotoSpec(QStringLiteral("A.jpg")), wintest::PhotoSpec(QStringLiteral("B.jpg"))}));
  ASSERT_TRUE(wintest::makePhotos(trip + QStringLiteral("/Day"), {wintest::PhotoSpec(QStringLiteral("C.jpg"))}));
  ASSERT_TRUE(QFile::link(QStringLiteral("."), trip + QStringLiteral("/self")));
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), trip + QStringLiteral("/up")));
  ASSERT_TRUE(QFile::link(QStringLiteral("../../Trip"), trip + QStringLiteral("/Day/back")));
  wintest::answerFirstBrowseQuestion(shown);
  ASSERT_TRUE(launch({shown}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(shown, 1); }));

  EXPECT_TRUE(wintest::catalogueWithAddButton(trip)) << "the cataloguing did not end";
  EXPECT_EQ(cataloguedPhotos(trip), (QStringList{trip + QStringLiteral("/A.jpg"), trip + QStringLiteral("/B.jpg"),
                                                 trip + QStringLiteral("/Day/C.jpg")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::browse()->currentFolder().text() == trip; }));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridNames().contains(QStringLiteral("A.jpg")); }))
      << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("catalogued"));
}

}  // namespace
