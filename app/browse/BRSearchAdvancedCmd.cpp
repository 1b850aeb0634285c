/*
 * Runs one catalogue search, either on the job's own thread behind a progress window or inline on
 * the calling thread. searchAdvanced parks its arguments in members, both routes meet in
 * searchAdvancedSelf, and the outcome comes back through mResult and mResultView. No lock guards
 * these members: the order of start, wait and read keeps the two threads apart.
 */
#include "BRSearchAdvancedCmd.h"

#include "BRSearchProgress.h"

#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

BRSearchAdvancedCmd::BRSearchAdvancedCmd(const BRSearchServices& services, QObject* parent)
    : ZRQtJob(parent), mServices(services) {
  setObjectName(QStringLiteral("BRSearchAdvancedCmd"));
}

BRSearchAdvancedCmd::~BRSearchAdvancedCmd() {
  // The job must have ended before the members go, since run() writes mResult and mResultView.
  wait();
  if (mResultView != nullptr) mResultView->Release();
}

int32_t BRSearchAdvancedCmd::searchAdvanced(ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                                            ZRExploreResultView*& result, ZRExploreServiceSession* session) {
  result = nullptr;
  mNode = node;
  mSort = sort;
  mSession = session;
  mNoProgress = false;
  if (mResultView != nullptr) mResultView->Release();
  mResultView = nullptr;
  // Either run() or this lambda fills mResult and mResultView before the call returns. The lambda
  // sets mNoProgress first, so runSearch opens no stage on a progress that was not begun for this
  // search.
  brsearch::runBehindProgress(mServices, *this, [this] {
    mNoProgress = true;
    mResult = searchAdvancedSelf(mNode, mSort, mResultView, mSession);
  });
  mNode = nullptr;
  result = mResultView;
  // The reference moves to the caller; left here, the destructor would release it a second time.
  mResultView = nullptr;
  return mResult;
}

int32_t BRSearchAdvancedCmd::searchAdvancedSelf(ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                                                ZRExploreResultView*& result, ZRExploreServiceSession* session) {
  result = nullptr;
  return brsearch::runSearch(mServices, !mNoProgress, session, mTimingLogLevel, "BRSearchAdvancedCmd",
                             [&](ZRExploreService* service, __ZRProgress* progress, ZRExploreServiceSession* passed) {
                               return service->searchAdvancedSync(node, sort, result, progress, passed);
                             });
}

void BRSearchAdvancedCmd::run() {
  mResult = searchAdvancedSelf(mNode, mSort, mResultView, mSession);
  // Ends the progress window the entry runs on the main thread.
  mServices.progress().endProgress();
}
