// KLLayersServices: the services the layers module's controller, pane and dialogs use,
// handed to each instead of the whole application context. Each is asked at each use: the
// controller and the pane live as long as the module, across a reset of the settings, and
// the services they ask are made on their first ask, which must not come earlier than it
// did.
#pragma once

#include "KLServiceAsk.h"

class KLDocMgr;
class KLEmitter;
class KLHostConfig;
class KLLayersController;
class KLLayersEmitter;
class KLPluginMgr;
class KLSettings;
class QWidget;

struct KLLayersServices {
  // The services as `context`'s owner answers them (it must outlive this value and its copies).
  explicit KLLayersServices(const KLAppContext& context)
      : hostConfig(context, &KLAppContext::hostConfig),
        settings(context, &KLAppContext::settings),
        docMgr(context, &KLAppContext::docMgr),
        emitter(context, &KLAppContext::emitter),
        layersEmitter(context, &KLAppContext::layersEmitter),
        layersCtrlr(context, &KLAppContext::layersCtrlr),
        pluginMgr(context, &KLAppContext::pluginMgr),
        dialogParent(context, &KLAppContext::dialogParent) {}

  KLServiceAsk<KLHostConfig&> hostConfig;
  KLServiceAsk<KLSettings&> settings;
  KLServiceAsk<KLDocMgr&> docMgr;
  // The documents' message hub and the module's own (tool bars, crop scene, layer selection).
  KLServiceAsk<KLEmitter&> emitter;
  KLServiceAsk<KLLayersEmitter&> layersEmitter;
  KLServiceAsk<KLLayersController&> layersCtrlr;
  KLServiceAsk<KLPluginMgr&> pluginMgr;
  // The main window's widget, the parent of the module's windows; null while none shows.
  KLServiceAsk<QWidget*> dialogParent;
};
