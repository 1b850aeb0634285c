// The program's settings file damaged between two starts: the next start says so once,
// keeps the file as it was beside the new one, and the folders the catalogue holds are
// still the catalogued folders.
#include "BrowseWindowSupport.h"

#include "BRFoldersPane.h"
#include "BRFoldersPaneModel.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace {

using wintest::WindowTest;

class UnreadableSettingsFile : public WindowTest {
 protected:
  static QString settingsFile() { return wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist")); }
  static QString shown() { return wintest::homePath(QStringLiteral("Pictures/Shown")); }
  static QString trip() { return wintest::homePath(QStringLiteral("Trip")); }

  // Starts on the Shown folder, named on the command line; true once the grid shows it.
  bool start() {
    wintest::answerFirstBrowseQuestion(shown());
    if (!launch({shown()})) return false;
    wintest::closeWelcome();
    return wintest::waitUntil([] { return wintest::gridShows(shown(), 1); }, 30000);
  }

  static bool tripCatalogued() {
    BRController* controller = wintest::browse();
    BRFoldersPane* pane = controller != nullptr ? controller->foldersPane() : nullptr;
    return pane != nullptr && pane->model() != nullptr && pane->model()->doesFavoriteExist(ZRQtPath(trip(), true));
  }

  // The messages shown that speak of the settings.
  static QStringList settingsMessages() {
    QStringList out;
    for (const QString& message : wintest::messagesShown())
      if (message.contains(QStringLiteral("settings"), Qt::CaseInsensitive)) out.append(message);
    return out;
  }
};

TEST_F(UnreadableSettingsFile, TheNextStartSaysSoOnceAndKeepsTheCataloguedFolders) {
  const QByteArray garbage("<?xml version=\"1.0\"?>\n<plist><dict><key>Broken");
  if (phase() == 1) {
    ASSERT_TRUE(wintest::makePhotos(shown(), {wintest::PhotoSpec(QStringLiteral("P1.jpg"))}));
    ASSERT_TRUE(wintest::makePhotos(trip(), {wintest::PhotoSpec(QStringLiteral("Sea.jpg"))}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(wintest::catalogueWithAddButton(trip()));
    ASSERT_TRUE(quit());
    // Cut off half-way, as a full disk or a crash leaves it.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(garbage.size(), file.write(garbage));
    file.close();
    EXPECT_TRUE(runNextPhase());
    return;
  }
  if (phase() == 2) {
    // Whatever the start asks is answered as a user does; the notice is looked at first.
    wintest::whenModal([this](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr || !box->text().contains(QStringLiteral("settings"), Qt::CaseInsensitive)) return false;
      shot(QStringLiteral("notice"));
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) wintest::click(button);
      return true;
    });
    ASSERT_TRUE(start());
    EXPECT_TRUE(wintest::waitUntil([] { return !settingsMessages().isEmpty(); }, 10000)) << "nothing was said";
    EXPECT_EQ(1, settingsMessages().size()) << settingsMessages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(wintest::waitUntil([] { return tripCatalogued(); }, 10000)) << "the catalogued folder was forgotten";
    shot(QStringLiteral("started-again"));
    // The damaged file is kept, byte for byte, beside the new one.
    QStringList aside = QDir(QFileInfo(settingsFile()).path())
                            .entryList({QFileInfo(settingsFile()).fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
    ASSERT_EQ(1, aside.size()) << aside.join(QStringLiteral(", ")).toStdString();
    QFile kept(QFileInfo(settingsFile()).path() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(garbage, kept.readAll());
    ASSERT_TRUE(quit());
    EXPECT_TRUE(runNextPhase());
    return;
  }
  // A start after that one says nothing more.
  ASSERT_TRUE(start());
  wintest::settle(2000);
  EXPECT_TRUE(settingsMessages().isEmpty()) << settingsMessages().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(tripCatalogued());
}

}  // namespace
