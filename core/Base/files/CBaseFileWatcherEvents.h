// How the watcher's two event kinds map onto inotify.
//
//   kind            file                          folder
//   1 deleted       IN_DELETE_SELF                IN_DELETE_SELF
//   2 written       IN_MODIFY, IN_CLOSE_WRITE     IN_CREATE, IN_DELETE, IN_MOVED_FROM, IN_MOVED_TO
//
// A file is written when its bytes change or a writer closes it; a folder is written when
// its list of entries changes, not when the files in it change. IN_MOVE_SELF (the item
// renamed) is not asked for: an item moved elsewhere still exists and is not deleted.
// IN_IGNORED (the kernel dropped a watch, after a deletion or a removal) carries no kind;
// the watcher forgets the watch descriptor then, because the kernel may hand the number
// out again.
#pragma once

#include "CBaseFileWatcherItem.h"

#include <stdint.h>

namespace CBaseFileWatcherEvents {

// The inotify mask a file or a folder is registered with.
uint32_t MaskFor(bool isFolder);
// The kinds (kFileWatcherEventDeleted, kFileWatcherEventWritten) an inotify event's mask
// stands for; 0 for none.
FileWatcherFlags KindsOf(uint32_t mask);

}  // namespace CBaseFileWatcherEvents
