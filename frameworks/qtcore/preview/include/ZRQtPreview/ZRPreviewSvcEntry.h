// ZRPreviewSvcEntry: what the preview service keeps of one photo file in memory: its state
// (kPreviewSvcState*), the last failure, the pictures made of it by settings variant (the
// uuid of the develop settings they show, empty for none) each with the serial number of
// the request it was made for and its level, the small and large thumbnails, the photo's
// pixel size, the clients that take part in its processing, a cache priority that keeps
// it in memory while it is shown, where it stands in each state machine, and how long its
// jobs took.
//
// Reference counted (CBaseCore); the service's memory cache holds one reference. Every
// operation is thread-safe (one mutex per entry). Pictures handed out are new references
// (+1) for the caller; pictures handed in are retained.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRPreviewSvcFSM.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdint.h>
#include <string>

class ZRQTPREVIEW_EXPORT ZRPreviewSvcEntry : public CBaseCore {
 public:
  // Timings kept per entry (nanoseconds of the last job of each kind).
  enum Timing : int32_t {
    kTimingThumbnail = 0,  // thumbnail jobs (kind 8)
    kTimingPreview,        // preview jobs (kind 4)
    kTimingComposite,      // full-size jobs (kind 0x80)
    kTimingDiskCache,      // pictures answered from a disk cache
    kTimingCount,
  };

  ZRPreviewSvcEntry(const ZRQtPath& path, const ZRExploreKey& key);

  // Whether the service can make pictures of the file (a format of the document library),
  // and of a document (one that holds a picture).
  static bool isFileSupported(const ZRQtPath& path);
  static bool isFileSupported(__ZRDoc* doc);

  ZRQtPath path() const;
  void setPath(const ZRQtPath& path);
  ZRExploreKey key() const;
  void setKey(const ZRExploreKey& key);
  QString guid() const;
  void setGuid(const QString& guid);
  int32_t state() const;
  void setState(int32_t state);
  // The code of the last failed job (0 after a success).
  int32_t error() const;
  void setError(int32_t code);
  // The file's size and modification time (in ms since the epoch; size -1 for a file that
  // is not there) when a job for it last failed: while the entry stays failed and the file
  // stays so, a job does not read it again.
  void setFailedFile(int64_t size, int64_t modifiedMs);
  bool failedWithFileAsIs(int64_t size, int64_t modifiedMs) const;
  // The same for the file as it is on disk now (its path's size and time are read).
  bool failedWithFileAsIs() const;
  // The photo's pixel size, 0 x 0 when unknown.
  ZRSize documentSize() const;
  void setDocumentSize(const ZRSize& size);

  // ---- Pictures by variant -------------------------------------------------------------
  // Stores the picture of the variant (replacing the one held), with the serial of its
  // request and its level.
  void setPreview(__ZRImage* image, const QString& variant, int32_t serial, int32_t level);
  // +1: the picture of the variant (null when none); `serial` receives its serial.
  int32_t getPreviewCopy(__ZRImage*& image, const QString& variant, int32_t& serial) const;
  // +1: the picture of the variant when it was made for `serial` or a newer one; else null.
  int32_t getPreviewCopyBySN(__ZRImage*& image, const QString& variant, int32_t serial) const;
  // +1: the picture stored last, whatever its variant (received in `variant`).
  int32_t getMostRecentPreviewCopy(__ZRImage*& image, QString& variant, int32_t& serial) const;
  // The level of the variant's picture (0 when none).
  int32_t previewLevel(const QString& variant) const;

  // ---- Thumbnails -----------------------------------------------------------------------
  void setThumbnailLQ(__ZRImage* image, const QString& variant, int32_t serial);
  void setThumbnailHQ(__ZRImage* image, const QString& variant, int32_t serial);
  bool hasThumbnailHQ() const;
  // +1: the large thumbnail when there is one, else the small one, else null.
  int32_t getThumbnailCopy(__ZRImage*& image) const;
  // +1: the small thumbnail (or null) and the serial it was made for.
  int32_t getThumbnailLQCopy(__ZRImage*& image, int32_t& serial) const;

  // Turns every picture and thumbnail a quarter turn (and the document size), marks them
  // with `serial` and the state machines to run again; `changed` tells whether anything
  // was turned.
  int32_t rotate90(bool clockwise, int32_t serial, bool& changed);
  // Drops the pictures (all variants, or with `all` false only those with settings) and
  // restarts the state machines; the state becomes new.
  void invalidate(bool all);
  // The bytes of memory the pictures hold (as allocated: a small picture may fill whole
  // tiles).
  int64_t byteCount() const;
  // Lets every picture and thumbnail go; the state, the machines' steps and the rest stay.
  void releasePictures();

  // ---- Cache priority ---------------------------------------------------------------------
  // Raised while the photo is shown (a visible cell counts more); an entry with priority
  // above 0 is the last the memory cache drops and its jobs go first among equals. A
  // decrement takes back what the increment of the same `visible` gave (never below 0):
  // an entry no view shows any more falls back to 0, and its pictures to the budget of
  // the photos no view shows.
  void incrementCachePriority(bool visible);
  void decrementCachePriority(bool visible);
  void clearCachePriority();
  int32_t cachePriority() const;

  // ---- Clients and state machines ----------------------------------------------------------
  // The clients that take part in the photo's processing: the later steps of its state
  // machines go on while any of them is left (ZRPreviewSvc::clearProcessingByClient).
  void addClient(int32_t clientID);
  bool removeClient(int32_t clientID);
  QSet<int32_t> clients() const;
  // Where the entry stands in the machine (lent; lives as long as the entry).
  ZRPreviewSvcFSMMemento* mementoForFSM(const ZRPreviewSvcFSM* machine);
  // Sends the entry back to the first step of every machine of the mode.
  void resetStateMachines(const QString& mode);

  // ---- The service's works ------------------------------------------------------------------
  // How many works of the service's queue (queued or running) are for the record; the queue
  // counts them. Such a record stays in the memory cache, since its jobs report to it, but
  // its pictures may be let go.
  void addWork(int32_t delta);
  bool hasWork() const;

  // ---- Timings ---------------------------------------------------------------------------------
  int64_t timing(Timing which) const;
  void setTiming(Timing which, int64_t nanoseconds);

 protected:
  ~ZRPreviewSvcEntry() override;

 private:
  struct Picture {
    __ZRImage* image = nullptr;  // retained
    int32_t serial = 0;
    int32_t level = 0;
    int64_t order = 0;  // when stored, for the most recent
  };
  void storeLocked(Picture& slot, __ZRImage* image, int32_t serial, int32_t level);

  // Read for every queued work when the queue takes the priorities in (a catalogue queues
  // every photo): an atomic, not under the mutex.
  std::atomic<int32_t> mCachePriority{0};
  mutable std::mutex mMutex;  // guards everything below
  ZRQtPath mPath;
  ZRExploreKey mKey;
  QString mGuid;
  int32_t mState = kPreviewSvcStateNew;
  int32_t mError = 0;
  bool mFailedFileKnown = false;
  int64_t mFailedSize = -1;
  int64_t mFailedModified = 0;
  ZRSize mDocumentSize{0, 0};
  QMap<QString, Picture> mPreviews;
  Picture mThumbnailLQ;
  Picture mThumbnailHQ;
  int64_t mOrder = 0;
  int32_t mWorks = 0;
  QSet<int32_t> mClients;
  std::map<const ZRPreviewSvcFSM*, std::unique_ptr<ZRPreviewSvcFSMMemento>> mMementos;
  int64_t mTimings[kTimingCount] = {};
};
