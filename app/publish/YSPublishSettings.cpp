/*
 * Copies the stored settings into a plain value, so a later settings change does not alter an
 * existing copy: it has to be read again with fromSettings and applied again.
 */
#include "YSPublishSettings.h"

#include "KLSettings.h"
#include "ZRCloud.h"

#include <ZRQtRemote/ZRRemoteServiceMgr.h>

YSPublishSettings YSPublishSettings::fromSettings(const KLSettings& settings) {
  YSPublishSettings out;
  out.serverAddress = settings.publishServerAddress();
  out.clientKey = settings.publishClientKey();
  out.remote.localDriveRoot = settings.publishLocalDriveRoot();
  out.remote.googleClientId = settings.publishGoogleClientID();
  out.remote.googleClientSecret = settings.publishGoogleClientSecret();
  out.remote.dropboxClientId = settings.publishDropboxClientID();
  out.remote.dropboxClientSecret = settings.publishDropboxClientSecret();
  return out;
}

void YSPublishSettings::applyToRemoteServices(ZRRemoteServiceMgr& services) const { services.setSettings(remote); }

// Leaves the remote block alone; a caller that needs both sides configured also calls
// applyToRemoteServices.
void YSPublishSettings::configure(ZRCloud& cloud) const {
  cloud.setBaseAddress(serverAddress);
  cloud.setClientKey(clientKey);
}
