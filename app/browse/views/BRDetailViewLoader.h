// BRDetailViewLoader: the detail view's client of the preview service. It turns the
// detail view's requests into preview jobs (client name "DV2", a client id of its own),
// keeps the job ids it reprioritises or cancels, and routes the service's results and
// errors back to its listener.
//
// Fit-size requests wait 330 ms in a queue first, so that photos the user only passes on
// the way to another are never asked for; the loader's job (a pool
// worker) turns the due ones into
// jobs, and sleeps on a condition until the next one is due or a request arrives. A
// full-size request goes out at once (one the user asked for drops the waiting fit requests,
// which would cancel it when due); any fit job that starts after it cancels it.
//
// Threads: loadFit, loadActualPixels, clearQueuedEntries, activate and deactivate run on
// the main thread; run and loadFitImpl on the loader's thread with mQueueMutex held for
// the whole pass (so a main-thread loadFit waits while due requests become jobs);
// previewReady and previewError on the preview service's threads. mQueueMutex guards the
// queue and mRunning's wake-ups (mQueueCondition), mFitJobsMutex the fit-job map,
// mCompositeMutex the running full-size job's id and key (written from the main thread
// and the service's threads), mStatsMutex the usage figures. No two are held together
// except mQueueMutex with one of the others inside it.
#pragma once

#include "BRServices.h"

#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtLog.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/ZRGeometry.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <ZRQtBase/ZRQtJob.h>
#include <QWaitCondition>

#include <atomic>
#include <set>
#include <functional>
#include <stdint.h>

class HBXHost;
class ZRPreviewSvc;
class ZRPreviewSvcParams;
class ZRPreviewSvcRunnable;
class ZRNDPresetWrapper;

// How the loader reports (preview service threads).
class IDetailViewLoaderListener {
 public:
  virtual ~IDetailViewLoaderListener() = default;
  // `code`: the preview job's failure (0 when not known).
  virtual void error(const ZRExploreKey& key, int32_t code) = 0;
  virtual void notSupported(const ZRExploreKey& key) = 0;
  virtual void previewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable) = 0;
  virtual void lowResPreviewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable) = 0;
  // Whether fast previews serve (raw photos' embedded previews count as ready).
  virtual bool isFastPreviewMode() const = 0;
};

class BRDetailViewLoader : public ZRQtJob, public IPreviewSvcListener {
  Q_OBJECT

 public:
  struct PhotoLoad {
    enum _Type : int32_t { kFitLoad = 0 };
    _Type type = kFitLoad;
    ZRExploreKey key;
    ZRSize size{0, 0};
    bool isCurrent = false;
    int64_t queuedAt = 0;
    int64_t delayMs = 0;
    bool accurate = false;
  };

  // What the photo builder tells of a photo for its request.
  struct PhotoRequest {
    ZRPreviewSvcParams* params = nullptr;    // +1 for the loader
    bool unavailable = false;                // missing or not a file the service shows
    bool raw = false;
    ZRNDPresetWrapper* settings = nullptr;   // lent while params is held, or null
    ZRSize dimensions{0, 0};                 // the catalogue's pixel size, 0 x 0 unknown
    QString fileName;
  };
  typedef std::function<int32_t(const ZRExploreKey& key, PhotoRequest& request)> RequestMaker;
  // Whether the settings archive holds retouching (which only an accurate job shows).
  typedef std::function<bool(ZRNDPresetWrapper* settings, ZRSize dimensions)> RetouchProbe;
  typedef std::function<int64_t()> Clock;  // milliseconds since the epoch

  static constexpr int kFitDelayMs = 330;
  static constexpr int kFitPriority = 100;
  static constexpr int kCurrentBonus = 20;
  static constexpr int kFullSizePriority = 120;
  static const char* const kDetailView2ID;  // "DV2"

  // `service` (retained; null: the context's) and `host` (for usage figures; may be null).
  BRDetailViewLoader(const BRServices& services, ZRPreviewSvc* service, HBXHost* host, QObject* parent = nullptr);
  ~BRDetailViewLoader() override;

  void setListener(IDetailViewLoaderListener* listener) { mListener = listener; }
  void setLogParams(const ZRQtLog::LogParams& params) { mLog = params; }
  // Tests: their own photo builder, retouch probe and clock.
  void setRequestMaker(RequestMaker maker) { mMakeRequest = std::move(maker); }
  void setRetouchProbe(RetouchProbe probe) { mRetouchProbe = std::move(probe); }
  void setClock(Clock clock) { mClock = std::move(clock); }
  int32_t clientID() const { return mClientID; }

  void activate();
  // Stops the thread and waits for it; the queue and the fit jobs are dropped, the
  // client's queued work in the service cleared.
  void deactivate();
  bool isActive() const { return mRunning.load(); }

  int32_t loadFit(const ZRExploreKey& key, const ZRSize& size, bool accurate, bool isCurrent, bool& unavailable);
  // `asked`: the user asked for the full size (Actual Pixels): the fit requests still waiting
  // are dropped, as they would cancel it when due. A full size the view asks for itself (a
  // zoom that reached 100 %) leaves them, so that stepping on to another photo fits it.
  int32_t loadActualPixels(const ZRExploreKey& key, bool& unavailable, bool asked = false);
  int32_t cancelCurrentCompositeJob();
  // Cancels the photo's jobs (its fit job and a full-size one): they read a file that has
  // changed since, and a request for it must not join them.
  void cancelJobsFor(const ZRExploreKey& key);
  int32_t clearQueuedEntries(PhotoLoad::_Type type);
  // Wakes the loader's thread to look at the queue again (tests after moving their clock).
  void wake();
  // One pass over the queue: the due requests become jobs. The loader's thread runs it;
  // tests call it with the thread stopped.
  void processDueRequests();

  QList<PhotoLoad> queuedRequests() const;
  int32_t compositeJobID() const;
  ZRExploreKey compositeKey() const;
  bool hasFitJob(const ZRExploreKey& key) const;

  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;

 protected:
  void run() override;

 private:
  int32_t loadFitImpl(const ZRExploreKey& key, const ZRSize& size, bool isCurrent, bool accurate, bool& unavailable);
  int32_t cancelCompositeJobLocked();
  int32_t makeRequest(const ZRExploreKey& key, PhotoRequest& request);
  // Takes an ended job of this client out of the fit-job map or the full-size record (by
  // its kind), or notes it as ended before its request registered it.
  void jobEnded(const ZRPreviewSvcInfo& info);
  // Registers a job just queued unless it has ended already (then forgets that it ended).
  void registerFitJob(const ZRExploreKey& key, int32_t jobID);
  void registerCompositeJob(const ZRExploreKey& key, int32_t jobID);
  int64_t now() const;
  void log(const QString& text) const;

  const BRServices mServices;
  ZRPreviewSvc* mService = nullptr;   // one reference
  HBXHost* mHost = nullptr;
  IDetailViewLoaderListener* mListener = nullptr;
  ZRQtLog::LogParams mLog;
  RequestMaker mMakeRequest;
  RetouchProbe mRetouchProbe;
  Clock mClock;
  int32_t mClientID = -1;

  mutable QMutex mQueueMutex;
  QWaitCondition mQueueCondition;
  QList<PhotoLoad> mQueue;
  std::atomic<bool> mRunning{false};

  // A job can end on a service thread before queueJob has returned its id to the request
  // (a picture the service holds in memory is handed over at once): such ids are kept, a
  // few, so that the request does not register a job that will never end again and take
  // it for one still coming.
  static constexpr size_t kEndedEarlyKept = 64;
  static void noteEndedEarly(std::set<int32_t>& ended, int32_t jobID);

  mutable QMutex mFitJobsMutex;
  QHash<ZRExploreKey, int32_t> mFitJobs;
  std::set<int32_t> mFitEndedEarly;  // under mFitJobsMutex

  mutable QMutex mCompositeMutex;
  int32_t mCompositeJobID = 0;
  ZRExploreKey mCompositeKey;
  int64_t mCompositeStarted = 0;
  std::set<int32_t> mCompositeEndedEarly;  // under mCompositeMutex

  std::atomic<int32_t> mJobSerial{0};
  std::atomic<int32_t> mActualPixelsCount{0};

  mutable QMutex mStatsMutex;
  double mFitTimeSum = 0;
  int32_t mFitCount = 0;
  double mFullTimeSum = 0;
  int32_t mFullCount = 0;
};
