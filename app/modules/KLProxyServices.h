// KLProxyServices: the services the plug-in's proxy runs use, kept by the proxy manager and
// handed to each document run it makes. Each is asked at each use: the proxy manager is a
// service made before the window and the module manager it reports to, and the settings are
// read again by a reset.
//
// A small value: copies ask the same owner of the services, which must outlive them.
#pragma once

#include "KLServiceAsk.h"

class KLDocMgr;
class KLHostConfig;
class KLPluginMgr;
class KLSettings;
class MavrelProgressMgr;
class QWidget;

struct KLProxyServices {
  explicit KLProxyServices(const KLAppContext& context)
      : modules(context, &KLAppContext::pluginMgr),
        docs(context, &KLAppContext::docMgr),
        settings(context, &KLAppContext::settings),
        hostConfig(context, &KLAppContext::hostConfig),
        progress(context, &KLAppContext::progress),
        dialogParent(context, &KLAppContext::dialogParent) {}

  KLServiceAsk<KLPluginMgr&> modules;         // the module manager a run switches
  KLServiceAsk<KLDocMgr&> docs;               // the documents a run opens and closes
  KLServiceAsk<KLSettings&> settings;         // the user's choices for the runs
  KLServiceAsk<KLHostConfig&> hostConfig;     // the product's name on the questions
  KLServiceAsk<MavrelProgressMgr&> progress;  // the progress window of a document's transfer
  KLServiceAsk<QWidget*> dialogParent;        // the main window's widget, or null
};
