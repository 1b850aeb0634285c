#include "KLWindowServices.h"

#include "KLAssetMgr.h"
#include "KLExploreSvcListener.h"
#include "KLExploreUpgradeDatabaseCmd.h"
#include "KLHostConfig.h"
#include "KLNDSidecarPathResolver.h"
#include "KLPhotoSettingsBridge.h"
#include "KLPresetProcessor.h"
#include "KLPreviewSvcMetadataTools.h"
#include "KLSettings.h"
#include "KLSidecarUpdateDialog.h"
#include "KLUtils.h"
#include "YSBrowseHooks.h"
#include "YSCtrlr.h"
#include "ZRPresetConverterHooks.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRPhotoSettingsCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtPreview/ZRQtPhotoBuilder.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QThread>

int32_t KLWindowServices::startCatalogueAndPreviews(QWidget* window) {
  // The settings service asks whether a changed sidecar wins through this one instance.
  KLSidecarUpdateDialog::initialize(mContext, window);
  if (mContext.explore() == nullptr) {
    // An older catalogue is converted behind the progress window rather than inside the
    // start, where the user would see nothing happen for as long as it takes.
    const int32_t result = ZRExploreService::startService(ZRQtPath(), false, true, &mContext.config());
    if (result != 0) return result;
    mStartedCatalogue = true;
    if (mContext.explore()->needsUpgrade()) {
      KLExploreUpgradeDatabaseCmd command(&mContext.progress(), mContext.explore());
      const int32_t upgraded = command.upgrade(mContext.dialogParent());
      if (upgraded == ZRExploreService::kDatabaseConversionErr)
        MavrelMessageBox::critical(window, mContext.hostConfig().productName(),
                                   QCoreApplication::translate("KLMainWindow", "Photo Database Conversion Error"));
      // A catalogue left at its older version answers nothing the modules ask of it: the
      // start ends, and the file stays for a later version to convert.
      if (upgraded != 0) {
        ZRExploreService::shutdownService();
        mStartedCatalogue = false;
        return upgraded;
      }
    }
  }
  if (mContext.previews() == nullptr) {
    // The memory cache of preview records takes its bound from the settings, a share of
    // the physical memory.
    ZRPreviewSvcConfig config;
    config.memoryPercent = mContext.settings().mPreviewServiceMaxMemCachSizePercent;
    const int32_t result = ZRPreviewSvc::startService(config);
    if (result != 0) return result;
    mStartedPreviews = true;
  }
  // The texture and border filters find their pictures in the extras collections.
  mContext.assetMgr().installFilterPictures();
  // Publishing follows the catalogue from here on; a failure leaves it off and is logged.
  mContext.publisher().initialize(window);
  // The folders tree publishes through the controller from here on.
  YSBrowseHooks::install(mContext);
  // Settings sidecars follow catalogue changes on the catalogue's own thread.
  if (mStartedCatalogue && mExploreListener == nullptr) {
    ZRExploreService* catalogue = mContext.explore();
    mExploreListener = new KLExploreSvcListener(KLServiceAsk(mContext, &KLAppContext::photoSettingsAddRef));
    if (QThread* thread = catalogue->serviceThread()) mExploreListener->moveToThread(thread);
    catalogue->addListener(mExploreListener, KLExploreSvcListener::kListenerPriority);
  }
  return 0;
}

void KLWindowServices::shutdown() {
  ZRPresetConverterHooks::clear();
  mContext.assetMgr().removeFilterPictures();
  if (mExploreListener != nullptr)
    if (ZRExploreService* catalogue = mContext.explore()) catalogue->removeListener(mExploreListener);
  if (mStartedNDService) {
    mContext.photoSettingsCache().detach();
    ZRQtPhotoBuilder::setSettingsBridge(nullptr);
    ZRNDService::shutdownService();
  }
  if (mStartedPreviews) ZRPreviewSvc::shutdownService();
  if (mStartedCatalogue) ZRExploreService::shutdownService();
  // The catalogue's thread has ended: nothing runs the listener's events any more.
  delete mExploreListener;
  mExploreListener = nullptr;
  mStartedNDService = mStartedPreviews = mStartedCatalogue = false;
  // The modules have let go of their picture caches: each one closes now, its writer thread
  // finishing the pictures still queued and its index closed cleanly, rather than being cut
  // off when the process ends.
  ZRImageCacheMgr::closeUnused();
}

int32_t KLWindowServices::startSettingsService() {
  // Imported and installed legacy effects presets become presets of this service.
  ZRPresetConverterHooks::install();
  if (mContext.photoSettings() != nullptr) return 0;
  ZRNDServiceInitParams params;
  params.dataStoreFolder = KLUtils::userAppDataPath();
  params.dataStoreFolder.append(QStringLiteral("NDService"), true);
  params.userPresetsFolder = KLUtils::userAppDataPath();
  params.userPresetsFolder.append(QStringLiteral("Presets"), true);
  // The factory styles ship in the program's resources folder, wherever it was installed.
  ZRQtPath resources;
  if (ZRQtPathUtils::getFolderPath(nullptr, kZRFolderTypeResources, QString(), resources) == 0 && !resources.isEmpty()) {
    params.systemPresetsFolder = resources;
    params.systemPresetsFolder.append(QStringLiteral("Presets"), true);
  }
  if (ZRExploreService* catalogue = mContext.explore())
    params.catalogueGuid = catalogue->getDatabaseGuid();
  params.writeSidecars = mContext.settings().mWriteNonDestructiveSidecars;
  // The service keeps the resolver; the window keeps no reference of its own.
  auto* resolver = new KLNDSidecarPathResolver(mContext.exploreAddRef());
  params.sidecarPathResolver = resolver;
  // The service owns the processor that renders photos with their settings.
  params.presetProcessor = new KLPresetProcessor();
  params.sidecarDecision = kKLSidecarUpdateDialogFunc;
  const int32_t result = ZRNDService::startService(params);
  resolver->Release();
  if (result != 0) return result;
  mStartedNDService = true;
  // Each store of a photo's settings lets the cache manager drop the stored results of
  // edits the new settings no longer hold.
  mContext.photoSettingsCache().attach(mContext.photoSettings());
  // Thumbnails and previews show each photo's settings from now on.
  auto* bridge = new KLPhotoSettingsBridge(KLServiceAsk(mContext, &KLAppContext::photoSettingsAddRef));
  ZRQtPhotoBuilder::setSettingsBridge(bridge);
  bridge->Release();
  return 0;
}

int32_t KLWindowServices::startPreviewTools() {
  ZRPreviewSvc* previews = mContext.previews();
  if (previews == nullptr) return 0;
  // The service retains the tools; the window keeps no reference of its own.
  auto* tools = new KLPreviewSvcMetadataTools(mContext.exploreAddRef(), KLServiceAsk{mContext, &KLAppContext::settings});
  previews->setMetadataTools(tools);
  tools->Release();
  return 0;
}
