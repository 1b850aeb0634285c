// A host plug-in's client on loopback against the application's window: what the running
// application answers to the conduit commands, and that requests from web pages never
// reach them.
#include "AppTestSupport.h"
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
#include <ZRQtCore/ZRExploreAlbum.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRQtPath.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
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
    mWindow = std::make_unique<KLMainWindow>();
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
    EXPECT_EQ((QVariantMap{{QStringLiteral("result"), 1005}}), reply.entries);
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

TEST_F(bridge_conduit_loopback, AnUnknownModuleIsRefusedAtOnceWhileOneWarningIsUp) {
  // No answerer: the application's own modal warning, which a user has not closed yet.
  constexpr int kRequests = 8;
  std::atomic<int> answered{0};
  std::atomic<bool> clientDone{false};
  std::vector<int> statuses, results, operations;
  std::vector<qint64> waits;
  int boxesSeen = 0;
  QDeadlineTimer deadline(60000);
  // Looks at the windows while the warning's own loop runs; closes the warning once the
  // client has had every answer (or the time is up).
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && qobject_cast<QMessageBox*>(widget) != nullptr) ++boxes;
    boxesSeen = std::max(boxesSeen, boxes);
    if (!clientDone && !deadline.hasExpired()) return;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) box->reject();
  });
  watcher.start();
  const uint16_t port = mWindow->serverPort();
  std::thread client([&] {
    for (int i = 0; i < kRequests; ++i) {
      QElapsedTimer clock;
      clock.start();
      // The conduit's answer, read on this thread.
      __ZRSocket* socket = ZRSocketCreate();
      ZRSocketSetAddressLoopback(socket, port);
      ZRSocketSetTimeouts(socket, 20, 20);
      int status = 0, result = 0, operation = -1;
      if (ZRSocketOpen(socket) == 0) {
        __ZRStream* stream = ZRStreamCreateForSocket(socket);
        __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("layers"), CFSTR("open_layers_start"));
        ZRHttpMessageAddParamString(request, CFSTR("hbx_plugin_ID"), CFSTR("com.example.none"));
        __ZRHttpMessage* reply = ZRHttpMessageCreate();
        if (ZRHttpMessageWrite(request, stream) == 0 && ZRHttpMessageRead(reply, stream) == 0) {
          status = static_cast<CHTTPMessage*>(reply)->GetStatusCode();
          CFDictionaryRef content = ZRHttpMessageGetContent(reply);
          auto number = content != nullptr ? static_cast<CFNumberRef>(CFDictionaryGetValue(content, CFSTR("result"))) : nullptr;
          if (number != nullptr && CFGetTypeID(number) == CFNumberGetTypeID())
            CFNumberGetValue(number, kCFNumberSInt32Type, &result);
          auto layers = content != nullptr ? static_cast<CFNumberRef>(CFDictionaryGetValue(content, CFSTR("layer_operation"))) : nullptr;
          if (layers != nullptr && CFGetTypeID(layers) == CFNumberGetTypeID())
            CFNumberGetValue(layers, kCFNumberSInt32Type, &operation);
          ++answered;
        }
        ZRHttpMessageRelease(reply);
        ZRHttpMessageRelease(request);
        ZRStreamRelease(stream);
      }
      ZRSocketClose(socket);
      ZRSocketRelease(socket);
      statuses.push_back(status);
      results.push_back(result);
      operations.push_back(operation);
      waits.push_back(clock.elapsed());
    }
    clientDone = true;
  });
  while (!clientDone || QApplication::activeModalWidget() != nullptr) {
    if (deadline.hasExpired()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  client.join();
  watcher.stop();
  EXPECT_EQ(kRequests, answered.load());
  ASSERT_EQ(static_cast<size_t>(kRequests), statuses.size());
  // The first is refused for its module; the warning is up for the others, which find the
  // application busy (a modal window is up) and are told so with nothing to open.
  EXPECT_EQ(400, statuses[0]);
  EXPECT_EQ(1005, results[0]);
  for (int i = 0; i < kRequests; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0, operations[i]);
    EXPECT_LT(waits[i], 5000) << "answered at once, not when the warning closes";
  }
  EXPECT_EQ(1, boxesSeen) << "one warning, not one per request";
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
  for (const char* name : {"/etc/passwd", "", "..", "a/b"}) {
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
  EXPECT_NE(0, reply.entries.value(QStringLiteral("result"), 0).toInt());
  EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/IMG_1.cvx")));
}

}  // namespace
