// ZRCoreStackCachedItem: results a stack node keeps on disk between sessions (retouch
// and refined mask pixels), stored per photo under a cache key.
//
// Files live in the per-user cache folder ($XDG_CACHE_HOME/Corvane/StackCache) and are
// named by a SHA-256 hash of the model id and the item's key: no text from an archive or
// a photo ever becomes part of a path. Writes go through the core's safe replacement (a
// temporary file, flushed, then renamed), so a reader sees a whole file or none.
//
// Reference counted. The files of different keys are independent; one item is used on one
// thread at a time.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImageTypes.h>

#include <QByteArray>
#include <QString>

#include <stdint.h>

class ZRCoreImage;
struct ZRCoreRotateParams;

class ZRQTSTACK_EXPORT ZRCoreStackCachedItem : public CBaseCore {
 public:
  // The largest result a cached item stores: a 100-megapixel 16-bit photo with alpha
  // fits, and a byte array can hold it.
  static constexpr int64_t kMaxBytes = int64_t(1) * 1024 * 1024 * 1024;

  explicit ZRCoreStackCachedItem(const QString& key);

  const QString& key() const { return mKey; }

  // The folder of all cached items.
  static QString cacheFolder();
  // The file of the item with this key for the model id.
  static QString filePath(const QString& modelID, const QString& key);
  QString filePath(const QString& modelID) const { return filePath(modelID, mKey); }

  // Stores the bytes for the model id: 0; 1005 for more than kMaxBytes; the platform's
  // errno (logged) when the folder or the file cannot be written.
  int32_t save(const QString& modelID, const QByteArray& bytes) const;
  // Reads them back: 0; 1016 when nothing is stored; 1027 when the file is larger than
  // kMaxBytes; the platform's errno (logged) when it cannot be read.
  int32_t load(const QString& modelID, QByteArray& bytes) const;
  // Deletes what is stored for the model id: 0 (also when nothing was).
  int32_t remove(const QString& modelID) const;

  // Pixels (retouch results, refined masks). The file holds the pixels with their bounds,
  // depth, planes and the scale they were made at (render pixels per full-size pixel); a
  // reader checks every field and the length against what the file holds, so a missing,
  // cut or foreign file answers 1016 (compute again) and is never read as pixels.
  //
  // Stores `image` (8, 16 or 32 bits, one to four planes, at most kMaxBytes, sides up to
  // 2^20 and its origin within 2^30 of 0) made at `scale` (1/65536 to 1024): 0; 1005 for
  // anything else; codes of save().
  int32_t saveImage(const QString& modelID, __ZRImage* image, float scale) const;
  // +1 in `image`: the stored pixels at `magnification`: as stored when they were made at
  // that scale, reduced when they were made at a larger one. 1016 when nothing whole is
  // stored, and when the stored pixels were made at a smaller scale: pixels of a preview
  // are never enlarged into a larger render, which computes them again. 1005 for a
  // magnification that is not above 0.
  int32_t loadImage(const QString& modelID, float magnification, __ZRImage*& image) const;
  // The scale of the stored pixels: 0 and `scale`; 1016 as loadImage.
  int32_t storedScale(const QString& modelID, float& scale) const;
  // +1 in `out`: the pixels of loadImage as a render source, in the render's coordinates
  // at that magnification. Codes of loadImage.
  int32_t createImage(const QString& modelID, float magnification, ZRCoreImage*& out) const;
  // Turns the stored pixels with the photo (a turn by quarters: `params.matrix` maps
  // full-size coordinates before the turn to after it): 0; 1016 when nothing whole is
  // stored; 1025 for a turn that is not by quarters or that carries the pixels beyond the
  // positions a stored image may have.
  int32_t rotate(const QString& modelID, const ZRCoreRotateParams& params) const;

 protected:
  ~ZRCoreStackCachedItem() override;

 private:
  QString mKey;
};
