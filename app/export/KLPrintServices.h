// KLPrintServices: the services a print job, its pages, its settings and its spooler use,
// handed to each instead of the whole application context. Each is asked at each use: a
// job's settings outlive a reset of the application's settings, and the pages are drawn on
// the worker pool.
#pragma once

#include "KLServiceAsk.h"

class HBXHost;
class KLDocMgr;
class KLSettings;
class MavrelProgressMgr;
class QWidget;

struct KLPrintServices {
  // The services as `context`'s owner answers them (it must outlive this value and its copies).
  explicit KLPrintServices(const KLAppContext& context)
      : settings(context, &KLAppContext::settings),
        docMgr(context, &KLAppContext::docMgr),
        progress(context, &KLAppContext::progress),
        windowHost(context, &KLAppContext::windowHost),
        dialogParent(context, &KLAppContext::dialogParent) {}

  KLServiceAsk<KLSettings&> settings;
  KLServiceAsk<KLDocMgr&> docMgr;
  KLServiceAsk<MavrelProgressMgr&> progress;
  // The main window as the modules' host and as a parent of windows; null while none shows.
  KLServiceAsk<HBXHost*> windowHost;
  KLServiceAsk<QWidget*> dialogParent;
};
