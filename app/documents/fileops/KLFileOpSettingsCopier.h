// KLFileOpSettingsCopier: the settings side of a copy, on a thread of its own beside the
// operation's. The operation makes each copied photo's catalogue record and hands the photo
// on; this thread then has the settings service bring the source up to date from its
// sidecar and give the copy the source's sidecar metadata and settings (or, for a source
// the catalogue did not know, write the copy's sidecar from what the copy has). The two
// services keep separate stores, so their work for neighbouring photos overlaps.
//
// The thread holds the operation's sidecar batch (every sidecar written once: at the end,
// or when the operation says a folder is done and enough photos are held, so that their
// flushes to the disk overlap the copying of the next folder instead of all waiting at
// the end).
// The settings service is told both photos' records, so it need not look them up; where it
// still reads the catalogue (a copy of an uncatalogued source), this thread reads what the
// operation's write session holds uncommitted, as the operation's own thread does.
// Photos are handled in the order given. A failure does not stop the photos after it (each
// is a whole copy the operation keeps); the first one is the operation's to answer, at its
// next photo or at the end.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

class ZRExploreService;
class ZRNDService;

class KLFileOpSettingsCopier {
 public:
  // How many photos the operation may hand on ahead of the one being handled: a failure or
  // a cancel raised here is met by the operation within as many photos.
  static constexpr size_t kAhead = 16;
  // While the thread writes held sidecars no photo is handled, so none can fail: the
  // operation goes on handing photos on, up to this many, rather than wait for the disk.
  static constexpr size_t kAheadWhileWriting = 512;
  // Photos handed on since the last write below which a folder's end writes nothing yet.
  // Each write waits for the disk to flush its files once: small folders keep theirs
  // together, and a large copy has its sidecars written in a few rounds, not one a folder.
  static constexpr size_t kWriteAtLeast = 128;

  struct Photo {
    ZRQtPath source;
    QString sourceGuid;  // empty: the catalogue did not know the source
    ZRQtPath copy;
    QString copyGuid;
    bool writeHeld = false;  // no photo: the sidecars held so far are written
  };

  // The services are retained for the copier's life. Called on the thread that holds the
  // catalogue's write session (the operation's).
  KLFileOpSettingsCopier(ZRNDService* settings, ZRExploreService* catalogue);
  // Finishes when that was not done.
  ~KLFileOpSettingsCopier();
  KLFileOpSettingsCopier(const KLFileOpSettingsCopier&) = delete;
  KLFileOpSettingsCopier& operator=(const KLFileOpSettingsCopier&) = delete;

  // Starts the thread, which opens the sidecar batch, and shares the session's reads with
  // it. 0, or the catalogue's code (then nothing started).
  int32_t start();
  // Waits while kAhead photos wait already (kAheadWhileWriting while sidecars are written).
  void add(Photo photo);
  // Says that the photos given so far make a whole (a folder): once they are handled, the
  // sidecars held for them are written when at least kWriteAtLeast photos came since the
  // last write. A failure of those writes is answered by finish. Never waits.
  void writeHeldSidecars();
  // The first failure so far (0 when none).
  int32_t failure() const { return mFailure.load(std::memory_order_acquire); }
  // Waits until every photo given was handled (before the operation's thread calls the
  // settings service itself).
  void drain();
  // Handles what is left, ends the sidecar batch on the thread and joins it: the first
  // failure, or that of the batch's end.
  int32_t finish();

 private:
  void loop();
  int32_t copy(const Photo& photo);
  void fail(int32_t result);

  ZRNDService* const mSettings;      // one reference
  ZRExploreService* const mCatalogue;  // one reference, or null
  std::thread mThread;
  // Taken by both threads; guards mQueue, mBusy, mWriting, mAdding and mStopping.
  std::mutex mMutex;
  std::condition_variable mWork;  // a photo was given, or the end asked
  std::condition_variable mIdle;  // the queue ran empty
  std::condition_variable mRoom;  // the queue has room again for the waiting operation
  std::deque<Photo> mQueue;
  bool mBusy = false;      // the thread handles a photo taken from the queue
  bool mWriting = false;   // what it took is a write of the held sidecars
  size_t mSinceWritten = 0;  // the thread's: photos handled since the last write
  bool mAdding = false;    // the operation waits for room
  bool mStopping = false;
  std::atomic<int32_t> mFailure{0};
  int32_t mBatchEnd = 0;   // the thread's until it is joined
  bool mShared = false;
  bool mFinished = false;
};
