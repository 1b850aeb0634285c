// What the remote services' tests share: an application object for the event loops, a
// drive over a private folder, and the capture of log lines.
#pragma once

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRLocalDrive.h>
#include <ZRQtBase/ZRQtLog.h>
#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <mutex>

inline void ensureApplication() {
  // Qt allows one application object per process, so one that exists already is kept.
  if (QCoreApplication::instance() != nullptr) return;
  // QCoreApplication refers to argc and argv for as long as it lives, so they are static; locals
  // would dangle after the return.
  static int argc = 1;
  static char name[] = "qtcore_remote_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

inline std::mutex& capturedMutex() {
  static std::mutex mutex;
  return mutex;
}

inline QStringList& capturedLines() {
  static QStringList lines;
  return lines;
}

inline void captureLine(const ZRQtLog::LogParams&, const QString& line) {
  // Held during the append, so a line logged on one thread cannot collide with capturedText
  // reading the list on another.
  std::lock_guard<std::mutex> lock(capturedMutex());
  capturedLines().append(line);
}

inline QString capturedText() {
  std::lock_guard<std::mutex> lock(capturedMutex());
  return capturedLines().join(QLatin1Char('\n'));
}

// A local drive signed in over a fresh private folder.
struct LocalDriveFixture {
  QTemporaryDir folder;
  QString root;
  ZRAuthorize* authorization = nullptr;
  ZRLocalDrive* drive = nullptr;

  LocalDriveFixture() {
    ZRLocalDrive::clearFaults();
    root = folder.path() + QStringLiteral("/drive");
    QDir().mkpath(root);
    ZRRemoteSettings settings;
    settings.localDriveRoot = root;
    // The manager is shared by the whole process, so a second fixture alive at the same time would
    // replace this root; the destructor puts default settings back.
    ZRRemoteServiceMgr::sharedInstance()->setSettings(settings);
    const ZRRemoteService* service = ZRRemoteServiceMgr::sharedInstance()->remoteServiceWithType(kZRRemoteServiceLocalFolder);
    authorization = service->createAuthorization();
    authorization->initialize(QString(), QString(), QStringLiteral("account-1"));
    authorization->authorize();
    // The cast is unchecked and relies on the local folder service creating a ZRLocalDrive.
    drive = static_cast<ZRLocalDrive*>(service->createDrive());
    drive->setAuth(authorization);
  }
  ~LocalDriveFixture() {
    // The drive goes before the authorization it was given; the temporary folder, a member, is
    // deleted after this body has run.
    drive->Release();
    authorization->Release();
    ZRLocalDrive::clearFaults();
    ZRRemoteServiceMgr::sharedInstance()->setSettings(ZRRemoteSettings());
  }
};
