// Publishing as a user sets it up: Preferences > Fotrel offers the local folder, its Sign In
// asks for the folder the drive publishes to, and an album is published from its row's
// menu. With the loopback stand-in of the metadata server configured, the photo lands in
// the drive's folder tree, its records reach the server, and a rating changed on the
// server comes back into the catalogue; without a server the user is told that nothing
// could be published.
#include "BrowseWindowSupport.h"

#include <TestKit/FakeMetadataServer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>
#include <QtTest/QTest>

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using wintest::WindowTest;

class PublishWindow : public WindowTest {
 protected:
  // Two photos in a catalogued folder, shown in the grid.
  QString startCatalogued() {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Trip"));
    EXPECT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("red")),
                                             wintest::PhotoSpec(QStringLiteral("B.jpg"), QStringLiteral("green"))}));
    wintest::answerFirstBrowseQuestion(folder);
    EXPECT_TRUE(launch({folder}));
    wintest::closeWelcome();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); }));
    EXPECT_TRUE(wintest::catalogueWithAddButton(folder));
    return folder;
  }
  // Preferences > Fotrel: Sign In, the drive's folder chosen in the chooser it opens, a
  // computer name, OK. True when the page said it was signed in.
  bool signInToTheLocalDrive(const QString& drive) {
    bool signedIn = false, done = false;
    wintest::whenModal([&](QWidget* modal) {
      QPointer<QPushButton> signIn = modal->findChild<QPushButton*>(QStringLiteral("btnSignIn"));
      QPointer<QLineEdit> name = modal->findChild<QLineEdit*>(QStringLiteral("editComputerName"));
      auto* tabs = modal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
      auto* buttons = modal->findChild<QDialogButtonBox*>();
      if (signIn == nullptr || name == nullptr || tabs == nullptr || buttons == nullptr) return false;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(signIn)) wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
      wintest::settle(200);
      shot(QStringLiteral("fotrel-tab"));
      EXPECT_TRUE(signIn->isEnabled());
      // Signed out, the service offered is the one that can be signed in to.
      auto* service = modal->findChild<QComboBox*>(QStringLiteral("comboService"));
      EXPECT_TRUE(service != nullptr && service->currentText() == QStringLiteral("Local Folder"))
          << (service != nullptr ? service->currentText().toStdString() : std::string("no service list"));
      // Sign In opens the folder chooser in a loop of its own: it is pressed once this
      // answer is over, and the page is finished once it says it is signed in.
      wintest::chooseFolder(drive);
      QPointer<QAbstractButton> ok = buttons->button(QDialogButtonBox::Ok);
      QTimer::singleShot(0, [signIn] {
        if (signIn != nullptr) wintest::click(signIn);
      });
      auto* watch = new QTimer(modal);
      watch->setInterval(100);
      QPointer<QWidget> page = modal;
      QObject::connect(watch, &QTimer::timeout, watch, [&, this, signIn, name, ok, watch, page] {
        if (signIn == nullptr || signIn->text() != QStringLiteral("Change Account")) return;
        watch->stop();
        signedIn = true;
        mPageTexts.clear();
        if (page != nullptr) {
          if (auto* message = page->findChild<QLabel*>(QStringLiteral("labelSignInMessage")))
            mSignedInText = message->text();
          for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible()) mPageTexts << label->text();
        }
        shot(QStringLiteral("signed-in"));
        if (name != nullptr && name->isVisible()) wintest::typeInto(name, QStringLiteral("Test Machine"), false);
        if (ok != nullptr) wintest::click(ok);
        done = true;
      });
      watch->start();
      return true;
    });
    if (!wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")})) return false;
    return wintest::waitUntil([&] { return done; }, 60000) && signedIn;
  }
  // What the Fotrel page showed once signed in: its sign-in line and every label shown.
  QString mSignedInText;
  QStringList mPageTexts;
  // Album > Create Album "Best", then the photos put in by Album > Add to Album > Best; true
  // once the album, shown, holds them.
  static bool albumOf(const QStringList& photos) {
    bool answered = false;
    wintest::whenModal([&](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("BRAlbumNameDialog")) return false;
      auto* title = modal->findChild<QLineEdit*>(QStringLiteral("albumName"));
      auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      if (title == nullptr || buttons == nullptr) return false;
      wintest::typeInto(title, QStringLiteral("Best"), false);
      wintest::click(buttons->button(QDialogButtonBox::Ok));
      answered = true;
      return true;
    });
    const QString albums = QStringLiteral("mBrowseAlbumsListWidget");
    if (!wintest::menu({QStringLiteral("Album"), QStringLiteral("Create Album")}) ||
        !wintest::waitUntil([&] { return answered; }, 10000) ||
        !wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Best")); }))
      return false;
    if (!wintest::selectInGrid(photos) ||
        !wintest::submenuEntry(QStringLiteral("Album"), QStringLiteral("Add to Album"), QStringLiteral("Best")) ||
        !wintest::clickListRow(albums, QStringLiteral("Best")))
      return false;
    return wintest::waitUntil([&] { return wintest::gridNames() == photos; }, 10000);
  }
  // The album row's context menu, opened by a right click as the window system gives it,
  // and its entry `entry` chosen.
  bool chooseFromAlbumMenu(const QString& album, const QString& entry) {
    auto* list = qobject_cast<QListWidget*>(wintest::named(QStringLiteral("mBrowseAlbumsListWidget")));
    if (list == nullptr) return false;
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text() != album) continue;
      list->scrollToItem(list->item(i));
      const QPoint inList = list->visualItemRect(list->item(i)).center();
      wintest::activateWindowOf(list);
      // The menu runs its own loop inside the click: its entry is chosen from inside it.
      bool chosen = false, looked = false;
      QTimer::singleShot(0, [&] {
        QMenu* menu = wintest::openMenu();
        looked = true;
        if (menu == nullptr) return;
        shot(QStringLiteral("album-menu"));
        chosen = wintest::chooseFromMenu(menu, entry);
        if (!chosen) menu->close();
      });
      // A right click: the press and release, then the context menu event the window
      // system sends with them.
      QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, inList);
      QContextMenuEvent event(QContextMenuEvent::Mouse, inList, list->viewport()->mapToGlobal(inList));
      QApplication::sendEvent(list->viewport(), &event);
      wintest::waitUntil([&] { return looked; }, 10000);
      return chosen;
    }
    return false;
  }
  // The program's log lines of its publishing, for the failure messages.
  static std::string publishLog() {
    const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
    QString lines;
    for (const QFileInfo& log : QDir(folder).entryInfoList({QStringLiteral("*Log.txt")}, QDir::Files)) {
      QFile file(log.filePath());
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Publish"), Qt::CaseInsensitive) || line.contains(QStringLiteral("YS")) ||
            line.contains(QStringLiteral("metadata"), Qt::CaseInsensitive))
          lines += line.left(300) + QLatin1Char('\n');
    }
    return lines.right(4000).toStdString();
  }
  // Adds keys to the settings file a first start wrote, as a harness does while the program
  // is not running.
  static bool addSettings(const QList<QPair<QString, QString>>& entries) {
    QFile file(wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist")));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray text = file.readAll();
    file.close();
    const int end = text.lastIndexOf("</dict>");
    if (end < 0) return false;
    QByteArray added;
    for (const auto& entry : entries)
      added += "\t<key>" + entry.first.toUtf8() + "</key>\n\t<string>" + entry.second.toUtf8() + "</string>\n";
    text.insert(end, added);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
  }
  // A loopback port no one listens on at this moment.
  static quint16 freeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    quint16 port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    ::close(probe);
    return port;
  }
  static QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next().mid(folder.size() + 1));
    return files;
  }
};

// Fotrel > Configure Fotrel opens the preferences with the service's page in front.
TEST_F(PublishWindow, ConfigureOpensThePreferencesOnTheServicePage) {
  startCatalogued();
  bool shown = false, onServicePage = false;
  wintest::whenModal([&](QWidget* modal) {
    auto* tabs = modal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    auto* signIn = modal->findChild<QPushButton*>(QStringLiteral("btnSignIn"));
    auto* buttons = modal->findChild<QDialogButtonBox*>();
    if (tabs == nullptr || signIn == nullptr || buttons == nullptr) return false;
    shown = true;
    onServicePage = tabs->currentWidget() != nullptr && tabs->currentWidget()->isAncestorOf(signIn);
    shot(QStringLiteral("service-page"));
    wintest::click(buttons->button(QDialogButtonBox::Cancel));
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Fotrel"), QStringLiteral("Configure Fotrel")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return shown; }, 20000));
  EXPECT_TRUE(onServicePage);
  EXPECT_TRUE(quit());
}

// Signed in to the local folder, the page says where it publishes, and it promises no
// hosted drive or phone app that this suite does not offer.
TEST_F(PublishWindow, TheFotrelPageNamesTheFolderItIsSignedInToAndOnlyWhatIsOffered) {
  startCatalogued();
  const QString drive = wintest::homePath(QStringLiteral("Drive"));
  ASSERT_TRUE(QDir().mkpath(drive));
  ASSERT_TRUE(signInToTheLocalDrive(drive));
  EXPECT_TRUE(mSignedInText.startsWith(QStringLiteral("Signed in to Local Folder"))) << mSignedInText.toStdString();
  EXPECT_TRUE(mSignedInText.contains(QFileInfo(drive).canonicalFilePath())) << mSignedInText.toStdString();
  EXPECT_FALSE(mSignedInText.trimmed().endsWith(QStringLiteral(" as"))) << mSignedInText.toStdString();
  const QString page = mPageTexts.join(QLatin1Char('\n'));
  for (const char* promise : {"Google Drive", "Dropbox", "iOS", "iPhone", "App Store"})
    EXPECT_FALSE(page.contains(QLatin1String(promise))) << promise << " in:\n" << page.toStdString();
  EXPECT_TRUE(quit());
}

TEST_F(PublishWindow, WithoutAServerAPublishIsToldAsAFailure) {
  const QString folder = startCatalogued();
  const QString drive = wintest::homePath(QStringLiteral("Drive"));
  ASSERT_TRUE(QDir().mkpath(drive));
  ASSERT_TRUE(signInToTheLocalDrive(drive));
  ASSERT_TRUE(albumOf({QStringLiteral("A.jpg")}));
  wintest::answerMessage(QStringLiteral("OK"));
  ASSERT_TRUE(chooseFromAlbumMenu(QStringLiteral("Best"), QStringLiteral("Publish to Fotrel")));
  EXPECT_TRUE(wintest::waitUntil([] {
    return wintest::messagesShown().join(QStringLiteral("\n")).contains(QStringLiteral("could not publish"));
  }, 90000)) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString() << "\nlog:\n" << publishLog();
  shot(QStringLiteral("told"));
  EXPECT_TRUE(filesBelow(drive).isEmpty()) << filesBelow(drive).join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(quit());
}

// The whole road with the metadata server's stand-in: the album's photo is uploaded into
// the drive's tree and described to the server, and a rating the server reports later is
// the catalogue's rating of the photo.
TEST_F(PublishWindow, AnAlbumPublishesToTheDriveAndARatingFromTheServerArrives) {
  if (phase() == 1) {
    // A first start writes the settings file the server's address is then added to.
    wintest::chooseFolder(wintest::homePath(QString()));
    ASSERT_TRUE(launch());
    ASSERT_TRUE(quit());
    EXPECT_TRUE(runNextPhase());
    return;
  }
  // The program reads the server's address as it starts, and the stand-in can only run once
  // the program's application object is there: the port is chosen first.
  const quint16 port = freeLoopbackPort();
  ASSERT_NE(port, 0);
  ASSERT_TRUE(addSettings({{QStringLiteral("PublishServerAddress"), QStringLiteral("http://127.0.0.1:%1").arg(port)},
                           {QStringLiteral("PublishClientKey"), QStringLiteral("0123456789abcdef0123456789abcdef01")}}));
  const QString folder = startCatalogued();
  FakeMetadataServer server(false, port);
  ASSERT_TRUE(server.listening()) << "port " << port;
  const QString drive = wintest::homePath(QStringLiteral("Drive"));
  ASSERT_TRUE(QDir().mkpath(drive));
  ASSERT_TRUE(signInToTheLocalDrive(drive));
  ASSERT_TRUE(albumOf({QStringLiteral("A.jpg")}));
  ASSERT_TRUE(chooseFromAlbumMenu(QStringLiteral("Best"), QStringLiteral("Publish to Fotrel")));

  // The pass starts once the catalogue has been quiet for a while; the photo goes into the
  // tree of its own folder.
  const auto uploaded = [&] { return filesBelow(drive).filter(QStringLiteral("/Trip/A.jpg")); };
  ASSERT_TRUE(wintest::waitUntil([&] { return !uploaded().isEmpty(); }, 150000))
      << filesBelow(drive).join(QStringLiteral(", ")).toStdString() << "\nmessages: "
      << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString() << "\nlog:\n" << publishLog();
  shot(QStringLiteral("published"));
  EXPECT_EQ(filesBelow(drive).size(), 1) << "only the album's photo: " << filesBelow(drive).join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(uploaded().first().startsWith(QStringLiteral("Fotrel/Catalog - "))) << uploaded().first().toStdString();
  EXPECT_FALSE(QImage(drive + QLatin1Char('/') + uploaded().first()).isNull());

  // The records: the catalogue, the album and the photo, once the merge is in.
  QString photoId;
  const auto recordClasses = [&] {
    QStringList classes;
    for (const QJsonValue& element : server.mergedUpdates()) {
      const QJsonObject record = element.toObject();
      classes << record.value(QStringLiteral("class")).toString();
      if (record.value(QStringLiteral("class")).toString() == QStringLiteral("photos"))
        photoId = record.value(QStringLiteral("id")).toString();
    }
    return classes;
  };
  ASSERT_TRUE(wintest::waitUntil([&] { return recordClasses().contains(QStringLiteral("photos")); }, 30000))
      << recordClasses().join(QStringLiteral(", ")).toStdString();
  for (const char* expected : {"catalogs", "published_collections", "photos_published_collections", "photos"})
    EXPECT_TRUE(recordClasses().contains(QLatin1String(expected))) << expected;
  ASSERT_FALSE(photoId.isEmpty());
  EXPECT_TRUE(wintest::messagesShown().filter(QStringLiteral("could not publish")).isEmpty())
      << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();

  // Someone rates the photo 4 on the server's side: the next pass brings it in.
  ASSERT_EQ(wintest::catalogueRating(folder + QStringLiteral("/A.jpg")), 0);
  const QJsonObject change{{QStringLiteral("operation"), QStringLiteral("updateitem")},
                           {QStringLiteral("class"), QStringLiteral("photos")},
                           {QStringLiteral("id"), photoId},
                           {QStringLiteral("rating"), 4},
                           {QStringLiteral("ratingTimestamp"), QDateTime::currentSecsSinceEpoch() + 60}};
  const QJsonObject diff{{QStringLiteral("DiffTime"), QDateTime::currentSecsSinceEpoch()},
                         {QStringLiteral("UpdateCount"), 1},
                         {QStringLiteral("DbUpdates"), QJsonArray{change}}};
  server.setDiffReply(QJsonDocument(diff).toJson(QJsonDocument::Compact));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::catalogueRating(folder + QStringLiteral("/A.jpg")) == 4; }, 150000))
      << "log:\n" << publishLog();
  shot(QStringLiteral("rated"));
  EXPECT_TRUE(quit());
}

}  // namespace
