// ZRImageCacheParams: what a disk cache of pictures is opened with: the folder of its
// picture files, its index database file, the pixel size of each preview kind it stores
// (kind to size; kind 8 names the thumbnail box) and the most bytes its files may take.
//
// Reference counted (CBaseCore). Fields are set before the parameters are handed to
// ZRImageCacheMgr::getCacheCopy and not changed while a cache uses them; the getters may
// be called from any thread.
#pragma once

#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QMap>

#include <stdint.h>

class ZRQTPREVIEW_EXPORT ZRImageCacheParams : public CBaseCore {
 public:
  // The most bytes of picture files when none is set: 2 GiB.
  static const int64_t kDefaultMaxSize;

  ZRImageCacheParams() = default;

  const ZRQtPath& cacheFolder() const { return mCacheFolder; }
  void setCacheFolder(const ZRQtPath& folder) { mCacheFolder = folder; }
  const ZRQtPath& databaseFile() const { return mDatabaseFile; }
  void setDatabaseFile(const ZRQtPath& file) { mDatabaseFile = file; }
  const QMap<int, ZRSize>& sizes() const { return mSizes; }
  void setSizes(const QMap<int, ZRSize>& sizes) { mSizes = sizes; }
  // The size of the kind; 0 x 0 when the map has none.
  ZRSize sizeForKind(int kind) const { return mSizes.value(kind, ZRSize{0, 0}); }
  int64_t maxSize() const { return mMaxSize > 0 ? mMaxSize : kDefaultMaxSize; }
  void setMaxSize(int64_t bytes) { mMaxSize = bytes; }

 protected:
  ~ZRImageCacheParams() override = default;

 private:
  ZRQtPath mCacheFolder;
  ZRQtPath mDatabaseFile;
  QMap<int, ZRSize> mSizes;
  int64_t mMaxSize = 0;
};
