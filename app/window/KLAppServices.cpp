/*
 * Makes the application's own services on first ask and answers the same object until it is
 * discarded or destroyed. A getter gives mSlots.ask() its slot, a name and a maker, and the maker
 * hands the new object to publish. Makers receive mContext, or ask other getters here, so one ask
 * can lead to another. The frameworks' services and the window have no slot and are passed
 * straight through. The order of making decides the order of destruction, so changing who asks
 * first also changes who goes last.
 */
#include "KLAppServices.h"

#include "BRAlbumMgr.h"
#include "BRPlugin.h"
#include "KLAppWindow.h"
#include "KLAssetMgr.h"
#include "KLBadFileTracker.h"
#include "KLBatchMgr.h"
#include "KLConduitAppEnv.h"
#include "KLConduitMgr.h"
#include "KLCopyPasteBuffer.h"
#include "KLDocMgr.h"
#include "KLDrawMgr.h"
#include "KLEffectMgr.h"
#include "KLEmitter.h"
#include "KLExternalEditorMgr.h"
#include "KLFileOpService.h"
#include "KLHostConfig.h"
#include "KLLayersController.h"
#include "KLLayersEmitter.h"
#include "KLLayersPlugin.h"
#include "KLPhotoSettingsLookup.h"
#include "KLPluginMgr.h"
#include "KLPresetPkgMgr.h"
#include "KLPreviewCtrlr.h"
#include "KLProxyMgr.h"
#include "KLRefineMaskMgr.h"
#include "KLSettings.h"
#include "YSCtrlr.h"
#include "YSDeleteMgr.h"
#include "YSNetwork.h"

#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRPhotoSettingsCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtView/ZRCoreViewZoomStopMgr.h>
#include <ZRWidgets/MavrelBrowserController.h>  // ZRSelectionFactory.h needs it whole
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/ZRSelectionFactory.h>

#include <QtGlobal>

#include <memory>

namespace {

// The maker of a service that needs nothing but its constructor.
template <typename T, typename... Arguments>
auto madeWith(Arguments&... arguments) {
  // The maker keeps references, not copies, so what is passed must outlive the ask; the callers
  // here pass the member mContext or nothing. Services whose constructor takes a value built from
  // the context, such as KLLayersServices{mContext}, have a maker of their own.
  return [&arguments...](auto publish) { publish(new T(arguments...)); };
}

}  // namespace

KLAppServices::KLAppServices() {
  // By now the members are constructed, so an ask that comes through the door at once finds its
  // slots ready. qFatal ends the process, so a second owner never gets to answer.
  if (!install(this)) qFatal("A second owner of the application's services was made while one lives.");
}

KLAppServices::~KLAppServices() {
  // The services go while the door is still installed, so a destructor that calls a
  // sharedInstance() still arrives here. Leaving the door first would cut it off from the services
  // that are yet to go.
  mSlots.destroyAll();
  uninstall(this);
}

KLHostConfig& KLAppServices::hostConfig() {
  return mSlots.ask(mHostConfig, "host configuration", [](auto publish) { publish(KLHostConfig::create()); });
}

KLSettings& KLAppServices::settings() {
  // The host configuration is made while the arguments are evaluated, before the settings, and so
  // outlives them at the end. create() receives publish itself and hands over the object from
  // within.
  return mSlots.ask(mSettings, "settings",
                    [this](auto publish) { KLSettings::create(hostConfig(), bookmarks(), publish); });
}

void KLAppServices::discardSettings() {
  // The lock is held until the old object is deleted. take() empties the slot, so the next ask
  // makes new settings, and references given out earlier must not be used again.
  std::lock_guard<std::recursive_mutex> lock(mSettings.makingLock());
  delete mSettings.take();
}

KLDocMgr& KLAppServices::docMgr() {
  return mSlots.ask(mDocMgr, "documents", [this](auto publish) {
    // The callback holds its own copy of the context instead of this. It puts that copy first and
    // passes the request, the options and the number on in their order.
    publish(new KLDocMgr(mContext, [context = mContext](KLOpenInfo& request, KLDocEditOptions& options, int which) {
      return KLDocMgr::askEditOptionsOverWindow(context, request, options, which);
    }));
  });
}

KLEmitter& KLAppServices::emitter() {
  return mSlots.ask(mEmitter, "documents' message hub", [](auto publish) { publish(KLEmitter::create()); });
}

KLPluginMgr& KLAppServices::pluginMgr() { return mSlots.ask(mPluginMgr, "module manager", madeWith<KLPluginMgr>(mContext)); }

BRPlugin& KLAppServices::browsePlugin() {
  // The module manager deletes the browse module at its end (the module's slot empties then):
  // it is not one of the slots here.
  if (BRPlugin* made = BRPlugin::existingInstance()) return *made;
  // Two threads can both find no module above. The lock lets one create it, and the second look
  // gives that same module to the other, so no second one is made.
  std::lock_guard<std::recursive_mutex> lock(mBrowseMaking);
  if (BRPlugin* made = BRPlugin::existingInstance()) return *made;
  return *BRPlugin::create(mContext);
}

KLFileOpService& KLAppServices::fileOps() {
  return mSlots.ask(mFileOps, "file operations", madeWith<KLFileOpService>(mContext));
}

MavrelProgressMgr& KLAppServices::progress() { return *MavrelProgressMgr::sharedInstance(); }

KLLayersController& KLAppServices::layersCtrlr() {
  return mSlots.ask(mLayersCtrlr, "layers controller", [this](auto publish) { publish(new KLLayersController(KLLayersServices{mContext})); });
}

void KLAppServices::discardLayersCtrlr() {
  // Works as discardSettings() does: only this controller goes, and the next ask makes another.
  std::lock_guard<std::recursive_mutex> lock(mLayersCtrlr.makingLock());
  delete mLayersCtrlr.take();
}

YSCtrlr& KLAppServices::publisher() {
  // A controller put in place of the process's (YSCtrlr::setSharedInstance) is the one answered.
  if (YSCtrlr* given = YSCtrlr::inPlace()) return *given;
  // The slot is reached only when no controller has been put in place. One put in place later wins
  // from the next ask on, while a controller already made here stays in its slot and is still
  // destroyed with the services.
  return mSlots.ask(mPublisher, "publish controller", [this](auto publish) { publish(new YSCtrlr(YSServices{mContext})); });
}

KLAssetMgr& KLAppServices::assetMgr() { return mSlots.ask(mAssetMgr, "extras", madeWith<KLAssetMgr>(mContext)); }

KLDrawMgr& KLAppServices::drawMgr() {
  return mSlots.ask(mDrawMgr, "draw manager", [this](auto publish) {
    auto* manager = new KLDrawMgr(mContext);
    // Published before initialize(), so that code run by it which asks for the draw manager gets
    // this object instead of starting a second one.
    publish(manager);
    manager->initialize();
  });
}

ZRCoreFilterMgr& KLAppServices::filterMgr() { return *ZRCoreFilterMgr::sharedInstance(); }
ZRConfig& KLAppServices::config() { return *ZRConfig::sharedInstance(); }
ZRBookmarkManager& KLAppServices::bookmarks() { return *ZRBookmarkManager::sharedInstance(); }
ZRRemoteServiceMgr& KLAppServices::remoteServices() { return *ZRRemoteServiceMgr::sharedInstance(); }
ZRExploreService* KLAppServices::explore() { return ZRExploreService::sharedInstance(); }
ZRPreviewSvc* KLAppServices::previews() { return ZRPreviewSvc::sharedInstance(); }
ZRNDService* KLAppServices::photoSettings() { return ZRNDService::sharedInstance(); }
// The AddRef forms give the caller a reference of its own to release; the plain forms above only
// lend the pointer.
ZRExploreService* KLAppServices::exploreAddRef() { return ZRExploreService::sharedInstanceAddRef(); }
ZRPreviewSvc* KLAppServices::previewsAddRef() { return ZRPreviewSvc::sharedInstanceAddRef(); }
ZRNDService* KLAppServices::photoSettingsAddRef() { return ZRNDService::sharedInstanceAddRef(); }

KLCopyPasteBuffer* KLAppServices::copyBufferAddRef() {
  // The slot keeps one reference of its own and gives it up with Release() instead of delete, so a
  // caller still holding the buffer keeps it alive past the services' end.
  KLCopyPasteBuffer& buffer = mSlots.ask(
      mCopyBuffer, "copied photo settings", madeWith<KLCopyPasteBuffer>(), [](KLCopyPasteBuffer* made) { made->Release(); });
  // One reference for each ask: after two asks the callers owe two releases, and the slot's own
  // reference remains.
  buffer.AddRef();
  return &buffer;
}
KLAppWindow* KLAppServices::window() { return KLAppWindow::installed(); }
QWidget* KLAppServices::dialogParent() { return KLAppWindow::dialogParent(); }
HBXHost* KLAppServices::windowHost() { return KLAppWindow::installedHost(); }

BRAlbumMgr& KLAppServices::albumMgr() {
  // Counted like the copy buffer, so it is released and not deleted. Callers get a plain reference
  // and owe no release.
  return mSlots.ask(mAlbumMgr, "album files", madeWith<BRAlbumMgr>(), [](BRAlbumMgr* albums) { albums->Release(); });
}

KLBadFileTracker& KLAppServices::badFiles() {
  return mSlots.ask(mBadFiles, "damaged files' record", [](auto publish) { publish(KLBadFileTracker::create()); });
}

KLExternalEditorMgr& KLAppServices::externalEditors() {
  return mSlots.ask(mExternalEditors, "external editors", [this](auto publish) {
    auto* manager = KLExternalEditorMgr::create(mContext);
    // As with the draw manager, the object is in its slot before load() runs, so an ask made
    // during the load finds it.
    publish(manager);
    manager->load();
  });
}

KLPhotoSettingsLookup& KLAppServices::photoSettingsLookup() {
  return mSlots.ask(mPhotoSettingsLookup, "photo settings lookup", madeWith<KLPhotoSettingsLookup>());
}

KLBatchMgr& KLAppServices::batchMgr() { return mSlots.ask(mBatchMgr, "batch manager", [this](auto publish) { publish(new KLBatchMgr(KLExportServices{mContext})); }); }
KLProxyMgr& KLAppServices::proxyMgr() { return mSlots.ask(mProxyMgr, "proxy runs", madeWith<KLProxyMgr>(mContext)); }

KLLayersEmitter& KLAppServices::layersEmitter() {
  return mSlots.ask(mLayersEmitter, "layers message hub", madeWith<KLLayersEmitter>());
}

ZRPhotoSettingsCacheMgr& KLAppServices::photoSettingsCache() { return *ZRPhotoSettingsCacheMgr::sharedInstance(); }

YSDeleteMgr& KLAppServices::publishDeletes() {
  // Passes the getter's address with the context, not the remote services themselves.
  return mSlots.ask(mPublishDeletes, "publish deletes", [this](auto publish) { publish(new YSDeleteMgr(KLServiceAsk{mContext, &KLAppContext::remoteServices})); });
}

YSNetwork& KLAppServices::network() { return mSlots.ask(mNetwork, "network watch", madeWith<YSNetwork>()); }

KLPreviewCtrlr& KLAppServices::previewCtrlr() {
  return mSlots.ask(mPreviewCtrlr, "preview's floating widgets", madeWith<KLPreviewCtrlr>());
}

KLEffectMgr& KLAppServices::effects() {
  return mSlots.ask(mEffects, "tile effects", [this](auto publish) {
    // The processor count is read once, when the manager is made.
    publish(new KLEffectMgr(ZRProcessGetNumProcessors(), KLServiceAsk(mContext, &KLAppContext::progress)));
  });
}

KLRefineMaskMgr& KLAppServices::refineMasks() {
  return mSlots.ask(mRefineMasks, "mask refinement", madeWith<KLRefineMaskMgr>(mContext));
}

ZRCoreViewZoomStopMgr& KLAppServices::zoomStops() { return *ZRCoreViewZoomStopMgr::sharedInstance(); }
ZRSelectionFactory& KLAppServices::selections() { return *ZRSelectionFactory::sharedInstance(); }

KLConduitMgr& KLAppServices::conduits() {
  return mSlots.ask(mConduits, "conduit", [this](auto publish) {
    // The environment is made for this manager alone, which takes ownership of it.
    publish(new KLConduitMgr(std::make_unique<KLConduitAppEnv>(mContext)));
  });
}

KLPresetPkgMgr& KLAppServices::presetPackages() {
  return mSlots.ask(mPresetPackages, "preset packages", madeWith<KLPresetPkgMgr>(mContext));
}

KLLayersPlugin& KLAppServices::layersPlugin() {
  // Unlike the browse module, this one has a slot, so destroyAll() ends it and not the module
  // manager.
  return mSlots.ask(mLayersPlugin, "layers module", madeWith<KLLayersPlugin>(mContext));
}
