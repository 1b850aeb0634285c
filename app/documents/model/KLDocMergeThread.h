// KLDocMergeThread: runs the expensive first stage of a layer merge (blending the layers
// into one native layer) as a job on a pool worker while the main thread shows the modal progress
// window, then the second stage (which changes the layer list and tells the layers model)
// on the main thread. The user cannot cancel it.
//
// Made, applied once on the main thread, then deleted by its maker. The layers are retained
// for the object's life; the document must outlive it.
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <QList>
#include <ZRQtBase/ZRQtJob.h>

#include <atomic>

class KLDoc;
class KLLayer;

class KLDocMergeThread : public ZRQtJob {
  Q_OBJECT

 public:
  // `out` receives the merged layer (lent; the document holds it) when the merge succeeds.
  KLDocMergeThread(KLDoc* doc, const QList<KLLayer*>& layers, const QList<int>& indexes, bool deleteSources,
                   KLLayer*& out);
  ~KLDocMergeThread() override;

  // Both stages; answers the first stage's failure, else the second stage's code. Off the
  // main thread, or while another progress window runs, the first stage runs in place.
  int32_t apply();

 protected:
  void run() override;

 private:
  KLDoc* mDoc;                // not retained
  QList<KLLayer*> mLayers;    // each retained
  QList<int> mIndexes;        // sorted
  bool mDeleteSources;
  KLLayer*& mOut;
  __ZRLayer* mMerged = nullptr;  // the first stage's result (+1), written by the run
  std::atomic<int32_t> mResult{0};
};
