#include "zrsys/ZRSysWatch.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kDeletedMask = IN_DELETE_SELF;
constexpr uint32_t kFileWrittenMask = IN_MODIFY | IN_CLOSE_WRITE;
constexpr uint32_t kFolderWrittenMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

uint32_t KindsOf(uint32_t mask) {
  uint32_t kinds = 0;
  if (mask & kDeletedMask) kinds |= kZRSysWatchDeleted;
  if (mask & (kFileWrittenMask | kFolderWrittenMask)) kinds |= kZRSysWatchWritten;
  return kinds;
}

}  // namespace

int32_t zrsysOpenWatchQueue(ZRSysWatchQueue* queue) {
  queue->queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (queue->queue < 0) return errno;
  queue->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (queue->wake < 0) {
    const int32_t error = errno;
    close(queue->queue);
    queue->queue = -1;
    return error;
  }
  return 0;
}

void zrsysCloseWatchQueue(ZRSysWatchQueue* queue) {
  if (queue->queue >= 0) close(queue->queue);
  if (queue->wake >= 0) close(queue->wake);
  queue->queue = -1;
  queue->wake = -1;
}

int32_t zrsysAddWatch(const ZRSysWatchQueue& queue, const char* path, bool isFolder, int32_t* watch) {
  // IN_ONLYDIR: should the folder have been replaced by a file since it was looked at,
  // the registration fails instead of watching the file for folder events.
  const uint32_t mask = isFolder ? (kDeletedMask | kFolderWrittenMask | IN_ONLYDIR) : (kDeletedMask | kFileWrittenMask);
  const int added = inotify_add_watch(queue.queue, path, mask);
  if (added < 0) return errno;
  *watch = added;
  return 0;
}

void zrsysRemoveWatch(const ZRSysWatchQueue& queue, int32_t watch) {
  if (queue.queue >= 0 && watch > 0) inotify_rm_watch(queue.queue, watch);
}

int32_t zrsysWaitForWatchEvents(const ZRSysWatchQueue& queue, int milliseconds, bool* ready) {
  *ready = false;
  pollfd waits[2] = {{queue.queue, POLLIN, 0}, {queue.wake, POLLIN, 0}};
  const int got = poll(waits, 2, milliseconds);
  if (got < 0) return errno == EINTR ? 0 : errno;
  *ready = got > 0 && (waits[0].revents & POLLIN) && !(waits[1].revents & POLLIN);
  return 0;
}

void zrsysWakeWatchQueue(const ZRSysWatchQueue& queue) {
  const uint64_t one = 1;
  (void)write(queue.wake, &one, sizeof(one));
}

void zrsysReadWatchEvents(const ZRSysWatchQueue& queue, std::vector<ZRSysWatchEvent>* events, bool* overflowed) {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = read(queue.queue, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // EAGAIN: everything queued was read
    for (ssize_t offset = 0; offset < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        *overflowed = true;
        continue;
      }
      ZRSysWatchEvent read;
      read.watch = event->wd;
      read.kinds = KindsOf(event->mask);
      read.watchEnded = (event->mask & IN_IGNORED) != 0;
      events->push_back(read);
    }
  }
}
