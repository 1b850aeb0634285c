/*
 * Turns requests for a photo of the detail view into preview service jobs and passes the results
 * to a listener. Fit requests wait in mQueue until their delay has passed; the worker in run then
 * gives each to loadFitImpl, while loadActualPixels queues its job at once on the caller's thread.
 * Registered jobs stay in mFitJobs, by photo, or in the single composite slot until they end or
 * are cancelled. The queue, the fit jobs, the composite slot and the statistics each have their
 * own mutex. Stopping ends the worker first and clears the service's jobs after it.
 */
#include "BRDetailViewLoader.h"

#include "KLPhotoBuilder.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>

#include <QDateTime>
#include <QMutexLocker>

#include <algorithm>

const char* const BRDetailViewLoader::kDetailView2ID = "DV2";

namespace {

// Hands the code back unchanged so that it can wrap a return statement; success and a cancel by
// the user are not logged.
int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

QString keyText(const ZRExploreKey& key) { return key.show(); }

// The ordinary photo builder: the catalogue's record of the photo and its settings.
int32_t makeWithBuilder(const KLSettings& settings, const ZRExploreKey& key,
                        BRDetailViewLoader::PhotoRequest& request) {
  KLPhotoBuilder builder;
  builder.setApplyLensCorrection(settings.mApplyLensCorrectionToRaw);
  const int32_t result = builder.makeParams(key, request.params);
  if (result != 0) return result;
  request.unavailable = builder.isUnavailable() || builder.isUnsupported();
  request.raw = builder.path().isRawPhoto();
  request.fileName = builder.path().filename();
  // The settings record stays alive with the request, which holds it.
  request.settings = request.params != nullptr ? request.params->preset<ZRNDPresetWrapper>() : nullptr;
  // Width and height are read under the metadata lock. Unless both are positive,
  // request.dimensions keeps the value it had.
  if (ZRExploreMetadataProperties* properties = builder.metadataProperties()) {
    ZRExploreMetadataLocker lock(properties);
    if (properties->width() > 0 && properties->height() > 0)
      request.dimensions = ZRSize{properties->width(), properties->height()};
  }
  return 0;
}

// Tells whether the develop settings hold retouching, which loadFitImpl uses to ask for an
// accurate rendering. Missing or empty settings, and settings that cannot be read, count as no
// retouching.
bool retouchInSettings(ZRNDPresetWrapper* settings, ZRSize dimensions) {
  if (settings == nullptr || !settings->hasData()) return false;
  auto* parts = new PCStackSettings();
  const ZRRectF rect{0, 0, static_cast<float>(dimensions.width), static_cast<float>(dimensions.height)};
  const bool retouch = PCStackCtrlr::availableSettings(settings->data(), rect, parts) == 0 && parts->retouch;
  parts->Release();
  return retouch;
}

}  // namespace

BRDetailViewLoader::BRDetailViewLoader(const BRServices& services, ZRPreviewSvc* service, HBXHost* host,
                                       QObject* parent)
    : ZRQtJob(parent),
      mServices(services),
      mHost(host),
      mMakeRequest([this](const ZRExploreKey& key, PhotoRequest& request) {
        // The settings are fetched at each request, so a changed lens correction setting applies
        // from the next request on.
        return makeWithBuilder(mServices.settings(), key, request);
      }),
      mRetouchProbe(&retouchInSettings) {
  setObjectName(QStringLiteral("BRDetailViewLoader"));
  mService = service != nullptr ? service : mServices.previews();
  if (mService != nullptr) {
    mService->AddRef();
    // A client id of its own: clearing the detail view's work never touches another
    // client's jobs.
    mClientID = mService->makeClientID(QString::fromLatin1(kDetailView2ID));
    // Registered last, because notices may arrive from here on and jobEnded compares them with
    // mClientID.
    mService->addListener(this);
  }
}

BRDetailViewLoader::~BRDetailViewLoader() {
  // The worker uses mService, so it has to end before the listener is removed and the reference is
  // given back.
  deactivate();
  if (mService != nullptr) {
    mService->removeListener(this);
    mService->Release();
  }
}

int64_t BRDetailViewLoader::now() const { return mClock ? mClock() : QDateTime::currentMSecsSinceEpoch(); }

void BRDetailViewLoader::log(const QString& text) const { ZRQtLog::log(mLog, 1, text); }

// ---- Start and stop -------------------------------------------------------------------------------

void BRDetailViewLoader::activate() {
  // The exchange makes a second activate without a deactivate between them do nothing, so the
  // worker is started once.
  if (mRunning.exchange(true)) return;
  start();
}

// Stops the worker, drops the waiting requests and the service's jobs of this client, then reports
// the session's mean times. It also runs from the destructor, whether or not activate was ever
// called.
void BRDetailViewLoader::deactivate() {
  {
    QMutexLocker lock(&mQueueMutex);
    // Cleared under the queue lock: run tests the flag again under the same lock before it sleeps,
    // so the wake-up cannot fall between its test and its wait.
    mRunning.store(false);
    mActualPixelsCount.store(0);
    mQueue.clear();
    mQueueCondition.wakeAll();
  }
  // Called without the queue lock, which the worker needs to leave its loop. Only after it has
  // ended can it queue no further job, so the service is cleared afterwards.
  wait();
  if (mService != nullptr) mService->clearProcessingByClient(mClientID);
  {
    QMutexLocker lock(&mFitJobsMutex);
    mFitJobs.clear();
  }
  if (mHost != nullptr) {
    mHost->trackFeatureStop(kZRAnalyticsBrowseDetailViewSession);
    QMutexLocker lock(&mStatsMutex);
    // The count is tested first to avoid a division by zero. The conversion cuts the fraction off:
    // 250 ms over 4 jobs is 62.5 and is reported as 62.
    if (mFitCount > 0) mHost->trackFeatureValue(kZRAnalyticsBrowseDetailViewFitTimeMean, long(mFitTimeSum / mFitCount));
    if (mFullCount > 0)
      mHost->trackFeatureValue(kZRAnalyticsBrowseDetailViewFullTimeMean, long(mFullTimeSum / mFullCount));
  }
}

// Makes a sleeping worker work out again from now() what is due; requests that are not due yet
// stay in the queue.
void BRDetailViewLoader::wake() {
  QMutexLocker lock(&mQueueMutex);
  mQueueCondition.wakeAll();
}

// ---- Fit requests --------------------------------------------------------------------------------

int32_t BRDetailViewLoader::loadFit(const ZRExploreKey& key, const ZRSize& size, bool accurate, bool isCurrent,
                                    bool& unavailable) {
  // Stays false here, since the photo is looked at only when the request comes due; an unavailable
  // one is then reported through the listener's notSupported.
  unavailable = false;
  if (!key.isValid()) return logged(kZRBadArgumentErr);
  // The shown photo changed: requests for photos passed on the way are dropped.
  if (isCurrent) clearQueuedEntries(PhotoLoad::kFitLoad);
  QMutexLocker lock(&mQueueMutex);
  // One request per photo: a repeated one keeps the first one's place, time and size. For the
  // current photo the queue has just been emptied of fit requests, so its newest size is the one
  // that counts.
  for (const PhotoLoad& waiting : mQueue)
    if (waiting.key == key) return 0;
  PhotoLoad load;
  load.key = key;
  load.size = size;
  load.isCurrent = isCurrent;
  load.queuedAt = now();
  load.delayMs = kFitDelayMs;
  load.accurate = accurate;
  mQueue.append(load);
  mQueueCondition.wakeAll();
  return 0;
}

int32_t BRDetailViewLoader::clearQueuedEntries(PhotoLoad::_Type type) {
  QMutexLocker lock(&mQueueMutex);
  int removed = 0;
  // Walks from the end so that a removal does not shift the entries still to be looked at.
  for (int i = mQueue.size() - 1; i >= 0; --i) {
    if (mQueue.at(i).type != type) continue;
    mQueue.removeAt(i);
    ++removed;
  }
  if (removed > 0)
    log(QStringLiteral("BRDetailViewLoader::clearQueuedEntries() removing %1 photos.").arg(removed));
  return 0;
}

QList<BRDetailViewLoader::PhotoLoad> BRDetailViewLoader::queuedRequests() const {
  QMutexLocker lock(&mQueueMutex);
  return mQueue;
}

// Starts each request whose delay has passed. The queue lock is held throughout, including the
// building of the request and the listener's call, so loadFit and deactivate on other threads wait
// until the pass is over.
void BRDetailViewLoader::processDueRequests() {
  QMutexLocker lock(&mQueueMutex);
  const int64_t time = now();
  for (int i = 0; i < mQueue.size();) {
    const PhotoLoad load = mQueue.at(i);
    // If the delay were 50 ms, a request queued at 1000 would be left alone at 1049 and taken at
    // 1050.
    if (load.queuedAt + load.delayMs > time) {
      ++i;
      continue;
    }
    // The index stays where it is, because the next entry moves into this place. The copy made
    // above keeps the request usable after the removal.
    mQueue.removeAt(i);
    bool unavailable = false;
    loadFitImpl(load.key, load.size, load.isCurrent, load.accurate, unavailable);
    // A photo that cannot be shown is reported, so the shown photo gets the unavailable
    // picture instead of its thumbnail staying for ever; the listener ignores others.
    if (unavailable && mListener != nullptr) mListener->notSupported(load.key);
  }
}

// The worker's loop: start what is due, then sleep. The due times are gathered under the lock the
// wait gives up, so a request added since the pass above is either seen here or wakes the wait.
void BRDetailViewLoader::run() {
  while (mRunning.load()) {
    processDueRequests();
    QMutexLocker lock(&mQueueMutex);
    if (!mRunning.load()) break;
    // Sleep until the first request is due, or until a request or a stop arrives.
    int64_t due = -1;
    // The earliest due time decides: with requests due at 1050 and 1030 and the clock at 1000, the
    // worker sleeps for 30 ms. No request leaves due at -1, and it sleeps until woken.
    for (const PhotoLoad& load : mQueue) {
      const int64_t at = load.queuedAt + load.delayMs;
      if (due < 0 || at < due) due = at;
    }
    if (due < 0) {
      mQueueCondition.wait(&mQueueMutex);
    } else {
      const int64_t waitMs = due - now();
      // A request that came due meanwhile gives zero or less; the loop then goes round without
      // sleeping.
      if (waitMs > 0) mQueueCondition.wait(&mQueueMutex, static_cast<unsigned long>(waitMs));
    }
  }
}

// Starts from a fresh request, and turns a success without parameters into an error, so on 0 the
// callers may use request.params untested. They also have to release it.
int32_t BRDetailViewLoader::makeRequest(const ZRExploreKey& key, PhotoRequest& request) {
  request = PhotoRequest();
  const int32_t result = mMakeRequest ? mMakeRequest(key, request) : kZRNotSupportedErr;
  if (result == 0 && request.params == nullptr) return logged(kZRObjectNotObtainedErr);
  return logged(result);
}

int32_t BRDetailViewLoader::loadFitImpl(const ZRExploreKey& key, const ZRSize& size, bool isCurrent, bool accurate,
                                        bool& unavailable) {
  unavailable = false;
  if (!key.isValid()) return logged(kZRBadArgumentErr);
  // A fit request that comes due replaces the full-size job under way, whichever photo that job is
  // for.
  cancelCurrentCompositeJob();
  const int32_t priority = kFitPriority + (isCurrent ? kCurrentBonus : 0);
  int32_t queuedID = 0;
  {
    QMutexLocker lock(&mFitJobsMutex);
    queuedID = mFitJobs.value(key, 0);
  }
  // The photo already has a job, so only its priority changes. A neighbour read ahead at
  // kFitPriority that becomes the current photo goes up by kCurrentBonus; the size and accuracy
  // asked for now are not applied to it.
  if (queuedID != 0 && mService != nullptr) {
    log(QStringLiteral("BRDetailViewLoader::loadFitImpl(%1) job ID: %2 change priority to %3")
            .arg(keyText(key)).arg(queuedID).arg(priority));
    const int32_t result = mService->setJobPriority(queuedID, priority);
    // A job that already runs cannot be reprioritised; it is coming anyway.
    return result == kZRNotFoundErr ? 0 : logged(result);
  }
  PhotoRequest request;
  int32_t result = makeRequest(key, request);
  if (result != 0) return result;
  if (request.unavailable) {
    unavailable = true;
    request.params->Release();
    return 0;
  }
  // Retouching asks for the accurate rendering even if the caller did not; for a photo that is not
  // raw the flag changes neither the threads nor the kind below.
  if (request.settings != nullptr && mRetouchProbe && mRetouchProbe(request.settings, request.dimensions)) accurate = true;
  ZRPreviewSvcParams* params = request.params;
  params->setApplySettings(request.settings != nullptr);
  params->setClientName(QString::fromLatin1(kDetailView2ID));
  params->setClientID(mClientID);
  params->setPriority(priority);
  // All processors go only to the accurate rendering of the current raw photo; other fit jobs take
  // one thread each.
  params->setThreadCount(isCurrent && request.raw && accurate ? ZRProcessGetNumProcessors() : 1);
  params->setSize(size);
  params->setKindFlags(request.raw && accurate ? (kPreviewSvcKindRawAccurate) : kPreviewSvcKindPreview);
  // previewReady compares this number with the serial's latest value to recognise the newest job,
  // so fit and full-size jobs draw from the same counter.
  params->setToken(++mJobSerial);
  result = mService != nullptr ? mService->queueJob(params) : kZRObjectNotObtainedErr;
  // Read before the release below, which may give up the last reference to the parameters.
  const int32_t jobID = params->jobID();
  params->Release();
  if (result == 0 && jobID != 0) {
    registerFitJob(key, jobID);
    log(QStringLiteral("BRDetailViewLoader::loadFitImpl(%1) job ID: %2 current: %3 file: %4")
            .arg(keyText(key)).arg(jobID).arg(isCurrent ? QStringLiteral("Yes") : QStringLiteral("No"), request.fileName));
  }
  return logged(result);
}

bool BRDetailViewLoader::hasFitJob(const ZRExploreKey& key) const {
  QMutexLocker lock(&mFitJobsMutex);
  return mFitJobs.contains(key);
}

// ---- Full-size requests --------------------------------------------------------------------------

int32_t BRDetailViewLoader::loadActualPixels(const ZRExploreKey& key, bool& unavailable, bool asked) {
  unavailable = false;
  log(QStringLiteral("BRDetailViewLoader::loadActualPixels(%1)").arg(keyText(key)));
  if (!key.isValid()) return logged(kZRBadArgumentErr);
  // A fit request still waiting (the photo's own, or a neighbour's read ahead, which stops
  // while the full size is shown) would cancel the job the user asked for when it comes due,
  // and the view would stay at fit: the full size shows the photo at every zoom.
  if (asked) clearQueuedEntries(PhotoLoad::kFitLoad);
  {
    QMutexLocker lock(&mCompositeMutex);
    if (mCompositeJobID != 0 && mCompositeKey == key) return 0;  // it is coming already
  }
  cancelCurrentCompositeJob();
  PhotoRequest request;
  int32_t result = makeRequest(key, request);
  if (result != 0) return result;
  if (request.unavailable) {
    unavailable = true;
    request.params->Release();
    return 0;
  }
  ZRPreviewSvcParams* params = request.params;
  params->setApplySettings(request.settings != nullptr);
  params->setClientName(QString::fromLatin1(kDetailView2ID));
  params->setClientID(mClientID);
  // The newest full-size request wins over the ones before it.
  params->setPriority(kFullSizePriority + ++mActualPixelsCount);
  params->setThreadCount(ZRProcessGetNumProcessors());
  params->setKindFlags(kPreviewSvcKindFullSize);
  params->setToken(++mJobSerial);
  result = mService != nullptr ? mService->queueJob(params) : kZRObjectNotObtainedErr;
  const int32_t jobID = params->jobID();
  params->Release();
  if (result == 0 && jobID != 0) registerCompositeJob(key, jobID);
  return logged(result);
}

// Empties the composite slot under its lock but calls the service after giving the lock back,
// because jobEnded takes the same lock when the job's notice arrives. With an empty slot there is
// nothing to do and the result is 0.
int32_t BRDetailViewLoader::cancelCurrentCompositeJob() {
  int32_t jobID = 0;
  ZRExploreKey key;
  int64_t started = 0;
  {
    QMutexLocker lock(&mCompositeMutex);
    if (mCompositeJobID == 0) return 0;
    jobID = mCompositeJobID;
    key = mCompositeKey;
    started = mCompositeStarted;
    mCompositeJobID = 0;
    mCompositeKey.clear();
  }
  log(QStringLiteral("BRDetailViewLoader::cancelCurrentJob() photo: %1").arg(keyText(key)));
  int32_t result = mService != nullptr ? mService->cancelJob(jobID) : 0;
  // A job that has just finished is no longer known: nothing was left to cancel.
  if (result == kZRNotFoundErr) result = 0;
  logged(result);
  log(QStringLiteral("BRDetailViewLoader::cancelCurrentJob() tool %1 ms.").arg(now() - started));
  return result;
}

// Cancels the photo's registered full-size and fit jobs. Requests still waiting in mQueue are not
// touched.
void BRDetailViewLoader::cancelJobsFor(const ZRExploreKey& key) {
  if (compositeKey() == key) cancelCurrentCompositeJob();
  int32_t fitJob = 0;
  {
    QMutexLocker lock(&mFitJobsMutex);
    // Gives 0 when the photo has no fit job, and otherwise removes the entry, so a later request
    // queues a new job.
    fitJob = mFitJobs.take(key);
  }
  if (fitJob != 0 && mService != nullptr) {
    const int32_t result = mService->cancelJob(fitJob);
    // A job that has just ended is no longer known.
    if (result != kZRNotFoundErr) logged(result);
  }
}

int32_t BRDetailViewLoader::compositeJobID() const {
  QMutexLocker lock(&mCompositeMutex);
  return mCompositeJobID;
}

ZRExploreKey BRDetailViewLoader::compositeKey() const {
  QMutexLocker lock(&mCompositeMutex);
  return mCompositeKey;
}

// The caller holds the mutex that guards the set. If three ids were kept, adding 7 to 4, 5 and 6
// would drop 4.
void BRDetailViewLoader::noteEndedEarly(std::set<int32_t>& ended, int32_t jobID) {
  ended.insert(jobID);
  // Ids grow: the smallest are the oldest, of jobs whose requests have long returned.
  while (ended.size() > kEndedEarlyKept) ended.erase(ended.begin());
}

void BRDetailViewLoader::registerFitJob(const ZRExploreKey& key, int32_t jobID) {
  QMutexLocker lock(&mFitJobsMutex);
  // A job can end on a service thread before queueJob's caller gets here. jobEnded has then left
  // its id in the set; the id is used up and nothing is registered, as no later notice would take
  // the entry out.
  if (mFitEndedEarly.erase(jobID) == 0) mFitJobs.insert(key, jobID);
}

void BRDetailViewLoader::registerCompositeJob(const ZRExploreKey& key, int32_t jobID) {
  QMutexLocker lock(&mCompositeMutex);
  // The same early end as for fit jobs; registering the id would make loadActualPixels answer that
  // the photo is coming already.
  if (mCompositeEndedEarly.erase(jobID) != 0) return;
  mCompositeJobID = jobID;
  mCompositeKey = key;
  mCompositeStarted = now();
}

void BRDetailViewLoader::jobEnded(const ZRPreviewSvcInfo& info) {
  // Only this client's jobs are registered, so another client's result of the same photo
  // (same key) takes nothing out.
  const int32_t jobID = info.jobID();
  if (jobID == 0 || info.clientID() != mClientID) return;
  const ZRPreviewSvcParams* params = info.params();
  // The kind decides which registration and which mutex apply; the notice's own flags stand in
  // when it has no parameters.
  const int32_t kinds = params != nullptr ? params->kindFlags() : info.flags();
  if ((kinds & kPreviewSvcKindFullSize) != 0) {
    QMutexLocker lock(&mCompositeMutex);
    // An id other than the registered one belongs to a job that ended before it was registered or
    // that was cancelled or replaced; the slot's present job must stay.
    if (jobID == mCompositeJobID) {
      mCompositeJobID = 0;
      mCompositeKey.clear();
    } else {
      noteEndedEarly(mCompositeEndedEarly, jobID);
    }
    return;
  }
  QMutexLocker lock(&mFitJobsMutex);
  const auto found = mFitJobs.find(info.key());
  // The id has to match as well as the key, so that the late end of an older job does not remove
  // the photo's newer one.
  if (found != mFitJobs.end() && found.value() == jobID) mFitJobs.erase(found);
  else noteEndedEarly(mFitEndedEarly, jobID);
}

// ---- The service's notices -----------------------------------------------------------------------

void BRDetailViewLoader::previewReady(const ZRPreviewSvcInfo& info) {
  const ZRExploreKey key = info.key();
  ZRPreviewSvcParams* params = info.params();
  ZRPreviewSvcRunnable* runnable = info.runnable();
  // Only results of this client that carry a runnable reach the listener; jobEnded below runs for
  // any notice and does its own client test.
  if (info.clientName() == QLatin1String(kDetailView2ID) && info.clientID() == mClientID && runnable != nullptr &&
      mListener != nullptr) {
    // Nanoseconds to milliseconds: 2,500,000 ns become 2.5 ms.
    const double ms = runnable->runTimeNanoseconds() / 1.0e6;
    const int32_t kinds = params != nullptr ? params->kindFlags() : 0;
    // The newest job queued: its document is checked for support, and only its time enters the
    // means. Older jobs still reach the listener through the branches below, without either step.
    if (params != nullptr && params->token() == mJobSerial.load()) {
      log(QStringLiteral("BRDetailViewLoader::previewReady() job id: %1  key: %2 job time: %3")
              .arg(info.jobID()).arg(keyText(key)).arg(ms));
      if (runnable->doc() != nullptr && !ZRPreviewSvcEntry::isFileSupported(runnable->doc())) {
        mListener->notSupported(key);
      } else {
        {
          QMutexLocker lock(&mStatsMutex);
          if ((kinds & kPreviewSvcKindFullSize) != 0) {
            mFullTimeSum += ms;
            ++mFullCount;
          } else {
            mFitTimeSum += ms;
            ++mFitCount;
          }
        }
        mListener->previewReady(key, runnable);
      }
    } else if (params != nullptr && params->isRaw() && kinds == kPreviewSvcKindPreview) {
      if (mListener->isFastPreviewMode())
        mListener->previewReady(key, runnable);
      else
        mListener->lowResPreviewReady(key, runnable);
      log(QStringLiteral("BRDetailViewLoader::previewReady() embedded jpeg: %1 is ready. PreviewSvc time: %2 ms.")
              .arg(info.path().filename()).arg(ms));
    } else {
      mListener->previewReady(key, runnable);
    }
  }
  jobEnded(info);
}

void BRDetailViewLoader::previewError(const ZRPreviewSvcInfo& info) {
  log(QStringLiteral("BRDetailViewLoader::previewError() key: %1").arg(keyText(info.key())));
  if (mListener != nullptr) mListener->error(info.key(), info.error());
  // A failed job leaves the registration as a finished one does; otherwise the photo's next
  // request would only change the priority of a job that no longer exists.
  jobEnded(info);
}
