// KLWindowServices: the process services the main window starts when none runs yet (tests
// put fakes in place first) and stops at shut-down, with what the application hangs on
// them: the catalogue (converted behind the progress window when it is older, followed by
// the settings sidecars' listener), the preview service and its metadata tools, the
// settings service with the application's sidecar resolver, preset processor, photo
// settings cache and bridge, the filter pictures and publishing.
//
// Main thread only.
#pragma once

#include "KLAppContext.h"

#include <stdint.h>

class KLExploreSvcListener;
class QWidget;

class KLWindowServices {
 public:
  // Starts and stops the services of `context` (copied).
  explicit KLWindowServices(const KLAppContext& context) : mContext(context) {}
  KLWindowServices(const KLWindowServices&) = delete;
  KLWindowServices& operator=(const KLWindowServices&) = delete;

  // The catalogue and the preview service; `window` is the parent of the conversion's
  // messages and the publishing controller's. 0, or the failing start's result.
  int32_t startCatalogueAndPreviews(QWidget* window);
  // The settings service unless one runs already: 0, or its start's result.
  int32_t startSettingsService();
  // Hands the preview service (when one runs) the catalogue metadata tools.
  int32_t startPreviewTools();
  // Stops the services started here, after the modules that listen to them, and closes the
  // picture caches nobody holds any more. Called again, it finds nothing left to stop.
  void shutdown();

 private:
  const KLAppContext mContext;
  bool mStartedCatalogue = false;
  KLExploreSvcListener* mExploreListener = nullptr;  // on the catalogue's thread
  bool mStartedPreviews = false;
  bool mStartedNDService = false;
};
