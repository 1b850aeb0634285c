// MavrelBrowserCache: a browser's thumbnails resized to its cell size, made on one worker
// thread of its own.
//
// A preview comes in with queuePreviewForResize (the key, the picture, the size wanted and
// the serial number of the preview it is); the worker scales it to fit the size and the
// result is stored under the key and size. The callback then tells the owner, on the
// thread that made the cache (the main thread), which key is ready with which serial.
//
// Serial numbers keep newer pictures: a key's entries remember the serial they were made
// from. A preview whose serial is below one the cache already holds or has queued for the
// key is refused, and a result that arrives after a newer one for the key is dropped, so a
// stale picture never replaces a newer one. A queued resize of the same key and size is
// replaced by a newer one.
//
// Stale marks: setStale marks a key's entries as out of date (its preview changed while
// the key was off screen); get still answers them but says they are stale, and the next
// result for the key clears the mark.
//
// Capacity: the number of entries kept. When a result would exceed it, the entries used
// least recently are dropped first; entries of keys marked not purgeable (the keys on
// screen) are never dropped, even when that keeps the cache above its capacity.
//
// Reference counted (the browser that owns it and the models it lends it to each hold a
// reference). Made, used and released on one thread (the main thread); only the worker
// runs elsewhere, and it touches nothing but its own job.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <QImage>
#include <QList>
#include <QSize>

#include <functional>
#include <memory>

class MavrelBrowserCacheState;

class ZRWIDGETS_EXPORT MavrelBrowserCache : public CBaseCore {
 public:
  typedef std::function<void(const ZRExploreKey& key, int32_t serial)> ResizeReadyCallback;

  // Starts the worker. The callback runs on the calling thread, which needs an event loop.
  MavrelBrowserCache();

  void setCallback(ResizeReadyCallback callback);
  // Entries kept (at least 1); 100 at first.
  void setCapacity(int32_t capacity);
  int32_t capacity() const;

  // Queues a resize of the preview (borrowed; retained until resized) to fit the size.
  // False when refused: no picture, an invalid key, an empty size, or a serial below the
  // newest the cache holds or has queued for the key.
  bool queuePreviewForResize(const ZRExploreKey& key, __ZRImage* preview, const QSize& size, int32_t serial);
  bool queuePreviewForResize(const ZRExploreKey& key, const QImage& preview, const QSize& size, int32_t serial);

  // The key's entry whose size is within `tolerance` pixels of the size on both sides (the
  // closest one), with its serial and stale mark; a null image when there is none.
  QImage get(const ZRExploreKey& key, const QSize& size, int32_t& serial, bool& stale, int32_t tolerance);
  // The key's largest entry, with its serial; a null image when there is none.
  QImage get(const ZRExploreKey& key, int32_t& serial);
  // Whether a resize of the key to the size with the serial (or a newer one) is queued or
  // running.
  bool waiting(const ZRExploreKey& key, const QSize& size, int32_t serial) const;

  void setStale(const ZRExploreKey& key);
  // Marks the keys' entries as droppable (true) or kept (false).
  void setPurgeable(const QList<ZRExploreKey>& keys, bool purgeable);
  // The entries and queued resizes of the old key belong to the new key.
  void rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);
  // Drops the keys' entries and their queued resizes.
  void remove(const QList<ZRExploreKey>& keys);
  // Drops every entry (queued resizes go on).
  void clear();
  // Drops the queued resizes; with `includeRunning` the result of the resize in progress
  // is dropped as well.
  void clearQueue(bool includeRunning);

  int32_t count() const;         // entries held
  int32_t queuedCount() const;   // resizes queued or running


 protected:
  ~MavrelBrowserCache() override;

 private:
  std::unique_ptr<MavrelBrowserCacheState> mState;
};
