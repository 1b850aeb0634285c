/*
 * Runs one catalogue search on a worker thread behind a progress window and hands the result view
 * to the caller. search() puts its inputs in members, run() reads them on the thread, and both the
 * threaded and the direct path go through searchSelf().
 */
#include "BRSearchCmd.h"

#include "BRSearchProgress.h"

#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

BRSearchCmd::BRSearchCmd(const BRSearchServices& services, QObject* parent)
    : ZRQtJob(parent), mServices(services) {
  setObjectName(QStringLiteral("BRSearchCmd"));
}

BRSearchCmd::~BRSearchCmd() {
  // The thread must have ended before the members go, as run() still writes mResultView and
  // mResult.
  wait();
  if (mResultView != nullptr) mResultView->Release();
}

int32_t BRSearchCmd::search(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort,
                            ZRExploreResultView*& result, ZRExploreServiceSession* session) {
  result = nullptr;
  mParams = params;
  mSort = sort;
  mSession = session;
  mNoProgress = false;
  if (mResultView != nullptr) mResultView->Release();
  mResultView = nullptr;
  brsearch::runBehindProgress(mServices, *this, [this] {
    // On this path searchSelf() asks for no progress, since it passes on !mNoProgress; run()
    // leaves the flag false and so asks for one.
    mNoProgress = true;
    mResult = searchSelf(mParams, mSort, mResultView, mSession);
  });
  result = mResultView;
  // The caller now holds the reference; a pointer left here would be released again by the next
  // search or the destructor.
  mResultView = nullptr;
  return mResult;
}

int32_t BRSearchCmd::searchSelf(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort,
                                ZRExploreResultView*& result, ZRExploreServiceSession* session) {
  result = nullptr;
  return brsearch::runSearch(mServices, !mNoProgress, session, mTimingLogLevel, "BRSearchCmd",
                             [&](ZRExploreService* service, __ZRProgress* progress, ZRExploreServiceSession* passed) {
                               return service->searchSync(params, sort, result, progress, passed);
                             });
}

void BRSearchCmd::run() {
  mResult = searchSelf(mParams, mSort, mResultView, mSession);
  // Ends the progress window the entry runs on the main thread.
  mServices.progress().endProgress();
}
