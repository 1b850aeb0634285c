/*
 * Runs the window's start-up as one ordered table, mixing steps of this class with callbacks the
 * window supplies, and stops at the first non-zero result. Nothing is rolled back on failure:
 * earlier steps stay in effect until stopServices() and shutdown() are called. The toolbox made on
 * the way is owned here but also lent to the document manager, so shutdown() has to come before
 * destruction.
 */
#include "KLWindowStartup.h"

#include "KLBatchMgr.h"
#include "KLDocMgr.h"
#include "KLExportDlg.h"
#include "KLLayersController.h"
#include "KLMonitorProfile.h"
#include "KLToolbox.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDateTime>
#include <QWidget>

KLWindowStartup::KLWindowStartup(QWidget& window, const KLAppContext& context,
                                 std::function<void(const ZRQtServerMsg&)> serverRequest)
    : mWindow(window), mContext(context), mServices(context), mServer(window, context.hostConfig(), std::move(serverRequest)) {}

// Defaulted here because destroying the unique_ptr needs the full KLToolbox type, which the header
// only forward-declares.
KLWindowStartup::~KLWindowStartup() = default;

int32_t KLWindowStartup::run(const WindowSteps& window) {
  struct Step {
    const char* name;
    int line;
    std::function<int32_t()> run;
  };
  // Row order matters: the settings service takes its catalogue GUID and sidecar resolver from the
  // catalogue started by "services", and "preview service" quietly does nothing unless previews
  // already run. Each __LINE__ records its own row for the failure log.
  const Step steps[] = {
      {"layers controller", __LINE__, [this] { return startLayersController(); }},
      {"analytics", __LINE__, [this] { return startToolbox(); }},
      {"colour management", __LINE__, [this] { return initializeColorManagement(); }},
      {"panels", __LINE__, window.panels},
      {"menu bar", __LINE__, window.menuBar},
      {"services", __LINE__, [this] { return mServices.startCatalogueAndPreviews(&mWindow); }},
      {"settings service", __LINE__, [this] { return mServices.startSettingsService(); }},
      {"preview service", __LINE__, [this] { return mServices.startPreviewTools(); }},
      {"preset browser", __LINE__, window.presetBrowser},
      {"filter browser", __LINE__, window.filterBrowser},
      {"modules", __LINE__, window.modules},
      {"export", __LINE__, [this] { return initializeExport(); }},
      {"sharing", __LINE__, window.sharing},
      {"local command server", __LINE__, [this] { return mServer.start(); }},
  };
  for (const Step& step : steps) {
    // A step the window does not have is a fault in the caller, not a step passed over.
    const int32_t result = step.run ? step.run() : kZRBadArgumentErr;
    if (result != 0) {
      ZRLogUTF8("KLMainWindow::initialize: step \"%s\" failed with %d (line %d)\n", step.name, result, step.line);
      return result;
    }
  }
  return 0;
}

void KLWindowStartup::shutdown() {
  // If run() never reached the toolbox step, mToolbox is null, so the comparison below leaves a
  // toolbox set by someone else in place.
  mContext.services().discardLayersCtrlr();
  // The document manager outlives the window: it reports to no services object that goes.
  if (KLDocMgr* docs = &mContext.docMgr(); docs->toolbox() == mToolbox.get()) docs->setToolbox(nullptr);
  KLBatchRunner::uninstall(&mContext.batchMgr());
}

int32_t KLWindowStartup::startLayersController() {
  mContext.layersCtrlr();
  return 0;
}

int32_t KLWindowStartup::startToolbox() {
  mToolbox = std::make_unique<KLToolbox>(KLServiceAsk{mContext, &KLAppContext::settings});
  mToolbox->start(QDateTime::currentDateTimeUtc());
  // The document manager gets a bare pointer; ownership stays with mToolbox.
  mContext.docMgr().setToolbox(mToolbox.get());
  return 0;
}

int32_t KLWindowStartup::initializeColorManagement() { return KLMonitorProfile::install(); }

int32_t KLWindowStartup::initializeExport() {
  KLBatchMgr* batches = &mContext.batchMgr();
  KLExportDlg::registerWithBatchMgr(batches);
  // The modules and the module manager's services start their exports and batches here.
  KLBatchRunner::install(batches);
  return 0;
}
