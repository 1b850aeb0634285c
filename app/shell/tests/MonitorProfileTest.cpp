// The monitor profile the main window gives the colour engine at start: the X server's
// published profile first, then the colour daemon's profile of a display (a stand-in
// daemon on a private bus here), else sRGB; and what each source's bad answers lead to.
#include "AppTestSupport.h"
#include "KLMonitorProfile.h"
#include "KLPrinterProfile.h"
#include "XRootProperty.h"
#include "XvfbServer.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cstdlib>
#include <memory>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ColorManager");

// The stand-in daemon's objects, as colord lays them out: the manager lists display
// devices, a device its profiles (default first), a profile its file.
class FakeColorManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ColorManager")

 public:
  QList<QDBusObjectPath> displays;
  QMap<QString, QDBusObjectPath> devicesById;

 public slots:
  QList<QDBusObjectPath> GetDevicesByKind(const QString& kind) {
    return kind == QStringLiteral("display") ? displays : QList<QDBusObjectPath>();
  }
  // An id it does not know gives the root object, which is no device.
  QDBusObjectPath FindDeviceById(const QString& id) { return devicesById.value(id, QDBusObjectPath(QStringLiteral("/"))); }
};

class FakeDevice : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ColorManager.Device")
  Q_PROPERTY(QList<QDBusObjectPath> Profiles READ profilesOf)

 public:
  QList<QDBusObjectPath> profiles;
  QList<QDBusObjectPath> profilesOf() const { return profiles; }
};

class FakeProfile : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ColorManager.Profile")
  Q_PROPERTY(QString Filename READ filenameOf)

 public:
  QString filename;
  QString filenameOf() const { return filename; }
};

QByteArray standardBytes(ZRColorProfileStandardProfile code) {
  __ZRColorProfile* profile = ZRColorProfileCreateStandard(code);
  CFDataRef data = profile != nullptr ? ZRColorProfileGetICCData(profile) : nullptr;
  QByteArray bytes = data != nullptr ? QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                                 static_cast<int>(CFDataGetLength(data)))
                                     : QByteArray();
  if (data != nullptr) CFRelease(data);
  if (profile != nullptr) ZRColorProfileRelease(profile);
  return bytes;
}

QByteArray monitorBytes() { return standardBytes(kZRColorProfileMonitor); }

// Publishes bytes as the root window's profile, as a colour manager does.
bool publishOnDisplay(const std::string& display, const QByteArray& bytes) {
  return zrtest::PublishRootProperty(display, "_ICC_PROFILE", 8, std::vector<uint8_t>(bytes.cbegin(), bytes.cend()));
}

class MonitorProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    static const int32_t profiles = ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary));
    ASSERT_EQ(0, profiles);
    mNoDisplay = qEnvironmentVariable("DISPLAY");
    qunsetenv("DISPLAY");
    // A bus of the test's own, with the stand-in daemon's objects on a thread that answers
    // while the test waits for the replies.
    mDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(mDaemon.waitForStarted(10000));
    ASSERT_TRUE(mDaemon.waitForReadyRead(10000));
    mAddress = QString::fromUtf8(mDaemon.readLine()).trimmed();
    ASSERT_FALSE(mAddress.isEmpty());
    mServiceThread.start();
    for (QObject* object : {static_cast<QObject*>(&mManager), static_cast<QObject*>(&mPlainDevice),
                            static_cast<QObject*>(&mDevice), static_cast<QObject*>(&mProfile)})
      object->moveToThread(&mServiceThread);
    QDBusConnection service = QDBusConnection::connectToBus(mAddress, QStringLiteral("stand-in-daemon"));
    ASSERT_TRUE(service.isConnected());
    const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ColorManager"), &mManager, exported));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ColorManager/devices/plain"), &mPlainDevice, exported));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ColorManager/devices/xrandr"), &mDevice, exported));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ColorManager/profiles/cal"), &mProfile, exported));
    // The first display has no profile; the second has the calibrated one.
    mManager.displays = {QDBusObjectPath(QStringLiteral("/org/freedesktop/ColorManager/devices/plain")),
                         QDBusObjectPath(QStringLiteral("/org/freedesktop/ColorManager/devices/xrandr"))};
    mDevice.profiles = {QDBusObjectPath(QStringLiteral("/org/freedesktop/ColorManager/profiles/cal"))};
    mProfileFile = mFolder.filePath(QStringLiteral("calibrated.icc"));
    mProfile.filename = mProfileFile;
    writeFile(mProfileFile, standardBytes(kZRColorProfileAdobeRGB1998));
    mClient = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(mAddress, QStringLiteral("program")));
    ASSERT_TRUE(mClient->isConnected());
  }
  void TearDown() override {
    if (mClient) {
      mClient.reset();
      QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-daemon"));
    mServiceThread.quit();
    mServiceThread.wait();
    mDaemon.kill();
    mDaemon.waitForFinished();
    if (!mNoDisplay.isEmpty()) qputenv("DISPLAY", mNoDisplay.toUtf8());
  }
  void daemonRuns(bool runs) {
    QDBusConnection service(QStringLiteral("stand-in-daemon"));
    if (runs) ASSERT_TRUE(service.registerService(kService));
    else service.unregisterService(kService);
    ASSERT_TRUE(wintestWait([&] { return mClient->interface()->isServiceRegistered(kService).value() == runs; }));
  }
  static bool wintestWait(const std::function<bool()>& condition) { return apptest::waitUntil(condition, 10000); }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  QTemporaryDir mFolder;
  QString mNoDisplay;
  QProcess mDaemon;
  QString mAddress;
  QThread mServiceThread;
  FakeColorManager mManager;
  FakeDevice mPlainDevice;
  FakeDevice mDevice;
  FakeProfile mProfile;
  QString mProfileFile;
  std::unique_ptr<QDBusConnection> mClient;
};

}  // namespace

TEST_F(MonitorProfile, TheColourDaemonsDisplayProfileIsReadFromItsFile) {
  // Not on the bus: nothing is asked (and no daemon is started for it).
  EXPECT_TRUE(KLMonitorProfile::colorDaemonProfile(*mClient).isEmpty());
  daemonRuns(true);
  EXPECT_EQ(standardBytes(kZRColorProfileAdobeRGB1998), KLMonitorProfile::colorDaemonProfile(*mClient));

  struct Case {
    const char* what;
    QByteArray contents;  // of the profile's file; null: no file
  };
  const Case refused[] = {
      {"no file", QByteArray()},
      {"not an ICC profile", QByteArray(400, 'x')},
      {"shorter than a header", standardBytes(kZRColorProfileSRGB).left(100)},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    QFile::remove(mProfileFile);
    if (!c.contents.isNull()) writeFile(mProfileFile, c.contents);
    EXPECT_TRUE(KLMonitorProfile::colorDaemonProfile(*mClient).isEmpty());
  }
  // A folder in the file's place, and no file named at all.
  QFile::remove(mProfileFile);
  ASSERT_TRUE(QDir().mkpath(mProfileFile));
  EXPECT_TRUE(KLMonitorProfile::colorDaemonProfile(*mClient).isEmpty());
  mProfile.filename.clear();
  EXPECT_TRUE(KLMonitorProfile::colorDaemonProfile(*mClient).isEmpty());
  // Displays without profiles only.
  mDevice.profiles.clear();
  EXPECT_TRUE(KLMonitorProfile::colorDaemonProfile(*mClient).isEmpty());
}

TEST_F(MonitorProfile, TheDisplayServerComesFirstThenTheDaemonThenSRGB) {
  KLMonitorProfile::Source used = KLMonitorProfile::kNone;
  // No display server and no daemon: sRGB.
  ASSERT_EQ(0, KLMonitorProfile::install(*mClient, &used));
  EXPECT_EQ(KLMonitorProfile::kStandardSRGB, used);
  EXPECT_EQ(standardBytes(kZRColorProfileSRGB), monitorBytes());

  daemonRuns(true);
  ASSERT_EQ(0, KLMonitorProfile::install(*mClient, &used));
  EXPECT_EQ(KLMonitorProfile::kColorDaemon, used);
  EXPECT_EQ(standardBytes(kZRColorProfileAdobeRGB1998), monitorBytes());

  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  zrtest::XvfbServer server("64x64x24", true);
  const std::string display = server.Start();
  ASSERT_FALSE(display.empty());
  qputenv("DISPLAY", QByteArray::fromStdString(display));
  // The server publishes bytes that are no profile: the daemon's stands.
  ASSERT_TRUE(publishOnDisplay(display, QByteArray(300, 'x')));
  ASSERT_EQ(0, KLMonitorProfile::install(*mClient, &used));
  EXPECT_EQ(KLMonitorProfile::kColorDaemon, used);
  // A published profile is the monitor's, whatever the daemon says.
  const QByteArray published = standardBytes(kZRColorProfileProPhoto);
  ASSERT_TRUE(publishOnDisplay(display, published));
  ASSERT_EQ(0, KLMonitorProfile::install(*mClient, &used));
  EXPECT_EQ(KLMonitorProfile::kDisplayServer, used);
  EXPECT_EQ(published, monitorBytes());
  qunsetenv("DISPLAY");
}

#include "MonitorProfileTest.moc"

// A printer's profile: the colour daemon's default profile of the printer's device (the
// print server registers queue "Wide" as "cups-Wide"); a printer the daemon does not know,
// or whose profile is no RGB one, has none here (no PPD in the test's print server folder).
TEST_F(MonitorProfile, APrintersProfileIsTheColourDaemonsProfileOfItsDevice) {
  QTemporaryDir noServer;
  const QByteArray serverRoot = qgetenv("CUPS_SERVERROOT");
  qputenv("CUPS_SERVERROOT", noServer.path().toUtf8());
  mManager.devicesById.insert(QStringLiteral("cups-Wide"),
                              QDBusObjectPath(QStringLiteral("/org/freedesktop/ColorManager/devices/xrandr")));
  // The daemon not on the bus: nothing.
  EXPECT_EQ(nullptr, KLPrinterProfile::create(QStringLiteral("Wide"), *mClient));
  daemonRuns(true);
  __ZRColorProfile* wide = KLPrinterProfile::create(QStringLiteral("Wide"), *mClient);
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(kZRColorProfileAdobeRGB1998, ZRColorProfileGetStandard(wide));
  ZRColorProfileRelease(wide);
  EXPECT_EQ(nullptr, KLPrinterProfile::create(QStringLiteral("Other"), *mClient));
  // A grey profile is no profile to convert RGB photos into.
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE grey = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(grey, nullptr, &size);
  QByteArray bytes(static_cast<int>(size), '\0');
  cmsSaveProfileToMem(grey, bytes.data(), &size);
  cmsCloseProfile(grey);
  writeFile(mProfileFile, bytes);
  EXPECT_EQ(nullptr, KLPrinterProfile::create(QStringLiteral("Wide"), *mClient));
  serverRoot.isNull() ? qunsetenv("CUPS_SERVERROOT") : qputenv("CUPS_SERVERROOT", serverRoot);
}
