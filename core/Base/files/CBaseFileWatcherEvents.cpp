#include "CBaseFileWatcherEvents.h"

#include <sys/inotify.h>

namespace CBaseFileWatcherEvents {

namespace {

constexpr uint32_t kDeletedMask = IN_DELETE_SELF;
constexpr uint32_t kFileWrittenMask = IN_MODIFY | IN_CLOSE_WRITE;
constexpr uint32_t kFolderWrittenMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

}  // namespace

uint32_t MaskFor(bool isFolder) {
  // IN_ONLYDIR: should the folder have been replaced by a file since it was looked at,
  // the registration fails instead of watching the file for folder events.
  return isFolder ? (kDeletedMask | kFolderWrittenMask | IN_ONLYDIR) : (kDeletedMask | kFileWrittenMask);
}

FileWatcherFlags KindsOf(uint32_t mask) {
  FileWatcherFlags kinds = 0;
  if (mask & kDeletedMask) kinds |= kFileWatcherEventDeleted;
  if (mask & (kFileWrittenMask | kFolderWrittenMask)) kinds |= kFileWatcherEventWritten;
  return kinds;
}

}  // namespace CBaseFileWatcherEvents
