// The context's services are bound here, on the floor that sees every one of them; each is
// asked of its maker every time, so a service that a run replaces (the settings reset, the
// catalogue restarted) is the one answered.
#include "KLAppContext.h"

#include "BRAlbumMgr.h"
#include "BRPlugin.h"
#include "KLAppWindow.h"
#include "KLAssetMgr.h"
#include "KLBadFileTracker.h"
#include "KLBatchMgr.h"
#include "KLDocMgr.h"
#include "KLDrawMgr.h"
#include "KLEffectMgr.h"
#include "KLEmitter.h"
#include "KLExternalEditorMgr.h"
#include "KLFileOpService.h"
#include "KLHostConfig.h"
#include "KLLayersController.h"
#include "KLLayersEmitter.h"
#include "KLPhotoSettingsLookup.h"
#include "KLPluginMgr.h"
#include "KLPreviewCtrlr.h"
#include "KLProxyMgr.h"
#include "KLRefineMaskMgr.h"
#include "KLSettings.h"
#include "YSCtrlr.h"
#include "YSDeleteMgr.h"
#include "YSNetwork.h"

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

// The getters that return a reference dereference what the maker answers, so callers have nothing
// to test. An ask can be what makes the service: start-up calls settings() and drops the answer
// just to have them made there. This one is asked before the log opens, because the log's file is
// found from its productKey().
KLHostConfig& KLAppContext::hostConfig() const { return *KLHostConfig::sharedInstance(); }
// Clearing the settings replaces the object, so ask again after a reset instead of keeping the
// reference across it.
KLSettings& KLAppContext::settings() const { return *KLSettings::sharedInstance(); }
KLDocMgr& KLAppContext::docMgr() const { return *KLDocMgr::sharedInstance(); }
KLEmitter& KLAppContext::emitter() const { return *KLEmitter::getSharedInstance(); }
KLPluginMgr& KLAppContext::pluginMgr() const { return *KLPluginMgr::sharedInstance(); }
// The module manager deletes this module at its own end, so a reference kept beyond that points to
// nothing.
BRPlugin& KLAppContext::browsePlugin() const { return *BRPlugin::sharedInstance(); }
KLFileOpService& KLAppContext::fileOps() const { return *KLFileOpService::sharedInstance(); }
// The tile effects are given the address of this getter, not its answer, so a change to its
// signature reaches KLAppServices::effects() too. The same holds for remoteServices() and the
// publish deletes.
MavrelProgressMgr& KLAppContext::progress() const { return *MavrelProgressMgr::sharedInstance(); }
KLLayersController& KLAppContext::layersCtrlr() const { return *KLLayersController::sharedInstance(); }
YSCtrlr& KLAppContext::publisher() const { return *YSCtrlr::sharedInstance(); }
KLAssetMgr& KLAppContext::assetMgr() const { return *KLAssetMgr::sharedInstance(); }
KLDrawMgr& KLAppContext::drawMgr() const { return *KLDrawMgr::sharedInstance(); }
ZRCoreFilterMgr& KLAppContext::filterMgr() const { return *ZRCoreFilterMgr::sharedInstance(); }
ZRConfig& KLAppContext::config() const { return *ZRConfig::sharedInstance(); }
ZRBookmarkManager& KLAppContext::bookmarks() const { return *ZRBookmarkManager::sharedInstance(); }
ZRRemoteServiceMgr& KLAppContext::remoteServices() const { return *ZRRemoteServiceMgr::sharedInstance(); }
// This getter and the next two pass the pointer through unchecked. It is null while the browse
// module's services are not running, so test it at each use. No reference is added for the caller.
ZRExploreService* KLAppContext::explore() const { return ZRExploreService::sharedInstance(); }
ZRPreviewSvc* KLAppContext::previews() const { return ZRPreviewSvc::sharedInstance(); }
ZRNDService* KLAppContext::photoSettings() const { return ZRNDService::sharedInstance(); }
// These three answer for the window installed at the moment of the call and never make one. Before
// the main window is shown there may be nothing to answer.
KLAppWindow* KLAppContext::window() const { return KLAppWindow::installed(); }
QWidget* KLAppContext::dialogParent() const { return KLAppWindow::dialogParent(); }
HBXHost* KLAppContext::windowHost() const { return KLAppWindow::installedHost(); }
BRAlbumMgr& KLAppContext::albumMgr() const { return *BRAlbumMgr::sharedInstance(); }
// KLApplication's constructor asks for this before any other service, so it is made first and
// destroyed last.
KLBadFileTracker& KLAppContext::badFiles() const { return *KLBadFileTracker::sharedInstance(); }
KLExternalEditorMgr& KLAppContext::externalEditors() const { return *KLExternalEditorMgr::sharedInstance(); }
KLPhotoSettingsLookup& KLAppContext::photoSettingsLookup() const { return *KLPhotoSettingsLookup::sharedInstance(); }
KLBatchMgr& KLAppContext::batchMgr() const { return *KLBatchMgr::sharedInstance(); }
KLProxyMgr& KLAppContext::proxyMgr() const { return *KLProxyMgr::sharedInstance(); }
KLLayersEmitter& KLAppContext::layersEmitter() const { return *KLLayersEmitter::sharedInstance(); }
ZRPhotoSettingsCacheMgr& KLAppContext::photoSettingsCache() const { return *ZRPhotoSettingsCacheMgr::sharedInstance(); }
YSDeleteMgr& KLAppContext::publishDeletes() const { return *YSDeleteMgr::sharedInstance(); }
YSNetwork& KLAppContext::network() const { return *YSNetwork::sharedInstance(); }
KLPreviewCtrlr& KLAppContext::previewCtrlr() const { return *KLPreviewCtrlr::sharedInstance(); }
KLEffectMgr& KLAppContext::effects() const { return *KLEffectMgr::sharedInstance(); }
// Start-up's refiner calls this at each refine stroke through its own copy of the context.
// KLApplication's destructor therefore clears the refiner before the services are destroyed; a
// later stroke would otherwise ask for a manager that is gone.
KLRefineMaskMgr& KLAppContext::refineMasks() const { return *KLRefineMaskMgr::sharedInstance(); }
ZRCoreViewZoomStopMgr& KLAppContext::zoomStops() const { return *ZRCoreViewZoomStopMgr::sharedInstance(); }
ZRSelectionFactory& KLAppContext::selections() const { return *ZRSelectionFactory::sharedInstance(); }
