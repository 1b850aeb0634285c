// BRSearchCmd: BRSearchAdvancedCmd for a single parameters record (a search without a
// chain of nodes): the same thread, progress window and result hand-over. Nothing in the
// browse module makes one yet.
#pragma once

#include "BRSearchServices.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreSortParams.h>

#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class ZRExploreResultView;
class ZRExploreServiceSession;

class BRSearchCmd : public ZRQtJob {
  Q_OBJECT

 public:
  explicit BRSearchCmd(const BRSearchServices& services, QObject* parent = nullptr);
  ~BRSearchCmd() override;

  // As BRSearchAdvancedCmd::searchAdvanced; the parameters are copied.
  int32_t search(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort, ZRExploreResultView*& result,
                 ZRExploreServiceSession* session);
  int32_t searchSelf(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort, ZRExploreResultView*& result,
                     ZRExploreServiceSession* session);
  void setTimingLogLevel(int32_t level) { mTimingLogLevel = level; }
  int32_t result() const { return mResult; }

 protected:
  void run() override;

 private:
  const BRSearchServices mServices;
  int32_t mTimingLogLevel = 0;
  int32_t mResult = 0;
  bool mNoProgress = true;
  ZRExploreSearchParams mParams;
  ZRExploreSortParams mSort;
  ZRExploreResultView* mResultView = nullptr;  // +1 until handed to the caller
  ZRExploreServiceSession* mSession = nullptr;  // borrowed
};
