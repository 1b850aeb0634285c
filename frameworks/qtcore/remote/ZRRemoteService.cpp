#include "RemoteServiceAdapters.h"

#include <ZRQtRemote/ZRLocalDrive.h>
#include <ZRQtRemote/ZRRemoteService.h>

ZRRemoteService::ZRRemoteService(ZRRemoteServiceType type, const QString& name, bool available)
    : mType(type), mName(name), mAvailable(available) {}

ZRRemoteService::~ZRRemoteService() = default;

ZRAuthorize* ZRRemoteService::createAuthorization() const {
  ZRAuthorize* authorization = nullptr;
  if (mAvailable && mType == kZRRemoteServiceLocalFolder) {
    authorization = new LocalFolderAuthorize();
  } else {
    authorization = new UnavailableAuthorize(mType);
  }
  authorization->setServiceName(mName);
  return authorization;
}

ZRRemoteDrive* ZRRemoteService::createDrive() const {
  if (mAvailable && mType == kZRRemoteServiceLocalFolder) return new ZRLocalDrive();
  return new UnavailableDrive();
}
