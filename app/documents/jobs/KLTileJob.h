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
  KLTileJob() = default;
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
  // The manager told when the job ends (the shared one unless set).
  void setManager(KLDrawMgr* manager) { mManager = manager; }

  int32_t Run() override;
  void TaskComplete() override;

 protected:
  ~KLTileJob() override;

 private:
  KLDrawMgr* mManager = nullptr;
  KLDoc* mDoc = nullptr;                 // retained
  BaseTileColumnSet* mTiles = nullptr;   // retained
  QList<HBXDrawDeferred*> mDrawers;      // retained
};
