// A folder added with the folders pane's "+" while the catalogue could not be written (its
// file could grow no further, as on a full disk): the user is told it is added as soon as
// the catalogue can be written again, and so it is, even when the program was quit and
// started again meanwhile: the next start catalogues it, as sqlite3 reads the catalogue.
#include "BrowseWindowSupport.h"
#include "CatalogueFileSupport.h"

#include "FileSizeLimit.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

using wintest::WindowTest;

class CatalogueRetryAfterRestart : public WindowTest {
 protected:
  static QString shown() { return wintest::homePath(QStringLiteral("Pictures/Shown")); }
  static QString trip() { return wintest::homePath(QStringLiteral("Trip")); }
  static QString settingsFile() { return wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist")); }
  bool start() {
    wintest::answerFirstBrowseQuestion(shown());
    if (!launch({shown()})) return false;
    wintest::closeWelcome();
    return wintest::waitUntil([] { return wintest::gridShows(shown(), 6); });
  }
  static bool tripCatalogued() {
    BRController* controller = wintest::browse();
    BRFoldersPane* pane = controller != nullptr ? controller->foldersPane() : nullptr;
    return pane != nullptr && pane->model() != nullptr && pane->model()->doesFavoriteExist(ZRQtPath(trip(), true));
  }
  // The catalogued roots and the photos below Trip, as the database file holds them.
  static QStringList roots(const QString& database) {
    return wintest::sqliteRows(database, QStringLiteral("SELECT path FROM items WHERE favorite_root = 1 ORDER BY path;"));
  }
  static QStringList tripPhotos(const QString& database) {
    return wintest::sqliteRows(database, QStringLiteral("SELECT name FROM items WHERE type = 2 AND parent_key = %1 ORDER BY name;")
                                             .arg(wintest::sqlText(trip())));
  }
};

TEST_F(CatalogueRetryAfterRestart, AFolderTheCatalogueCouldNotMarkIsCataloguedAtTheNextStart) {
  if (phase() == 1) {
    QList<wintest::PhotoSpec> six;
    for (int i = 1; i <= 6; ++i) six.append(wintest::PhotoSpec(QStringLiteral("S%1.jpg").arg(i)));
    ASSERT_TRUE(wintest::makePhotos(shown(), six));
    ASSERT_TRUE(wintest::makePhotos(trip(), {wintest::PhotoSpec(QStringLiteral("Sea.jpg"), QStringLiteral("blue")),
                                             wintest::PhotoSpec(QStringLiteral("Sand.jpg"), QStringLiteral("yellow"))}));
    ASSERT_TRUE(start());
    const QString file = wintest::catalogueDatabaseFile();
    ASSERT_FALSE(file.isEmpty());
    QFile record(wintest::homePath(QStringLiteral("database-file.txt")));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(file.toUtf8());
    record.close();
    // Every write of the catalogue goes to the end of its journal: from here on it cannot
    // grow, while the settings file (much smaller) can still be written.
    wintest::settle(1000);
    const qint64 journal = QFileInfo(file + QStringLiteral("-wal")).size();
    ASSERT_GT(journal, 4 * QFileInfo(settingsFile()).size()) << "the catalogue's journal is too small to stand for a full disk";

    QString told;
    QImage seen;
    wintest::whenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr || !box->text().contains(QStringLiteral("could not be added"))) return false;
      told = box->text() + QLatin1Char('\n') + box->informativeText();
      // Saved once the limit is lifted: a screenshot is a file that could not grow either.
      seen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) wintest::click(button);
      return true;
    });
    {
      zrtest::ScopedFileSizeLimit full(static_cast<uint64_t>(journal));
      ASSERT_TRUE(full.Active());
      QAbstractButton* add = wintest::button(QStringLiteral("Add new Cataloged Folder"));
      ASSERT_NE(nullptr, add);
      wintest::whenModal([](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        return chooser != nullptr && wintest::typeFolderIntoChooser(chooser, trip());
      });
      wintest::answerMessage(QStringLiteral("Add"));
      wintest::click(add);
      ASSERT_TRUE(wintest::waitUntil([&] { return !told.isEmpty(); }, 20000))
          << "nothing was said: " << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
      // Tried again meanwhile, in vain.
      wintest::settle(4000);
      EXPECT_FALSE(tripCatalogued());
      // Quit while the catalogue still cannot be written.
      ASSERT_TRUE(quit());
    }
    const QString shots = qEnvironmentVariable("ZR_TEST_OUTPUT") +
                          QStringLiteral("/shots/CatalogueRetryAfterRestart.AFolderTheCatalogueCouldNotMarkIsCataloguedAtTheNextStart");
    QDir().mkpath(shots);
    seen.save(shots + QStringLiteral("/p1-00-told.png"));
    EXPECT_TRUE(told.contains(QStringLiteral("It is added as soon as the catalog can be written again."))) << told.toStdString();
    EXPECT_FALSE(roots(file).contains(trip())) << roots(file).join(' ').toStdString();
    EXPECT_TRUE(runNextPhase());
    return;
  }
  QFile record(wintest::homePath(QStringLiteral("database-file.txt")));
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  const QString file = QString::fromUtf8(record.readAll());
  ASSERT_TRUE(start());
  EXPECT_TRUE(wintest::waitUntil([] { return tripCatalogued(); }, 30000)) << "the folder was never catalogued";
  EXPECT_TRUE(wintest::waitUntil([&] { return roots(file).contains(trip()); }, 10000)) << roots(file).join(' ').toStdString();
  EXPECT_TRUE(wintest::waitUntil([&] { return tripPhotos(file) == QStringList({"Sand.jpg", "Sea.jpg"}); }, 30000))
      << tripPhotos(file).join(' ').toStdString();
  // Nothing more is said: the folder is simply there.
  EXPECT_TRUE(wintest::messagesShown().filter(QStringLiteral("could not be added")).isEmpty());
  shot(QStringLiteral("catalogued-after-restart"));
  ASSERT_TRUE(quit());
}

}  // namespace
