// KLSmartItemCompositor: rebuilds a smart layer's pixels by replaying its smart items, each
// through the module that made it, on a temporary one-layer document, then writes the
// result into the layer.
//
// Items are ordered newest first (index 0 is the newest step); a replay goes from a higher
// index down to a lower one, oldest first. Action 1 starts from the layer's smart image
// (the source pixels), action 2 from its current pixels.
//
// The replay never touches the layer until it has succeeded: the temporary document is
// made from a copy of the starting pixels, the items run on it in the compositor's job on a pool worker
// while the main thread shows the modal progress window (without Cancel), and the result is
// copied into the layer on the main thread only when every item succeeded. A failing item
// ends the replay with its code (1007 for a cancelled module, not logged); the layer is
// then as it was. The temporary document is released on every path.
//
// Made, initialised and run on the main thread; disposed of with deleteLater (or deleted
// once composite has returned). The document must outlive the call and not be edited
// while it runs, which the modal window ensures.
#pragma once

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorProfileTypes.h>

#include <QList>
#include <QPointer>
#include <ZRQtBase/ZRQtJob.h>

#include <atomic>

class KLDoc;
class KLDocModules;
class KLLayerSmartItem;
class QWidget;

typedef int32_t KLCompositeAction;
enum : KLCompositeAction {
  kKLCompositeResetToSmartImage = 1,
  kKLCompositeBuildOnCurrent = 2,
};

class KLSmartItemCompositor : public ZRQtJob {
  Q_OBJECT

 public:
  KLSmartItemCompositor();
  ~KLSmartItemCompositor() override;

  // `parent` parents the progress window (may be null); the document is not retained.
  void initialize(QWidget* parent, KLDoc* document, int layerIndex, KLCompositeAction action);
  // Replays items from, from - 1, ..., to, then only the recorded sessions of
  // `recordedItem` (negative: none). With from < to and no recorded item the layer simply
  // takes its smart image back. 0, or the first failure.
  int32_t composite(int from, int to, int recordedItem);
  // Every item: composite(item count - 1, 0, -1).
  int32_t compositeAll();

  // The modules that run the items (borrowed): this compositor's, else the ones set for
  // every compositor (tests), else those the application installed on the document
  // manager. Without any, a replay fails with the not-found code.
  void setPluginMgr(KLDocModules* modules) { mPluginMgr = modules; }
  static void setDefaultPluginMgr(KLDocModules* modules);

 protected:
  void run() override;

 private:
  // +1 in `temporary`: a document like the layer's with one target layer "Temp" holding a
  // copy of the starting pixels; 0 or the failure (logged).
  int32_t createKLDocWithLayerIndex(KLDoc* document, int layerIndex, KLDoc*& temporary);
  // Runs one item on the temporary document: 0 for a hidden item, else the module's result.
  int32_t apply(KLDoc* temporary, KLLayerSmartItem* item, bool recordedOnly);
  // Puts the temporary document's pixels back into `profile` when the module left them in
  // another one.
  int32_t applyColorProfile(KLDoc* temporary, __ZRColorProfile* profile);
  // Copies the replayed pixels into the layer and reports the change: 0 or the failure.
  int32_t writeBack(KLDoc* temporary);
  KLDocModules* pluginMgr() const;

  QPointer<QWidget> mParent;
  KLDoc* mDoc = nullptr;  // not retained
  int mLayerIndex = -1;
  int mFrom = -1;
  int mTo = -1;
  int mRecordedItem = -1;
  KLCompositeAction mAction = kKLCompositeResetToSmartImage;
  KLDocModules* mPluginMgr = nullptr;  // borrowed; null: the default, else the installed ones
  // The modules a replay runs with, chosen on the main thread before it starts (borrowed).
  KLDocModules* mRunModules = nullptr;
  // Handed to the run by composite() before it starts and read back after it ended.
  KLDoc* mTemporary = nullptr;              // retained while a composite runs
  QList<KLLayerSmartItem*> mItems;          // retained while a composite runs, index order
  __ZRProgress* mProgress = nullptr;        // the window's record, lent
  std::atomic<int32_t> mResult{0};
};
