// KLAppContext: the process's services as the application hands them to the code it makes.
// The application object makes one before anything that uses it and hands it to the main
// window, which hands it to the module manager and to each module and part it makes; they
// keep a copy and ask it, instead of reaching for the services themselves, so what a piece
// of code depends on is what it was given.
//
// The context lends; it owns no service. It refers to a provider (KLAppServiceProvider):
// the application's owner of the services (KLAppServices), or in a test one of fakes. A
// service is asked of the provider every time, so a service made on first ask is made when
// first asked for, in the order start-up always asked, and a service that a run replaces
// (the settings reset, the catalogue restarted) is the one answered. A context is a small
// value: copies ask the same provider, which must outlive them.
//
// Every service may be asked for from any thread its own header allows.
#pragma once

#include "KLAppServiceProvider.h"

class KLAppContext {
 public:
  // A context of the services `services` hands out (it must outlive the context and its
  // copies). There is no context of nothing: a context is made by the owner of the services
  // it lends, or by a test from its fakes.
  explicit KLAppContext(KLAppServiceProvider& services) : mServices(&services) {}

  // The provider this context asks.
  KLAppServiceProvider& services() const { return *mServices; }

  // The product's host configuration (names, keys, what the product offers).
  KLHostConfig& hostConfig() const { return services().hostConfig(); }
  // The user's settings, read on first use.
  KLSettings& settings() const { return services().settings(); }
  // The open documents.
  KLDocMgr& docMgr() const { return services().docMgr(); }
  // The documents' message hub.
  KLEmitter& emitter() const { return services().emitter(); }
  // The module manager.
  KLPluginMgr& pluginMgr() const { return services().pluginMgr(); }
  // The browse module.
  BRPlugin& browsePlugin() const { return services().browsePlugin(); }
  // The file operations' service (copy, move, delete, rename with undo).
  KLFileOpService& fileOps() const { return services().fileOps(); }
  // The shared modal progress window.
  MavrelProgressMgr& progress() const { return services().progress(); }
  // The layers module's controller (its document, tools and masks).
  KLLayersController& layersCtrlr() const { return services().layersCtrlr(); }
  // The publish services' controller.
  YSCtrlr& publisher() const { return services().publisher(); }
  // The extras (borders, textures, filter pictures).
  KLAssetMgr& assetMgr() const { return services().assetMgr(); }
  // The documents' draw manager.
  KLDrawMgr& drawMgr() const { return services().drawMgr(); }
  // The adjustment stack's filter table.
  ZRCoreFilterMgr& filterMgr() const { return services().filterMgr(); }
  // The configuration model.
  ZRConfig& config() const { return services().config(); }
  // The bookmarks of folders outside the user's reach.
  ZRBookmarkManager& bookmarks() const { return services().bookmarks(); }
  // The remote services (cloud folders, publish services).
  ZRRemoteServiceMgr& remoteServices() const { return services().remoteServices(); }
  // The catalogue, the preview and the per-photo settings services; each null until it has
  // started and after it has stopped.
  ZRExploreService* explore() const { return services().explore(); }
  ZRPreviewSvc* previews() const { return services().previews(); }
  ZRNDService* photoSettings() const { return services().photoSettings(); }
  // The same three with a reference added for the caller (to release), taken atomically
  // against their stop.
  ZRExploreService* exploreAddRef() const { return services().exploreAddRef(); }
  ZRPreviewSvc* previewsAddRef() const { return services().previewsAddRef(); }
  ZRNDService* photoSettingsAddRef() const { return services().photoSettingsAddRef(); }
  // The buffer Copy Settings fills and Paste Settings reads, with a reference added for the
  // caller (to release).
  KLCopyPasteBuffer* copyBufferAddRef() const { return services().copyBufferAddRef(); }
  // The main window, its widget (the parent of windows no widget of their own holds) and the
  // window as the modules' host; null while no main window is installed.
  KLAppWindow* window() const { return services().window(); }
  QWidget* dialogParent() const { return services().dialogParent(); }
  HBXHost* windowHost() const { return services().windowHost(); }
  // The album files of the albums folder (the import of earlier albums).
  BRAlbumMgr& albumMgr() const { return services().albumMgr(); }
  // The record of photos that crashed a run, and its crash handlers.
  KLBadFileTracker& badFiles() const { return services().badFiles(); }
  // The external editors a photo can be sent to (the Edit In menu).
  KLExternalEditorMgr& externalEditors() const { return services().externalEditors(); }
  // The remembered answers of which photos have settings of their own.
  KLPhotoSettingsLookup& photoSettingsLookup() const { return services().photoSettingsLookup(); }
  // The batch exports' manager.
  KLBatchMgr& batchMgr() const { return services().batchMgr(); }
  // The Photoshop plug-in's proxy runs.
  KLProxyMgr& proxyMgr() const { return services().proxyMgr(); }
  // The layers module's message hub (tool bars, crop scene, layer selection).
  KLLayersEmitter& layersEmitter() const { return services().layersEmitter(); }
  // The per-photo settings' cache, over the per-photo settings service.
  ZRPhotoSettingsCacheMgr& photoSettingsCache() const { return services().photoSettingsCache(); }
  // The publish services' queue of remote files to delete later.
  YSDeleteMgr& publishDeletes() const { return services().publishDeletes(); }
  // The publish services' watch of the network's reachability.
  YSNetwork& network() const { return services().network(); }
  // The preview's floating widgets (the documents' background drawing shows its progress there).
  KLPreviewCtrlr& previewCtrlr() const { return services().previewCtrlr(); }
  // The documents' tile effects (layer transforms, blends).
  KLEffectMgr& effects() const { return services().effects(); }
  // The refinement of masks on the pool (the documents' refine brush).
  KLRefineMaskMgr& refineMasks() const { return services().refineMasks(); }
  // The magnifications the views' zoom-in and zoom-out steps stop at.
  ZRCoreViewZoomStopMgr& zoomStops() const { return services().zoomStops(); }
  // The maker of the selections the browser's views and iterators share.
  ZRSelectionFactory& selections() const { return services().selections(); }
  // The requests of the plug-in's host applications (the conduit).
  KLConduitMgr& conduits() const { return services().conduits(); }
  // The installs of preset packages.
  KLPresetPkgMgr& presetPackages() const { return services().presetPackages(); }
  // The layers module.
  KLLayersPlugin& layersPlugin() const { return services().layersPlugin(); }

 private:
  KLAppServiceProvider* mServices;  // never null
};
