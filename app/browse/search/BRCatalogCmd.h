// BRCatalogCmd: catalogues folders with their photos (ZRExploreService::catalogFolderSync)
// in the catalogue it is handed, as a job on a pool worker while the main thread runs the
// progress window it is handed, which the thread ends; catalogFolder waits for the thread
// and answers the catalogue's result.
// When another progress window is running already, that one is not touched: the command
// then reports into it and shows none of its own.
//
// Threads: made, used for one catalogFolder call and destroyed on the main thread; run()
// on the command's job. The two meet only through the progress manager, and the result
// is read after the thread was waited for.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QString>
#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class MavrelProgressMgr;
class QWidget;

class BRCatalogCmd : public ZRQtJob {
 public:
  // Reports into `progress`; catalogues into what `catalogueAddRef` answers on the job (a
  // reference the job releases; null while the catalogue is stopped).
  BRCatalogCmd(MavrelProgressMgr& progress, KLServiceAsk<ZRExploreService*> catalogueAddRef);
  ~BRCatalogCmd() override;

  void setProgressTitle(const QString& title) { mProgressTitle = title; }
  int32_t catalogFolder(const QList<ZRExploreKey>& keys, int32_t depth, QWidget* parent);
  int32_t result() const { return mResult; }
  bool progressShown() const { return mProgressShown; }

 protected:
  void run() override;

 private:
  MavrelProgressMgr* mProgressMgr;  // the handed progress window
  KLServiceAsk<ZRExploreService*> mCatalogue;
  int32_t mDepth = 4;
  int32_t mResult = 0;  // written by the thread, read after it was waited for
  QString mProgressTitle;
  QList<ZRExploreKey> mKeys;
  bool mProgressShown = false;
};
