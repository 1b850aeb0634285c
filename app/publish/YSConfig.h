// YSConfig: the publish server configuration. The metadata server's address comes from
// the user's settings; an optional developer file, "dev_server.plist" in the product's
// data folder, may name another server and set the developer switches.
//
// Once the file exists each switch takes the file's value (a missing "allow_publish"
// reads 0 and turns publishing off). The file is read only up to kMaxFileBytes, every
// value must have its type (a string for "server", integers for the switches) or it is
// passed over, and a "server" is taken only when it is https or http to the loopback
// host: the address receives the user's identity with every request.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QString>

class YSConfig : public CBaseCore {
 public:
  static constexpr const char* kFileName = "dev_server.plist";
  static constexpr qint64 kMaxFileBytes = 64 * 1024;

  // `defaultServer`: the address the settings hold (empty until configured).
  explicit YSConfig(const QString& defaultServer = QString());

  // Reads `folder`/dev_server.plist when it exists; without it the defaults hold.
  void initialize(const QString& folder);

  QString server() const { return mServer; }
  bool logCurl() const { return mLogCurl; }
  bool allowPublish() const { return mAllowPublish; }
  bool debug() const { return mDebug; }
  int32_t logLevel() const { return mLogLevel; }

  static bool isAcceptableServer(const QString& address);

 private:
  QString mServer;
  bool mLogCurl = false;
  bool mAllowPublish = true;
  bool mDebug = false;
  int32_t mLogLevel = 1;
};
