#include "BREmbedMetaData.h"

#include "KLPhotoErrorReport.h"
#include "KLUtils.h"

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRMetaDataEmbed.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most bytes of photos taken and not yet replaced (each is held in memory while its new
// contents are made, and then waits as a temporary file); one photo is always let through.
constexpr uint64_t kMaxBytesInFlight = 512ull << 20;
// The pool's workers of one run. Each waits for the flush of the photo it made before it
// takes the next, so up to this many flushes wait for the disk while the next photos are
// made; only mWorkers of them make contents at a time, and the disk is never left idle
// while a photo's bytes are worked on.
constexpr int kFlushesInFlight = 32;
// How many photos may be taken ahead of the replacing: prepared files wait on the disk.
constexpr size_t kLookahead = 2 * kFlushesInFlight;
// Names of refused files listed in the report, at most.
constexpr int kMaxNamesReported = 10;

QString trEmbed(const char* text) { return QCoreApplication::translate("BREmbedMetaData", text); }

int defaultWorkers() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

bool takesXmpInPlace(ZRImageFormatType type) {
  return type == kZRImageFormatJPEG || type == kZRImageFormatTIFF || type == kZRImageFormatPSD ||
         type == kZRImageFormatPSB || type == kZRImageFormatDNG;
}

// Whether a Photoshop file holds elements the document library's writer cannot keep
// (status 1): their files are left alone rather than written with their packet only.
int32_t photoshopFileKept(CFURLRef url, bool& kept) {
  kept = false;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  if (options == nullptr) return kZRAllocationErr;
  ZRImageFormatOptionsSetAlwaysLoadComposite(options, true);
  __ZRDoc* doc = nullptr;
  const int32_t result = ZRImageFormatCreateDocFromFile(url, nullptr, options, &doc);
  ZRImageFormatOptionsRelease(options);
  if (result == 0 && doc == nullptr) return kZRObjectNotObtainedErr;
  if (result == 0) kept = ZRDocGetStatus(doc) != 1;
  if (doc != nullptr) ZRDocRelease(doc);
  return result;
}

// The metadata to embed (+1 in `out`): the fields the user changed in the catalogue, and
// nothing else of it: the rest is what was read from the file, and the file keeps it as it
// has it (its own forms, its other blocks), rather than getting it back in the catalogue's
// forms or from another block. A sidecar of the photo is removed once the file holds a
// packet, so its packet goes in beneath the edits as it is (not the fields read from it,
// which would come back in the record's forms: a time without its zone, a capture time
// taken from a modification time). One written for another photo of the name (its raw twin)
// stays out. `sidecarRule` (+1) is the record the sidecar rule judges by: the sidecar's
// reading where there is one (it names the photo it was written for), else the edits.
int32_t makeEditsRecord(ZRExploreMetadataProperties& record, CFURLRef url, __ZRMetaData*& out,
                        __ZRMetaData*& sidecarRule) {
  out = nullptr;
  sidecarRule = nullptr;
  ZRExploreMetadataProperties* edits = nullptr;
  {
    ZRExploreMetadataLocker lock(&record);
    edits = record.createCopy();
  }
  if (edits == nullptr) return kZRAllocationErr;
  for (int32_t field = 0; field < ZRExploreMetadataProperties::kFieldCount; ++field) {
    const auto which = static_cast<ZRExploreMetadataProperties::Field>(field);
    if (!edits->isUserChanged(which)) edits->unset(which);
  }
  __ZRMetaData* made = nullptr;
  int32_t code = edits->makeZRMetadataCopy(made);
  edits->Release();
  if (code != 0) return code;
  __ZRMetaData* sidecar = ZRMetaDataCreate();
  if (sidecar == nullptr) {
    ZRMetaDataRelease(made);
    return kZRAllocationErr;
  }
  bool found = false;
  code = ZRMetaDataReadXMPSidecarForImage(sidecar, url, 0, &found);
  CFDataRef packet = code == 0 && found ? ZRMetaDataGetRawXMP(sidecar) : nullptr;
  if (packet != nullptr) {
    ZRCFRef<CFTypeRef> tiedTo(ZRMetaDataGetValueCopy(sidecar, kZRMetaDataNameSpaceXMP, CFSTR("photoshop:SidecarForExtension")));
    const QString extension = tiedTo && CFGetTypeID(tiedTo.get()) == CFStringGetTypeID()
                                  ? ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(tiedTo.get()))
                                  : QString();
    ZRCFRef<CFStringRef> own(CFURLCopyPathExtension(url));
    const QString ownExtension = own ? ZRQtStringUtils::createQStringFromCFStringRef(own.get()) : QString();
    if (extension.isEmpty() || extension.compare(ownExtension, Qt::CaseInsensitive) == 0)
      code = ZRMetaDataSetRawXMP(made, packet, 0);
  } else if (code != 0) {
    // An unreadable sidecar is left where it is (its photo does not hold a packet from it).
    ZRLogEvent(code, "BREmbedMetaData", __LINE__);
    code = 0;
  }
  if (code != 0) {
    ZRMetaDataRelease(sidecar);
    ZRMetaDataRelease(made);
    return code;
  }
  if (found) {
    sidecarRule = sidecar;
  } else {
    ZRMetaDataRelease(sidecar);
    ZRMetaDataRetain(made);
    sidecarRule = made;
  }
  out = made;
  return 0;
}

void warnPermissionDenied(QWidget* parent, bool folder) {
  MavrelMessageBox::warning(parent, trEmbed("Permission Denied"),
                            trEmbed("This %1 can't be modified because it is read-only or you do not have permission.")
                                .arg(folder ? trEmbed("folder") : trEmbed("file")));
}

}  // namespace

// One photo on its way into its file.
struct BREmbedMetaData::Job {
  QString path;
  CFURLRef url = nullptr;                        // +1
  ZRExploreMetadataProperties* record = nullptr;  // +1: the catalogue's metadata, until the packet is built
  ZRImageFormatType type = 0;
  uint64_t size = 0;
  // Set by the worker that prepares the job, read by run once done is set (both under mLock).
  CFDataRef packet = nullptr;    // +1: the catalogue's metadata as XMP
  __ZRMetaData* meta = nullptr;  // +1: the same metadata
  __ZRMetaData* sidecarRule = nullptr;  // +1: what the sidecar rule judges by (makeEditsRecord)
  int32_t packetCode = 0;        // a packet that could not be built: ends the run there
  bool done = false;
  bool refused = false;
  int32_t code = 0;
  __ZRMetaDataEmbedding* embedding = nullptr;

  ~Job() {
    ZRMetaDataEmbeddingRelease(embedding);  // an uncommitted temporary file goes with it
    if (meta != nullptr) ZRMetaDataRelease(meta);
    if (sidecarRule != nullptr) ZRMetaDataRelease(sidecarRule);
    if (packet != nullptr) CFRelease(packet);
    if (record != nullptr) record->Release();
    if (url != nullptr) CFRelease(url);
  }
};

BREmbedMetaData::BREmbedMetaData(const KLAppContext& context, const QList<ZRExploreKey>& keys, QObject* parent)
    : BREmbedMetaData(KLServiceAsk(context, &KLAppContext::explore), KLServiceAsk(context, &KLAppContext::progress),
                      KLServiceAsk(context, &KLAppContext::dialogParent), keys, parent) {}

BREmbedMetaData::BREmbedMetaData(KLServiceAsk<ZRExploreService*> catalogue, KLServiceAsk<MavrelProgressMgr&> progress,
                                 KLServiceAsk<QWidget*> dialogParent, const QList<ZRExploreKey>& keys, QObject* parent)
    : ZRQtJob(parent),
      mCatalogue(std::move(catalogue)),
      mProgress(std::move(progress)),
      mDialogParent(std::move(dialogParent)),
      mKeys(keys), mWorkers(defaultWorkers()) {
  setObjectName(QStringLiteral("BREmbedMetaData"));
}

BREmbedMetaData::~BREmbedMetaData() { wait(); }

// ---- Asking first -------------------------------------------------------------------------------------------

bool BREmbedMetaData::preflight(bool ask) {
  ZRExploreService* service = mCatalogue();
  if (service == nullptr) return false;
  for (const ZRExploreKey& key : mKeys) {
    ZRQtPath path;
    ExploreItemType type = kExploreItemTypeUnknown;
    if (service->pathFromKey(key, path, type) != 0) return false;
    // The file is replaced by a new one beside it: its folder must take the new file, and a
    // file its owner made read-only stays as it is.
    const bool folderWritable = KLUtils::isPathWriteable(path);
    bool fileWritable = true;
    if (type == kExploreItemTypePhoto) {
      const QByteArray file = QFile::encodeName(path.text());
      struct stat info;
      // A file without any write permission counts as read-only even for a user whom the
      // system would let write it (the administrator).
      fileWritable = ::access(file.constData(), W_OK) == 0 &&
                     (::stat(file.constData(), &info) != 0 || (info.st_mode & 0222) != 0);
    }
    if (!folderWritable || !fileWritable) {
      warnPermissionDenied(mDialogParent(), !folderWritable);
      return false;
    }
  }
  return ask ? confirm(mDialogParent(), static_cast<int>(mKeys.size())) : true;
}

bool BREmbedMetaData::confirm(QWidget* parent, int count) {
  const QString noun = count < 2 ? trEmbed("Photo") : trEmbed("Photos");
  MavrelMessageBox box(QString(), trEmbed("Embed Metadata in %1 %2?").arg(count).arg(noun),
                       trEmbed("You are about to embed metadata into supported photo types. This cannot be undone."),
                       QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::NoButton);
  box.exec();
  return box.clickedButton() != nullptr && box.clickedButton() == box.button(QMessageBox::Ok);
}

// ---- The run -------------------------------------------------------------------------------------------------

int32_t BREmbedMetaData::burn() {
  MavrelProgressMgr* progress = &mProgress();
  mWithProgress = progress->beginProgress(mDialogParent(), nullptr, kMavrelProgressTypeStages) == 0;
  if (mWithProgress) {
    progress->setCancelEnabled(false);
    progress->setTitle(trEmbed("Embed Metadata"));
    start();
    progress->runProgress();
    progress->endProgress();
    wait();
  } else {
    // Inside another progress: the work runs here, without a window of its own.
    run();
  }
  mWithProgress = false;
  if (mResult != 0)
    KLPhotoErrorReport::show(mResult, trEmbed("Embed Metadata"),
                             mFailedFile.isEmpty() ? QString() : QFileInfo(mFailedFile).fileName());
  if (!mRefused.isEmpty()) {
    QStringList names;
    for (const QString& path : mRefused.mid(0, kMaxNamesReported)) names << QFileInfo(path).fileName();
    if (mRefused.size() > kMaxNamesReported) names << QStringLiteral("…");
    MavrelMessageBox box(trEmbed("Embed Metadata"),
                         trEmbed("The metadata of %1 Photoshop files was not embedded.").arg(mRefused.size()),
                         trEmbed("They hold elements that would be lost if they were written again:\n%1")
                             .arg(names.join(QLatin1Char('\n'))),
                         QMessageBox::Ok, mDialogParent());
    box.exec();
  }
  return mResult;
}

void BREmbedMetaData::run() {
  MavrelProgressMgr* progress = &mProgress();
  const bool withProgress = mWithProgress;
  if (withProgress) progress->beginStage(0, QString(), static_cast<int32_t>(mKeys.size()));
  mRefused.clear();
  mFailedFile.clear();
  int32_t readFailure = 0;
  const int32_t result = runJobs(readFailure, withProgress ? progress : nullptr);
  mResult = result != 0 ? result : readFailure;
  if (withProgress) {
    progress->endStage();
    progress->endProgress();
  }
}

std::unique_ptr<BREmbedMetaData::Job> BREmbedMetaData::makeJob(const ZRExploreKey& key, int32_t& code) {
  code = 0;
  ZRExploreService* service = mCatalogue();
  if (service == nullptr) {
    code = kZRObjectNotObtainedErr;
    return nullptr;
  }
  ZRExploreBaseItem* item = nullptr;
  code = service->readCopy(key, kExploreReadMetadataFromFile, item);
  if (code != 0 || item == nullptr) {
    if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BREmbedMetaData", __LINE__);
    if (item != nullptr) item->Release();
    return nullptr;
  }
  std::unique_ptr<Job> job;
  if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) job = makeJob(photo, code);
  item->Release();
  return job;
}

std::unique_ptr<BREmbedMetaData::Job> BREmbedMetaData::makeJob(ZRExplorePhoto* photo, int32_t& code) {
  code = 0;
  ZRExploreMetadataProperties* record = photo->getMetadataProperties();
  if (record == nullptr) return nullptr;  // nothing to embed
  auto job = std::make_unique<Job>();
  job->record = record;
  code = photo->makePath(job->url);
  if (code == 0) {
    job->type = ZRImageFormatGetTypeFromPath(job->url);
    job->path = photo->path().text();
    job->size = static_cast<uint64_t>(std::max<qint64>(0, QFileInfo(job->path).size()));
  }
  // Formats that take no packet are passed over.
  if (code != 0 || !takesXmpInPlace(job->type)) return nullptr;
  return job;
}

bool BREmbedMetaData::buildPacket(Job& job) {
  if (job.packet == nullptr && job.record != nullptr) {
    job.packetCode = makeEditsRecord(*job.record, job.url, job.meta, job.sidecarRule);
    if (job.packetCode == 0) job.packetCode = ZRMetaDataGetXMP(job.meta, &job.packet, 0);
    job.record->Release();
    job.record = nullptr;
  }
  // A record with nothing to write is passed over.
  return job.packetCode == 0 && job.packet != nullptr;
}

void BREmbedMetaData::prepare(Job& job) {
  write(job);
  flush(job);
}

void BREmbedMetaData::flush(Job& job) {
  if (job.code == 0 && job.embedding != nullptr) job.code = ZRMetaDataFlushXMPEmbedding(job.embedding);
}

void BREmbedMetaData::write(Job& job) {
  if (!buildPacket(job)) return;
  if (job.type == kZRImageFormatPSD || job.type == kZRImageFormatPSB) {
    bool kept = false;
    job.code = photoshopFileKept(job.url, kept);
    if (job.code != 0) return;
    if (!kept) {
      job.refused = true;
      return;
    }
  }
  job.code = ZRMetaDataWriteXMPEmbedding(job.url, job.packet, &job.embedding);
}

int32_t BREmbedMetaData::commit(Job& job, bool syncFolder) {
  if (job.packetCode != 0) return job.packetCode;
  if (job.packet == nullptr) return 0;  // nothing to write
  if (job.refused) {
    mRefused << job.path;
    return 0;
  }
  // A file the writer cannot keep whole (one exiv2 cannot take apart) is passed over.
  if (job.code == kZRNotSupportedErr) return 0;
  if (job.code != 0) return job.code;
  const int32_t replaced = ZRMetaDataCommitXMPEmbedding(job.embedding, syncFolder);
  if (replaced != 0) return replaced;
  // Only now, with the file holding the packet, may the sidecar go.
  const int32_t removed = ZRMetaDataRemoveXMPSidecarForImage(job.sidecarRule, job.url, 0);
  if (removed != 0) ZRLogEvent(removed, "BREmbedMetaData", __LINE__);
  return 0;
}

int32_t BREmbedMetaData::embed(ZRExplorePhoto* photo, MavrelProgressMgr* progress) {
  (void)progress;
  if (photo == nullptr) return 0;
  int32_t code = 0;
  std::unique_ptr<Job> job = makeJob(photo, code);
  if (code != 0 || !job) return code;
  prepare(*job);
  return commit(*job, true);
}

int32_t BREmbedMetaData::embedDNG(CFURLRef url, ZRExploreMetadataProperties* record) {
  if (url == nullptr || record == nullptr) return 0;
  Job job;
  job.url = static_cast<CFURLRef>(CFRetain(url));
  job.type = kZRImageFormatDNG;
  job.record = record;
  record->AddRef();
  prepare(job);
  return commit(job, true);
}

// ---- The pipeline ---------------------------------------------------------------------------------------------

void BREmbedMetaData::workerMain(void* start) {
  const auto* given = static_cast<const WorkerStart*>(start);
  BREmbedMetaData* self = given->self;
  self->workerLoop(given->jobs);
  std::lock_guard<std::mutex> lock(self->mLock);
  if (--self->mWorkersAtWork == 0) self->mChanged.notify_all();
}

bool BREmbedMetaData::canTake(const std::vector<std::unique_ptr<Job>>& jobs) const {
  if (mStop || mNextToTake >= jobs.size() || mMaking >= mWorkers || mNextToTake >= mNextToCommit + kLookahead)
    return false;
  const uint64_t size = jobs[mNextToTake]->size;
  return mBytesInFlight == 0 || mBytesInFlight + size <= kMaxBytesInFlight;
}

void BREmbedMetaData::workerLoop(std::vector<std::unique_ptr<Job>>* jobs) {
  for (;;) {
    Job* job = nullptr;
    bool more = false;
    {
      std::unique_lock<std::mutex> lock(mLock);
      // The whole list taken ends the loop (mListed: no job is still to come).
      mTakeable.wait(lock, [&] { return mStop || (mListed && mNextToTake >= jobs->size()) || canTake(*jobs); });
      if (mStop || mNextToTake >= jobs->size()) return;
      job = (*jobs)[mNextToTake++].get();
      mBytesInFlight += job->size;
      ++mMaking;
      more = canTake(*jobs);
    }
    // One worker is woken for each photo that can be taken, not all of them each time.
    if (more) mTakeable.notify_one();
    write(*job);
    {
      std::lock_guard<std::mutex> lock(mLock);
      --mMaking;
    }
    mTakeable.notify_one();  // the next photo may be made while this one's flush waits
    flush(*job);
    {
      std::lock_guard<std::mutex> lock(mLock);
      job->done = true;
    }
    mChanged.notify_all();
  }
}

int32_t BREmbedMetaData::runJobs(int32_t& readFailure, MavrelProgressMgr* progress) {
  std::vector<std::unique_ptr<Job>> jobs;
  jobs.reserve(static_cast<size_t>(mKeys.size()));
  {
    std::lock_guard<std::mutex> lock(mLock);
    mNextToTake = 0;
    mNextToCommit = 0;
    mBytesInFlight = 0;
    mMaking = 0;
    mListed = false;
    mStop = false;
  }
  WorkerStart start{this, &jobs};
  const size_t count = std::min<size_t>(kFlushesInFlight, static_cast<size_t>(mKeys.size()));
  std::vector<void*> starts(count, &start);
  std::vector<int32_t> pushed(count, 0);
  size_t workers = 0;
  if (count > 0) {
    {
      std::lock_guard<std::mutex> lock(mLock);
      mWorkersAtWork += static_cast<int>(count);  // before the push: a worker may be done before it returns
    }
    workers = CBaseThreadPool::GetSharedInstance()->PushEach(&BREmbedMetaData::workerMain, starts.data(), count,
                                                             pushed.data());
    if (workers < count) {  // fewer workers (the pool logged why)
      std::lock_guard<std::mutex> lock(mLock);
      mWorkersAtWork -= static_cast<int>(count - workers);
    }
  }
  // The catalogue is read while the workers start on the first photos (they build the
  // packets); a read that fails ends the list there, and the photos before it are still
  // embedded.
  readFailure = 0;
  for (const ZRExploreKey& key : mKeys) {
    std::unique_ptr<Job> job = makeJob(key, readFailure);
    if (readFailure != 0) break;
    if (!job) continue;
    {
      std::lock_guard<std::mutex> lock(mLock);
      jobs.push_back(std::move(job));
    }
    mTakeable.notify_one();
  }
  {
    std::lock_guard<std::mutex> lock(mLock);
    mListed = true;
  }
  mTakeable.notify_all();
  int32_t result = 0;
  QSet<QString> folders;
  for (size_t index = 0; index < jobs.size(); ++index) {
    Job& job = *jobs[index];
    if (workers == 0) {
      prepare(job);  // no worker could be had: this thread prepares each job in turn
    } else {
      std::unique_lock<std::mutex> lock(mLock);
      mChanged.wait(lock, [&] { return job.done; });
    }
    result = commit(job, false);
    if (result == 0 && job.embedding != nullptr) folders.insert(QFileInfo(job.path).absolutePath());
    if (result != 0) mFailedFile = job.path;
    {
      std::lock_guard<std::mutex> lock(mLock);
      mNextToCommit = index + 1;
      if (workers > 0) mBytesInFlight -= job.size;
      if (result != 0) mStop = true;
    }
    if (result != 0) mTakeable.notify_all();
    else mTakeable.notify_one();  // room for one more photo ahead
    if (result != 0) break;
    if (progress != nullptr) {
      if (progress->canceled()) break;
      progress->updateStage(static_cast<int32_t>(index));
    }
  }
  {
    std::unique_lock<std::mutex> lock(mLock);
    mStop = true;
    mTakeable.notify_all();
    mChanged.wait(lock, [this] { return mWorkersAtWork == 0; });
  }
  // One flush per folder for the renames made in it.
  for (const QString& folder : folders)
    CBaseSafeFileReplace::SyncFolderOf(QFile::encodeName(folder + QStringLiteral("/.")).constData());
  // Jobs after a failure were prepared at most: their temporary files go with them.
  jobs.clear();
  return result;
}
