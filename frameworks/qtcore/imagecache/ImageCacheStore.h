// The work of a disk cache (ZRImageCache): its folder, its index on the index thread, the
// picture files, background writes and the eviction of the pictures used least recently.
//
// Locks: mFolderLock is shared by every read and write of a picture (file and row) and
// taken alone by moveLocation and purge, so no picture is written into a folder being
// left; mWriteErrorHook is set once before use. The index is only touched on mIndexThread.
#pragma once

#include "ImageCacheFiles.h"
#include "ImageCacheIndex.h"
#include "ImageCacheThread.h"

#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtPreview/ZRImageCache.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdint.h>

namespace imagecache {

class ImageCacheStore {
 public:
  // Opens the index (made when missing, its folder 0700) and uses `folder` for the files.
  static int32_t open(const ZRQtPath& databaseFile, const ZRQtPath& folder, int64_t maxBytes,
                      std::unique_ptr<ImageCacheStore>& out);
  ~ImageCacheStore();

  // Called with the code of every failed write of a picture file, on the writing thread.
  void setWriteErrorHook(std::function<void(int32_t)> hook) { mWriteErrorHook = std::move(hook); }

  // Stores the pictures of one photo and variant together: their files first, then their
  // rows in one transaction of the index, so a photo's pictures cost the writer one turn
  // of the index thread and not one per picture; nothing is stored when one of them fails.
  int32_t write(const QString& path, const QList<ZRImageCachePicture>& pictures, const QString& variant, bool inBackground);
  // A row's picture, or a miss (0, null): see ZRImageCache::read.
  int32_t readAtLevel(const QString& path, int32_t kind, int32_t level, __ZRImage*& image, int32_t& foundLevel);
  int32_t readVariant(const QString& path, int32_t kind, const QString& variant, __ZRImage*& image,
                      int32_t& foundLevel);
  int32_t remove(const QString& path, bool userOnly);
  bool entryExists(const QString& path, int32_t level, const QString& variant);
  bool sizeExists(const QString& path, const ZRSize& size, int32_t kind, int32_t& level, const QString& variant);
  int32_t sync();
  int32_t moveLocation(const ZRQtPath& folder, __ZRProgress* progress);
  int32_t updatePath(const QString& from, const QString& to);
  int32_t purge(__ZRProgress* progress);
  QString dump();
  ZRQtPath folder() const;
  int64_t totalBytes();

 private:
  ImageCacheStore(const ZRQtPath& folder, int64_t maxBytes);
  int32_t writeNow(const QString& path, const QList<ZRImageCachePicture>& pictures, const QString& variant);
  // Reads the row's file into a picture; a damaged or vanished one is dropped (a miss).
  int32_t load(const ZRQtPath& folder, const PictureRow& row, __ZRImage*& image);
  void removeFiles(const ZRQtPath& folder, const QStringList& files);
  // On mIndexThread, after `written` bytes went into the cache: removes the rows used least
  // recently while the pictures take more than the maximum; `evicted` receives their files.
  int32_t evictRows(int64_t written, QStringList& evicted);
  int64_t stamp();

  mutable std::shared_mutex mFolderLock;  // see the head of the file
  ZRQtPath mFolder;                       // guarded by mFolderLock
  const int64_t mMaxBytes;
  std::atomic<int64_t> mLastStamp{0};
  std::function<void(int32_t)> mWriteErrorHook;
  ImageCacheIndex mIndex;          // used on mIndexThread only
  // On mIndexThread only: the bytes of the index as last summed, plus those written since
  // (-1: not summed yet), and the writes since that sum.
  int64_t mEstimatedBytes = -1;
  int32_t mWritesSinceSum = 0;
  std::atomic<int32_t> mPending{0};  // background writes not yet done
  std::unique_ptr<ImageCacheThread> mIndexThread;
  std::unique_ptr<ImageCacheThread> mWriterThread;
};

}  // namespace imagecache
