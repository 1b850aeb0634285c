// FTServices: the services the filter tester's module, controller and panes use, asked of
// the application's owner of the services at each use (the tester lives as long as the
// module manager, longer than a window or a settings read). The module manager's context
// makes it; the module hands it to the controller and the controller to its panes.
#pragma once

#include "KLServiceAsk.h"

class KLHostConfig;
class QWidget;
class ZRCoreFilterMgr;
class ZRCoreViewZoomStopMgr;

struct FTServices {
  explicit FTServices(const KLAppContext& context)
      : hostConfig(context, &KLAppContext::hostConfig),
        dialogParent(context, &KLAppContext::dialogParent),
        filterMgr(context, &KLAppContext::filterMgr),
        zoomStops(context, &KLAppContext::zoomStops) {}

  KLServiceAsk<KLHostConfig&> hostConfig;       // the product's name and key
  KLServiceAsk<QWidget*> dialogParent;          // the main window, or null
  KLServiceAsk<ZRCoreFilterMgr&> filterMgr;     // the filter table of the chain's panes
  KLServiceAsk<ZRCoreViewZoomStopMgr&> zoomStops;  // the view modes' magnifications
};
