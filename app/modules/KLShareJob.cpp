#include "KLShareJob.h"

#include "KLEmitter.h"
#include "KLModuleWindow.h"
#include "KLShareImage.h"

#include <HBX/HBXShareManager.h>
#include <HBX/HBXShareService.h>

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRProgress.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>

#include <mutex>
#include <sys/stat.h>

namespace {

bool entryExists(const QString& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

}  // namespace

KLShareJob::KLShareJob(const KLAppContext& context, HBXShareManager* shares) : mServices(context), mShares(shares) {
  mProgress = ZRProgressCreate();
  if (mProgress != nullptr) ZRProgressSetCB(mProgress, &KLShareJob::progressCB, this);
}

KLShareJob::~KLShareJob() {
  wait();
  // What the tasks wrote to themselves is read below.
  mTasksPublished.load(std::memory_order_acquire);
  // The files go now, whoever still holds a task: a queue lets go of its reference only
  // after the task's completion, which may come after the job has been deleted.
  for (KLShareImage* task : mTasks) {
    task->deleteImageFile();
    task->releaseSource();
    task->Release();
  }
  mTasks.clear();
  if (mService != nullptr) mService->Release();
  if (mProgress != nullptr) ZRProgressRelease(mProgress);
}

void KLShareJob::addImageSource(HBXPluginInterface* module) { pageToHoldNewImage()->setImageSource(module); }

void KLShareJob::addImageSource(KLDoc* doc) { pageToHoldNewImage()->setImageSource(doc); }

void KLShareJob::addImageSource(const ZRQtPath& path) { pageToHoldNewImage()->setImageSource(path); }

KLShareImage* KLShareJob::pageToHoldNewImage() {
  auto* task = new KLShareImage(this);
  mTasks.append(task);
  return task;
}

void KLShareJob::startShare(HBXShareService* service) {
  if (service != nullptr) service->AddRef();
  if (mService != nullptr) mService->Release();
  mService = service;
  processImages();
}

void KLShareJob::processImages() {
  if (isRunning() || mDone.load()) return;  // a job renders once
  if (KLModuleWindow* window = KLModuleWindow::installedModuleWindow()) window->createShareJobActiveContent(this);
  if (mTasks.isEmpty()) return;
  MavrelProgressMgr* progressMgr = &mServices.progress();
  // Another progress that runs keeps its window; the share then renders without one.
  mProgressBegun = progressMgr->beginProgress(mServices.dialogParent(), nullptr,
                                              kMavrelProgressTypeStages) == 0;
  if (mProgressBegun) {
    progressMgr->setCancelEnabled(false);
    progressMgr->beginStage(0, QCoreApplication::translate("KLShareJob", "Rendering image..."),
                            static_cast<int32_t>(mTasks.size()));
  }
  start();
}

CBaseTaskQueue* KLShareJob::taskQueue() {
  // One queue for every share of the process, kept to its end: one task waits, one runs.
  static CBaseTaskQueue* sTaskQueue = nullptr;
  static std::once_flag sOnce;
  std::call_once(sOnce, [] {
    sTaskQueue = new CBaseTaskQueue();
    sTaskQueue->Initialize(CFSTR("KLShareJob"), 1, 1);
  });
  return sTaskQueue;
}

void KLShareJob::run() {
  CBaseTaskQueue* queue = taskQueue();
  {
    QMutexLocker lock(&mCounterMutex);
    mRunning = static_cast<int>(mTasks.size());
    mFinished = 0;
  }
  // A push waits while a task is waiting, so the tasks are taken at the pace they run. A
  // refused task still completes.
  for (KLShareImage* task : mTasks) queue->Push(task);
  {
    QMutexLocker lock(&mCounterMutex);
    while (mRunning > 0) mTaskFinished.wait(&mCounterMutex);
  }
  mDone.store(true);
  mServices.emitter().emitImagesReady();
  const QString message = errorMessage(errorImagePaths());
  if (!message.isEmpty()) mShares->showMessage(message);
}

void KLShareJob::taskComplete() {
  // Publishes the task's own results (its file, its source let go) to whoever reads the
  // tasks after the job is done: the main thread, which never takes the counter lock.
  mTasksPublished.fetch_add(1, std::memory_order_release);
  {
    QMutexLocker lock(&mCounterMutex);
    --mRunning;
    ++mFinished;
  }
  mTaskFinished.wakeAll();
}

QList<QUrl> KLShareJob::getImagesToShare() const {
  QList<QUrl> urls;
  if (!mDone.load()) return urls;
  mTasksPublished.load(std::memory_order_acquire);
  for (KLShareImage* task : mTasks) urls.append(task->getShareImageURL());
  return urls;
}

void KLShareJob::addErrorImagePath(const ZRQtPath& path) {
  QMutexLocker lock(&mListMutex);
  mErrorPaths.append(path);
}

QList<ZRQtPath> KLShareJob::errorImagePaths() const {
  QMutexLocker lock(&mListMutex);
  return mErrorPaths;
}

QString KLShareJob::errorMessage(const QList<ZRQtPath>& failed) {
  if (failed.isEmpty()) return QString();
  QString text = failed.size() == 1 ? QCoreApplication::translate("KLShareJob", "Unable to share the following image: ")
                                    : QCoreApplication::translate("KLShareJob", "Unable to share the following images: ");
  for (const ZRQtPath& path : failed) text += path.filename() + QLatin1Char('\n');
  return text;
}

QString KLShareJob::reserveImageName(const QString& base) {
  const QString folder = KLShareImage::getShareTempFolder().text();
  QMutexLocker lock(&mListMutex);
  for (int number = 0;; ++number) {
    const QString name =
        number == 0 ? base + QStringLiteral(".jpg") : QStringLiteral("%1 %2.jpg").arg(base).arg(number);
    if (mNamesTaken.contains(name) || entryExists(folder + QLatin1Char('/') + name)) continue;
    mNamesTaken.insert(name);
    return name;
  }
}

int32_t KLShareJob::progressCB(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* job = static_cast<KLShareJob*>(ZRProgressGetContext(progress));
  return job != nullptr ? job->progress(command) : 0;
}

int32_t KLShareJob::progress(ZRProgressCmdType command) {
  // The documents' own stages are not shown: the window counts pictures, and its title
  // says which photo is being prepared.
  if (!mProgressBegun) return 0;
  MavrelProgressMgr* progressMgr = &mServices.progress();
  switch (command) {
    case kZRProgressCmdBeginStage:
      ZRProgressSetTitle(progressMgr->progress(), ZRProgressGetTitle(mProgress));
      return 0;
    case kZRProgressCmdUpdateStage: {
      int finished = 0;
      {
        QMutexLocker lock(&mCounterMutex);
        finished = mFinished;
      }
      return progressMgr->updateStage(finished);
    }
    default: return 0;
  }
}
