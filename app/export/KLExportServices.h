// KLExportServices: the services the batch exports' manager, its jobs, the Export dialog and
// its steps use, handed to each instead of the whole application context. Each service is
// asked at each use: a job runs on the worker pool and is stored and read again long after
// it was made, the catalogue and the per-photo settings come and go with the browse module,
// and the settings are read again after a reset.
//
// The jobs and the dialog also make documents of their own (a photo opened for its run, a
// watermark's or a resize preview's picture); newDoc makes one as the application makes its
// documents, so that what they render is what the window would.
#pragma once

#include "KLServiceAsk.h"

#include <functional>

class HBXHost;
class KLDoc;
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
  explicit KLExportServices(const KLAppContext& context);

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
  // +1: a new, empty document (the caller releases it).
  std::function<KLDoc*()> newDoc;
};
