// What the preview service makes of real files: embedded thumbnails serve the requests
// they cover and larger ones are decoded; pictures stand upright whatever the EXIF
// orientation; serials mark stale pictures per settings variant; concurrent requests for
// one file decode it once; each requester recognises its own notice; the memory cache
// stays within its budget; the disk cache answers a second time.
#include "PreviewMemoryCache.h"
#include "PreviewTestSupport.h"

#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtPreview/ZRQtPhotoBuilder.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRImageMemory.h>

#include "IccProfileBytes.h"

#include <functional>
#include <thread>

namespace previewtest {
namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(mFolder.isValid());
    mDecoder = new CountingDecoder();
    ZRPreviewSvcConfig config;
    config.threads = 4;
    config.decoder = mDecoder;
    mService = ZRPreviewSvc::createService(config);
    mService->addListener(&mListener);
    mClient = mService->makeClientID(QStringLiteral("test"));
  }
  void TearDown() override {
    mService->removeListener(&mListener);
    mService->Release();
    mDecoder->Release();
    ZRQtPhotoBuilder::setSettingsBridge(nullptr);
    // The process keeps a disk cache open until it is closed; the test's go with it.
    ZRImageCacheMgr::closeUnused();
  }
  QString file(const QString& name) const { return mFolder.path() + QLatin1Char('/') + name; }
  ZRPreviewSvcParams* request(const QString& path, int32_t kinds, ZRSize size, int32_t serial = 0) {
    auto* params = new ZRPreviewSvcParams(ZRQtPath(path));
    params->setClientID(mClient);
    params->setClientName(QStringLiteral("test"));
    params->setKindFlags(kinds);
    params->setSize(size);
    params->setSerial(serial);
    return params;
  }
  // Queues the request and waits for its notice; the notice's picture (+1 in `picture`).
  bool make(ZRPreviewSvcParams* params, ZRPreviewSvcInfo& notice) {
    const size_t before = mListener.notices().size();
    if (mService->queueJob(params) != 0 || !mListener.waitFor(before + 1)) return false;
    for (const auto& n : mListener.notices())
      if (n.info.jobID() == params->jobID()) notice = n.info;
    return notice.jobID() == params->jobID();
  }
  // Another service over the same decoder: an empty memory cache, the disk caches kept.
  void restartService() {
    mService->removeListener(&mListener);
    mService->Release();
    ZRPreviewSvcConfig config;
    config.threads = 2;
    config.decoder = mDecoder;
    mService = ZRPreviewSvc::createService(config);
    mService->addListener(&mListener);
  }
  // After a restart of the service, a preview of `path` fitted to `box` from the disk cache
  // of `cache`: it must come from that cache, not from a decode.
  void askAfterRestart(const QString& path, ZRSize box, ZRImageCacheParams* cache, ZRPreviewSvcInfo& answered) {
    restartService();
    Ref<ZRPreviewSvcParams> again(request(path, kPreviewSvcKindPreview, box));
    again->setDiskCacheParams(cache);
    ASSERT_TRUE(make(again, answered));
    ASSERT_EQ(0, answered.error());
    EXPECT_TRUE(answered.runnable()->fromDiskCache());
  }
  // Parameters of a disk cache named `name` in the test's folder, with thumbnails and
  // previews of 256 pixels.
  ZRImageCacheParams* cacheParams(const QString& name) const {
    auto* params = new ZRImageCacheParams();
    params->setCacheFolder(ZRQtPath(file(QStringLiteral("cache/") + name), true));
    params->setDatabaseFile(ZRQtPath(file(QStringLiteral("index/") + name + QStringLiteral(".db"))));
    params->setSizes({{kPreviewSvcKindThumbnail, ZRSize{160, 120}}, {kPreviewSvcKindPreview, ZRSize{256, 256}}});
    return params;
  }
  // A preview fitted to `box` of each photo in turn, each waited for; the first photo is
  // shown (its record's cache priority raised) once it is made. `after` looks at each.
  void makeInTurnShowingTheFirst(const std::vector<QString>& paths, ZRSize box,
                                 const std::function<void(size_t)>& after = {}) {
    for (size_t i = 0; i < paths.size(); ++i) {
      if (i == 1) {
        Ref<ZRPreviewSvcEntry> shown(mService->checkCacheCopy(ZRQtPath(paths[0])));
        ASSERT_NE(nullptr, shown.p);
        shown->incrementCachePriority(true);
      }
      Ref<ZRPreviewSvcParams> params(request(paths[i], kPreviewSvcKindPreview, box));
      ZRPreviewSvcInfo notice;
      ASSERT_TRUE(make(params, notice));
      if (after) after(i);
    }
  }
  static __ZRImage* previewOf(const ZRPreviewSvcInfo& notice) {
    return notice.doc() ? ZRDocGetIntermediatePreview(notice.doc()) : nullptr;
  }

  QTemporaryDir mFolder;
  CountingDecoder* mDecoder = nullptr;
  ZRPreviewSvc* mService = nullptr;
  RecordingListener mListener;
  int32_t mClient = 0;
};

// A JPEG of 1600 x 1200 whose EXIF thumbnail (160 x 120, all yellow, so its pictures are
// told apart) serves the requests it covers without a decode; larger ones, accurate ones
// and full-size ones decode the file.
TEST_F(Pictures, AnEmbeddedThumbnailServesTheRequestsItCovers) {
  const QString path = file(QStringLiteral("thumbnailed.jpg"));
  QImage thumbnail(160, 120, QImage::Format_RGB32);
  thumbnail.fill(QColor(240, 220, 0));
  ASSERT_TRUE(writeJpeg(path, storedFor(1, 1600, 1200), 1, thumbnail));
  struct Case {
    const char* title;
    int32_t kinds;
    ZRSize size;
    bool decoded;
    ZRSize made;
    int32_t level;
  };
  const Case cases[] = {
      {"thumbnail request", kPreviewSvcKindThumbnail, {0, 0}, false, {160, 120}, kPreviewSvcLevelThumbnail},
      {"preview of the thumbnail's size", kPreviewSvcKindPreview, {160, 120}, false, {160, 120}, kPreviewSvcLevelThumbnail},
      {"smaller preview", kPreviewSvcKindPreview, {120, 90}, false, {120, 90}, kPreviewSvcLevelThumbnail},
      {"one side covered", kPreviewSvcKindPreview, {160, 400}, false, {160, 120}, kPreviewSvcLevelThumbnail},
      {"larger preview", kPreviewSvcKindPreview, {200, 150}, true, {200, 150}, kPreviewSvcLevelDecoded},
      {"accurate", kPreviewSvcKindPreview | kPreviewSvcKindAccurate, {100, 75}, true, {100, 75}, kPreviewSvcLevelDecoded},
      {"full size", kPreviewSvcKindFullSize, {0, 0}, true, {1600, 1200}, kPreviewSvcLevelFullSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each request starts from a file the service has not seen.
    mService->emptyMemoryCache({});
    const int decodesBefore = mDecoder->decodes;
    Ref<ZRPreviewSvcParams> params(request(path, c.kinds, c.size));
    ZRPreviewSvcInfo notice;
    ASSERT_TRUE(make(params, notice));
    EXPECT_EQ(0, notice.error());
    EXPECT_EQ(c.decoded ? 1 : 0, mDecoder->decodes - decodesBefore);
    ASSERT_NE(nullptr, notice.runnable());
    EXPECT_EQ(c.level, notice.runnable()->level());
    __ZRImage* picture = c.level == kPreviewSvcLevelFullSize ? ZRDocGetCompositeOrFirstLayerImage(notice.doc())
                                                             : previewOf(notice);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(c.made.width, ZRImageGetWidth(picture));
    EXPECT_EQ(c.made.height, ZRImageGetHeight(picture));
    const std::vector<std::string> seen = corners(picture);
    if (c.decoded) EXPECT_EQ((std::vector<std::string>{"red", "green", "blue", "white"}), seen);
    else EXPECT_EQ((std::vector<std::string>{"yellow", "yellow", "yellow", "yellow"}), seen);
  }
}

// An asymmetric photo stored under each of the EXIF orientations 1 to 8 comes out upright,
// decoded as well as from its embedded thumbnail.
TEST_F(Pictures, EveryOrientationComesOutUpright) {
  const std::vector<std::string> upright{"red", "green", "blue", "white"};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QString path = file(QStringLiteral("turned%1.jpg").arg(orientation));
    const QImage stored = storedFor(orientation, 320, 240);
    ASSERT_TRUE(writeJpeg(path, stored, orientation, stored.scaled(stored.width() / 2, stored.height() / 2)));
    // Decoded.
    Ref<ZRPreviewSvcParams> decode(request(path, kPreviewSvcKindPreview | kPreviewSvcKindAccurate, {640, 480}));
    ZRPreviewSvcInfo decoded;
    ASSERT_TRUE(make(decode, decoded));
    ASSERT_EQ(0, decoded.error());
    __ZRImage* picture = previewOf(decoded);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(320, ZRImageGetWidth(picture));
    EXPECT_EQ(240, ZRImageGetHeight(picture));
    EXPECT_EQ(upright, corners(picture));
    // The embedded thumbnail.
    mService->emptyMemoryCache({});
    Ref<ZRPreviewSvcParams> thumb(request(path, kPreviewSvcKindThumbnail, {0, 0}));
    ZRPreviewSvcInfo embedded;
    ASSERT_TRUE(make(thumb, embedded));
    ASSERT_EQ(0, embedded.error());
    __ZRImage* small = previewOf(embedded);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(kPreviewSvcLevelThumbnail, embedded.runnable()->level());
    EXPECT_GT(ZRImageGetWidth(small), ZRImageGetHeight(small));
    EXPECT_EQ(upright, corners(small));
  }
}

// Pictures carry the serial of their request, per variant: an older one is recognisably
// stale and a newer request makes the picture again; the variant of the photo's settings
// keeps its own serial.
TEST_F(Pictures, SerialsMarkStalePicturesPerVariant) {
  const QString path = file(QStringLiteral("serial.jpg"));
  ASSERT_TRUE(writeJpeg(path, storedFor(1, 400, 300), 1));
  auto* bridge = new FakeBridge();
  bridge->setSettings(path, QStringLiteral("uuid-1"));
  ZRQtPhotoBuilder::setSettingsBridge(bridge);
  Ref<FakeSettings> settings(new FakeSettings(QStringLiteral("uuid-1")));

  Ref<ZRPreviewSvcParams> first(request(path, kPreviewSvcKindPreview, {100, 75}, 1));
  ZRPreviewSvcInfo notice;
  ASSERT_TRUE(make(first, notice));
  Ref<ZRPreviewSvcEntry> entry(mService->checkCacheCopy(ZRQtPath(path)));
  ASSERT_NE(nullptr, entry.p);
  ImageRef image;
  int32_t serial = 0;
  entry->getPreviewCopy(image.p, QString(), serial);
  EXPECT_NE(nullptr, image.p);
  EXPECT_EQ(1, serial);
  ImageRef stale;
  entry->getPreviewCopyBySN(stale.p, QString(), 2);
  EXPECT_EQ(nullptr, stale.p);

  // The same request again is answered from memory; a newer serial decodes again.
  const int decodes = mDecoder->decodes;
  Ref<ZRPreviewSvcParams> again(request(path, kPreviewSvcKindPreview, {100, 75}, 1));
  ASSERT_TRUE(make(again, notice));
  EXPECT_TRUE(notice.runnable()->fromMemoryCache());
  EXPECT_EQ(decodes, mDecoder->decodes);
  Ref<ZRPreviewSvcParams> newer(request(path, kPreviewSvcKindPreview, {100, 75}, 2));
  ASSERT_TRUE(make(newer, notice));
  EXPECT_EQ(decodes + 1, mDecoder->decodes);
  ImageRef current;
  entry->getPreviewCopyBySN(current.p, QString(), 2);
  EXPECT_NE(nullptr, current.p);

  // The settings variant: rendered by the bridge, with a serial of its own.
  Ref<ZRPreviewSvcParams> developed(request(path, kPreviewSvcKindPreview, {100, 75}, 5));
  developed->setPreset(settings.p);
  ASSERT_TRUE(make(developed, notice));
  EXPECT_TRUE(notice.runnable()->settingsApplied());
  EXPECT_EQ(1, bridge->renders);
  EXPECT_EQ(settings.p, bridge->lastSettings.load());
  ImageRef variant;
  entry->getPreviewCopy(variant.p, QStringLiteral("uuid-1"), serial);
  ASSERT_NE(nullptr, variant.p);
  EXPECT_EQ(5, serial);
  EXPECT_EQ((std::vector<std::string>{"yellow", "yellow", "yellow", "yellow"}), corners(variant));
  // Asked again, the variant comes from memory and still says it carries the settings (a
  // requester that took it for the plain picture would draw the settings over it again);
  // the plain picture from memory says it carries none.
  Ref<ZRPreviewSvcParams> developedAgain(request(path, kPreviewSvcKindPreview, {100, 75}, 5));
  developedAgain->setPreset(settings.p);
  ASSERT_TRUE(make(developedAgain, notice));
  EXPECT_TRUE(notice.runnable()->fromMemoryCache());
  EXPECT_EQ(1, bridge->renders);
  EXPECT_TRUE(notice.runnable()->settingsApplied());
  Ref<ZRPreviewSvcParams> plainAgain(request(path, kPreviewSvcKindPreview, {100, 75}, 2));
  ASSERT_TRUE(make(plainAgain, notice));
  EXPECT_TRUE(notice.runnable()->fromMemoryCache());
  EXPECT_FALSE(notice.runnable()->settingsApplied());
  ImageRef plain;
  entry->getPreviewCopy(plain.p, QString(), serial);
  EXPECT_EQ(2, serial);
  EXPECT_EQ((std::vector<std::string>{"red", "green", "blue", "white"}), corners(plain));
  // A rotation gives every picture the new serial and turns it.
  bool changed = false;
  ASSERT_EQ(0, entry->rotate90(true, 7, changed));
  EXPECT_TRUE(changed);
  ImageRef turned;
  entry->getPreviewCopy(turned.p, QString(), serial);
  EXPECT_EQ(7, serial);
  EXPECT_EQ((std::vector<std::string>{"blue", "red", "white", "green"}), corners(turned));
  bridge->Release();
}

// Ten requests for one file from ten threads at once share one decode; each requester gets
// its own notice, with its own client name and job number.
TEST_F(Pictures, ConcurrentRequestsForOneFileDecodeOnce) {
  const QString path = file(QStringLiteral("shared.jpg"));
  ASSERT_TRUE(writeJpeg(path, storedFor(1, 800, 600), 1));
  // The decode waits until all ten are queued.
  std::mutex mutex;
  std::condition_variable queuedAll;
  int queued = 0;
  mDecoder->gate = [&]() {
    std::unique_lock<std::mutex> lock(mutex);
    queuedAll.wait_for(lock, kWait, [&]() { return queued == 10; });
  };
  std::vector<ZRPreviewSvcParams*> requests;
  for (int i = 0; i < 10; ++i) {
    ZRPreviewSvcParams* params = request(path, kPreviewSvcKindPreview, {200, 150});
    params->setClientID(mService->makeClientID(QStringLiteral("client %1").arg(i)));
    params->setClientName(QStringLiteral("client %1").arg(i));
    requests.push_back(params);
  }
  std::vector<std::thread> threads;
  for (ZRPreviewSvcParams* params : requests) {
    threads.emplace_back([&, params]() {
      EXPECT_EQ(0, mService->queueJob(params));
      std::lock_guard<std::mutex> lock(mutex);
      ++queued;
      queuedAll.notify_all();
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(mListener.waitFor(10));
  EXPECT_EQ(1, mDecoder->decodes);
  std::set<int32_t> jobs;
  for (const auto& notice : mListener.notices()) {
    EXPECT_TRUE(notice.ready);
    jobs.insert(notice.info.jobID());
    // The notice names the requester that holds that job number.
    bool matched = false;
    for (ZRPreviewSvcParams* params : requests)
      matched = matched || (params->jobID() == notice.info.jobID() && params->clientName() == notice.info.clientName() &&
                            params->clientID() == notice.info.clientID());
    EXPECT_TRUE(matched) << notice.info.clientName().toStdString();
  }
  EXPECT_EQ(10u, jobs.size());
  for (ZRPreviewSvcParams* params : requests) params->Release();
}

// A missing file is reported with failure kind 2 and put on the exclusion list; a file
// that cannot be read, with failure kind 1.
TEST_F(Pictures, FailuresTellAMissingFileFromADamagedOne) {
  const QString damaged = file(QStringLiteral("damaged.jpg"));
  QFile bytes(damaged);
  ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
  ASSERT_GT(bytes.write(QByteArrayLiteral("\xFF\xD8\xFF\xE0 not a jpeg at all")), 0);
  bytes.close();
  struct Case {
    QString path;
    int32_t failureKind;
  };
  for (const Case& c : {Case{file(QStringLiteral("missing.jpg")), kPreviewSvcFailureMissing},
                        Case{damaged, kPreviewSvcFailureDecode}}) {
    Ref<ZRPreviewSvcParams> params(request(c.path, kPreviewSvcKindPreview, {64, 48}));
    ZRPreviewSvcInfo notice;
    ASSERT_TRUE(make(params, notice));
    EXPECT_NE(0, notice.error());
    EXPECT_EQ(c.failureKind, notice.failureKind());
    EXPECT_EQ(kPreviewSvcStateFailed, notice.entry()->state());
    // State machines leave an excluded file alone until the exclusion is lifted.
    Ref<ZRPreviewSvcParams> machine(request(c.path, 0, {64, 48}));
    machine->setStateMachine(mService->getStateMachine(QStringLiteral("jpg"), QStringLiteral("fast")));
    Ref<ZRPreviewSvcEntry> entry(mService->getPreviewCopy(machine));
    EXPECT_FALSE(machine->queued());
    ASSERT_EQ(0, mService->removeExclusion(ZRQtPath(c.path)));
    EXPECT_EQ(kPreviewSvcStateNew, entry->state());
  }
}

// A file that could not be read is not read again while it stays as it was: every request
// for it, from any requester and of any kind, gets the failure at once; once the file
// changes (written again, or a change reported) it is read again.
TEST_F(Pictures, AFileThatFailedIsReadAgainOnlyOnceItChanged) {
  const QString damaged = file(QStringLiteral("damaged.cr2"));
  auto writeBytes = [&](const QByteArray& bytes) {
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(bytes.size(), out.write(bytes));
  };
  writeBytes(QByteArrayLiteral("II*\x00 a camera file with nothing in it"));
  ZRPreviewSvcInfo notice;
  Ref<ZRPreviewSvcParams> first(request(damaged, kPreviewSvcKindPreview, {64, 48}));
  ASSERT_TRUE(make(first, notice));
  const int32_t failure = notice.error();
  ASSERT_NE(0, failure);
  const int reads = mDecoder->decodes + mDecoder->embeddedReads;
  const struct {
    int32_t kinds;
    ZRSize box;
  } asks[] = {{kPreviewSvcKindPreview, {64, 48}}, {kPreviewSvcKindPreview, {800, 600}}, {kPreviewSvcKindFullSize, {0, 0}},
              {kPreviewSvcKindRawAccurate, {400, 300}}, {kPreviewSvcKindThumbnail, {160, 120}}};
  for (const auto& ask : asks) {
    Ref<ZRPreviewSvcParams> again(request(damaged, ask.kinds, ask.box));
    ASSERT_TRUE(make(again, notice)) << ask.kinds;
    EXPECT_EQ(failure, notice.error()) << ask.kinds;
    EXPECT_EQ(kPreviewSvcFailureDecode, notice.failureKind()) << ask.kinds;
  }
  EXPECT_EQ(reads, mDecoder->decodes + mDecoder->embeddedReads) << "the unchanged file was read again";

  // Written again, later and longer: read again.
  QThread::msleep(1100);
  writeBytes(QByteArrayLiteral("II*\x00 a camera file with still nothing in it, but changed"));
  Ref<ZRPreviewSvcParams> changed(request(damaged, kPreviewSvcKindPreview, {64, 48}));
  ASSERT_TRUE(make(changed, notice));
  EXPECT_GT(mDecoder->decodes + mDecoder->embeddedReads, reads);
  // A change the catalogue reported (invalidatePreview) lifts the memory of the failure too.
  const int before = mDecoder->decodes + mDecoder->embeddedReads;
  ASSERT_EQ(0, mService->invalidatePreview(ZRQtPath(damaged), true));
  Ref<ZRPreviewSvcParams> reported(request(damaged, kPreviewSvcKindPreview, {64, 48}));
  ASSERT_TRUE(make(reported, notice));
  EXPECT_GT(mDecoder->decodes + mDecoder->embeddedReads, before);
}

// A state machine's first step is the request's; the later ones the service queues under
// its own client, and they stop when no client takes part any more.
TEST_F(Pictures, StateMachinesRunTheirLaterStepsUnderTheServicesClient) {
  const QString path = file(QStringLiteral("machine.jpg"));
  ASSERT_TRUE(writeJpeg(path, storedFor(1, 400, 300), 1));
  const ZRPreviewSvcFSM* fast = mService->getStateMachine(QStringLiteral("JPG"), QStringLiteral("fast"));
  ASSERT_NE(nullptr, fast);
  EXPECT_EQ(nullptr, mService->getStateMachine(QStringLiteral("txt"), QStringLiteral("fast")));
  Ref<ZRPreviewSvcParams> params(request(path, 0, {200, 150}));
  params->setStateMachine(fast);
  Ref<ZRPreviewSvcEntry> entry(mService->getPreviewCopy(params));
  EXPECT_TRUE(params->queued());
  ASSERT_TRUE(mListener.waitFor(2));
  const auto notices = mListener.notices();
  EXPECT_EQ("test", notices[0].info.clientName().toStdString());
  EXPECT_EQ(kPreviewSvcFSMUserId, notices[1].info.clientName().toStdString());
  EXPECT_EQ(mService->fsmClientID(), notices[1].info.clientID());
  EXPECT_TRUE(entry->mementoForFSM(fast)->isFinal(*fast));
  EXPECT_EQ(kPreviewSvcLevelFinal, entry->previewLevel(QString()));
  // Finished: asking again makes nothing, unless the serial is newer.
  Ref<ZRPreviewSvcEntry> same(mService->getPreviewCopy(params));
  EXPECT_FALSE(params->queued());
  params->setSerial(3);
  Ref<ZRPreviewSvcEntry> newer(mService->getPreviewCopy(params));
  EXPECT_TRUE(params->queued());
  ASSERT_TRUE(mListener.waitFor(4));
  // A client that leaves takes the later steps with it. On a record of its own: the worker
  // that delivered the last notice may still be deciding on this record's next step.
  const QString other = file(QStringLiteral("machine2.jpg"));
  ASSERT_TRUE(writeJpeg(other, storedFor(1, 400, 300), 1));
  ASSERT_EQ(0, mService->pause());
  Ref<ZRPreviewSvcParams> leaving(request(other, 0, {200, 150}));
  leaving->setStateMachine(fast);
  Ref<ZRPreviewSvcEntry> third(mService->getPreviewCopy(leaving));
  EXPECT_TRUE(leaving->queued());
  ASSERT_EQ(0, mService->clearProcessingByClient(mClient));
  EXPECT_TRUE(third->clients().isEmpty());
  EXPECT_EQ(0, mService->countQueuedTasks());
  ASSERT_EQ(0, mService->resume());
}

// The memory cache drops the records used least recently when its pictures take more than
// its budget; a shown record goes last.
TEST_F(Pictures, TheMemoryCacheStaysWithinItsBudget) {
  // Pictures of 100 x 75 RGB: 22,500 bytes, and a 100 x 75 small thumbnail beside each.
  ASSERT_EQ(0, mService->setMaxMemoryCacheSize(4 * 45000));
  std::vector<QString> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(file(QStringLiteral("m%1.jpg").arg(i)));
    ASSERT_TRUE(writeJpeg(paths.back(), storedFor(1, 400, 300), 1));
  }
  ASSERT_NO_FATAL_FAILURE(makeInTurnShowingTheFirst(paths, {100, 75}));
  EXPECT_LE(mService->cacheSize(), 4);
  Ref<ZRPreviewSvcEntry> shown(mService->checkCacheCopy(ZRQtPath(paths[0])));
  EXPECT_NE(nullptr, shown.p);
  Ref<ZRPreviewSvcEntry> oldest(mService->checkCacheCopy(ZRQtPath(paths[1])));
  EXPECT_EQ(nullptr, oldest.p);
  Ref<ZRPreviewSvcEntry> newest(mService->checkCacheCopy(ZRQtPath(paths[5])));
  EXPECT_NE(nullptr, newest.p);
}

// The bytes the records of the paths hold in pictures, counted from the pictures' memory.
int64_t heldBy(ZRPreviewSvc* service, const std::vector<QString>& paths) {
  int64_t bytes = 0;
  for (const QString& path : paths) {
    Ref<ZRPreviewSvcEntry> entry(service->checkCacheCopy(ZRQtPath(path)));
    if (!entry.p) continue;
    __ZRImage* image = nullptr;
    int32_t serial = 0;
    entry->getPreviewCopy(image, QString(), serial);
    bytes += ZRImageGetAllocatedBytes(image);
    if (image) ZRImageRelease(image);
    entry->getThumbnailLQCopy(image, serial);
    bytes += ZRImageGetAllocatedBytes(image);
    if (image) ZRImageRelease(image);
  }
  return bytes;
}

// The budget holds what the pictures take of memory, whether or not their records have
// work queued: a catalogue queues every photo at once, and records waiting for their next
// picture let the ones they hold go (they stay, knowing their jobs). Small pictures are kept
// at their own size, not in whole tiles.
TEST_F(Pictures, PicturesOfRecordsWithQueuedWorkGiveWayToTheBudget) {
  constexpr int kPhotos = 24;
  std::vector<QString> paths;
  for (int i = 0; i < kPhotos; ++i) {
    paths.push_back(file(QStringLiteral("q%1.jpg").arg(i)));
    ASSERT_TRUE(writeJpeg(paths.back(), storedFor(1, 400, 300), 1));
    Ref<ZRPreviewSvcParams> params(request(paths.back(), kPreviewSvcKindPreview, {100, 75}));
    ZRPreviewSvcInfo notice;
    ASSERT_TRUE(make(params, notice));
  }
  const int64_t made = heldBy(mService, paths);
  // Two pictures of 100 x 75 each (the preview and its small thumbnail), three or four
  // samples a pixel, and no more than a few rows of slack.
  EXPECT_GE(made, kPhotos * 2 * 100 * 75 * 3);
  EXPECT_LE(made, kPhotos * 2 * (100 * 75 * 4 + 4096));

  ASSERT_EQ(0, mService->pause());
  const size_t before = mListener.notices().size();
  for (const QString& path : paths) {
    Ref<ZRPreviewSvcParams> params(request(path, kPreviewSvcKindPreview, {200, 150}));
    ASSERT_EQ(0, mService->queueJob(params));
  }
  const int64_t budget = made / 4;
  ASSERT_EQ(0, mService->setMaxMemoryCacheSize(budget));
  EXPECT_LE(heldBy(mService, paths), budget);
  EXPECT_EQ(kPhotos, mService->cacheSize());  // the records with work stay

  ASSERT_EQ(0, mService->resume());
  ASSERT_TRUE(mListener.waitFor(before + kPhotos));
  EXPECT_LE(heldBy(mService, paths), budget);
}

// Pictures no view shows (a catalogue's, a batch's) are kept only for the records used
// last, however large the budget: cataloguing a library otherwise filled a tenth of the
// memory with them and never gave it back. A record a view shows keeps its pictures.
TEST_F(Pictures, PicturesNoViewShowsAreKeptOnlyForTheRecordsUsedLast) {
  // Pictures of 320 x 240 (and their small thumbnails): some 400 KB a record, so that the
  // records beyond the kept count hold more than the kept bytes.
  const int kPhotos = preview::PreviewMemoryCache::kRecentUnshownRecords + 12;
  std::vector<QString> paths;
  for (int i = 0; i < kPhotos; ++i) {
    paths.push_back(file(QStringLiteral("u%1.jpg").arg(i)));
    ASSERT_TRUE(writeJpeg(paths.back(), storedFor(1, 400, 300), 1));
  }
  ASSERT_NO_FATAL_FAILURE(makeInTurnShowingTheFirst(paths, {320, 240}, [&](size_t i) {
    // Each listener finds the picture of its job in the record.
    Ref<ZRPreviewSvcEntry> made(mService->checkCacheCopy(ZRQtPath(paths[i])));
    ASSERT_NE(nullptr, made.p);
    __ZRImage* picture = nullptr;
    int32_t serial = 0;
    made->getPreviewCopy(picture, QString(), serial);
    EXPECT_NE(nullptr, picture) << i;
    if (picture) ZRImageRelease(picture);
  }));
  const std::vector<QString> newest(paths.end() - preview::PreviewMemoryCache::kRecentUnshownRecords, paths.end());
  const std::vector<QString> older(paths.begin() + 1, paths.end() - preview::PreviewMemoryCache::kRecentUnshownRecords);
  EXPECT_GT(heldBy(mService, newest), preview::PreviewMemoryCache::kRecentUnshownBytes);
  EXPECT_EQ(0, heldBy(mService, older));
  EXPECT_GT(heldBy(mService, {paths[0]}), 0);
  EXPECT_EQ(preview::PreviewMemoryCache::kRecentUnshownRecords + 1, mService->cacheSize());
}

// A view that shows each photo in turn raises it while it shows and lowers it when it moves
// on (the grid's cells as the Photo view's filmstrip scrolls): a photo no longer shown is
// one no view shows, and beyond the records used last its pictures go, however many photos
// were shown before. Memory does not grow with every photo ever shown.
TEST_F(Pictures, APhotoNoLongerShownFallsBackToThePhotosNoViewShows) {
  const int kPhotos = preview::PreviewMemoryCache::kRecentUnshownRecords + 12;
  std::vector<QString> paths;
  for (int i = 0; i < kPhotos; ++i) {
    paths.push_back(file(QStringLiteral("s%1.jpg").arg(i)));
    ASSERT_TRUE(writeJpeg(paths.back(), storedFor(1, 400, 300), 1));
  }
  for (const QString& path : paths) {
    Ref<ZRPreviewSvcEntry> shown(mService->makeCacheCopy(ZRQtPath(path), ZRExploreKey(path)));
    ASSERT_NE(nullptr, shown.p);
    shown->incrementCachePriority(true);
    Ref<ZRPreviewSvcParams> params(request(path, kPreviewSvcKindPreview, {320, 240}));
    ZRPreviewSvcInfo notice;
    ASSERT_TRUE(make(params, notice));
    shown->decrementCachePriority(true);
    EXPECT_EQ(0, shown->cachePriority());
  }
  const std::vector<QString> newest(paths.end() - preview::PreviewMemoryCache::kRecentUnshownRecords, paths.end());
  const std::vector<QString> older(paths.begin(), paths.end() - preview::PreviewMemoryCache::kRecentUnshownRecords - 1);
  EXPECT_GT(heldBy(mService, newest), 0);
  EXPECT_EQ(0, heldBy(mService, older));
  // A cell that was only near the view (raised by one) is lowered by one; neither goes below 0.
  Ref<ZRPreviewSvcEntry> near(mService->makeCacheCopy(ZRQtPath(paths[0]), ZRExploreKey(paths[0])));
  ASSERT_NE(nullptr, near.p);
  near->incrementCachePriority(false);
  near->incrementCachePriority(true);
  near->decrementCachePriority(false);
  EXPECT_EQ(2, near->cachePriority());
  near->decrementCachePriority(true);
  near->decrementCachePriority(true);
  EXPECT_EQ(0, near->cachePriority());
}

// A decode at a box (the decoder scaling the JPEG) makes its picture at its own size: in
// tiles of 512 x 512 a 400 x 300 picture took 2.2 times its bytes, for every decode in
// flight. Turned upright or not, the picture is what the file holds.
TEST_F(Pictures, ADecodeAtABoxHoldsItsPictureAtItsOwnSize) {
  const QString path = file(QStringLiteral("boxed.jpg"));
  Ref<IZRPreviewSvcDecoder> decoder(ZRPreviewSvc::createDocumentDecoder());
  for (const int orientation : {1, 6}) {
    SCOPED_TRACE(orientation);
    ASSERT_TRUE(writeJpeg(path, storedFor(orientation, 1600, 1200), orientation));
    ZRPreviewSvcDecodeRequest asked;
    asked.path = ZRQtPath(path);
    asked.kindFlags = kPreviewSvcKindPreview;
    asked.size = ZRSize{256, 256};
    __ZRDoc* doc = nullptr;
    ZRImageFormatImplementation implementation{};
    ASSERT_EQ(0, decoder->decode(asked, nullptr, doc, implementation));
    ASSERT_NE(nullptr, doc);
    __ZRImage* picture = ZRDocGetCompositeOrFirstLayerImage(doc);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(400, ZRImageGetWidth(picture));
    EXPECT_EQ(300, ZRImageGetHeight(picture));
    const int64_t own = ZRImageGetRowBytes(picture) * ZRImageGetHeight(picture);
    EXPECT_LE(ZRImageGetAllocatedBytes(picture), own + own / 8);
    EXPECT_EQ((std::vector<std::string>{"red", "green", "blue", "white"}), corners(picture));
    ZRDocRelease(doc);
  }
}

// A request with a disk cache writes its pictures there; a service that starts again
// answers from them without decoding.
TEST_F(Pictures, TheDiskCacheAnswersWhatWasMadeBefore) {
  const QString path = file(QStringLiteral("cached.jpg"));
  ASSERT_TRUE(writeJpeg(path, storedFor(6, 400, 300), 6));
  Ref<ZRImageCacheParams> fastBrowse(cacheParams(QStringLiteral("FastBrowse")));
  Ref<ZRPreviewSvcParams> first(request(path, kPreviewSvcKindPreview, {256, 256}));
  first->setDiskCacheParams(fastBrowse);
  ZRPreviewSvcInfo made;
  ASSERT_TRUE(make(first, made));
  ASSERT_EQ(0, made.error());
  EXPECT_EQ(1, mDecoder->decodes);

  ZRPreviewSvcInfo answered;
  ASSERT_NO_FATAL_FAILURE(askAfterRestart(path, ZRSize{200, 200}, fastBrowse, answered));
  EXPECT_EQ(1, mDecoder->decodes);
  __ZRImage* picture = previewOf(answered);
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(256, ZRImageGetWidth(picture));
  EXPECT_EQ(192, ZRImageGetHeight(picture));
  EXPECT_EQ((std::vector<std::string>{"red", "green", "blue", "white"}), corners(picture));
  Ref<ZRPreviewSvcEntry> entry(mService->checkCacheCopy(ZRQtPath(path)));
  EXPECT_GT(entry->timing(ZRPreviewSvcEntry::kTimingDiskCache), 0);
  // A request for more than the cache holds decodes.
  Ref<ZRPreviewSvcParams> larger(request(path, kPreviewSvcKindPreview, {400, 400}));
  larger->setDiskCacheParams(fastBrowse);
  ASSERT_TRUE(make(larger, answered));
  EXPECT_EQ(2, mDecoder->decodes);
}

// A photo in a wider space than sRGB: the pictures the service keeps of it carry its
// profile, in memory and after a restart from the disk cache, where they once were
// brought to sRGB and clipped; the document it hands out from the cache is of that profile.
TEST_F(Pictures, APhotoInAWiderSpaceKeepsItsProfileInMemoryAndOnDisk) {
  const std::vector<uint8_t> adobe = zrtest::AdobeRGBProfileBytes();
  const QByteArray icc(reinterpret_cast<const char*>(adobe.data()), int(adobe.size()));
  QByteArray jpeg = jpegOf(storedFor(1, 400, 300));
  // The profile in an APP2 segment of its own, after the start-of-image marker.
  QByteArray segment("\xFF\xE2", 2);
  const int length = 2 + 12 + 2 + icc.size();
  segment.append(char(length >> 8)).append(char(length & 0xFF));
  segment.append("ICC_PROFILE", 12).append(char(1)).append(char(1)).append(icc);
  jpeg.insert(2, segment);
  const QString path = file(QStringLiteral("wide.jpg"));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size());
  out.close();

  Ref<ZRImageCacheParams> fastBrowse(cacheParams(QStringLiteral("FastBrowse")));
  Ref<ZRPreviewSvcParams> first(request(path, kPreviewSvcKindPreview, {256, 256}));
  first->setDiskCacheParams(fastBrowse);
  ZRPreviewSvcInfo made;
  ASSERT_TRUE(make(first, made));
  ASSERT_EQ(0, made.error());
  {
    Ref<ZRPreviewSvcEntry> entry(mService->checkCacheCopy(ZRQtPath(path)));
    ASSERT_NE(nullptr, entry.p);
    __ZRImage* kept = nullptr;
    int32_t serial = 0;
    entry->getPreviewCopy(kept, QString(), serial);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(icc, ZRQtDisplayPicture::iccOf(ZRImageGetColorProfile(kept))) << "in memory";
    ZRImageRelease(kept);
  }

  ZRPreviewSvcInfo answered;
  ASSERT_NO_FATAL_FAILURE(askAfterRestart(path, ZRSize{200, 200}, fastBrowse, answered));
  __ZRImage* picture = previewOf(answered);
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(icc, ZRQtDisplayPicture::iccOf(ZRImageGetColorProfile(picture))) << "from the disk cache";
  EXPECT_EQ(icc, ZRQtDisplayPicture::iccOf(ZRDocGetColorProfile(answered.doc())));
  EXPECT_EQ((std::vector<std::string>{"red", "green", "blue", "white"}), corners(picture));
}

// A picture already in memory, asked for again with a disk cache that lacks it (the
// photo's folder was catalogued after it was shown), is written to that cache: a service
// that starts again answers from there without decoding.
TEST_F(Pictures, APictureFromMemoryReachesADiskCacheThatLacksIt) {
  const QString path = file(QStringLiteral("shown.jpg"));
  ASSERT_TRUE(writeJpeg(path, storedFor(1, 400, 300), 1));
  Ref<ZRImageCacheParams> watched(cacheParams(QStringLiteral("WatchedContent")));
  Ref<ZRPreviewSvcParams> shown(request(path, kPreviewSvcKindPreview, {256, 256}));
  ZRPreviewSvcInfo made;
  ASSERT_TRUE(make(shown, made));
  ASSERT_EQ(0, made.error());
  Ref<ZRPreviewSvcParams> catalogued(request(path, kPreviewSvcKindPreview, {256, 256}));
  catalogued->setDiskCacheParams(watched);
  ZRPreviewSvcInfo remembered;
  ASSERT_TRUE(make(catalogued, remembered));
  ASSERT_EQ(0, remembered.error());
  EXPECT_TRUE(remembered.runnable()->fromMemoryCache());
  EXPECT_EQ(1, mDecoder->decodes);

  ZRPreviewSvcInfo answered;
  ASSERT_NO_FATAL_FAILURE(askAfterRestart(path, ZRSize{256, 256}, watched, answered));
  EXPECT_EQ(1, mDecoder->decodes);
  EXPECT_EQ((std::vector<std::string>{"red", "green", "blue", "white"}), corners(previewOf(answered)));
}

}  // namespace
}  // namespace previewtest
