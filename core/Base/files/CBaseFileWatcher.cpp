// CBaseFileWatcher: set-up, the list of watched items and tear-down. The loop is in
// CBaseFileWatcherLoop.cpp.
#include "CBaseFileWatcher.h"

#include "CBaseCoreFile.h"
#include "CBaseThreadPool.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "zrsys/ZRSysWatch.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

CBaseFileWatcher::CBaseFileWatcher() : mQueue(new ZRSysWatchQueue()) {
  mItems = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
}

CBaseFileWatcher::~CBaseFileWatcher() {
  if (mMutex) {
    StMutexLocker lock(mMutex);
    mStopping = true;
    mRunning = false;
    if (mLoopActive) {
      if (mLoopThreadKnown && pthread_equal(mLoopThread, pthread_self())) {
        // Destroyed by our own callback: the loop cannot be waited for from inside it. It
        // holds its own references to what it still touches and ends after the callback.
        if (mLoopDestroyed) *mLoopDestroyed = true;
      } else {
        zrsysWakeWatchQueue(*mQueue);
        while (mLoopActive) mLoopEnded->Wait(mMutex, CBaseCondition::kWaitForever);
      }
    }
    // The items remove their watches while the queue is still open.
    CFArrayRemoveAllValues(mItems);
  }
  if (mItems) CFRelease(mItems);
  zrsysCloseWatchQueue(mQueue);
  delete mQueue;
  if (mLoopEnded) mLoopEnded->Release();
  if (mMutex) mMutex->Release();
}

int32_t CBaseFileWatcher::Initialize(FileWatcherCallback callback, void* context) {
  if (mMutex || !mItems) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t opened = zrsysOpenWatchQueue(mQueue);
  if (opened != 0) {
    ZR_LOG_EVENT(opened);
    return opened;
  }
  mCallback = callback;
  mContext = context;
  mLoopEnded = new CBaseCondition();
  mMutex = new CBaseMutex();
  return 0;
}

int32_t CBaseFileWatcher::AddPath(CFURLRef url, FileWatcherFlags flags) {
  if (!mMutex) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  StMutexLocker lock(mMutex);
  if (mStopping) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CBaseFileWatcherItem* item = nullptr;
  int32_t result = CreateFileWatcherItem(url, flags, item);
  if (result != 0) return result;
  CFArrayAppendValue(mItems, item);
  item->Release();
  if (!mRunning) {
    mRunning = true;
    mLoopActive = true;
    // The pool logs a worker that cannot be started.
    result = CBaseThreadPool::GetSharedInstance()->Push(&CBaseFileWatcher::LoopMain, this);
    if (result != 0) {
      mRunning = false;
      mLoopActive = false;
    }
  }
  return result;
}

bool CBaseFileWatcher::IsDescriptorShared(CFIndex index, int32_t fd) const {
  const CFIndex count = CFArrayGetCount(mItems);
  for (CFIndex other = 0; other < count; ++other) {
    const auto* item = static_cast<const CBaseFileWatcherItem*>(CFArrayGetValueAtIndex(mItems, other));
    if (other != index && item->GetFD() == fd) return true;
  }
  return false;
}

int32_t CBaseFileWatcher::RemovePath(CFURLRef url) {
  if (!mMutex || !url) return 0;
  StMutexLocker lock(mMutex);
  const CFIndex count = CFArrayGetCount(mItems);
  for (CFIndex index = 0; index < count; ++index) {
    auto* item = static_cast<CBaseFileWatcherItem*>(const_cast<void*>(CFArrayGetValueAtIndex(mItems, index)));
    if (!item->GetPath() || !CFEqual(item->GetPath(), url)) continue;
    // The kernel gives one watch per file: another item on the same file keeps it.
    if (item->IsValid() && IsDescriptorShared(index, item->GetFD())) item->SetFD(0);
    item->Close();
    CFArrayRemoveValueAtIndex(mItems, index);
    break;
  }
  return 0;
}

int32_t CBaseFileWatcher::CreateFileWatcherItem(CFURLRef url, FileWatcherFlags flags, CBaseFileWatcherItem*& item) {
  item = nullptr;
  if (!url || mQueue->queue < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  char* path = CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(url);  // logs its own failure
  if (!path) return kZRBadArgumentErr;

  // Files and folders are watched for different events (see zrsys/ZRSysWatch.h).
  struct stat info;
  if (stat(path, &info) != 0) {
    const int32_t error = errno;
    std::free(path);
    ZRLogWithParams(1, nullptr, error, CFSTR("CBaseFileWatcher::CreateFileWatcherItem %@"), url);
    return error;
  }
  int32_t fd = 0;
  const int32_t added = zrsysAddWatch(*mQueue, path, S_ISDIR(info.st_mode), &fd);
  std::free(path);
  if (added != 0) {
    ZRLogWithParams(1, nullptr, added, CFSTR("CBaseFileWatcher::CreateFileWatcherItem kevent"));
    return added;
  }
  item = new CBaseFileWatcherItem(mQueue);
  item->SetFD(fd);
  item->SetPath(url);
  item->SetFlags(flags);
  return 0;
}
