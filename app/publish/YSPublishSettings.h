// The publish feature's configuration as the user's settings hold it: the metadata
// server's address and client key, and the storage services' settings. Every value is
// empty until set; a client made from empty values sends nothing.
#pragma once

#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QString>

class KLSettings;
class ZRCloud;
class ZRRemoteServiceMgr;

struct YSPublishSettings {
  QString serverAddress;
  QString clientKey;
  ZRRemoteSettings remote;

  static YSPublishSettings fromSettings(const KLSettings& settings);
  // Hands the storage services their settings.
  void applyToRemoteServices(ZRRemoteServiceMgr& services) const;
  // Sets the client's address and key.
  void configure(ZRCloud& cloud) const;
};
