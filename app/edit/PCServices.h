// PCServices: the services the editing module's personality controllers, tool controllers
// and undo commands use, handed to each instead of the whole application context. Each is
// asked at each use: the controllers live as long as the module, across a reset of the
// settings, and the catalogue, the previews and the per-photo settings come and go with the
// browse module.
#pragma once

#include "KLServiceAsk.h"

class KLCopyPasteBuffer;
class KLHostConfig;
class KLPluginMgr;
class KLSettings;
class MavrelProgressMgr;
class ZRExploreService;
class ZRNDService;
class ZRPreviewSvc;
class QWidget;

struct PCServices {
  // The services as `context`'s owner answers them (it must outlive this value and its copies).
  explicit PCServices(const KLAppContext& context)
      : settings(context, &KLAppContext::settings),
        pluginMgr(context, &KLAppContext::pluginMgr),
        progress(context, &KLAppContext::progress),
        hostConfig(context, &KLAppContext::hostConfig),
        dialogParent(context, &KLAppContext::dialogParent),
        explore(context, &KLAppContext::explore),
        exploreAddRef(context, &KLAppContext::exploreAddRef),
        previewsAddRef(context, &KLAppContext::previewsAddRef),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef),
        copyBufferAddRef(context, &KLAppContext::copyBufferAddRef) {}

  KLServiceAsk<KLSettings&> settings;
  KLServiceAsk<KLPluginMgr&> pluginMgr;
  KLServiceAsk<MavrelProgressMgr&> progress;
  KLServiceAsk<KLHostConfig&> hostConfig;
  // The window dialogs open over; null without a window.
  KLServiceAsk<QWidget*> dialogParent;
  // The catalogue, lent; null while stopped.
  KLServiceAsk<ZRExploreService*> explore;
  // The catalogue, the previews and the per-photo settings with a reference for the caller
  // (to release); null while stopped.
  KLServiceAsk<ZRExploreService*> exploreAddRef;
  KLServiceAsk<ZRPreviewSvc*> previewsAddRef;
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
  // The buffer of copied photo settings, with a reference for the caller (to release).
  KLServiceAsk<KLCopyPasteBuffer*> copyBufferAddRef;
};
