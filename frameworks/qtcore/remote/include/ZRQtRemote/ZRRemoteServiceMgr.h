// ZRRemoteServiceMgr: the process's list of storage services and their settings.
#pragma once

#include <ZRQtRemote/ZRQtRemoteExport.h>
#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QList>

#include <memory>
#include <mutex>
#include <vector>

class ZRRemoteService;

class ZRQTREMOTE_EXPORT ZRRemoteServiceMgr {
 public:
  static ZRRemoteServiceMgr* sharedInstance();

  // Every service, in type order (borrowed; they live as long as the process).
  QList<ZRRemoteService*> remoteDriveServices() const;
  // The service of the type, or null.
  ZRRemoteService* remoteServiceWithType(ZRRemoteServiceType type) const;

  ZRRemoteSettings settings() const;
  void setSettings(const ZRRemoteSettings& settings);

 private:
  ZRRemoteServiceMgr();
  std::vector<std::unique_ptr<ZRRemoteService>> mServices;
  mutable std::mutex mMutex;  // guards mSettings
  ZRRemoteSettings mSettings;
};
