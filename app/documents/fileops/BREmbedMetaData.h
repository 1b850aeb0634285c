// BREmbedMetaData: writes the catalogue's metadata of photos into their files, as an XMP
// packet merged into each file's own, in place: JPEG, TIFF, PSD, PSB and DNG keep every
// image byte (no decoding, no re-encoding); other files (camera raw, PNG) are passed over.
// A Photoshop file with elements the document library's writer cannot keep is refused and
// reported after the run. An XMP sidecar beside a photo goes only after its file was
// replaced. It runs as a job on a pool worker behind the modal progress window "Embed Metadata";
// the browse module asks first (preflight(true)), the external-editor road does not. It
// cannot be undone.
// It stands with the file operations below the modules, since both the browse module and
// the external-editor road run it.
//
// Each file's new contents go to a temporary file beside it that is flushed to the disk and
// renamed over the file (the safe replacement of the document library). Photos are
// prepared by workers of the process's pool: a few at a time build the packet and make the
// new contents, and each worker then waits for its photo's flush, so many flushes overlap
// while the next photos are made. The files are replaced strictly in selection order: the
// first failing photo stops the run with the photos before it embedded and every later one
// untouched (their temporary files removed), and its report names it.
//
// Threads: the job's run reads the catalogue and replaces the files; the
// workers only prepare, starting on the first photos while the catalogue is still read.
// mLock guards the list of jobs while it grows, the job states, the next job to take, the
// bytes taken and not yet replaced, the count of workers making contents, the stop flag
// and the count of workers at work; the workers and run take it, briefly, and never while
// preparing a file. run waits until no worker is at work before it returns, and burn
// waits for run.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <stdint.h>

class MavrelProgressMgr;
class QWidget;
class ZRExploreMetadataProperties;
class ZRExplorePhoto;
typedef const struct __CFURL* CFURLRef;

class BREmbedMetaData : public ZRQtJob {
  Q_OBJECT

 public:
  // Asks the services of `context` for the catalogue, the progress window and the window its
  // questions stand over, each at its use.
  BREmbedMetaData(const KLAppContext& context, const QList<ZRExploreKey>& keys, QObject* parent = nullptr);
  // The same, asking the catalogue, the progress window and the window its questions stand
  // over of the caller's asks.
  BREmbedMetaData(KLServiceAsk<ZRExploreService*> catalogue, KLServiceAsk<MavrelProgressMgr&> progress,
                  KLServiceAsk<QWidget*> dialogParent, const QList<ZRExploreKey>& keys, QObject* parent = nullptr);
  ~BREmbedMetaData() override;

  // Whether every photo can be written (its file and its folder); a photo that cannot
  // shows the permission warning and stops the check. With `ask`, then the confirmation.
  bool preflight(bool ask);
  static bool confirm(QWidget* parent, int count);
  // Runs the embedding behind the progress window, reports a failure (and the refused
  // Photoshop files) and answers the code.
  int32_t burn();
  // One photo, on the calling thread: 0 when embedded or passed over (its type, no record,
  // a refused Photoshop file), else the failure with the file and its sidecar as they were.
  int32_t embed(ZRExplorePhoto* photo, MavrelProgressMgr* progress);
  int32_t embedDNG(CFURLRef url, ZRExploreMetadataProperties* record);

  int32_t result() const { return mResult; }
  // The Photoshop files the last run left alone (elements the writer cannot keep).
  QStringList refusedFiles() const { return mRefused; }
  // The photo whose failure ended the last run (its report names it); empty for none.
  QString failedFile() const { return mFailedFile; }
  // How many photos' new contents are made at once (1: one after the other; at least 1);
  // their flushes overlap regardless.
  void setParallelism(int workers) { mWorkers = workers < 1 ? 1 : workers; }

 protected:
  void run() override;

 private:
  struct Job;
  // Reads a key's photo and builds its job; null for a key passed over. `code` gets a
  // failure that ends the run.
  std::unique_ptr<Job> makeJob(const ZRExploreKey& key, int32_t& code);
  std::unique_ptr<Job> makeJob(ZRExplorePhoto* photo, int32_t& code);
  // The worker's half: the packet, the refusal check and the new contents (write), then
  // their flush (flush); prepare does both.
  static bool buildPacket(Job& job);
  static void write(Job& job);
  static void flush(Job& job);
  static void prepare(Job& job);
  // The replacing half, in order: the rename and then the sidecar.
  int32_t commit(Job& job, bool syncFolder);
  // Reads the catalogue into the list of jobs while the workers prepare them, and replaces
  // the files in order; `readFailure` gets a read that ended the list.
  int32_t runJobs(int32_t& readFailure, MavrelProgressMgr* progress);
  void workerLoop(std::vector<std::unique_ptr<Job>>* jobs);
  // Under mLock: whether a worker may take the next job now.
  bool canTake(const std::vector<std::unique_ptr<Job>>& jobs) const;
  // What a run gives the pool's items: kept by the run until the last worker has left.
  struct WorkerStart {
    BREmbedMetaData* self;
    std::vector<std::unique_ptr<Job>>* jobs;
  };
  // A pool item: the worker loop of one run (`start`: its WorkerStart), then its leaving.
  static void workerMain(void* start);

  KLServiceAsk<ZRExploreService*> mCatalogue;  // null while the catalogue is stopped
  KLServiceAsk<MavrelProgressMgr&> mProgress;
  KLServiceAsk<QWidget*> mDialogParent;  // null while no main window is installed
  const QList<ZRExploreKey> mKeys;
  int32_t mResult = 0;
  bool mWithProgress = false;  // burn runs the progress window the run reports to
  QStringList mRefused;
  QString mFailedFile;
  int mWorkers;

  // The pipeline's shared state (see the class comment).
  std::mutex mLock;
  std::condition_variable mChanged;   // for run: a job done, the last worker gone
  std::condition_variable mTakeable;  // for the workers: a job to take, or the end
  size_t mNextToTake = 0;       // guarded: the next job a worker prepares
  size_t mNextToCommit = 0;     // guarded: the next job run replaces
  uint64_t mBytesInFlight = 0;  // guarded: sizes of the photos taken and not yet replaced
  int mMaking = 0;              // guarded: workers making a photo's new contents
  bool mListed = false;         // guarded: every job of the run is in the list
  bool mStop = false;           // guarded
  int mWorkersAtWork = 0;       // guarded: pushed to the pool and not yet done
};
