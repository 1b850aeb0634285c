// BRUndoCmdGetMetaData: reads the catalogue metadata of the selected photos and merges it
// into one record for the metadata pane, every compared field whose values differ marked
// "<Mixed>". From 11 photos on the loop runs on the command's job on a pool worker while the main
// thread shows the modal progress window; below that it runs on the calling thread. Built,
// run once with redo() and destroyed by the controller; never on an undo stack.
#pragma once

#include "BRSearchServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <atomic>

class BRController;
class ZRExploreMetadataProperties;

class BRUndoCmdGetMetaData : public ZRQtJob, public QUndoCommand {
 public:
  // From this many keys on the load runs behind the progress window.
  static constexpr int32_t kProgressThreshold = 11;

  BRUndoCmdGetMetaData(const BRSearchServices& services, BRController* controller, const QList<ZRExploreKey>& keys);
  ~BRUndoCmdGetMetaData() override;

  void redo() override;
  void undo() override {}
  void run() override;
  // The merged record of the last run (lent; null before the first).
  ZRExploreMetadataProperties* merged() const { return mMerged; }
  // The result of the last run (0, a read's code, or 1007 when cancelled).
  int32_t result() const { return mResult.load(); }

  // Marks every field of `merged` whose value differs in `next` (texts "<Mixed>"; see
  // ZRExploreMetadataProperties::mergeMixed).
  static void updateForMixedMetaData(ZRExploreMetadataProperties* merged, const ZRExploreMetadataProperties* next);
  static bool stringListAreTheSame(const QStringList& a, const QStringList& b);

 private:
  const BRSearchServices mServices;
  BRController* mController;  // borrowed
  QList<ZRExploreKey> mKeys;
  ZRExploreMetadataProperties* mMerged = nullptr;  // one reference
  bool mWithProgress = false;
  std::atomic<int32_t> mResult{0};
};
