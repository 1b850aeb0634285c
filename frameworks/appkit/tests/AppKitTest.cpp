// The desktop layer: revealing through a D-Bus session bus started here with a recording
// file manager, the fall-back when none answers, opening, the alert answerer with the
// core library's alerts, and activation notices.
#include <ZRAppKit/ZRActivationNotifier.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRAppKit/ZRAppKitMessageBox.h>
#include <ZRAppKit/ZRDesktopServices.h>

#include "QtTestPrinters.h"

#include <ZRCore/ZRUtils.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// Stands in for the desktop's file manager: records what it was asked to show.
class RecordingFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList shown;
  QString startupId;
  int calls = 0;

 signals:
  void called();

 public slots:
  void ShowItems(const QStringList& uris, const QString& startup) {
    ++calls;
    shown = uris;
    startupId = startup;
    emit called();
  }
};

// A private session bus for this test program, and the application object. The bus
// address goes into the environment before anything in the process opens the session bus.
class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    mDaemon.setProgram(QStringLiteral("dbus-daemon"));
    mDaemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1")});
    mDaemon.start();
    ASSERT_TRUE(mDaemon.waitForStarted(10000)) << "dbus-daemon cannot be started";
    while (!mDaemon.canReadLine() && mDaemon.waitForReadyRead(10000)) {
    }
    address = QString::fromUtf8(mDaemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    static int argc = 1;
    static char name[] = "appkit_tests";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  void TearDown() override {
    // The application object stays until the process ends: the offscreen platform does
    // not free its screen when the application is deleted.
    mDaemon.terminate();
    mDaemon.waitForFinished(10000);
  }

  static QString address;
  static QApplication* app;

 private:
  QProcess mDaemon;  // the bus this program started, ended by its own handle
};

QString DesktopEnvironment::address;
QApplication* DesktopEnvironment::app = nullptr;

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment());

// Runs the event loop until `done` or the time-out (a failing test then reports instead
// of hanging).
template <typename Done>
void runUntil(Done done, int timeoutMs = 10000) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
    if (done()) loop.quit();
  });
  poll.start(0);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ZRDesktopServices::setOpener([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
  }
  void TearDown() override { ZRDesktopServices::setOpener(nullptr); }
  QList<QUrl> opened;
};

TEST_F(Desktop, RevealAsksTheFileManagerWithFileURIs) {
  QDBusConnection service = QDBusConnection::connectToBus(DesktopEnvironment::address, QStringLiteral("file-manager"));
  ASSERT_TRUE(service.isConnected());
  RecordingFileManager manager;
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                     QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

  // Names that would mean something to a shell stay plain data.
  const QStringList paths = {QStringLiteral("/photos/a b/IMG 1.jpg"), QStringLiteral("/photos/$(touch x);'q'.jpg"),
                             QString::fromUtf8("/photos/Grüße.jpg"), QStringLiteral("relative/skipped.jpg")};
  ASSERT_TRUE(ZRDesktopServices::revealInFileManager(paths));
  runUntil([&]() { return manager.calls > 0; });
  EXPECT_EQ(1, manager.calls);
  EXPECT_EQ((QStringList{"file:///photos/a%20b/IMG%201.jpg", "file:///photos/$(touch%20x);'q'.jpg",
                         "file:///photos/Gr%C3%BC%C3%9Fe.jpg"}),
            manager.shown);
  EXPECT_EQ(QString(), manager.startupId);
  for (const QString& uri : manager.shown) EXPECT_EQ(QUrl(uri).toLocalFile(), QUrl::fromEncoded(uri.toUtf8()).toLocalFile());
  EXPECT_TRUE(opened.isEmpty());  // the file manager answered: no fall-back

  service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
  service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

TEST_F(Desktop, WithoutAFileManagerTheFolderOpens) {
  ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
      QStringLiteral("org.freedesktop.FileManager1")));
  ASSERT_TRUE(ZRDesktopServices::revealInFileManager({QStringLiteral("/photos/2024/a.jpg"), QStringLiteral("/other/b.jpg")}));
  runUntil([&]() { return !opened.isEmpty(); });
  EXPECT_EQ(QList<QUrl>{QUrl::fromLocalFile("/photos/2024")}, opened);
}

TEST_F(Desktop, NothingToShowOrOpen) {
  EXPECT_FALSE(ZRDesktopServices::revealInFileManager({}));
  EXPECT_FALSE(ZRDesktopServices::revealInFileManager({QStringLiteral("only/relative.jpg")}));
  EXPECT_FALSE(ZRDesktopServices::openPath(QString()));
  EXPECT_FALSE(ZRDesktopServices::openUrl(QUrl(QStringLiteral("no-scheme"))));
  EXPECT_TRUE(ZRDesktopServices::openUrl(QUrl(QStringLiteral("https://example.org/help"))));
  EXPECT_TRUE(ZRDesktopServices::openPath(QStringLiteral("/photos/a.jpg")));
  EXPECT_EQ((QList<QUrl>{QUrl("https://example.org/help"), QUrl::fromLocalFile("/photos/a.jpg")}), opened);
  QCoreApplication::processEvents();
  EXPECT_EQ(2, opened.size());
}

TEST(AlertAnswerer, AnswersCoreAlertsOnAnyThread) {
  QStringList asked;
  std::atomic<int> calls{0};
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    if (calls++ == 0) asked = QStringList{request.kind, request.title, request.text, request.buttons.join(',')};
    return 1;
  });
  ASSERT_TRUE(ZRAlertAnswerer::hasAnswerer());
  int result = 0;
  EXPECT_TRUE(ZRAlertAnswerer::answer({"question", "T", "X", {"Yes", "No"}}, &result));
  EXPECT_EQ(1, result);

  ZRAppKitMessageBox::installCoreAlertHandler();
  calls = 0;
  ZRUtilsMessageBoxOK(CFSTR("Cannot read"), CFSTR("%@ is damaged"), CFSTR("a.jpg"));
  EXPECT_EQ((QStringList{"message", "Cannot read", "a.jpg is damaged", "OK"}), asked);
  // From a worker thread the answerer answers there; no box waits for the main thread.
  std::thread worker([]() { ZRUtilsMessageBoxOK(CFSTR("Worker"), CFSTR("text")); });
  worker.join();
  EXPECT_EQ(2, calls.load());

  ZRAlertAnswerer::setAnswerer(nullptr);
  EXPECT_FALSE(ZRAlertAnswerer::hasAnswerer());
  EXPECT_FALSE(ZRAlertAnswerer::answer({"question", "T", "X", {}}, &result));
  ZRAppKitMessageBox::installCoreAlertHandler(false);
}

TEST(ActivationNotifier, ReportsComingToAndLeavingTheFront) {
  ZRActivationNotifier notifier;
  QStringList seen;
  QObject::connect(&notifier, &ZRActivationNotifier::appActivating, [&]() { seen.append("activating"); });
  QObject::connect(&notifier, &ZRActivationNotifier::appDeactivating, [&]() { seen.append("deactivating"); });
  auto state = [](Qt::ApplicationState s) {
    QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection, Q_ARG(Qt::ApplicationState, s));
  };
  const bool startedActive = notifier.isActive();
  state(Qt::ApplicationActive);
  state(Qt::ApplicationInactive);
  state(Qt::ApplicationHidden);  // still away from the front: nothing new
  state(Qt::ApplicationActive);
  const QStringList expected = startedActive ? QStringList{"deactivating", "activating"}
                                             : QStringList{"activating", "deactivating", "activating"};
  EXPECT_EQ(expected, seen);
  EXPECT_TRUE(notifier.isActive());
}

}  // namespace

#include "AppKitTest.moc"
