/*
 * Runs passes over lists of folder keys on a background thread that starts with the first queued
 * list and sleeps between passes. discover cancels the running pass and queues new keys; run takes
 * them over and gives them to process, which calls discoverFolder for each container. initialize
 * has to come first, as a pass reaches the catalogue and the model through the controller. After
 * shutdown, sharedInstance makes a new instance, which needs initialize again.
 */
#include "BRFolderPreviewDiscoveryThread.h"

#include "BRController.h"
#include "BRModelAdaptor.h"
#include "SupportedImageTypes.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreDSPathResult.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QFileInfo>

namespace {

QMutex sSharedInstanceLock;
BRFolderPreviewDiscoveryThread* sSharedInstance = nullptr;

void logUnlessCancelled(int32_t code, int32_t line) {
  // Cancelling is how a pass gives way to a newer one, so it is not logged as an error.
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRFolderPreviewDiscoveryThread", line);
}

}  // namespace

BRFolderPreviewDiscoveryThread::BRFolderPreviewDiscoveryThread() { setObjectName(QStringLiteral("BRFolderPreviewDiscoveryThread")); }

BRFolderPreviewDiscoveryThread::~BRFolderPreviewDiscoveryThread() = default;

BRFolderPreviewDiscoveryThread* BRFolderPreviewDiscoveryThread::sharedInstance() {
  QMutexLocker lock(&sSharedInstanceLock);
  if (sSharedInstance == nullptr) sSharedInstance = new BRFolderPreviewDiscoveryThread();
  return sSharedInstance;
}

int32_t BRFolderPreviewDiscoveryThread::initialize(BRController* controller, const Callback& callback) {
  BRFolderPreviewDiscoveryThread* thread = sharedInstance();
  thread->mController = controller;
  thread->mCallback = callback;
  return 0;
}

int32_t BRFolderPreviewDiscoveryThread::shutdown() {
  // Held until the instance is deleted, so sharedInstance cannot hand it out meanwhile. A pass
  // must therefore not call sharedInstance: it would wait for this lock while wait() waits for the
  // pass.
  QMutexLocker lock(&sSharedInstanceLock);
  BRFolderPreviewDiscoveryThread* thread = sSharedInstance;
  if (thread == nullptr) return 0;
  thread->mCancel.store(true);
  {
    QMutexLocker wait(&thread->mWaitLock);
    // Set under the lock that run holds from its test to its sleep; otherwise the wake could fall
    // between the two and be missed.
    thread->mStop = true;
    thread->mWake.wakeAll();
  }
  thread->wait();
  sSharedInstance = nullptr;
  delete thread;
  return 0;
}

int32_t BRFolderPreviewDiscoveryThread::shutdownFor(BRController* controller) {
  {
    // Given up before shutdown is called, which takes the same non-recursive lock again.
    QMutexLocker lock(&sSharedInstanceLock);
    if (sSharedInstance == nullptr || sSharedInstance->mController != controller) return 0;
  }
  return shutdown();
}

int32_t BRFolderPreviewDiscoveryThread::discover(const QList<ZRExploreKey>& keys) {
  if (mController == nullptr) {
    ZRLogEvent(kZRObjectNotObtainedErr, "BRFolderPreviewDiscoveryThread", __LINE__);
    return kZRObjectNotObtainedErr;
  }
  mCancel.store(true);
  return queue(keys);
}

int32_t BRFolderPreviewDiscoveryThread::cancel() {
  mCancel.store(true);
  return 0;
}

int32_t BRFolderPreviewDiscoveryThread::queue(const QList<ZRExploreKey>& keys) {
  {
    QMutexLocker lock(&mListLock);
    // Replaces keys that no pass has taken yet: if queue({A, B}) is followed by queue({C}) before
    // the thread wakes, only C is handled.
    mKeys = keys;
  }
  if (!isRunning()) start();
  QMutexLocker wait(&mWaitLock);
  // The flag outlasts the wake, so keys queued during a pass, or before the thread first sleeps,
  // are found at its next test.
  mPending = true;
  mWake.wakeAll();
  return 0;
}

void BRFolderPreviewDiscoveryThread::run() {
  for (;;) {
    {
      QMutexLocker wait(&mWaitLock);
      while (!mPending && !mStop) mWake.wait(&mWaitLock);
      if (mStop) return;
      mPending = false;
    }
    // discover sets the flag to end the previous pass; left set, it would stop the new one at its
    // first key.
    mCancel.store(false);
    QList<ZRExploreKey> keys;
    {
      QMutexLocker lock(&mListLock);
      // Empties the shared list and lets process run with neither lock held, so queue does not
      // wait for disk work.
      keys.swap(mKeys);
    }
    process(keys);
  }
}

int32_t BRFolderPreviewDiscoveryThread::process(const QList<ZRExploreKey>& keys) {
  int32_t last = 0;
  for (const ZRExploreKey& key : keys) {
    if (mCancel.load()) break;
    // queue does not ask for a controller as discover does, so the pass checks for itself.
    if (mController == nullptr || mController->modelAdaptor() == nullptr) break;
    if (!mController->modelAdaptor()->isContainer(key)) continue;
    if (mObserver) mObserver(key);
    // A folder that cannot be read or explored costs only itself: the pass goes on with
    // the next one.
    const int32_t result = discoverFolder(key);
    if (result == kUserCancelledErr) break;
    // A later success does not clear the failure: results of 0, 1026 and 0 return 1026.
    if (result != 0) last = result;
  }
  return last;
}

int32_t BRFolderPreviewDiscoveryThread::discoverFolder(const ZRExploreKey& folderKey) {
  // The catalogue of the controller the pass runs for (a pass runs only for one).
  ZRExploreService* service = mController != nullptr ? mController->services().exploreAddRef() : nullptr;
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreFolder* folder = nullptr;
  ZRExploreBaseItem* found = nullptr;
  int32_t result = service->readFolderCopy(folderKey, folder);
  // The returns below go through finish, which releases whatever has been obtained; it captures by
  // reference, so it sees pointers filled in later.
  auto finish = [&](int32_t code) {
    logUnlessCancelled(code, __LINE__);
    if (found != nullptr) found->Release();
    if (folder != nullptr) folder->Release();
    service->Release();
    return code;
  };
  if (result != 0) return finish(result);
  if (folder == nullptr || folder->previewKey().isValid()) return finish(0);

  ZRExploreParams params;
  params.itemTypes = 3;
  params.metadata = 0;
  params.maxResults = 0;
  params.orderResults = 1;
  params.removeMissing = false;
  ZRExploreDSPathResultList results;
  result = service->explore(folder->path(), params, results, nullptr);
  if (result != 0) return finish(result);
  // Exploring a folder can take long, so a cancel that came meanwhile is honoured before anything
  // is recorded.
  if (mCancel.load()) return finish(kUserCancelledErr);

  ZRExploreKey photoKey;
  for (const ZRExploreDSPathResult& entry : results) {
    if (entry.path().isFolder() || entry.kind() == ZRExploreDSPathResult::kRemoved) continue;
    // Only a picture the program reads stands for a folder.
    if (!SupportedImageTypes::isSupported(QFileInfo(entry.path().text()).suffix())) continue;
    result = service->keyFromPath(entry.path(), photoKey);
    if (result != 0) return finish(result);
    // One candidate only: if the first supported file yields no valid key or no photo, later files
    // are not tried and the folder ends with 0 and no preview.
    break;
  }
  if (!photoKey.isValid()) return finish(0);
  result = service->readCopy(photoKey, kExploreReadItemOnly, found);
  if (result != 0) return finish(result);
  if (found == nullptr || found->type() != kExploreItemTypePhoto) return finish(0);
  folder->setPreviewKey(photoKey);
  QString error;
  // The model and the callback get their turn only after this succeeds, so a failed write leaves
  // both untouched.
  result = service->update(folder, kExploreUpdateItem, nullptr, error);
  if (result != 0) return finish(result);
  if (mController != nullptr && mController->modelAdaptor() != nullptr)
    mController->modelAdaptor()->setAdditionalVisibleKeys(folderKey, photoKey);
  // Comes before finish, which releases the photo; the callback's code becomes the folder's
  // result.
  if (mCallback) result = mCallback(found);
  return finish(result);
}
