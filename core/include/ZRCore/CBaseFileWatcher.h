// CBaseFileWatcher: watches files and folders for deletion and for writes and reports
// each event to one callback with the URL of the item concerned. Paths are added and
// removed while the watch runs. The watch loop runs on one worker of the shared worker
// pool from the first successful AddPath until the watcher is destroyed.
//
// Events come from the platform's watch queue (inotify). What each report means:
//  - kind 1, deleted: the watched item itself was deleted (IN_DELETE_SELF: its last link
//    was removed, including by another item renamed over it). An item moved elsewhere is
//    not deleted and is not reported.
//  - kind 2, written: for a file, its contents changed or a writer closed it
//    (IN_MODIFY, IN_CLOSE_WRITE); for a folder, its list of entries changed: an entry was
//    created, deleted or renamed into or out of it (IN_CREATE, IN_DELETE, IN_MOVED_FROM,
//    IN_MOVED_TO). Changes inside a folder's files are not the folder's writes.
// Reports re-arm: everything that happened to an item between two waits of the loop is
// one report of each kind, deletion first. The loop waits at most 5 seconds at a time.
//
// Threads: the callback runs on the loop's pool worker with no lock of the watcher held,
// and may call AddPath and RemovePath. The URL it gets is lent for the call. Destroying
// the watcher stops the loop and waits for it to end, so no callback runs once the
// destructor has returned; a callback may destroy its own watcher, and then no further
// callback follows.
#pragma once

#include "CBaseFileWatcherItem.h"
#include "CBaseMutex.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <atomic>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <vector>

// The callback: the item's URL (lent), the event kind (1 deleted, 2 written) and the
// context given to Initialize.
typedef void (*FileWatcherCallback)(CFURLRef url, FileWatcherFlags event, void* context);

struct ZRSysWatchEvent;

class ZRCORE_EXPORT CBaseFileWatcher {
 public:
  CBaseFileWatcher();
  // Stops the loop and waits for it (unless called from the loop's own callback), then
  // removes every watch and closes the queue.
  virtual ~CBaseFileWatcher();
  CBaseFileWatcher(const CBaseFileWatcher&) = delete;
  CBaseFileWatcher& operator=(const CBaseFileWatcher&) = delete;

  // Stores the callback and its context (not retained) and creates the notification
  // queue and the mutex. 0, or errno when the queue cannot be created; 1005 (logged) when
  // called a second time.
  int32_t Initialize(FileWatcherCallback callback, void* context);
  // Watches the item at the URL (borrowed, retained by the watcher) for deletion and
  // writes when bit 0 of `flags` is set (with flags 0 it is watched but never reported).
  // The first successful add starts the loop. 0, the failure's code (the URL is then not
  // watched; see CreateFileWatcherItem), or the pool's code when the loop could not be
  // started (the item stays, and the next add tries again). 1005 (logged) before
  // Initialize or while the watcher is being destroyed.
  int32_t AddPath(CFURLRef url, FileWatcherFlags flags);
  // Stops watching the first item whose URL equals the given one (borrowed). Always 0,
  // whether or not it was found.
  int32_t RemovePath(CFURLRef url);
  // Registers the item at the URL (borrowed) with the queue. 0 and `item` (+1, for the
  // caller to hand to the watcher's list), or errno with `item` null: a missing or
  // unreadable item logs "CBaseFileWatcher::CreateFileWatcherItem %@" with the URL, a
  // refused registration "CBaseFileWatcher::CreateFileWatcherItem kevent", both at level
  // 1 with the error number. 1005 (logged) for a null URL or before Initialize.
  int32_t CreateFileWatcherItem(CFURLRef url, FileWatcherFlags flags, CBaseFileWatcherItem*& item);

 private:
  // What the loop reports for one item after one wait.
  struct Report {
    const CBaseFileWatcherItem* item;  // identity only, never dereferenced outside the lock
    CFURLRef url;                      // retained by the report
    FileWatcherFlags kinds;            // kFileWatcherEventDeleted | kFileWatcherEventWritten
  };

  static void LoopMain(void* watcher);
  void RunLoop();
  // Reads every queued event and merges them into one report per item (URLs retained).
  // Takes the mutex.
  void CollectReports(std::vector<Report>& reports, std::vector<ZRSysWatchEvent>& events);
  // Whether an item other than the one at `index` holds the watch descriptor. Caller
  // holds the mutex.
  bool IsDescriptorShared(CFIndex index, int32_t fd) const;

  // The mutex (recursive) guards mItems and each item in it, mLoopActive, mLoopThread,
  // mLoopDestroyed and mStopping, and the start and stop of the loop. AddPath, RemovePath
  // and the destructor take it; the loop takes it to turn events into reports and when it
  // ends, never while a callback runs. mLoopEnded is signalled under it when the loop ends.
  __ZRMutex* mMutex = nullptr;          // owned; made by Initialize
  __ZRCondition* mLoopEnded = nullptr;  // owned; made by Initialize
  CFMutableArrayRef mItems = nullptr;   // owns its CBaseFileWatcherItem objects
  FileWatcherCallback mCallback = nullptr;
  void* mContext = nullptr;
  // Set by AddPath when it starts the loop, cleared by the destructor (or by a loop that
  // fails); the loop reads it without the mutex between waits and between callbacks.
  std::atomic<bool> mRunning{false};
  // The watch queue and its wake, which the destructor signals to end the loop; owned.
  ZRSysWatchQueue* mQueue;
  bool mLoopActive = false;      // a loop was pushed to the pool and has not ended
  bool mStopping = false;        // the destructor has begun
  bool mLoopThreadKnown = false;
  pthread_t mLoopThread{};       // the worker the loop runs on, once it runs
  bool* mLoopDestroyed = nullptr; // the running loop's flag, set when its callback destroys the watcher
};
