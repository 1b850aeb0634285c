// KLAppContext: the process's services as the application hands them to the code it makes.
// The application object makes one before anything that uses it and hands it to the main
// window, which hands it to the module manager and to each module and part it makes; they
// keep a copy and ask it, instead of reaching for the services themselves, so what a piece
// of code depends on is what it was given.
//
// The context lends; it owns no service. Each service lives as long as it always has (for
// the process, made on first use), and a service is looked up only when it is first asked
// for, so start-up makes and reads them in the order it always did. A context is a small
// value: copies ask the same services.
//
// The services stand on floors above this one: they are only declared here, and bound
// where every floor is seen (app/window).
//
// Every service may be asked for from any thread its own header allows.
#pragma once

class BRAlbumMgr;
class BRPlugin;
class HBXHost;
class KLAppWindow;
class KLAssetMgr;
class KLBadFileTracker;
class KLBatchMgr;
class KLDocMgr;
class KLDrawMgr;
class KLEffectMgr;
class KLEmitter;
class KLExternalEditorMgr;
class KLFileOpService;
class KLHostConfig;
class KLLayersController;
class KLLayersEmitter;
class KLPhotoSettingsLookup;
class KLPluginMgr;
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

class KLAppContext {
 public:
  KLAppContext() = default;

  // The product's host configuration (names, keys, what the product offers).
  KLHostConfig& hostConfig() const;
  // The user's settings, read on first use.
  KLSettings& settings() const;
  // The open documents.
  KLDocMgr& docMgr() const;
  // The documents' message hub.
  KLEmitter& emitter() const;
  // The module manager.
  KLPluginMgr& pluginMgr() const;
  // The browse module.
  BRPlugin& browsePlugin() const;
  // The file operations' service (copy, move, delete, rename with undo).
  KLFileOpService& fileOps() const;
  // The shared modal progress window.
  MavrelProgressMgr& progress() const;
  // The layers module's controller (its document, tools and masks).
  KLLayersController& layersCtrlr() const;
  // The publish services' controller.
  YSCtrlr& publisher() const;
  // The extras (borders, textures, filter pictures).
  KLAssetMgr& assetMgr() const;
  // The documents' draw manager.
  KLDrawMgr& drawMgr() const;
  // The adjustment stack's filter table.
  ZRCoreFilterMgr& filterMgr() const;
  // The configuration model.
  ZRConfig& config() const;
  // The bookmarks of folders outside the user's reach.
  ZRBookmarkManager& bookmarks() const;
  // The remote services (cloud folders, publish services).
  ZRRemoteServiceMgr& remoteServices() const;
  // The catalogue, the preview and the per-photo settings services; each null until it has
  // started and after it has stopped.
  ZRExploreService* explore() const;
  ZRPreviewSvc* previews() const;
  ZRNDService* photoSettings() const;
  // The main window, its widget (the parent of windows no widget of their own holds) and the
  // window as the modules' host; null while no main window is installed.
  KLAppWindow* window() const;
  QWidget* dialogParent() const;
  HBXHost* windowHost() const;
  // The album files of the albums folder (the import of earlier albums).
  BRAlbumMgr& albumMgr() const;
  // The record of photos that crashed a run, and its crash handlers.
  KLBadFileTracker& badFiles() const;
  // The external editors a photo can be sent to (the Edit In menu).
  KLExternalEditorMgr& externalEditors() const;
  // The remembered answers of which photos have settings of their own.
  KLPhotoSettingsLookup& photoSettingsLookup() const;
  // The batch exports' manager.
  KLBatchMgr& batchMgr() const;
  // The Photoshop plug-in's proxy runs.
  KLProxyMgr& proxyMgr() const;
  // The layers module's message hub (tool bars, crop scene, layer selection).
  KLLayersEmitter& layersEmitter() const;
  // The per-photo settings' cache, over the per-photo settings service.
  ZRPhotoSettingsCacheMgr& photoSettingsCache() const;
  // The publish services' queue of remote files to delete later.
  YSDeleteMgr& publishDeletes() const;
  // The publish services' watch of the network's reachability.
  YSNetwork& network() const;
  // The preview's floating widgets (the documents' background drawing shows its progress there).
  KLPreviewCtrlr& previewCtrlr() const;
  // The documents' tile effects (layer transforms, blends).
  KLEffectMgr& effects() const;
  // The refinement of masks on the pool (the documents' refine brush).
  KLRefineMaskMgr& refineMasks() const;
  // The magnifications the views' zoom-in and zoom-out steps stop at.
  ZRCoreViewZoomStopMgr& zoomStops() const;
  // The maker of the selections the browser's views and iterators share.
  ZRSelectionFactory& selections() const;
};
