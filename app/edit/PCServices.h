// PCServices: the services the editing module's tool controllers and undo commands use,
// handed to each instead of the whole application context. Each is asked at each use: the
// tool controllers live as long as the module, across a reset of the settings, and the
// catalogue, the previews and the per-photo settings come and go with the browse module.
#pragma once

#include "KLServiceAsk.h"

class KLPluginMgr;
class KLSettings;
class MavrelProgressMgr;
class ZRExploreService;
class ZRNDService;
class ZRPreviewSvc;

struct PCServices {
  // The services as `context`'s owner answers them (it must outlive this value and its copies).
  explicit PCServices(const KLAppContext& context)
      : settings(context, &KLAppContext::settings),
        pluginMgr(context, &KLAppContext::pluginMgr),
        progress(context, &KLAppContext::progress),
        exploreAddRef(context, &KLAppContext::exploreAddRef),
        previewsAddRef(context, &KLAppContext::previewsAddRef),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef) {}

  KLServiceAsk<KLSettings&> settings;
  KLServiceAsk<KLPluginMgr&> pluginMgr;
  KLServiceAsk<MavrelProgressMgr&> progress;
  // The catalogue, the previews and the per-photo settings with a reference for the caller
  // (to release); null while stopped.
  KLServiceAsk<ZRExploreService*> exploreAddRef;
  KLServiceAsk<ZRPreviewSvc*> previewsAddRef;
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
};
