// CBaseFileWatcherItem: one watched file or folder of a CBaseFileWatcher: its URL, its
// flags and the watch number that the watcher's watch queue gave for it. Items are
// created, changed and read only under their watcher's mutex.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// As an argument of CBaseFileWatcher::AddPath: bit 0 asks for deletion and write reports.
// As the event kind handed to the callback: 1 the item was deleted, 2 it was written.
typedef uint32_t FileWatcherFlags;
enum : FileWatcherFlags {
  kFileWatcherDeletesAndWrites = 1,                   // AddPath flag
  kFileWatcherEventDeleted = 1,                       // callback kind
  kFileWatcherEventWritten = 2,                       // callback kind
};

// The watch queue the items belong to (inside the library).
struct ZRSysWatchQueue;

class ZRCORE_EXPORT CBaseFileWatcherItem : public CBaseCore {
 public:
  // `queue` is the watcher's watch queue (borrowed: the watcher closes it after all of its
  // items).
  explicit CBaseFileWatcherItem(const ZRSysWatchQueue* queue) : mQueue(queue) {}
  // Removes the watch and releases the URL.
  ~CBaseFileWatcherItem() override;

  // Retains the new URL (borrowed) and releases the old one.
  void SetPath(CFURLRef url);
  CFURLRef GetPath() const { return mURL; }  // lent
  // The watch number; 0 when none.
  void SetFD(int32_t fd) { mFD = fd; }
  int32_t GetFD() const { return mFD; }
  void SetFlags(FileWatcherFlags flags) { mFlags = flags; }
  FileWatcherFlags GetFlags() const { return mFlags; }
  bool IsValid() const { return mFD != 0; }
  // Removes the watch from the queue and sets the number to 0. An item whose watch number
  // another item shares must be given 0 first (SetFD), so the other keeps it.
  void Close();

 private:
  const ZRSysWatchQueue* const mQueue;
  CFURLRef mURL = nullptr;  // retained
  int32_t mFD = 0;
  FileWatcherFlags mFlags = 0;
};
