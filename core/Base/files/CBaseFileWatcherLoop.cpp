// CBaseFileWatcher: the watch loop on its pool worker. It waits on the notification queue
// (and on the wake descriptor the destructor uses), turns what came into one report per
// item and calls the callback without holding any lock.
#include "CBaseFileWatcher.h"

#include "CBaseFileWatcherEvents.h"
#include "ZRLog.h"

#include <cerrno>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The longest wait between two looks at the running flag.
constexpr int kWaitMilliseconds = 5000;

}  // namespace

void CBaseFileWatcher::LoopMain(void* watcher) { static_cast<CBaseFileWatcher*>(watcher)->RunLoop(); }

void CBaseFileWatcher::CollectReports(std::vector<Report>& reports, char* buffer, size_t size) {
  StMutexLocker lock(mMutex);
  for (;;) {
    const ssize_t got = read(mQueue, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EAGAIN: everything queued was read
    for (ssize_t offset = 0; offset < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        ZRLogWithParams(2, nullptr, 0, CFSTR("CBaseFileWatcher: the notification queue overflowed; events were lost"));
        continue;
      }
      const FileWatcherFlags kinds = CBaseFileWatcherEvents::KindsOf(event->mask);
      const CFIndex count = CFArrayGetCount(mItems);
      for (CFIndex index = 0; index < count; ++index) {
        auto* item = static_cast<CBaseFileWatcherItem*>(const_cast<void*>(CFArrayGetValueAtIndex(mItems, index)));
        if (item->GetFD() != event->wd) continue;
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
        if (event->mask & IN_IGNORED) item->SetFD(0);
      }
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
  const int queue = mQueue;
  const int wake = mWake;
  bool destroyed = false;
  {
    StMutexLocker lock(mutex);
    mLoopThread = pthread_self();
    mLoopThreadKnown = true;
    mLoopDestroyed = &destroyed;
  }

  alignas(inotify_event) char buffer[16 * 1024];
  std::vector<Report> reports;
  bool failed = false;
  while (mRunning) {
    pollfd waits[2] = {{queue, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = poll(waits, 2, kWaitMilliseconds);
    if (ready < 0 && errno != EINTR) {
      ZR_LOG_EVENT(errno);
      failed = true;
      break;
    }
    if (!mRunning) break;
    if (ready <= 0 || !(waits[0].revents & POLLIN)) continue;

    CollectReports(reports, buffer, sizeof(buffer));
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
