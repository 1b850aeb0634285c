// KLTileJob: one background pass of deferred drawing on the "KLMainWindow" queue: its
// drawers draw one tile layout of one document in the order they were added.
#pragma once

#include <ZRCore/CBaseTask.h>

#include <QList>

class BaseTileColumnSet;
class HBXDrawDeferred;
class KLDoc;
class KLDrawMgr;

class KLTileJob : public CBaseTask {
 public:
  // `manager` made the job and is told when it ends; it outlives its jobs.
  explicit KLTileJob(KLDrawMgr& manager) : mManager(manager) {}
  // Retains both, releasing earlier ones.
  void initialize(KLDoc* doc, BaseTileColumnSet* tiles);
  void setDoc(KLDoc* doc);
  void setTileColumnSet(BaseTileColumnSet* tiles);
  void addDrawDeferred(HBXDrawDeferred* drawer);  // retained
  // Stores the flag and passes it to every drawer.
  void setStop(bool stop);
  // Whether a drawer lets a newer request stop it; false without drawers.
  bool cancelOnTimeout() const;
  const QList<HBXDrawDeferred*>& drawers() const { return mDrawers; }
  KLDoc* doc() const { return mDoc; }

  int32_t Run() override;
  void TaskComplete() override;

 protected:
  ~KLTileJob() override;

 private:
  KLDrawMgr& mManager;
  KLDoc* mDoc = nullptr;                 // retained
  BaseTileColumnSet* mTiles = nullptr;   // retained
  QList<HBXDrawDeferred*> mDrawers;      // retained
};
