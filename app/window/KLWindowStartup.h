// KLWindowStartup: the main window's start-up. It holds the table of the start-up's steps
// in their order and runs them, and starts itself what is not the window's own widgets or
// modules: the layers controller, the application services object (update check,
// analytics), the display's colour profile, the process services (KLWindowServices),
// the exports' dialog and batch runner, and the local command server. The window hands it
// the steps it runs on its own parts. What was started here is undone by stopServices()
// and shutdown() (the command server by its own stop).
//
// Main thread only.
#pragma once

#include "KLAppContext.h"
#include "KLWindowCommandServer.h"
#include "KLWindowServices.h"

#include <functional>
#include <memory>
#include <stdint.h>

class KLToolbox;
class QWidget;

class KLWindowStartup {
 public:
  // The window's own steps, run in the table's order among the others; each gives 0 or
  // its failure.
  struct WindowSteps {
    std::function<int32_t()> panels;
    std::function<int32_t()> menuBar;
    std::function<int32_t()> presetBrowser;
    std::function<int32_t()> filterBrowser;
    std::function<int32_t()> modules;
    std::function<int32_t()> sharing;
  };

  // `window` is the parent of the services' messages and of the command server, whose
  // requests go to `serverRequest`.
  KLWindowStartup(QWidget& window, const KLAppContext& context,
                  std::function<void(const ZRQtServerMsg&)> serverRequest);
  KLWindowStartup(const KLWindowStartup&) = delete;
  KLWindowStartup& operator=(const KLWindowStartup&) = delete;
  ~KLWindowStartup();

  // Runs the steps in order up to the first that fails: 0, or that step's result (logged
  // with its name and line).
  int32_t run(const WindowSteps& steps);

  // The process services started here stop (after the modules, which listen to them).
  void stopServices() { mServices.shutdown(); }
  // The layers controller goes, the document manager stops reporting to the services
  // object and the exports' batch runner is taken out (also after a start-up that never
  // ran: whatever else started them, they end with the window).
  void shutdown();

  // The application services object; null before its step.
  KLToolbox* toolbox() const { return mToolbox.get(); }
  KLWindowCommandServer& server() { return mServer; }
  const KLWindowCommandServer& server() const { return mServer; }

 private:
  int32_t startLayersController();
  int32_t startToolbox();
  int32_t initializeColorManagement();
  int32_t initializeExport();

  QWidget& mWindow;
  const KLAppContext mContext;
  KLWindowServices mServices;
  KLWindowCommandServer mServer;
  std::unique_ptr<KLToolbox> mToolbox;
};
