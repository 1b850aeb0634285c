// PCStackConfig: a queue of stack configuration operations run once, either on its own
// thread while the main thread shows the modal progress window (apply), or on the calling
// thread (applySync). The stack renders on the processor, so neither form sets up an
// OpenGL context; applySyncOpenGL is the synchronous form kept for callers that ask for
// it by that name. The first failing operation stops the queue and its code is the
// result. Built as a local object by its users, filled with addOp, run once.
#pragma once

#include <ZRCore/CBaseProgress.h>

#include <ZRQtBase/ZRQtJob.h>
#include <QVector>

#include <atomic>
#include <stdint.h>

class PCStackConfigOp;

class PCStackConfig : public ZRQtJob {
  Q_OBJECT

 public:
  explicit PCStackConfig(QObject* parent = nullptr);
  // Releases every operation (waits for a run still under way).
  ~PCStackConfig() override;

  // Appends the operation and takes a reference; 1005 (logged) for null.
  int32_t addOp(PCStackConfigOp* op);
  int32_t opCount() const { return mOps.size(); }

  // On the main thread: the operations in the configuration's job on a pool worker under the modal
  // progress window (no cancel button, titled by the first operation). Without
  // operations the result field at once and no window.
  int32_t apply();
  // The operations on the calling thread.
  int32_t applySync();
  int32_t applySyncOpenGL();

  int32_t result() const { return mResult.load(); }
  float scale() const { return mScale; }
  void setScale(float scale) { mScale = scale; }
  bool cacheResults() const { return mCacheResults; }
  void setCacheResults(bool on) { mCacheResults = on; }

 protected:
  void run() override;

 private:
  int32_t runOps();

  QVector<PCStackConfigOp*> mOps;     // one reference each
  std::atomic<int32_t> mResult{0};
  float mScale = 1.0f;
  bool mCacheResults = false;
};
