// The dates a preview maker marks catalogued photos processed with (the file's date the
// preview was made for), written into the catalogue off the preview service's workers: a
// worker that ends a job only hands the mark over, and one job of the process's pool
// writes the marks that came in meanwhile together, in one transaction of the catalogue.
// A worker that waited for the catalogue's writer after each preview spent, under load,
// more time waiting for that hand-over than making the preview.
//
// A mark that is not written yet when the program ends is lost: the next start asks for
// that photo's preview again, finds it in the disk cache and marks it then.
//
// Thread-safe. Lock: mMutex guards the pending marks and the writing flag; never held
// while the catalogue is called.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRQtExploreExport.h>

#include <QDateTime>
#include <QList>

#include <condition_variable>
#include <mutex>
#include <stdint.h>

class ZRExploreService;

class ZRQTEXPLORE_EXPORT ZRExploreProcessedMarks {
 public:
  // `catalogue` is retained.
  explicit ZRExploreProcessedMarks(ZRExploreService* catalogue);
  // Waits for a write under way and writes what is left.
  ~ZRExploreProcessedMarks();
  ZRExploreProcessedMarks(const ZRExploreProcessedMarks&) = delete;
  ZRExploreProcessedMarks& operator=(const ZRExploreProcessedMarks&) = delete;

  // The photo was processed for its file's date `fileDate`; written soon after.
  void add(const ZRExploreKey& key, const QDateTime& fileDate);
  // Waits until every mark added before the call is written (or failed).
  void flush();

 private:
  struct Mark {
    ZRExploreKey key;
    QDateTime fileDate;
  };
  static void writerMain(void* marks);
  // Writes batches until none is pending.
  void writePending();
  // Stores the dates of the photos the catalogue still holds, together; when that write
  // fails, one by one, so a photo that cannot be stored costs only its own mark.
  void write(const QList<Mark>& marks);

  ZRExploreService* mCatalogue;  // one reference
  std::mutex mMutex;             // see the head of the file
  std::condition_variable mIdle;  // no write under way and nothing pending
  QList<Mark> mPending;
  bool mWriting = false;
};
