// Watching files and folders on Linux, in place of the kernel event queues of other
// systems: an inotify queue with an eventfd beside it that another thread uses to end a
// wait. Both are non-blocking and close-on-exec.
//
// Two kinds of event are watched:
//
//   kind            file                          folder
//   deleted         IN_DELETE_SELF                IN_DELETE_SELF
//   written         IN_MODIFY, IN_CLOSE_WRITE     IN_CREATE, IN_DELETE, IN_MOVED_FROM, IN_MOVED_TO
//
// A file is written when its bytes change or a writer closes it; a folder is written when
// its list of entries changes, not when the files in it change. A rename of the item
// itself is not asked for: an item moved elsewhere still exists and is not deleted.
//
// Threads: a queue is used by one waiting thread at a time; adding and removing watches
// and waking may come from other threads.
#pragma once

#include <stdint.h>
#include <vector>

enum : uint32_t {
  kZRSysWatchDeleted = 1,
  kZRSysWatchWritten = 2,
};

struct ZRSysWatchQueue {
  int queue = -1;  // the inotify descriptor
  int wake = -1;   // the eventfd that ends a wait
};

// One event read from the queue.
struct ZRSysWatchEvent {
  int32_t watch = 0;   // the watch it belongs to
  uint32_t kinds = 0;  // kZRSysWatchDeleted | kZRSysWatchWritten; 0 for neither
  // The kernel dropped the watch (after a deletion, or when it was removed): its number
  // may be handed out again to a later watch.
  bool watchEnded = false;
};

// Opens both descriptors. 0, or the errno of the one that failed (nothing stays open).
int32_t zrsysOpenWatchQueue(ZRSysWatchQueue* queue);
// Closes what is open and marks the queue closed.
void zrsysCloseWatchQueue(ZRSysWatchQueue* queue);

// Watches the item at `path` (a file or a folder, as the caller found it) for both kinds.
// 0 and the watch number (> 0) in *watch, or errno. A folder watch fails with ENOTDIR
// when a file has taken the folder's place since the caller looked. The kernel keeps one
// watch per item: watching the same item twice gives the same number.
int32_t zrsysAddWatch(const ZRSysWatchQueue& queue, const char* path, bool isFolder, int32_t* watch);
// Ends a watch; a number the kernel dropped already is ignored.
void zrsysRemoveWatch(const ZRSysWatchQueue& queue, int32_t watch);

// Waits up to `milliseconds` for events. 0 with *ready true when events are queued, 0
// with *ready false when the time passed, the wait was interrupted or the queue was
// woken; or errno when the wait itself failed.
int32_t zrsysWaitForWatchEvents(const ZRSysWatchQueue& queue, int milliseconds, bool* ready);
// Ends the current wait and every later one at once (the wake stays signalled).
void zrsysWakeWatchQueue(const ZRSysWatchQueue& queue);

// Appends every event queued now to `events`, in order; *overflowed becomes true when the
// kernel dropped events because the queue was full.
void zrsysReadWatchEvents(const ZRSysWatchQueue& queue, std::vector<ZRSysWatchEvent>* events, bool* overflowed);
