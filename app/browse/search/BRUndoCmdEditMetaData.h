// BRUndoCmdEditMetaData: writes one metadata edit into each selected photo's catalogue
// record, keeps what it overwrote and puts it back on undo. From two photos on (and for
// every undo) the loop runs on the command's job on a pool worker while the main thread shows the
// modal progress window; a single photo is written on the calling thread. The photos are
// read and changed one by one and then stored in one write of the catalogue, so an edit
// stays whole or leaves nothing, even when the process is killed half-way: a cancel while
// they are read, or a write that fails, leaves every photo as it was, and a cancel while
// they are stored puts them back. An undo passes over photos that left the catalogue and
// restores the others, also in one write.
//
// The grid and the metadata pane are refreshed on the main thread after the loop: the
// loop only collects the keys it wrote.
#pragma once

#include "BREditMetaDataMsg.h"
#include "BRSearchServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QMap>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <atomic>
#include <functional>

class BRController;
class ZRExplorePhoto;
class ZRExploreService;

class BRUndoCmdEditMetaData : public ZRQtJob, public QUndoCommand {
 public:
  BRUndoCmdEditMetaData(const BRSearchServices& services, BRController* controller, const QList<ZRExploreKey>& keys,
                        const BREditMetaDataMsg& edit);
  ~BRUndoCmdEditMetaData() override;

  // Whether every photo can be written (outside a sandbox always).
  bool preflight();
  void redo() override;
  void undo() override;
  void run() override;

  void setAfterRedo(std::function<void()> action) { mAfterRedo = std::move(action); }
  void setAfterUndo(std::function<void()> action) { mAfterUndo = std::move(action); }
  int32_t result() const { return mResult.load(); }
  const BREditMetaDataMsg& edit() const { return mEdit; }
  QList<ZRExploreKey> snapshotKeys() const { return mSnapshot.keys(); }

 protected:
  // Stores the photos' records in the catalogue in one step (updateAll with the metadata
  // selector); the one place redo and undo write, so a test can make the write fail or
  // cancel while it runs.
  virtual int32_t writeBack(ZRExploreService* service, const QList<ZRExplorePhoto*>& photos);

 private:
  void runWithProgress(bool cancelEnabled, const QString& stage);
  void runRedo(ZRExploreService* service);
  void runUndo(ZRExploreService* service);
  void noteWritten(const ZRExploreKey& key);
  void refreshAfterRun();

  const BRSearchServices mServices;
  BRController* mController;  // borrowed
  QList<ZRExploreKey> mKeys;
  QMap<ZRExploreKey, BREditMetaDataMsg> mSnapshot;
  bool mReinitNeeded = false;
  bool mResortNeeded = false;
  std::atomic<int32_t> mResult{0};
  BREditMetaDataMsg mEdit;
  bool mRedoing = true;
  bool mWithProgress = false;
  QList<ZRExploreKey> mWritten;  // keys written by the last run, refreshed on the main thread
  std::function<void()> mAfterRedo;
  std::function<void()> mAfterUndo;
};
