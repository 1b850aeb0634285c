// CBaseFileWatcher: the watch loop on its pool worker. It waits on the watch queue (which
// the destructor wakes), turns what came into one report per item and calls the callback
// without holding any lock.
#include "CBaseFileWatcher.h"
#include "zrsys/ZRSysWatch.h"

#include "ZRLog.h"

namespace {

// The longest wait between two looks at the running flag.
constexpr int kWaitMilliseconds = 5000;

}  // namespace

void CBaseFileWatcher::LoopMain(void* watcher) { static_cast<CBaseFileWatcher*>(watcher)->RunLoop(); }

void CBaseFileWatcher::CollectReports(std::vector<Report>& reports, std::vector<ZRSysWatchEvent>& events) {
  StMutexLocker lock(mMutex);
  bool overflowed = false;
  events.clear();
  zrsysReadWatchEvents(*mQueue, &events, &overflowed);
  if (overflowed)
    ZRLogWithParams(2, nullptr, 0, CFSTR("CBaseFileWatcher: the notification queue overflowed; events were lost"));
  for (const ZRSysWatchEvent& event : events) {
    const FileWatcherFlags kinds = event.kinds;
    const CFIndex count = CFArrayGetCount(mItems);
    for (CFIndex index = 0; index < count; ++index) {
      auto* item = static_cast<CBaseFileWatcherItem*>(const_cast<void*>(CFArrayGetValueAtIndex(mItems, index)));
      if (item->GetFD() != event.watch) continue;
      if (kinds != 0 && (item->GetFlags() & kFileWatcherDeletesAndWrites)) {
        bool merged = false;
        for (Report& report : reports) {
          if (report.item != item) continue;
          report.kinds |= kinds;
          merged = true;
        }
        if (!merged) {
          CFRetain(item->GetPath());
          reports.push_back(Report{item, item->GetPath(), kinds});
        }
      }
      // The kernel dropped this watch and may give its number to a later one.
      if (event.watchEnded) item->SetFD(0);
    }
  }
}

void CBaseFileWatcher::RunLoop() {
  // The loop's own references: when a callback destroys the watcher, the loop still
  // releases them after the callback, and touches nothing else of the watcher.
  __ZRMutex* mutex = mMutex;
  __ZRCondition* ended = mLoopEnded;
  mutex->AddRef();
  ended->AddRef();
  const FileWatcherCallback callback = mCallback;
  void* const context = mContext;
  // A copy: when a callback destroys the watcher, its queue is closed, and the loop ends
  // without waiting on it again.
  const ZRSysWatchQueue queue = *mQueue;
  bool destroyed = false;
  {
    StMutexLocker lock(mutex);
    mLoopThread = pthread_self();
    mLoopThreadKnown = true;
    mLoopDestroyed = &destroyed;
  }

  std::vector<ZRSysWatchEvent> events;
  std::vector<Report> reports;
  bool failed = false;
  while (mRunning) {
    bool ready = false;
    const int32_t waited = zrsysWaitForWatchEvents(queue, kWaitMilliseconds, &ready);
    if (waited != 0) {
      ZR_LOG_EVENT(waited);
      failed = true;
      break;
    }
    if (!mRunning) break;
    if (!ready) continue;

    CollectReports(reports, events);
    for (const Report& report : reports) {
      // Once the watcher is being destroyed no further callback starts.
      if (!destroyed && mRunning && callback) {
        if (report.kinds & kFileWatcherEventDeleted) callback(report.url, kFileWatcherEventDeleted, context);
        if (!destroyed && mRunning && (report.kinds & kFileWatcherEventWritten))
          callback(report.url, kFileWatcherEventWritten, context);
      }
      CFRelease(report.url);
    }
    reports.clear();
    if (destroyed) break;
  }

  if (!destroyed) {
    StMutexLocker lock(mutex);
    // A loop that failed lets the next AddPath start another.
    if (failed) mRunning = false;
    mLoopActive = false;
    mLoopThreadKnown = false;
    mLoopDestroyed = nullptr;
    ended->Signal();
  }
  ended->Release();
  mutex->Release();
}
