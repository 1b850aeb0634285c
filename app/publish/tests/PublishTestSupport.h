// What the publish tests share: an application object for the HTTP event loops, a store
// in a private folder, a signed-in local drive, and waiting for background work.
#pragma once

#include "YSDatabase.h"

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRLocalDrive.h>
#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

inline void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "publish_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// Waits for a condition that background work must bring about; the limit only turns a
// hang into a failure.
inline bool eventually(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct StoreFixture {
  QTemporaryDir folder;
  QString path;
  YSDatabase* store = new YSDatabase();

  StoreFixture() {
    path = folder.path() + QStringLiteral("/Fotrel.db");
    store->setPath(path);
  }
  ~StoreFixture() { store->Release(); }
  int32_t open(const QString& identity = QStringLiteral("catalogue-A")) {
    int version = -1;
    return store->open(identity, version);
  }
};

// The local drive over a private folder, signed in, with its authorization record.
struct DriveFixture {
  QTemporaryDir folder;
  QString root;
  ZRAuthorize* authorization = nullptr;
  ZRRemoteDrive* drive = nullptr;

  DriveFixture() {
    ZRLocalDrive::clearFaults();
    root = folder.path() + QStringLiteral("/drive");
    QDir().mkpath(root);
    useRoot(root);
    const ZRRemoteService* service = ZRRemoteServiceMgr::sharedInstance()->remoteServiceWithType(kZRRemoteServiceLocalFolder);
    authorization = service->createAuthorization();
    authorization->initialize(QString(), QString(), QStringLiteral("auth-1"));
    authorization->authorize();
    drive = service->createDrive();
    drive->setAuth(authorization);
  }
  ~DriveFixture() {
    drive->Release();
    authorization->Release();
    ZRLocalDrive::clearFaults();
    useRoot(QString());
  }
  static void useRoot(const QString& root) {
    ZRRemoteSettings settings;
    settings.localDriveRoot = root;
    ZRRemoteServiceMgr::sharedInstance()->setSettings(settings);
  }
};
