// A big folder catalogued with the folders pane's "+", as a photographer adds a year of
// photos, read from outside the program with sqlite3 while and after the program works:
// - its previews: every photo's pictures reach the catalogued folders' disk cache together
//   (a reader of the cache's index never finds a photo with part of its pictures, which is
//   what a cache written picture by picture, one transaction each, shows), every photo ends
//   with all of them and marked processed with its file's date, and the grid draws them;
// - searches over the catalogued folders with the filter pane (at least four stars, a
//   keyword typed): the grid shows what the catalogue's database holds, changes once per
//   search, and the program never maps the catalogue's database into its memory, where
//   every thread that searched kept the pages it had read resident.
#include "BrowseGridSupport.h"
#include "BrowseWindowSupport.h"
#include "GridItemSupport.h"

#include "BRDiskCaches.h"
#include "BRFilterPane.h"

#include <ZRWidgets/MavrelCheckBox.h>

#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>

namespace {

using wintest::WindowTest;

QString library() { return wintest::homePath(QStringLiteral("Pictures/Year")); }
QString shownFolder() { return wintest::homePath(QStringLiteral("Pictures/Shown")); }

// What sqlite3 answers for the statement on the database file (rows joined by newlines,
// columns by "|"); a null string when it could not be run.
QString sqlite(const QString& database, const QString& statement) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-readonly"), database, statement});
  if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QString();
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The catalogue's database file below the program's data folder.
QString catalogueFile() {
  QDirIterator files(qEnvironmentVariable("XDG_DATA_HOME"), {QStringLiteral("Catalog.db")}, QDir::Files,
                     QDirIterator::Subdirectories);
  return files.hasNext() ? files.next() : QString();
}

// The mappings of the process that are of the catalogue's database file.
int catalogueMappings() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  return QString::fromUtf8(maps.readAll()).count(QStringLiteral("/Catalog.db\n"));
}

// Copies of one photo under numbered names.
bool makeCopies(const QString& folder, const QString& prefix, const QString& source, int count) {
  for (int i = 0; i < count; ++i)
    if (!QFile::copy(source, folder + QStringLiteral("/%1%2.jpg").arg(prefix).arg(i, 4, 10, QLatin1Char('0'))))
      return false;
  return true;
}

class BrowseLargeFolder : public WindowTest {
 protected:
  void catalogue() {
    wintest::answerFirstBrowseQuestion(shownFolder());
    ASSERT_TRUE(launch({shownFolder()}));
    wintest::closeWelcome();
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridShows(shownFolder(), 1); }));
    ASSERT_TRUE(wintest::catalogueWithAddButton(library()));
  }
};

TEST_F(BrowseLargeFolder, EveryPhotosPicturesReachTheDiskCacheTogetherAndThePhotoIsMarkedProcessed) {
  constexpr int kPhotos = 600;
  ASSERT_TRUE(wintest::makePhotos(shownFolder(), {wintest::PhotoSpec(QStringLiteral("Grey.jpg"))}));
  // 640 x 480: a preview fitted to the window's size, not the whole photo. In a folder of
  // the catalogued one, so that the grid, which shows the catalogued folder as it is added,
  // asks for none of their pictures itself meanwhile.
  const QString days = library() + QStringLiteral("/Days");
  ASSERT_TRUE(wintest::makePhoto(days, wintest::PhotoSpec(QStringLiteral("first.jpg"), QStringLiteral("red"), {}, 640, 480)));
  ASSERT_TRUE(makeCopies(days, QStringLiteral("IMG_"), days + QStringLiteral("/first.jpg"), kPhotos - 1));
  catalogue();
  BRController* controller = wintest::browse();
  ASSERT_NE(nullptr, controller);
  const QString index = controller->diskCaches()->watchedContentParams()->databaseFile().text();
  ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstance();
  ASSERT_NE(nullptr, previews);

  // While the previews are made: photos that have some of their pictures in the index but
  // not all three (small thumbnail, kind 1; large thumbnail, 2; preview, 4).
  const QString ofLibrary = QStringLiteral("path LIKE '%1/%'").arg(days);
  const QString partial = QStringLiteral(
      "SELECT count(*) FROM (SELECT path FROM pictures WHERE %1 GROUP BY path "
      "HAVING count(*) < 3)").arg(ofLibrary);
  const QString previewed = QStringLiteral("SELECT count(*) FROM pictures WHERE %1 AND kind = 4").arg(ofLibrary);
  int samples = 0, partialSamples = 0, mostPartial = 0;
  int made = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < wintest::scaled(180000)) {
    const QString found = sqlite(index, partial + QStringLiteral("; ") + previewed);
    const QStringList answers = found.split('\n', Qt::SkipEmptyParts);
    if (answers.size() == 2) {
      ++samples;
      const int parts = answers.at(0).toInt();
      if (parts > 0) ++partialSamples;
      mostPartial = std::max(mostPartial, parts);
      made = answers.at(1).toInt();
    }
    if (made == kPhotos && previews->countQueuedTasks() == 0) break;
    wintest::settle(5);
  }
  shot(QStringLiteral("previews-made"));
  ASSERT_EQ(kPhotos, made) << "photos with their preview in the disk cache";
  EXPECT_GE(samples, 5) << "the index was read while the previews were made";
  EXPECT_EQ(0, partialSamples) << "of " << samples << " readings of the index, up to " << mostPartial
                               << " photos at once had part of their pictures";
  // Each photo ends with the three: small thumbnail, preview and large thumbnail.
  EXPECT_EQ(QStringLiteral("1|%1\n2|%1\n4|%1").arg(kPhotos),
            sqlite(index, QStringLiteral("SELECT kind, count(*) FROM pictures WHERE %1 GROUP BY kind ORDER BY kind").arg(ofLibrary)));

  // Marked processed with the file's date, as the catalogue's database holds it.
  const qint64 fileDate = QFileInfo(days + QStringLiteral("/first.jpg")).lastModified().toMSecsSinceEpoch();
  const QString catalogue = catalogueFile();
  ASSERT_FALSE(catalogue.isEmpty());
  const QString unmarked = QStringLiteral(
      "SELECT count(*) FROM items i JOIN photos p ON p.item = i.id WHERE i.path LIKE '%1/%' AND p.last_processed = 0")
                               .arg(library());
  EXPECT_TRUE(wintest::waitUntil([&] { return sqlite(catalogue, unmarked) == QStringLiteral("0"); }, 30000))
      << sqlite(catalogue, unmarked).toStdString() << " photos not marked processed";
  EXPECT_EQ(QString::number(fileDate),
            sqlite(catalogue, QStringLiteral("SELECT p.last_processed FROM items i JOIN photos p ON p.item = i.id "
                                             "WHERE i.path = '%1/first.jpg'")
                                  .arg(days)));

  // The grid of the folder draws the photos' pictures: red, not the grey of a missing one.
  ASSERT_TRUE(wintest::openCell(QStringLiteral("Days")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(days, kPhotos); }, 30000));
  BRGridView* view = wintest::gridView();
  ASSERT_NE(nullptr, view);
  QRect picture;
  EXPECT_TRUE(wintest::waitUntil([&] {
    picture = wintest::gridCellPicture(QStringLiteral("IMG_0000.jpg"));
    if (picture.width() < 6) return false;
    const QImage screen = wintest::screenOf(view->viewport());
    const QColor middle = screen.pixelColor(picture.center());
    return middle.red() > 180 && middle.green() < 80 && middle.blue() < 80;
  }, 30000)) << "the first photo's cell does not show its red picture";
  shot(QStringLiteral("grid"));
  ASSERT_TRUE(quit());
}

TEST_F(BrowseLargeFolder, SearchesOverTheCataloguedFoldersShowWhatTheCatalogueHoldsWithoutMappingIt) {
  ASSERT_TRUE(wintest::makePhotos(shownFolder(), {wintest::PhotoSpec(QStringLiteral("Grey.jpg"))}));
  // Six kinds of photo, each copied many times: ratings 0 to 5, keywords "sea" or "hill".
  struct Kind {
    const char* prefix;
    int rating;
    const char* keyword;
    int copies;
  };
  const Kind kinds[] = {{"none_", 0, "hill", 300}, {"one_", 1, "sea", 250}, {"three_", 3, "hill", 250},
                        {"four_", 4, "sea", 200}, {"five_", 5, "hill", 150}, {"fivesea_", 5, "sea", 100}};
  const QString templates = wintest::homePath(QStringLiteral("Templates"));
  for (const Kind& kind : kinds) {
    const QString name = QString::fromLatin1(kind.prefix) + QStringLiteral("template.jpg");
    ASSERT_TRUE(wintest::makePhoto(templates, wintest::PhotoSpec(name, QStringLiteral("gray60"),
                                                                 {QStringLiteral("set Xmp.xmp.Rating %1").arg(kind.rating),
                                                                  QStringLiteral("set Xmp.dc.subject %1").arg(QString::fromLatin1(kind.keyword))},
                                                                 96, 72)));
    ASSERT_TRUE(QDir().mkpath(library()));
    ASSERT_TRUE(makeCopies(library(), QString::fromLatin1(kind.prefix), templates + "/" + name, kind.copies));
  }
  catalogue();
  BRController* controller = wintest::browse();
  ASSERT_NE(nullptr, controller);
  const QString database = catalogueFile();
  ASSERT_FALSE(database.isEmpty());
  // What the catalogue holds, read by sqlite3: the photos of the folder rated four or more,
  // and those whose keywords hold "sea".
  const QString inLibrary = QStringLiteral("i.path LIKE '%1/%'").arg(library());
  const int rated = sqlite(database, QStringLiteral("SELECT count(*) FROM items i WHERE %1 AND i.type = 2 AND i.rating >= 4").arg(inLibrary)).toInt();
  const int sea = sqlite(database, QStringLiteral("SELECT count(*) FROM items i WHERE %1 AND i.type = 2 AND i.meta_text LIKE '%sea%'").arg(inLibrary)).toInt();
  EXPECT_EQ(450, rated);
  EXPECT_EQ(550, sea);

  auto* filters = wintest::find<BRFilterPane>();
  ASSERT_NE(nullptr, filters);
  if (!filters->isOnOffChecked()) wintest::click(filters->onOffCheckBox());
  auto* everywhere = qobject_cast<QCheckBox*>(wintest::named(QStringLiteral("mSearchMyFavoritesCheckbox")));
  ASSERT_NE(nullptr, everywhere);
  // Counts the grid's changes of what it shows while `act` runs and the grid settles.
  const auto changesOf = [&](const std::function<void()>& act, int& shown) {
    int changes = 0;
    int last = controller->gridController()->sortedKeys().size();
    QElapsedTimer calm;
    act();
    calm.start();
    wintest::waitUntil([&] {
      const int now = controller->gridController()->sortedKeys().size();
      if (now != last) {
        last = now;
        ++changes;
        calm.restart();
      }
      return calm.elapsed() > 2000;
    }, 60000);
    shown = last;
    return changes;
  };
  int shown = 0;
  if (!everywhere->isChecked()) changesOf([&] { wintest::click(everywhere); }, shown);
  const int before = catalogueMappings();

  bool chosen = false;
  wintest::chooseFromNextMenu(QStringLiteral("Greater Than or Equal"), &chosen);
  wintest::click(wintest::named(QStringLiteral("ratingFilterPopup")));
  ASSERT_TRUE(wintest::waitUntil([&] { return chosen; }, 10000));
  auto* four = qobject_cast<QAbstractButton*>(wintest::named(QStringLiteral("star4Button")));
  ASSERT_NE(nullptr, four);
  EXPECT_EQ(1, changesOf([&] { wintest::click(four); }, shown)) << "grid changes for one search";
  EXPECT_EQ(rated, shown);
  EXPECT_TRUE(wintest::itemCountText().startsWith(QString::number(rated))) << wintest::itemCountText().toStdString();
  shot(QStringLiteral("at-least-four"));
  EXPECT_EQ(1, changesOf([&] { wintest::click(four); }, shown)) << "grid changes as the stars go off";

  auto* text = wintest::find<QLineEdit>([](QLineEdit* edit) { return edit->objectName() == QStringLiteral("textFilterLineEdit"); });
  ASSERT_NE(nullptr, text);
  changesOf([&] { wintest::typeInto(text, QStringLiteral("sea"), false); }, shown);
  EXPECT_EQ(sea, shown);
  shot(QStringLiteral("sea"));
  const QStringList cells = wintest::shownCells();
  for (const QString& cell : cells)
    EXPECT_TRUE(cell.startsWith(QStringLiteral("one_")) || cell.startsWith(QStringLiteral("four_")) ||
                cell.startsWith(QStringLiteral("fivesea_")))
        << cell.toStdString();
  EXPECT_EQ(0, before) << "mappings of the catalogue's database before the searches";
  EXPECT_EQ(0, catalogueMappings()) << "mappings of the catalogue's database after them";
  ASSERT_TRUE(quit());
}

}  // namespace
