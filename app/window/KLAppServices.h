// KLAppServices: the owner of the application's services. The application object holds
// one for its whole life; it makes each service on its first ask, hands each the context of
// these services, and destroys them in reverse order of making. Start-up asks for them in
// the order it always has, so that is the order they are made in.
//
// While it lives it is the process's door (KLAppServiceProvider::process): the services'
// own sharedInstance() answers its objects. One lives at a time.
//
// Some services are another's to own, and are only handed out here:
//  - the configuration model, the filter table, the bookmarks, the remote services, the zoom
//    stops, the per-photo settings' cache, the selections' maker and the progress window are
//    the frameworks' own, reached by framework code with no application above it (the
//    resize module's bundle among it); they live to the end of the process;
//  - the catalogue, the previews and the per-photo settings are started and stopped by the
//    browse module's services; null outside that;
//  - the main window is the application's own, installed while it is shown;
//  - the browse module is made here on its first ask and then belongs to the module manager,
//    which deletes it at its end.
#pragma once

#include "KLAppContext.h"
#include "KLAppServiceProvider.h"
#include "KLServiceSlots.h"

#include <QStringList>

class KLAppServices final : public KLAppServiceProvider {
 public:
  // Installs itself as the process's door; the process ends with a message when another owner
  // lives.
  KLAppServices();
  // Destroys the services, last made first, then leaves the door.
  ~KLAppServices() override;
  KLAppServices(const KLAppServices&) = delete;
  KLAppServices& operator=(const KLAppServices&) = delete;

  // The context these services are handed out with.
  const KLAppContext& context() const { return mContext; }
  // The services made so far, in the order they were made.
  QStringList madeInOrder() const { return mSlots.order(); }
  // Destroys every service made, last made first (the application's end, before the image
  // store closes).
  void destroyAll() { mSlots.destroyAll(); }

  KLHostConfig& hostConfig() override;
  KLSettings& settings() override;
  KLDocMgr& docMgr() override;
  KLEmitter& emitter() override;
  KLPluginMgr& pluginMgr() override;
  BRPlugin& browsePlugin() override;
  KLFileOpService& fileOps() override;
  MavrelProgressMgr& progress() override;
  KLLayersController& layersCtrlr() override;
  YSCtrlr& publisher() override;
  KLAssetMgr& assetMgr() override;
  KLDrawMgr& drawMgr() override;
  ZRCoreFilterMgr& filterMgr() override;
  ZRConfig& config() override;
  ZRBookmarkManager& bookmarks() override;
  ZRRemoteServiceMgr& remoteServices() override;
  ZRExploreService* explore() override;
  ZRPreviewSvc* previews() override;
  ZRNDService* photoSettings() override;
  ZRExploreService* exploreAddRef() override;
  ZRPreviewSvc* previewsAddRef() override;
  ZRNDService* photoSettingsAddRef() override;
  KLCopyPasteBuffer* copyBufferAddRef() override;
  KLAppWindow* window() override;
  QWidget* dialogParent() override;
  HBXHost* windowHost() override;
  BRAlbumMgr& albumMgr() override;
  KLBadFileTracker& badFiles() override;
  KLExternalEditorMgr& externalEditors() override;
  KLPhotoSettingsLookup& photoSettingsLookup() override;
  KLBatchMgr& batchMgr() override;
  KLProxyMgr& proxyMgr() override;
  KLLayersEmitter& layersEmitter() override;
  ZRPhotoSettingsCacheMgr& photoSettingsCache() override;
  YSDeleteMgr& publishDeletes() override;
  YSNetwork& network() override;
  KLPreviewCtrlr& previewCtrlr() override;
  KLEffectMgr& effects() override;
  KLRefineMaskMgr& refineMasks() override;
  ZRCoreViewZoomStopMgr& zoomStops() override;
  ZRSelectionFactory& selections() override;
  KLConduitMgr& conduits() override;
  KLPresetPkgMgr& presetPackages() override;
  KLLayersPlugin& layersPlugin() override;
  void discardSettings() override;
  void discardLayersCtrlr() override;

 private:
  const KLAppContext mContext{*this};
  KLServiceSlot<KLBadFileTracker> mBadFiles;
  KLServiceSlot<KLHostConfig> mHostConfig;
  KLServiceSlot<KLSettings> mSettings;
  KLServiceSlot<KLEmitter> mEmitter;
  KLServiceSlot<KLDocMgr> mDocMgr;
  KLServiceSlot<KLPluginMgr> mPluginMgr;
  KLServiceSlot<KLFileOpService> mFileOps;
  KLServiceSlot<KLLayersController> mLayersCtrlr;
  KLServiceSlot<YSCtrlr> mPublisher;
  KLServiceSlot<KLAssetMgr> mAssetMgr;
  KLServiceSlot<KLDrawMgr> mDrawMgr;
  KLServiceSlot<BRAlbumMgr> mAlbumMgr;
  KLServiceSlot<KLExternalEditorMgr> mExternalEditors;
  KLServiceSlot<KLPhotoSettingsLookup> mPhotoSettingsLookup;
  KLServiceSlot<KLBatchMgr> mBatchMgr;
  KLServiceSlot<KLProxyMgr> mProxyMgr;
  KLServiceSlot<KLLayersEmitter> mLayersEmitter;
  KLServiceSlot<YSDeleteMgr> mPublishDeletes;
  KLServiceSlot<YSNetwork> mNetwork;
  KLServiceSlot<KLPreviewCtrlr> mPreviewCtrlr;
  KLServiceSlot<KLEffectMgr> mEffects;
  KLServiceSlot<KLRefineMaskMgr> mRefineMasks;
  KLServiceSlot<KLConduitMgr> mConduits;
  KLServiceSlot<KLPresetPkgMgr> mPresetPackages;
  KLServiceSlot<KLLayersPlugin> mLayersPlugin;
  KLServiceSlot<KLCopyPasteBuffer> mCopyBuffer;
  std::recursive_mutex mBrowseMaking;  // one maker of the browse module at a time
  // After the slots: destroying it empties them while they still exist.
  KLServiceSlots mSlots;
};
