// The file-system side of the tile store: where the cache folder is by default, the
// per-process store folder (private to the user), the marker file kept open in the cache
// folder, and the sweep of folders that ended processes left behind.
//
// Every name made here is built by the store itself ("ZRImageCache-<pid>",
// "ZRTempCacheFile.txt"); nothing from outside input becomes part of a path. The
// functions keep no state and may be called from any thread.
#pragma once

#include <CoreFoundation/CFURL.h>

#include <string>
#include <sys/types.h>

namespace CTileStoreFolders {

// The folder name of a process's store: "ZRImageCache-<pid>".
std::string StoreFolderName(pid_t pid);
// The process id in a store folder's name: exactly "ZRImageCache-" and a decimal number
// from 1 to 2^31 - 1 (no sign, no further "-"). False for any other name.
bool ParseStoreFolderName(const char* name, pid_t* pid);

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
// A folder of this user alone, unlike the shared temporary folder. Empty when no home
// folder can be found.
std::string DefaultCacheFolder();

// The local path of a file URL (borrowed); empty when it has none.
std::string PathOf(CFURLRef url);
// +1: a file URL for a local path.
CFURLRef CreateURL(const std::string& path, bool isFolder);

// Makes the store folder `path` with mode 0700 inside `parent`, which is created with its
// missing parents when needed. A folder already there that this user owns (left by an
// ended process that had the same id) is emptied by deleting and making it again; one
// that is not a plain folder of this user is refused with EACCES. 0 or the platform's
// error number.
int32_t MakePrivateFolder(const std::string& parent, const std::string& path);

// Deletes, with their contents, the store folders in `cacheFolder` whose process has
// ended (zrsysProcessIsAlive: gone, or a zombie), that are plain folders (not links) owned
// by this user, and that are not this process's. Everything else is left alone.
void SweepDeadProcessFolders(const std::string& cacheFolder);

// Creates or empties "ZRTempCacheFile.txt" in the folder (borrowed) for writing, without
// following a link in its place, mode 0600: the descriptor, or -1 when it cannot be
// opened (the folder is missing or not writable).
int OpenMarkerFile(CFURLRef folder);

}  // namespace CTileStoreFolders
