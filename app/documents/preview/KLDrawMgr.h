// KLDrawMgr: the process-wide deferred-drawing manager. When the old previewer is about to
// draw tiles whose pixels are not in memory, or that a module's filter has not rendered
// yet, the manager collects them, waits until the view has been quiet for a whole timer
// interval (250 ms) and at least 0.1 s, then loads or renders them on its "KLMainWindow"
// queue; each finished tile set is posted back so that the document redraws it.
//
// Main thread: requests, the timer and its slots, updates, making and cancelling jobs.
// Worker thread: the job, its drawers, the begin and end signals and the posted updates,
// which reach the main thread queued. The clock is injectable so that the coalescing can be
// tested without waiting.
#pragma once

#include "KLServiceAsk.h"
#include "KLUpdateMsg.h"

#include <HBX/HBXDrawMgr.h>

#include <ZRCore/BaseTileColumnSet.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QWaitCondition>

#include <functional>

class CBaseTaskQueue;
class HBXDrawDeferred;
class KLDoc;
class KLTileJob;
class MavrelImagingWidget;
struct MavrelDrawParams;

class KLDrawMgr : public QObject, public HBXDrawMgr {
  Q_OBJECT

 public:
  static constexpr int32_t kTimerInterval = 250;  // milliseconds
  static constexpr double kMinimumQuiet = 0.1;    // seconds
  static constexpr int32_t kTileSize = 512;
  // Mip levels past this are no level: nothing is drawn for them.
  static constexpr int32_t kHighestMipLevel = 19;

  // The process's manager, owned by the application's services (KLAppServices), made and initialised on first use.
  static KLDrawMgr* sharedInstance();

  // A manager of its own (the singleton is one of these); it asks the services of `context`
  // for the current document and the preview's progress at each use.
  explicit KLDrawMgr(const KLAppContext& context);
  ~KLDrawMgr() override;
  int32_t initialize();
  // Seconds, as CFAbsoluteTimeGetCurrent; null puts the real clock back.
  void setClock(std::function<double()> clock);

  // ---- HBXDrawMgr ----------------------------------------------------------------------------
  // Keeps a reference to the client while it is installed; answers the previous one.
  HBXDrawClient* setDrawClient(HBXDrawClient* client) override;
  void postUpdate(HBXDoc* doc, ZRRect& rect, bool flag) override;
  void postCanvasUpdate(HBXDoc* doc, ZRRect& rect, bool flag) override;
  void setTileDrawDelay(int32_t milliseconds) override { (void)milliseconds; }
  void setUseDeferredDraw(bool use) override { mWanted = use; }
  bool useDeferredDraw() override { return mWanted && mAvailable; }
  void cancelDeferredDraw() override;
  void setShowProgress(bool show) override { mShowProgress = show; }
  bool willShowProgress() override { return mShowProgress; }

  void setUsingDelay(bool use) { mUsingDelay = use; }
  bool usingDelay() const { return mUsingDelay; }
  HBXDrawClient* drawClient() const { return mClient; }
  int32_t pendingMipLevel() const { return mMipLevel; }
  bool requestPending() const { return mRequested; }
  void resetDeferredDrawNeeded();
  void shutdown();

  // Requests: the delayed one moves the request time forward; the other starts at once.
  void signalDeferredDrawNeeded(int32_t mipLevel);
  void signalDeferredDrawNoDelayNeeded(int32_t mipLevel);
  void postDeferredDrawBegin() { emit deferredDrawBegin(); }
  void postDeferredDrawEnd() { emit deferredDrawEnd(); }

  // The previewer's hooks: a pass begins (-1 when the widget's view is at no mip level),
  // ends (the current document's busy cursor stops; -1 likewise), and announces the tiles
  // it is about to draw for the current document.
  int32_t drawBegin(MavrelImagingWidget* widget, const MavrelDrawParams* params);
  int32_t drawEnd(MavrelImagingWidget* widget);
  int32_t drawingHint(MavrelImagingWidget* widget, BaseTileColumnSet* tiles, ZRPreviewDisplayModeFacet facet);
  // The tiles the previewer is about to draw for the document.
  int32_t drawingHint(KLDoc* doc, BaseTileColumnSet* tiles);
  // A job for the layout (retained by the job), or null when it holds nothing to load or
  // render. +1.
  KLTileJob* createTileColumnJob(KLDoc* doc, BaseTileColumnSet* tiles, int32_t renderCount, int32_t loadCount);
  // +1: a job for the tiles of the document's visible layers under the visible canvas, or
  // null when nothing needs loading or rendering.
  KLTileJob* createVisibleTileColumnJob(KLDoc* doc, ZRRect visibleCanvas, int32_t mipLevel);
  // The worker's report that a job ended.
  void jobCompleted(KLTileJob* job);
  KLTileJob* currentJob() const;

  static ZRRect tileRectMake(int32_t row, int32_t column) {
    return ZRRect{column * kTileSize, row * kTileSize, kTileSize, kTileSize};
  }
  // The canvas rectangle of a rectangle given at the mip level.
  static ZRRect canvasRectAtMip(ZRRect rect, int32_t mipLevel);

 signals:
  void deferredDrawBegin();
  void deferredDrawEnd();
  void startTimer(int milliseconds);
  void stopTimer();

 public slots:
  void onDeferredDrawBegin();
  void onDeferredDrawEnd();
  void onTimeoutSlot();
  void onTimerStartSlot(int milliseconds);
  void onTimerStopSlot();
  virtual void onDocUpdateSlot(const KLUpdateMsg& message);

 protected:
  // Makes the job for what is visible now and pushes it (the timer's or an immediate
  // request's work).
  virtual void startVisibleTileJob();
  // The document that deferred drawing works for: the current document.
  virtual KLDoc* currentDoc() const;
  void cancelExistingJobs();
  double now() const;

 private:
  void pushJob(KLTileJob* job);
  void forgetRequest();

  // Asked at each use: the draw manager is one of the services and must not make the others
  // before it first needs them.
  KLServiceAsk<KLDocMgr&> mDocMgr;
  KLServiceAsk<KLPreviewCtrlr&> mPreviewCtrlr;
  CBaseTaskQueue* mQueue = nullptr;  // retained
  KLTileJob* mJob = nullptr;         // retained; guarded by mMutex
  mutable QMutex mMutex;  // guards mJob
  QWaitCondition mCondition;
  QTimer mTimer;
  double mRequestTime = 0;
  double mSeenRequestTime = 0;
  int32_t mMipLevel = -1;
  HBXDrawClient* mClient = nullptr;  // retained while installed
  bool mWanted = true;
  bool mAvailable = true;
  bool mRequested = false;
  bool mShowProgress = true;
  bool mUsingDelay = true;
  std::function<double()> mClock;
};
