// The processed marks a preview maker hands over as its jobs end: written soon after, from
// many workers at once, each photo with its own date, into the catalogue's database; a
// photo taken out of the catalogue before its mark is written stays out; what is left when
// the marks are let go is written then.
#include "ExploreTestSupport.h"

#include <ZRQtExplore/ZRExploreProcessedMarks.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <thread>
#include <vector>

namespace exploretest {
namespace {

class ProcessedMarks : public ExploreTest {
 protected:
  // The photos' processed dates as another connection to the database file reads them
  // (milliseconds since the epoch; 0 for none), by name.
  QMap<QString, qint64> storedDates() {
    QMap<QString, qint64> dates;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("marks_reader"));
      db.setDatabaseName(databaseFolder() + "/" + ZRExploreService::kDatabaseFileName);
      db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
      EXPECT_TRUE(db.open());
      QSqlQuery query(db);
      EXPECT_TRUE(query.exec(QStringLiteral("SELECT i.path, p.last_processed FROM items i JOIN photos p ON p.item = i.id")));
      while (query.next()) {
        const QString path = query.value(0).toString();
        dates.insert(path.mid(path.lastIndexOf('/') + 1), query.value(1).toLongLong());
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("marks_reader"));
    return dates;
  }
  // The date the catalogue itself answers for the photo (invalid for none or no photo).
  QDateTime processedDate(const QString& name) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, service()->readPhotoCopy(ZRExploreKey(photos() + "/" + name), photo));
    const QDateTime date = photo != nullptr ? photo->lastDateProcessed() : QDateTime();
    if (photo != nullptr) photo->Release();
    return date;
  }
  static QDateTime dateOf(int i) { return QDateTime::fromSecsSinceEpoch(1600000000 + 60LL * i, Qt::UTC); }
  static QString nameOf(int i) { return QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')); }
};

TEST_F(ProcessedMarks, MarksFromManyWorkersAreAllWrittenEachWithItsDate) {
  constexpr int kPhotos = 240;
  for (int i = 0; i < kPhotos; ++i) writeFile(photos() + "/" + nameOf(i), jpegBytes());
  ASSERT_EQ(0, service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr));
  ZRExploreProcessedMarks marks(service());
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      for (int i = w; i < kPhotos; i += 4) marks.add(ZRExploreKey(photos() + "/" + nameOf(i)), dateOf(i));
    });
  for (std::thread& worker : workers) worker.join();
  marks.flush();
  const QMap<QString, qint64> stored = storedDates();
  ASSERT_EQ(kPhotos, stored.size());
  for (int i = 0; i < kPhotos; ++i) {
    EXPECT_EQ(dateOf(i).toMSecsSinceEpoch(), stored.value(nameOf(i))) << nameOf(i).toStdString();
    if (i % 60 == 0) {
      EXPECT_EQ(dateOf(i), processedDate(nameOf(i)));
    }
  }
}

TEST_F(ProcessedMarks, APhotoTakenOutBeforeItsMarkStaysOutAndWhatIsLeftIsWrittenAtTheEnd) {
  for (int i = 0; i < 3; ++i) writeFile(photos() + "/" + nameOf(i), jpegBytes());
  ASSERT_EQ(0, service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr));
  {
    ZRExploreProcessedMarks marks(service());
    ASSERT_EQ(0, service()->remove(ZRExploreKey(photos() + "/" + nameOf(1)), true));
    for (int i = 0; i < 3; ++i) marks.add(ZRExploreKey(photos() + "/" + nameOf(i)), dateOf(i));
    // Invalid marks are no marks.
    marks.add(ZRExploreKey(), dateOf(7));
    marks.add(ZRExploreKey(photos() + "/" + nameOf(2)), QDateTime());
  }
  const QMap<QString, qint64> stored = storedDates();
  EXPECT_EQ((QStringList{nameOf(0), nameOf(2)}), stored.keys());
  EXPECT_EQ(dateOf(0).toMSecsSinceEpoch(), stored.value(nameOf(0)));
  EXPECT_EQ(dateOf(2).toMSecsSinceEpoch(), stored.value(nameOf(2)));
}

}  // namespace
}  // namespace exploretest
