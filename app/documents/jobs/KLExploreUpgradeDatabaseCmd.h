// KLExploreUpgradeDatabaseCmd: brings the catalogue's database up to the version this
// program reads, as a job on a pool worker, while the calling thread shows that it runs (an
// indeterminate progress window whose Cancel is disabled: a conversion stopped part way
// would leave nothing to use). The result is the catalogue's: 0, 1069 when the database
// could not be converted (it stays as it was), 1026 without a catalogue.
//
// Threads: upgrade on the main thread; run() on a pool worker;
// the result is read after the run ended.
#pragma once

#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class MavrelProgressMgr;
class QWidget;
class ZRExploreService;

class KLExploreUpgradeDatabaseCmd : public ZRQtJob {
 public:
  // `progress` is borrowed (the shared manager); the command keeps a reference to
  // `catalogue`, the catalogue it converts (null: there is none to convert).
  KLExploreUpgradeDatabaseCmd(MavrelProgressMgr* progress, ZRExploreService* catalogue);
  ~KLExploreUpgradeDatabaseCmd() override;

  // The progress window stands over `parent` (or over no window when null).
  int32_t upgrade(QWidget* parent);

 protected:
  void run() override;

 private:
  int32_t mResult = 0;               // written by the run, read after it ended
  MavrelProgressMgr* mProgress;      // not owned
  ZRExploreService* mCatalogue;      // one reference, or null
};
