// YSServices: the services the publish controller, its jobs and its workers use, handed to
// each instead of the whole application context. Every one is asked at each use: the jobs
// run on the worker pool long after they are made, the catalogue and the per-photo settings
// come and go with the browse module, and the settings are read again after a reset.
#pragma once

#include "KLServiceAsk.h"

class KLHostConfig;
class KLSettings;
class MavrelProgressMgr;
class YSCtrlr;
class YSDeleteMgr;
class YSNetwork;
class ZRExploreService;
class ZRNDService;
class ZRPreviewSvc;
class ZRRemoteServiceMgr;

struct YSServices {
  // The services as `context`'s owner answers them (it must outlive this value and its copies).
  explicit YSServices(const KLAppContext& context)
      : hostConfig(context, &KLAppContext::hostConfig),
        settings(context, &KLAppContext::settings),
        progress(context, &KLAppContext::progress),
        explore(context, &KLAppContext::explore),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef),
        previewsAddRef(context, &KLAppContext::previewsAddRef),
        remoteServices(context, &KLAppContext::remoteServices),
        network(context, &KLAppContext::network),
        publishDeletes(context, &KLAppContext::publishDeletes),
        publisher(context, &KLAppContext::publisher) {}

  KLServiceAsk<KLHostConfig&> hostConfig;
  KLServiceAsk<KLSettings&> settings;
  KLServiceAsk<MavrelProgressMgr&> progress;
  // The catalogue; null while it is stopped.
  KLServiceAsk<ZRExploreService*> explore;
  // The per-photo settings and the previews with a reference for the caller; null while stopped.
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
  KLServiceAsk<ZRPreviewSvc*> previewsAddRef;
  KLServiceAsk<ZRRemoteServiceMgr&> remoteServices;
  // The watch of the network's reachability and the queue of remote files to delete later.
  KLServiceAsk<YSNetwork&> network;
  KLServiceAsk<YSDeleteMgr&> publishDeletes;
  // The publish controller the jobs report to.
  KLServiceAsk<YSCtrlr&> publisher;
};
