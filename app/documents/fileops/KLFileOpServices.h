// KLFileOpServices: what the file operations and their undo commands use of the application's
// services, handed to them by the file operations' service that makes them: the service
// itself (which owns their undo stack, so they never outlive it), and asks of the progress
// window, the window their messages stand over (null while no main window is installed) and
// the catalogue, preview and per-photo settings services (null while stopped), each answered
// at its use. A small value: copies ask the same owner.
#pragma once

#include "KLServiceAsk.h"

class KLFileOpService;

struct KLFileOpServices {
  // The asks of `context`'s services, with `fileOps` the service the operations report to.
  KLFileOpServices(const KLAppContext& context, KLFileOpService& fileOps)
      : fileOps(fileOps),
        progress(context, &KLAppContext::progress),
        dialogParent(context, &KLAppContext::dialogParent),
        catalogue(context, &KLAppContext::explore),
        catalogueAddRef(context, &KLAppContext::exploreAddRef),
        photoSettingsAddRef(context, &KLAppContext::photoSettingsAddRef),
        previewsAddRef(context, &KLAppContext::previewsAddRef) {}

  KLFileOpService& fileOps;
  KLServiceAsk<MavrelProgressMgr&> progress;
  KLServiceAsk<QWidget*> dialogParent;
  KLServiceAsk<ZRExploreService*> catalogue;
  // With a reference added for the caller (to release), taken atomically against the stop.
  KLServiceAsk<ZRExploreService*> catalogueAddRef;
  KLServiceAsk<ZRNDService*> photoSettingsAddRef;
  KLServiceAsk<ZRPreviewSvc*> previewsAddRef;
};
