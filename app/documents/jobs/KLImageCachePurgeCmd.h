// KLImageCachePurgeCmd: empties one image cache behind the progress window (cancelling
// disabled) or, synchronously, on the calling thread; the result is the cache's.
//
// Threads: purge on the main thread; run() on a pool worker (or the caller's thread when
// synchronous); the result is read after the run ended.
#pragma once

#include <QString>
#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class MavrelProgressMgr;
class QWidget;
class ZRImageCache;

class KLImageCachePurgeCmd : public ZRQtJob {
 public:
  // Runs under `progress`, which must outlive the command.
  explicit KLImageCachePurgeCmd(MavrelProgressMgr& progress) : ZRQtJob(nullptr), mProgress(&progress) {}
  ~KLImageCachePurgeCmd() override;

  // Retains the cache (borrowed), releasing the one held before.
  void setCache(ZRImageCache* cache);
  void setTitle(const QString& title) { mTitle = title; }
  int32_t purge(bool synchronous, QWidget* parent);
  int32_t result() const { return mResult; }

 protected:
  void run() override;

 private:
  ZRImageCache* mCache = nullptr;         // one reference
  MavrelProgressMgr* mProgress;  // not owned, never null
  int32_t mResult = 0;
  QString mTitle;
  bool mSynchronous = false;
};
