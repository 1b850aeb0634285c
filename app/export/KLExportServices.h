// KLExportServices: the services the batch exports' manager, its jobs, the Export dialog and
// its steps use, handed to each instead of the whole application context. Each service is
// asked at each use: a job runs on the worker pool and is stored and read again long after
// it was made, the catalogue and the per-photo settings come and go with the browse module,
// and the settings are read again after a reset.
//
// The jobs and the dialog also make documents of their own (a photo opened for its run, a
// watermark's or a resize preview's picture), handed the documents' services as the
// application's documents are, so that what they render is what the window would.
#pragma once

#include "KLDocServices.h"
#include "KLServiceAsk.h"

class HBXHost;
class KLDocMgr;
class KLHostConfig;
class KLPluginMgr;
class KLSettings;
class MavrelProgressMgr;
class QWidget;
class ZRBookmarkManager;
class ZRExploreService;
class ZRNDService;
class ZRPreviewSvc;

struct KLExportServices {
  // The services as `context`'s owner answers them (it must outlive this value and its copies).
  explicit KLExportServices(const KLAppContext& context)
      : hostConfig(context, &KLAppContext::hostConfig),
        settings(context, &KLAppContext::settings),
        docMgr(context, &KLAppContext::docMgr),
        pluginMgr(context, &KLAppContext::pluginMgr),
        progress(context, &KLAppContext::progress),
        bookmarks(context, &KLAppContext::bookmarks),
        windowHost(context, &KLAppContext::windowHost),
        dialogParent(context, &KLAppContext::dialogParent),
        explore(context, &KLAppContext::explore),
        photoSettings(context, &KLAppContext::photoSettings),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef),
        previewsAddRef(context, &KLAppContext::previewsAddRef),
        docs(context) {}

  KLServiceAsk<KLHostConfig&> hostConfig;
  KLServiceAsk<KLSettings&> settings;
  KLServiceAsk<KLDocMgr&> docMgr;
  KLServiceAsk<KLPluginMgr&> pluginMgr;
  KLServiceAsk<MavrelProgressMgr&> progress;
  KLServiceAsk<ZRBookmarkManager&> bookmarks;
  // The main window as the modules' host and as the parent of windows; null while none shows.
  KLServiceAsk<HBXHost*> windowHost;
  KLServiceAsk<QWidget*> dialogParent;
  // The catalogue and the per-photo settings; null while stopped.
  KLServiceAsk<ZRExploreService*> explore;
  KLServiceAsk<ZRNDService*> photoSettings;
  // The per-photo settings and the previews with a reference for the caller; null while stopped.
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
  KLServiceAsk<ZRPreviewSvc*> previewsAddRef;
  // What the documents the jobs and the dialog make are handed.
  KLDocServices docs;
};
