// BRSearchAdvancedCmd: runs one catalogue search of a search-node chain as a job on a pool
// worker while the main thread shows the modal, cancellable progress window "Searching", and
// hands the catalogue's result view back. The grid's model adaptor makes one per search.
//
// The entry blocks the main thread in the progress window until the worker ends it, then
// waits for the thread before reading the result: the two threads never touch the members
// at the same time. The node, the sort and the session are read by the worker only while
// the main thread waits, so the caller keeps the node alive until the entry returns.
#pragma once

#include "BRSearchServices.h"

#include <ZRQtExplore/ZRExploreSortParams.h>

#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class ZRExploreResultView;
class ZRExploreSearchNode;
class ZRExploreServiceSession;

class BRSearchAdvancedCmd : public ZRQtJob {
  Q_OBJECT

 public:
  explicit BRSearchAdvancedCmd(const BRSearchServices& services, QObject* parent = nullptr);
  ~BRSearchAdvancedCmd() override;

  // Main thread. 0 with the result view (+1, or null) in `result`; 1007 when the user
  // cancelled; the catalogue's code otherwise (logged). `session` is borrowed and may be
  // null.
  int32_t searchAdvanced(ZRExploreSearchNode* node, const ZRExploreSortParams& sort, ZRExploreResultView*& result,
                         ZRExploreServiceSession* session);
  // The worker body, also run directly when no progress window can be opened.
  int32_t searchAdvancedSelf(ZRExploreSearchNode* node, const ZRExploreSortParams& sort, ZRExploreResultView*& result,
                             ZRExploreServiceSession* session);
  // Above 0, a successful search logs how long it took.
  void setTimingLogLevel(int32_t level) { mTimingLogLevel = level; }
  int32_t result() const { return mResult; }

 protected:
  void run() override;

 private:
  const BRSearchServices mServices;
  int32_t mTimingLogLevel = 0;
  int32_t mResult = 0;
  bool mNoProgress = true;
  ZRExploreSearchNode* mNode = nullptr;  // borrowed for one search
  ZRExploreSortParams mSort;
  ZRExploreResultView* mResultView = nullptr;  // +1 until handed to the caller
  ZRExploreServiceSession* mSession = nullptr;  // borrowed
};
