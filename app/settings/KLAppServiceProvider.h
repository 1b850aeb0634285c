// KLAppServiceProvider: what hands out the process's services. The application's owner of
// them (KLAppServices, which the application object holds) is one; tests hand a class a
// provider of fakes instead. A context (KLAppContext) is a value that refers to one.
//
// The services stand on floors above this one: they are only declared here. Each accessor
// answers the service as it is when asked (a service made on first ask is made then; the
// catalogue, the previews and the per-photo settings are null until started and after
// they stop). Every accessor may be called from any thread the service's own header allows.
//
// The process's door: while an owner of the process's services lives it is installed here,
// and the classes' own doors (their sharedInstance()) answer its objects through process().
// Each reach through the door is recorded by ZRServiceDoor, so that a test can see code it
// built on fakes reach none.
#pragma once

class BRAlbumMgr;
class BRPlugin;
class HBXHost;
class KLAppWindow;
class KLAssetMgr;
class KLBadFileTracker;
class KLBatchMgr;
class KLConduitMgr;
class KLCopyPasteBuffer;
class KLDocMgr;
class KLDrawMgr;
class KLEffectMgr;
class KLEmitter;
class KLExternalEditorMgr;
class KLFileOpService;
class KLHostConfig;
class KLLayersController;
class KLLayersEmitter;
class KLLayersPlugin;
class KLPhotoSettingsLookup;
class KLPluginMgr;
class KLPresetPkgMgr;
class KLPreviewCtrlr;
class KLProxyMgr;
class KLRefineMaskMgr;
class KLSettings;
class MavrelProgressMgr;
class QWidget;
class YSCtrlr;
class YSDeleteMgr;
class YSNetwork;
class ZRBookmarkManager;
class ZRConfig;
class ZRCoreFilterMgr;
class ZRCoreViewZoomStopMgr;
class ZRExploreService;
class ZRNDService;
class ZRPhotoSettingsCacheMgr;
class ZRPreviewSvc;
class ZRRemoteServiceMgr;
class ZRSelectionFactory;

class KLAppServiceProvider {
 public:
  virtual ~KLAppServiceProvider();

  virtual KLHostConfig& hostConfig() = 0;
  virtual KLSettings& settings() = 0;
  virtual KLDocMgr& docMgr() = 0;
  virtual KLEmitter& emitter() = 0;
  virtual KLPluginMgr& pluginMgr() = 0;
  virtual BRPlugin& browsePlugin() = 0;
  virtual KLFileOpService& fileOps() = 0;
  virtual MavrelProgressMgr& progress() = 0;
  virtual KLLayersController& layersCtrlr() = 0;
  virtual YSCtrlr& publisher() = 0;
  virtual KLAssetMgr& assetMgr() = 0;
  virtual KLDrawMgr& drawMgr() = 0;
  virtual ZRCoreFilterMgr& filterMgr() = 0;
  virtual ZRConfig& config() = 0;
  virtual ZRBookmarkManager& bookmarks() = 0;
  virtual ZRRemoteServiceMgr& remoteServices() = 0;
  virtual ZRExploreService* explore() = 0;
  virtual ZRPreviewSvc* previews() = 0;
  virtual ZRNDService* photoSettings() = 0;
  // The same three with a reference added for the caller, taken atomically against their stop.
  virtual ZRExploreService* exploreAddRef() = 0;
  virtual ZRPreviewSvc* previewsAddRef() = 0;
  virtual ZRNDService* photoSettingsAddRef() = 0;
  // The buffer of copied photo settings, with a reference added for the caller (to release).
  virtual KLCopyPasteBuffer* copyBufferAddRef() = 0;
  virtual KLAppWindow* window() = 0;
  virtual QWidget* dialogParent() = 0;
  virtual HBXHost* windowHost() = 0;
  virtual BRAlbumMgr& albumMgr() = 0;
  virtual KLBadFileTracker& badFiles() = 0;
  virtual KLExternalEditorMgr& externalEditors() = 0;
  virtual KLPhotoSettingsLookup& photoSettingsLookup() = 0;
  virtual KLBatchMgr& batchMgr() = 0;
  virtual KLProxyMgr& proxyMgr() = 0;
  virtual KLLayersEmitter& layersEmitter() = 0;
  virtual ZRPhotoSettingsCacheMgr& photoSettingsCache() = 0;
  virtual YSDeleteMgr& publishDeletes() = 0;
  virtual YSNetwork& network() = 0;
  virtual KLPreviewCtrlr& previewCtrlr() = 0;
  virtual KLEffectMgr& effects() = 0;
  virtual KLRefineMaskMgr& refineMasks() = 0;
  virtual ZRCoreViewZoomStopMgr& zoomStops() = 0;
  virtual ZRSelectionFactory& selections() = 0;
  virtual KLConduitMgr& conduits() = 0;
  virtual KLPresetPkgMgr& presetPackages() = 0;
  virtual KLLayersPlugin& layersPlugin() = 0;

  // Lets the settings object go; the next ask reads the settings anew from their store.
  virtual void discardSettings() = 0;
  // Lets the layers module's controller go (the main window's shut-down); the next ask makes
  // a new one.
  virtual void discardLayersCtrlr() = 0;

  // The provider installed by the owner of the process's services, recording the reach of
  // `service` (its name, a literal). Without an owner installed this ends the process with
  // a message naming the service: nothing may make the process's services behind its owner.
  static KLAppServiceProvider& process(const char* service);
  // The provider installed, or null; records nothing.
  static KLAppServiceProvider* installed();

 protected:
  KLAppServiceProvider() = default;
  // The owner installs itself while it lives; one at a time (a second is refused, false).
  static bool install(KLAppServiceProvider* owner);
  static void uninstall(KLAppServiceProvider* owner);
};
