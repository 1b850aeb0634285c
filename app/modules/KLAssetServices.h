// KLAssetServices: the services the extras manager's dialog and its model use, kept by the
// extras manager (a service of its own, which outlives none of them but is made before some)
// and handed to each dialog it opens. Each is asked at each use: the module manager and the
// window are made or installed after the extras manager, and tests put the button modules in
// place without a module manager.
//
// A small value: copies ask the same owner of the services, which must outlive them.
#pragma once

#include "KLServiceAsk.h"

class HBXHost;
class KLHostConfig;
class KLPluginMgr;
class MavrelProgressMgr;

struct KLAssetServices {
  explicit KLAssetServices(const KLAppContext& context)
      : hostConfig(context, &KLAppContext::hostConfig),
        progress(context, &KLAppContext::progress),
        windowHost(context, &KLAppContext::windowHost),
        modules(context, &KLAppContext::pluginMgr) {}

  KLServiceAsk<KLHostConfig&> hostConfig;     // the product the extras are offered for
  KLServiceAsk<MavrelProgressMgr&> progress;  // the progress window of an import
  KLServiceAsk<HBXHost*> windowHost;          // the window's feature tracking, or null
  KLServiceAsk<KLPluginMgr&> modules;         // the module manager whose button modules are named
};
