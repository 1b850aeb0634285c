#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>
#include <ZRQtBase/ZRServiceDoor.h>

ZRRemoteServiceMgr* ZRRemoteServiceMgr::sharedInstance() {
  ZRServiceDoor::reached("remote services");
  static ZRRemoteServiceMgr* const instance = new ZRRemoteServiceMgr();
  return instance;
}

ZRRemoteServiceMgr::ZRRemoteServiceMgr() {
  // The two hosted drives are named so that stored records and the service menu keep
  // their meaning, but their sign-in and transfer are not offered here.
  mServices.emplace_back(new ZRRemoteService(kZRRemoteServiceGoogleDrive, QStringLiteral("Google Drive"), false));
  mServices.emplace_back(new ZRRemoteService(kZRRemoteServiceDropbox, QStringLiteral("Dropbox"), false));
  mServices.emplace_back(new ZRRemoteService(kZRRemoteServiceLocalFolder, QStringLiteral("Local Folder"), true));
}

QList<ZRRemoteService*> ZRRemoteServiceMgr::remoteDriveServices() const {
  QList<ZRRemoteService*> services;
  for (const auto& service : mServices) services.append(service.get());
  return services;
}

ZRRemoteService* ZRRemoteServiceMgr::remoteServiceWithType(ZRRemoteServiceType type) const {
  for (const auto& service : mServices) {
    if (service->type() == type) return service.get();
  }
  return nullptr;
}

ZRRemoteSettings ZRRemoteServiceMgr::settings() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSettings;
}

void ZRRemoteServiceMgr::setSettings(const ZRRemoteSettings& settings) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSettings = settings;
}
