// ZRImageCache: a disk cache of pictures of photos: for each photo path, picture kind
// (kImageCacheKind*: small thumbnail, large thumbnail, preview) and settings variant (the
// uuid of the photo's develop settings the picture shows, empty for none) one picture with
// its quality level (kPreviewSvcLevel*). An SQLite index (the parameters' database file)
// names the picture files; the files lie in the cache folder, in the core library's image
// save format, under names made from a hash and a counter, never from a photo's name.
//
// A picture file is never rewritten: a new picture goes to a new file, the index is
// switched to it in one transaction, and the old file is removed after. So a reader, in
// this process or another, finds either the old picture or the new one, never a part.
// Everything read back (index rows and files) is checked before it is trusted; a row or
// file that fails a check reads as a miss and is dropped.
//
// When the files take more than the parameters' maximum size, the pictures used least
// recently (read or written) are removed first.
//
// Made by ZRImageCacheMgr; reference counted (CBaseCore). Thread-safe: the index is used
// from a thread of the cache's own. Results are 0 or a code: 1005 bad argument, 1006 a
// damaged index, the platform's errno for file failures (ENOSPC ...), 1007 cancelled.
// writeError(int) is emitted, on the writing thread, with the code of every failed write
// of a picture file.
#pragma once

#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <stdint.h>

namespace imagecache {
class ImageCacheStore;
}

// One picture of a photo to store: its image (borrowed), kind and level.
struct ZRImageCachePicture {
  __ZRImage* image = nullptr;
  int32_t kind = 0;
  int32_t level = 0;
};

class ZRQTPREVIEW_EXPORT ZRImageCache : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  // Stores the picture (borrowed; any image kind) of the photo at `path` as `kind` at
  // `level` for the settings variant, replacing the one stored for that path, kind and
  // variant. With `inBackground` the picture is retained and written on the cache's
  // thread after the call returns (sync() waits for it); a failure then only reaches
  // writeError. The progress may be null.
  int32_t write(const ZRQtPath& path, __ZRImage* image, int32_t kind, int32_t level, bool inBackground,
                const QString& settingsId, __ZRProgress* progress);
  // Stores several pictures of the photo for the variant as write does, together: each
  // replaces the one stored for its kind, all or none of them.
  int32_t write(const ZRQtPath& path, const QList<ZRImageCachePicture>& pictures, bool inBackground,
                const QString& settingsId);
  // The picture of the kind (+1 in `image`, null and 0 when none): the one stored at
  // `level` for any variant when there is one, else the one of any level written last;
  // `foundLevel` receives its level (0 for none).
  int32_t read(const ZRQtPath& path, int32_t kind, int32_t level, __ZRProgress* progress, __ZRImage*& image,
               int32_t& foundLevel);
  // The picture of the kind for one variant (+1 in `image`, or null), whatever its level.
  int32_t read(const ZRQtPath& path, int32_t kind, const QString& settingsId, __ZRProgress* progress,
               __ZRImage*& image, int32_t& foundLevel);
  // Removes every picture of the photo; 0 when there is none.
  int32_t remove(const ZRQtPath& path);
  // Removes the pictures of the photo made with develop settings (non-empty variants).
  int32_t removeAllUserRefs(const ZRQtPath& path);
  // Whether a picture of any kind is stored at `level` for the variant.
  bool entryExists(const ZRQtPath& path, int32_t level, const QString& settingsId);
  // Whether a picture of the kind for the variant covers `size` (fitting `size` into it
  // needs no enlargement); `level` receives its level (0 for none).
  bool sizeExists(const ZRQtPath& path, const ZRSize& size, int32_t kind, int32_t& level, const QString& settingsId);
  // Waits until the background writes are stored.
  int32_t sync();
  // Moves the picture files into `folder` (created 0700 when missing), which becomes the
  // cache's folder; the index stays where it is. Per moved file the progress advances.
  int32_t moveLocation(const ZRQtPath& folder, __ZRProgress* progress);
  // The pictures of `from` become those of `to` (the photo was moved or renamed).
  int32_t updatePath(const ZRQtPath& from, const ZRQtPath& to);
  // Removes every picture and file, and files in the folder that no row names.
  int32_t purge(__ZRProgress* progress);
  // One line per stored picture: path, kind, variant, level, width x height, bytes.
  QString dumpToString();

  // The folder the picture files are in and the bytes they take.
  ZRQtPath cacheFolder() const;
  int64_t totalBytes();
  // The parameters the cache was opened with (lent).
  ZRImageCacheParams* params() const { return mParams; }

 signals:
  void writeError(int code);

 private:
  friend class ZRImageCacheMgr;
  ZRImageCache(ZRImageCacheParams* params, std::unique_ptr<imagecache::ImageCacheStore> store);
  ~ZRImageCache() override;
  void reportWriteError(int32_t code);

  ZRImageCacheParams* mParams;  // retained
  std::unique_ptr<imagecache::ImageCacheStore> mStore;
};
