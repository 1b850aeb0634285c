// BRServices: the services the browse module's controller and the classes it makes (its
// views, their loaders and strategies, the folders pane and its model) use, each asked of
// the application's owner of the services at each use. They live as long as the module,
// longer than a settings read or a run of the catalogue, so none is kept as a reference:
// the settings are the ones read last, the catalogue, the previews and the per-photo
// settings null while stopped, and a service made on its first ask is made when first used.
//
// The module (or a test, from its stand-ins) makes it from its context; the controller
// hands it on. Copies ask the same owner, which must outlive them.
#pragma once

#include "KLServiceAsk.h"

struct BRServices {
  explicit BRServices(const KLAppContext& context)
      : hostConfig(context, &KLAppContext::hostConfig),
        settings(context, &KLAppContext::settings),
        docMgr(context, &KLAppContext::docMgr),
        emitter(context, &KLAppContext::emitter),
        pluginMgr(context, &KLAppContext::pluginMgr),
        browsePlugin(context, &KLAppContext::browsePlugin),
        fileOps(context, &KLAppContext::fileOps),
        progress(context, &KLAppContext::progress),
        config(context, &KLAppContext::config),
        bookmarks(context, &KLAppContext::bookmarks),
        explore(context, &KLAppContext::explore),
        previews(context, &KLAppContext::previews),
        photoSettings(context, &KLAppContext::photoSettings),
        exploreAddRef(context, &KLAppContext::exploreAddRef),
        previewsAddRef(context, &KLAppContext::previewsAddRef),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef),
        copyBufferAddRef(context, &KLAppContext::copyBufferAddRef),
        dialogParent(context, &KLAppContext::dialogParent),
        badFiles(context, &KLAppContext::badFiles),
        externalEditors(context, &KLAppContext::externalEditors),
        photoSettingsLookup(context, &KLAppContext::photoSettingsLookup),
        zoomStops(context, &KLAppContext::zoomStops),
        selections(context, &KLAppContext::selections) {}

  KLServiceAsk<KLHostConfig&> hostConfig;
  KLServiceAsk<KLSettings&> settings;
  KLServiceAsk<KLDocMgr&> docMgr;
  KLServiceAsk<KLEmitter&> emitter;  // the documents' hub (the preview background)
  KLServiceAsk<KLPluginMgr&> pluginMgr;
  KLServiceAsk<BRPlugin&> browsePlugin;  // the module's undo stack, analytics and module switches
  KLServiceAsk<KLFileOpService&> fileOps;
  KLServiceAsk<MavrelProgressMgr&> progress;
  KLServiceAsk<ZRConfig&> config;
  KLServiceAsk<ZRBookmarkManager&> bookmarks;
  // Null while stopped; the AddRef forms add a reference for the caller to release.
  KLServiceAsk<ZRExploreService*> explore;
  KLServiceAsk<ZRPreviewSvc*> previews;
  KLServiceAsk<ZRNDService*> photoSettings;
  KLServiceAsk<ZRExploreService*> exploreAddRef;
  KLServiceAsk<ZRPreviewSvc*> previewsAddRef;
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
  KLServiceAsk<KLCopyPasteBuffer*> copyBufferAddRef;  // the copied settings, +1 for the caller
  KLServiceAsk<QWidget*> dialogParent;  // the main window's widget, or null
  KLServiceAsk<KLBadFileTracker&> badFiles;
  KLServiceAsk<KLExternalEditorMgr&> externalEditors;
  KLServiceAsk<KLPhotoSettingsLookup&> photoSettingsLookup;
  KLServiceAsk<ZRCoreViewZoomStopMgr&> zoomStops;
  KLServiceAsk<ZRSelectionFactory&> selections;
};
