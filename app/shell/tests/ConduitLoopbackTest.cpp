// A host plug-in's client on loopback against the application's window: what the running
// application answers to the conduit commands, and that requests from web pages never
// reach them.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "ConduitClientSupport.h"
#include "ZRTestSupport.h"

#include "BRController.h"
#include "BRFoldersPane.h"
#include "BRFoldersPaneModel.h"
#include "BRPlugin.h"
#include "FileSizeLimit.h"
#include "KLMainWindow.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPath.h>

#include <gtest/gtest.h>

#include <cstring>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using conduittest::ask;
using conduittest::q;
using conduittest::Reply;

class bridge_conduit_loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
    ASSERT_NE(0, mWindow->serverPort());
  }
  void TearDown() override {
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(bridge_conduit_loopback, OpenLayersStartOverTheServer) {
  const QString exportID = q(kZRHBXPluginIDExport);
  {
    apptest::ScopedAnswerer answers({0});
    const Reply reply = ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", exportID}});
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(1, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
    for (const char* key : {"color_space", "file_type", "bit_depth", "resolution", "resolution_units",
                            "stack_with_original", "use_original_for_single_PSD"})
      EXPECT_TRUE(reply.entries.contains(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(answers.requests.empty());
  }
  {
    // With the layers flag and no document: a new document with the others as layers.
    const Reply reply =
        ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", exportID}, {"open_layers_as_layers", "1"}});
    EXPECT_EQ(3, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
  }
  {
    apptest::ScopedAnswerer answers({0});
    const Reply reply = ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", "com.example.none"}});
    EXPECT_EQ(0, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
    EXPECT_EQ(400, reply.status);
    EXPECT_EQ(1005, reply.entries.value(QStringLiteral("result")).toInt());
    EXPECT_FALSE(reply.entries.contains(QStringLiteral("color_space")));
    QCoreApplication::processEvents();  // the warning comes after the reply
    ASSERT_EQ(1u, answers.requests.size());
    EXPECT_EQ(QStringLiteral("Can not run plugin"), answers.requests[0].title);
  }
  {
    // A modal window is up: busy.
    QDialog modal(mWindow.get());
    modal.setModal(true);
    modal.show();
    QCoreApplication::processEvents();
    apptest::ScopedAnswerer answers({0});
    const Reply reply = ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", exportID}});
    modal.hide();
    EXPECT_EQ(0, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
    QCoreApplication::processEvents();  // the warning comes after the reply
    ASSERT_EQ(1u, answers.requests.size());
    EXPECT_EQ(QStringLiteral("Plugin in use"), answers.requests[0].title);
  }
  {
    // An unknown command: logged, answered as refused.
    zrtest::LogCapture log;
    const Reply reply = ask(mWindow->serverPort(), "open_sesame", {});
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(400, reply.status);
    EXPECT_EQ((QVariantMap{{QStringLiteral("result"), 1005},
                           {QStringLiteral("reason"), QStringLiteral("A value the operation was given is not valid.")}}),
              reply.entries);
    EXPECT_EQ(1, log.count("KLConduitMgr::handleServerRequest() 1005"));
  }
}

TEST_F(bridge_conduit_loopback, ABrowserPageCannotDriveTheConduit) {
  apptest::ScopedAnswerer answers({0});
  const Reply refused =
      ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", q(kZRHBXPluginIDExport)}}, "Origin", "http://x");
  ASSERT_TRUE(refused.answered);
  EXPECT_EQ(403, refused.status);
  EXPECT_TRUE(refused.entries.isEmpty());
  const Reply status = ask(mWindow->serverPort(), "check_load_status", {}, "Sec-Fetch-Site", "cross-site");
  EXPECT_EQ(403, status.status);
  EXPECT_TRUE(status.entries.isEmpty());
  EXPECT_EQ(QStringLiteral("Not loading"),
            ask(mWindow->serverPort(), "check_load_status", {}).entries.value(QStringLiteral("LoadStatus:")).toString());
}

// What the requests sent at once from client threads were answered, how long each waited,
// and the most message boxes up at one time; the boxes stay up (as a user has not closed
// them yet) until every request was answered or the time is up, then they are closed.
struct AtOnce {
  std::vector<Reply> replies;
  std::vector<qint64> waits;
  int boxesSeen = 0;
  QStringList boxTexts;
};

// With `afterTheFirstBox`, the first request goes alone and the others once a box is up.
AtOnce askAtOnce(uint16_t port, int count, const char* cmd, const std::vector<std::pair<const char*, QString>>& params,
                 bool afterTheFirstBox = false) {
  AtOnce out;
  std::atomic<bool> boxUp{false};
  out.replies.resize(static_cast<size_t>(count));
  out.waits.resize(static_cast<size_t>(count));
  std::atomic<int> done{0};
  QDeadlineTimer deadline(60000);
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      ++boxes;
      const QString text = box->windowTitle() + QLatin1Char('\n') + box->text();
      if (!out.boxTexts.contains(text)) out.boxTexts.append(text);
    }
    out.boxesSeen = std::max(out.boxesSeen, boxes);
    if (boxes > 0) boxUp = true;
    if (done < count && !deadline.hasExpired()) return;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) box->reject();
  });
  watcher.start();
  std::vector<std::thread> clients;
  for (int i = 0; i < count; ++i) {
    clients.emplace_back([&, i] {
      if (afterTheFirstBox && i > 0) {
        QDeadlineTimer wait(10000);
        while (!boxUp && !wait.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      QElapsedTimer clock;
      clock.start();
      out.replies[static_cast<size_t>(i)] = conduittest::askFromThisThread(port, CFSTR("layers"), cmd, params);
      out.waits[static_cast<size_t>(i)] = clock.elapsed();
      ++done;
    });
  }
  while (done < count || QApplication::activeModalWidget() != nullptr) {
    if (deadline.hasExpired()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  for (std::thread& client : clients) client.join();
  // The boxes that come only after the answers are seen too.
  QDeadlineTimer settle(1000);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  watcher.stop();
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) box->reject();
  return out;
}

TEST_F(bridge_conduit_loopback, AnUnknownModuleIsRefusedAtOnceWhileOneWarningIsUp) {
  // No answerer: the application's own modal warning, which a user has not closed yet.
  // Ten requests, all for a module that does not exist, nine of them at once while the
  // first one's warning is up: each is refused the same.
  constexpr int kRequests = 10;
  const AtOnce asked = askAtOnce(mWindow->serverPort(), kRequests, "open_layers_start",
                                 {{"hbx_plugin_ID", QStringLiteral("com.example.none")}}, true);
  for (int i = 0; i < kRequests; ++i) {
    SCOPED_TRACE(i);
    const Reply& reply = asked.replies[static_cast<size_t>(i)];
    EXPECT_TRUE(reply.answered);
    EXPECT_EQ(400, reply.status);
    EXPECT_EQ(1005, reply.entries.value(QStringLiteral("result")).toInt());
    EXPECT_EQ(0, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
    EXPECT_LT(asked.waits[static_cast<size_t>(i)], 5000) << "answered at once, not when the warning closes";
  }
  EXPECT_EQ(1, asked.boxesSeen) << "one warning, not one per request";
}

// A folder the application cannot catalogue, or one that is not there, is answered at
// once as refused with its reason, however many requests ask for it and whether or not
// the user has closed the box that tells why; that box is shown once. A folder it can
// catalogue is answered at once too: the question whether to catalogue it comes after the
// answer.
TEST_F(bridge_conduit_loopback, OpenBrowseIsAnsweredAtOnceAndTellsWhyAFolderIsRefused) {
  constexpr int kRequests = 12;
  const QString missing = QDir::tempPath() + QStringLiteral("/no-such-folder-of-the-conduit-test");
  const struct {
    const char* what;
    QString folder;
    const char* reason;
  } cases[] = {
      {"a folder of no supported volume", QStringLiteral("/proc"), "not on a supported volume"},
      {"a folder that is not there", missing, "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AtOnce asked = askAtOnce(mWindow->serverPort(), kRequests, "open_browse", {{"folder", c.folder}});
    for (int i = 0; i < kRequests; ++i) {
      SCOPED_TRACE(i);
      const Reply& reply = asked.replies[static_cast<size_t>(i)];
      ASSERT_TRUE(reply.answered);
      EXPECT_EQ(400, reply.status);
      EXPECT_EQ(1005, reply.entries.value(QStringLiteral("result")).toInt());
      EXPECT_TRUE(reply.entries.value(QStringLiteral("reason")).toString().contains(QString::fromLatin1(c.reason)))
          << reply.entries.value(QStringLiteral("reason")).toString().toStdString();
      EXPECT_LT(asked.waits[static_cast<size_t>(i)], 5000) << "answered at once, not when the box closes";
    }
    EXPECT_EQ(1, asked.boxesSeen) << asked.boxTexts.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(1, asked.boxTexts.size()) << asked.boxTexts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(asked.boxTexts.first().startsWith(QStringLiteral("Cannot Index Folder\n")));
    EXPECT_TRUE(asked.boxTexts.first().contains(QString::fromLatin1(c.reason)));
  }

  // A folder that can be catalogued: answered before the user is asked; the question comes
  // once for the requests that asked meanwhile, and "Add" catalogues it.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString canonical = QDir(folder.path()).canonicalPath();
  const AtOnce asked = askAtOnce(mWindow->serverPort(), 3, "open_browse", {{"folder", canonical}});
  for (const Reply& reply : asked.replies) {
    EXPECT_TRUE(reply.answered);
    EXPECT_EQ(200, reply.status);
  }
  for (qint64 wait : asked.waits) EXPECT_LT(wait, 5000);
  ASSERT_EQ(1, asked.boxTexts.size()) << asked.boxTexts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(asked.boxTexts.first().contains(QStringLiteral("Add Cataloged Folder")))
      << asked.boxTexts.first().toStdString();
  EXPECT_EQ(1, asked.boxesSeen);
  BRFoldersPane* pane = BRPlugin::existingInstance()->controller()->foldersPane();
  EXPECT_FALSE(pane->model()->doesFavoriteExist(ZRQtPath(canonical, true))) << "closed without Add";
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest& request) { return request.buttons.indexOf(QStringLiteral("Add")); });
  const Reply reply = ask(mWindow->serverPort(), "open_browse", {{"folder", canonical}});
  EXPECT_EQ(200, reply.status);
  EXPECT_TRUE(apptest::waitUntil([&] { return pane->model()->doesFavoriteExist(ZRQtPath(canonical, true)); }, 10000));
  ZRAlertAnswerer::setAnswerer({});
}

// A refusal's status line says what it is, read by a client of another program.
TEST_F(bridge_conduit_loopback, AFailureIsAnsweredWithItsReasonPhrase) {
  QProcess curl;
  curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--max-time"), QStringLiteral("10"),
                                      QStringLiteral("http://127.0.0.1:%1/layers?cmd=open_everything").arg(mWindow->serverPort())});
  ASSERT_TRUE(curl.waitForStarted(5000));
  while (curl.state() != QProcess::NotRunning) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const QByteArray answer = curl.readAllStandardOutput();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 Bad Request\r\n")) << answer.left(200).toStdString();
}

TEST_F(bridge_conduit_loopback, OpenBrowseCataloguesTheFoldersItIsGiven) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile photo(folder.path() + QStringLiteral("/P2000.jpg"));
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  photo.close();
  BRPlugin* browse = BRPlugin::existingInstance();
  ASSERT_NE(nullptr, browse);
  ASSERT_NE(nullptr, browse->controller());
  BRFoldersPane* pane = browse->controller()->foldersPane();
  ASSERT_NE(nullptr, pane);
  apptest::ScopedAnswerer answers({0});
  const Reply reply = ask(mWindow->serverPort(), "open_browse", {{"folder", folder.path()}});
  ASSERT_TRUE(reply.answered);
  EXPECT_EQ(200, reply.status);
  EXPECT_TRUE(apptest::waitUntil([&] { return pane->model()->doesFavoriteExist(ZRQtPath(folder.path(), true)); }, 10000));
  for (const ZRAlertRequest& request : answers.requests)
    EXPECT_FALSE(request.text.contains(QStringLiteral("not a folder"))) << request.text.toStdString();
}

TEST_F(bridge_conduit_loopback, SendCollectionRefusesWhatIsNoAlbumName) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString photo = folder.path() + QStringLiteral("/IMG_1.jpg");
  QFile file(photo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  ASSERT_NE(nullptr, catalogue);
  auto albumNames = [&] {
    QList<ZRExploreAlbum*> albums;
    catalogue->getAllAlbums(albums);
    QStringList names;
    for (ZRExploreAlbum* album : albums) {
      names.append(album->name());
      album->Release();
    }
    return names;
  };
  const QStringList before = albumNames();
  for (const char* name : {"/etc/passwd", "", "..", "a/b", "a\nb", "a\tb"}) {
    SCOPED_TRACE(name);
    const Reply reply = conduittest::askWithBody(
        mWindow->serverPort(), "send_collection", {{"collectionName", QString::fromUtf8(name)}},
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>photos</key><array><string>" + photo.toUtf8() +
            "</string></array></dict></plist>");
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(400, reply.status);
    EXPECT_EQ(1005, reply.entries.value(QStringLiteral("result")).toInt());
  }
  EXPECT_EQ(before, albumNames());
}

TEST_F(bridge_conduit_loopback, SendMetaOnAFullDiskIsAnsweredAsAFailure) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString photo = folder.path() + QStringLiteral("/IMG_1.jpg");
  QFile file(photo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QByteArray body = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>xmp</key><dict><key>dc:title</key>"
                          "<string>" + QByteArray(4000, 'x') + "</string></dict></dict></plist>";
  Reply reply;
  {
    zrtest::ScopedFileSizeLimit full(1000);
    ASSERT_TRUE(full.Active());
    reply = conduittest::askWithBody(mWindow->serverPort(), "send_meta", {{"path", photo}}, body);
  }
  ASSERT_TRUE(reply.answered);
  EXPECT_EQ(500, reply.status);
  // The platform's number for a file grown past what the device takes, and its words.
  EXPECT_EQ(EFBIG, reply.entries.value(QStringLiteral("result"), 0).toInt());
  EXPECT_EQ(QString::fromLocal8Bit(std::strerror(EFBIG)) + QLatin1Char('.'),
            reply.entries.value(QStringLiteral("reason")).toString());
  EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/IMG_1.cvx")));
}

}  // namespace
