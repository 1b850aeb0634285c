// CTileStore: where purged tiles wait until they are needed again. The abstract base
// holds the cache folder (the application's choice, by default the user's cache folder),
// the store folder made in it for this process ("ZRImageCache-<pid>", mode 0700), and
// the sweep and shut-down that delete store folders.
//
// Locking: `mMutex` guards the paths and whatever a kind keeps; the image manager may hold
// its own mutex when it calls in, and a tile's use lock is held around every save and
// load, never taken here. A kind does its file I/O without holding `mMutex`.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>
#include <string>

class CImageRec;
class CImageTile;

class CTileStore : public CBaseCore {
 public:
  CTileStore();
  ~CTileStore() override;  // releases both URLs and the mutex

  // Creates the store folder (once). 0 or the platform's error number.
  virtual int32_t Open() = 0;
  // Saves tiles of one image (their use locks held by the caller): a tile without a slot
  // gets the image's next one, and the tile's memory is written at its slot. The first
  // failure ends the call. The array form takes an array of CImageTile pointers.
  virtual int32_t SaveTiles(CImageTile* const* tiles, int32_t count) = 0;
  int32_t SaveTiles(CFArrayRef tiles);
  // Reads a saved tile's memory back from its slot (use lock held, memory allocated).
  virtual int32_t LoadTile(CImageTile* tile) = 0;
  virtual int32_t Close() = 0;
  // Forgets the image: its cache file is deleted.
  virtual int32_t Remove(CImageRec* image) = 0;

  int32_t SaveTile(CImageTile* tile) { return SaveTiles(&tile, 1); }

  // The folder under which store folders are made (borrowed, retained). A change takes
  // effect while the store folder has not been made yet.
  void SetCachePath(CFURLRef url);
  // Lent, valid until the next SetCachePath: the cache folder, by default the user's
  // cache folder ($XDG_CACHE_HOME, else ~/.cache).
  CFURLRef GetCachePath();
  // Lent: the store folder's URL, made at the first call (the folder itself is created by
  // Open). Null when no cache folder can be found.
  CFURLRef GetStorePath(bool isFolder);

  // The bytes this user may still write under the cache folder (its nearest existing
  // folder when it has not been made yet); 0 when that cannot be learnt.
  int64_t GetFreeBytes();

  // Deletes the store folders of ended processes of this user in the cache folder.
  void Cleanup();
  // Cleanup(), Close(), then this process's store folder, if ever made, is deleted with
  // its contents: that deletion's result, or Close()'s when there was none. Files still
  // open keep working; a later save makes the folder again.
  int32_t Shutdown();

 protected:
  // Under `mMutex`: the store folder's path and the cache folder's, made on first need.
  const std::string& StoreFolderLocked();
  const std::string& CacheFolderLocked();

  __ZRMutex* mMutex;
  bool mFolderMade = false;  // the store folder exists (made by Open); guarded by `mMutex`

 private:
  CFURLRef mStorePath = nullptr;  // owned
  CFURLRef mCachePath = nullptr;  // owned
  std::string mStoreFolder;       // the local paths of the two URLs
  std::string mCacheFolder;
};
