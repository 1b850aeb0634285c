// A batch run with photos worked on side by side: the same files, names, bytes, order and
// counts as file by file; a cancel that leaves only whole results; modules that do not
// allow it never see two photos at once; the photo queue's bound by memory.
#include "BatchTestSupport.h"
#include "AppServicesForTests.h"

#include "KLBatchNameRule.h"
#include "KLBatchPhotoQueue.h"
#include "KLDoc.h"
#include "KLRawEngine.h"
#include "KLResizePreset.h"
#include "ZRTestPaths.h"
#include "LumexTestDng.h"

#include <HBX/HBXPreset.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>

#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using batchtest::kStepID;

// A batch module whose applies may overlap: it counts how many run at once and stays in
// each long enough for the next photos to arrive.
class SideBySideModule : public HBXPluginInterface {
 public:
  SideBySideModule(const QString& id, bool concurrent) {
    mInfo.pluginID = id;
    mInfo.name = ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinPortrait);
    mInfo.buttonName = id;
    mInfo.appliesInBatch = true;
    mInfo.appliesConcurrently = concurrent;
  }
  int32_t info(HBXPluginInfo& info) override {
    info = mInfo;
    return 0;
  }
  int32_t apply(HBXBatchInfo& batch) override {
    const int now = ++running;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    const int call = ++calls;
    {
      std::lock_guard<std::mutex> lock(mutex);
      presets.push_back(batch.preset() ? batchtest::text(batch.preset()->info()) : std::string());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    const int32_t result = onApply ? onApply(call) : 0;
    --running;
    return result;
  }
  int32_t docDidSave(const HBXDocSaveMsg& message) override {
    std::lock_guard<std::mutex> lock(mutex);
    saved.push_back(QFileInfo(message.path()).fileName());
    return 0;
  }
  void reset() {
    calls = 0;
    most = 0;
    presets.clear();
    saved.clear();
  }

  HBXPluginInfo mInfo;
  std::atomic<int> calls{0};
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::mutex mutex;
  std::vector<std::string> presets;
  QStringList saved;  // the written files' names in the order the saves were told
  std::function<int32_t(int call)> onApply;  // called on the workers
};

const QString kSideBySideID = QStringLiteral("com.example.side-by-side");

class BatchPhotosInFlight : public batchtest::Fixture {
 public:
  void SetUp() override {
    batchtest::Fixture::SetUp();
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mSideBySide));
  }
  // A 40 by 30 photo of its own colour, so that each result tells which photo it was.
  void colouredPhoto(const QString& name, int index) {
    QDir().mkpath(QFileInfo(at(name)).absolutePath());
    const float shade = float(index % 16) / 15.0f;
    __ZRDoc* doc = doctest::makeLayeredDoc(40, 30, 8, {{"only", {shade, 1.0f - shade, 0.5f, 1.0f}}});
    ASSERT_TRUE(doctest::writeDoc(doc, at(name), kZRImageFormatJPEG));
    ZRDocRelease(doc);
  }
  // Twelve photos in two folders, the fourth and the ninth unreadable.
  void makeTree() {
    QDir(at("in")).removeRecursively();
    for (int i = 0; i < 12; ++i) {
      const QString name = QStringLiteral("in/%1p%2.jpg").arg(i < 6 ? QString() : QStringLiteral("sub/")).arg(i, 2, 10, QLatin1Char('0'));
      if (i == 3 || i == 8) corrupt(name);
      else colouredPhoto(name, i);
    }
  }
  // A job over the tree with the side-by-side step and a serial-number name.
  KLBatchJob* makeSerialJob(int32_t inFlight) {
    KLBatchJob* job = makeJob(kSideBySideID);
    job->includeSubfolders = true;
    job->maxPhotosInFlight = inFlight;
    CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
    auto* serial = new KLBatchNameRule();
    serial->setType(kBatchNameRuleSerialNumber);
    serial->setSerialNumber(1);
    serial->setText(QStringLiteral("01"));
    CFArrayAppendValue(rules, serial);
    serial->Release();
    job->setNameRules(rules);
    CFRelease(rules);
    return job;
  }
  QByteArray digestOf(const QString& name) const {
    QFile file(at(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
  }
  // The photo files of the job's tree in the order the run meets them, relative to "in".
  QStringList runOrder(KLBatchEntry* folder) const {
    QStringList found;
    for (int32_t i = 0; folder && i < folder->childCount(); ++i) {
      KLBatchEntry* child = folder->childAt(i);
      if (child->type() == kBatchEntryFolder || child->type() == kBatchEntryList) found << runOrder(child);
      else found << QDir(at("in")).relativeFilePath(child->fullPath().text());
    }
    return found;
  }
  void clearOut() {
    QDir(at("out")).removeRecursively();
    QDir().mkpath(at("out"));
  }

  SideBySideModule mSideBySide{kSideBySideID, true};
};

TEST_F(BatchPhotosInFlight, WritesTheSameFilesNamesBytesAndCountsAsFileByFile) {
  makeTree();
  struct Outcome {
    QStringList files;
    std::vector<QByteArray> digests;
    QStringList saved;
    QStringList order;
    int32_t fileNumber = 0, errorCount = 0;
    int most = 0;
  };
  auto run = [&](int32_t inFlight) {
    clearOut();
    mSideBySide.reset();
    KLBatchJob* job = makeSerialJob(inFlight);
    __ZRProgress* window = ZRProgressCreate();
    job->setProgress(window);
    EXPECT_EQ(0, job->prepare({}));
    EXPECT_EQ(12, job->fileCount);
    EXPECT_EQ(inFlight, job->photosInFlight());
    const QStringList order = runOrder(job->root());
    job->Run();
    // The window's bar ends at every file, written or failed.
    EXPECT_EQ(12, ZRProgressGetStageValue(window));
    ZRProgressRelease(window);
    Outcome outcome;
    outcome.files = filesBelow("out");
    for (const QString& name : outcome.files) outcome.digests.push_back(digestOf("out/" + name));
    outcome.saved = mSideBySide.saved;
    outcome.order = order;
    outcome.fileNumber = job->fileNumber;
    outcome.errorCount = job->errorCount;
    outcome.most = mSideBySide.most.load();
    EXPECT_EQ(size_t(10), mSideBySide.presets.size());
    for (const std::string& preset : mSideBySide.presets) EXPECT_EQ("preset", preset);
    job->Release();
    return outcome;
  };
  const Outcome alone = run(1);
  const Outcome together = run(6);
  // Ten photos written under the serial numbers 01 to 10 in the tree's order; the two
  // unreadable files take none.
  QStringList expected;
  for (int i = 1; i <= 10; ++i) expected << QStringLiteral("%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(expected, alone.files);
  EXPECT_EQ(expected, together.files);
  EXPECT_EQ(expected, together.saved);
  EXPECT_EQ(alone.saved, together.saved);
  EXPECT_EQ(alone.digests, together.digests);
  EXPECT_EQ(11, together.fileNumber);
  EXPECT_EQ(2, together.errorCount);
  EXPECT_EQ(alone.fileNumber, together.fileNumber);
  EXPECT_EQ(alone.errorCount, together.errorCount);
  EXPECT_EQ(1, alone.most);
  EXPECT_GT(together.most, 1) << "the photos were worked on one at a time";
  // Each number holds its own photo, the readable sources in the run's order; the photos
  // differ by a fifteenth in red.
  QStringList readable = together.order;
  readable.removeAll(QStringLiteral("p03.jpg"));
  readable.removeAll(QStringLiteral("sub/p08.jpg"));
  ASSERT_EQ(10, readable.size());
  for (int i = 0; i < 10; ++i) {
    const QImage result(at("out/" + expected[i]));
    const QImage source(at("in/" + readable[i]));
    ASSERT_FALSE(result.isNull());
    ASSERT_FALSE(source.isNull());
    EXPECT_NEAR(result.pixelColor(20, 15).redF(), source.pixelColor(20, 15).redF(), 0.02) << expected[i].toStdString();
  }
}

TEST_F(BatchPhotosInFlight, ResultsOfTheSameNameLandAsTheyWouldFileByFile) {
  // Three photos of one name in three folders, written into one folder: replaced in turn,
  // or kept with variants of the name, whose choice depends on what is already written.
  for (int i = 0; i < 3; ++i) colouredPhoto(QStringLiteral("in/%1/x.jpg").arg(QChar('a' + i)), 3 * i);
  colouredPhoto(QStringLiteral("in/y.jpg"), 10);
  for (int32_t existing : {int32_t(kBatchOverwrite), int32_t(kBatchPreventOverwrite)}) {
    SCOPED_TRACE(existing == kBatchOverwrite ? "overwrite" : "keep existing files");
    std::vector<std::pair<QStringList, std::vector<QByteArray>>> outcomes;
    for (int32_t inFlight : {1, 4}) {
      clearOut();
      KLBatchJob* job = makeJob(kSideBySideID);
      job->includeSubfolders = true;
      job->existingFiles = existing;
      job->maxPhotosInFlight = inFlight;
      ASSERT_EQ(0, job->prepare({}));
      job->Run();
      EXPECT_EQ(0, job->errorCount);
      EXPECT_EQ(5, job->fileNumber);
      const QStringList files = filesBelow("out");
      std::vector<QByteArray> digests;
      for (const QString& name : files) digests.push_back(digestOf("out/" + name));
      outcomes.emplace_back(files, digests);
      job->Release();
    }
    EXPECT_EQ(existing == kBatchOverwrite ? 2 : 4, outcomes[0].first.size());
    EXPECT_EQ(outcomes[0].first, outcomes[1].first);
    EXPECT_EQ(outcomes[0].second, outcomes[1].second);
  }
}

TEST_F(BatchPhotosInFlight, ACancelLeavesOnlyWholeResultsAndCountsOnlyThem) {
  for (int i = 0; i < 16; ++i) colouredPhoto(QStringLiteral("in/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), i);
  struct Canceller {
    std::atomic<bool> now{false};
    static int32_t answer(__ZRProgress* progress, ZRProgressCmdType) {
      return static_cast<Canceller*>(ZRProgressGetContext(progress))->now.load() ? 1 : 0;
    }
  };
  for (bool fromWindow : {false, true}) {
    SCOPED_TRACE(fromWindow ? "the window's cancel" : "a cancel from outside");
    clearOut();
    mSideBySide.reset();
    KLBatchJob* job = makeJob(kSideBySideID);
    job->maxPhotosInFlight = 4;
    Canceller canceller;
    __ZRProgress* window = ZRProgressCreate();
    ZRProgressSetCB(window, &Canceller::answer, &canceller);
    job->setProgress(window);
    mSideBySide.onApply = [&](int call) {
      if (call == 6) {
        if (fromWindow) canceller.now = true;
        else job->cancel();
      }
      return 0;
    };
    ASSERT_EQ(0, job->prepare({}));
    const QStringList order = runOrder(job->root());
    job->Run();
    EXPECT_TRUE(job->canceled());
    EXPECT_EQ(0, job->errorCount);
    // Nothing half-written or temporary; what is there is counted, and it is the first
    // photos of the run.
    const QStringList written = filesBelow("out");
    EXPECT_EQ(job->fileNumber - 1, written.size());
    EXPECT_LT(written.size(), 16);
    QStringList first = order.mid(0, written.size());
    first.sort();
    EXPECT_EQ(first, written);
    for (const QString& name : written)
      EXPECT_EQ(QSize(40, 30), QImage(at("out/" + name)).size()) << name.toStdString();
    // The photos in flight stopped: no more applies than photos that could have started.
    EXPECT_LE(mSideBySide.calls.load(), 6 + 4);
    mSideBySide.onApply = nullptr;
    job->Release();
    ZRProgressRelease(window);
  }
}

TEST_F(BatchPhotosInFlight, TheWindowNamesTheStepOfThePhotoItWaitsFor) {
  for (int i = 0; i < 3; ++i) colouredPhoto(QStringLiteral("in/p%1.jpg").arg(i), i);
  struct Window {
    QStringList stages;  // every stage name the window showed at an update, once each
    static int32_t answer(__ZRProgress* progress, ZRProgressCmdType) {
      auto* window = static_cast<Window*>(ZRProgressGetContext(progress));
      const QString stage = ZRQtStringUtils::createQStringFromCFStringRef(ZRProgressGetStageName(progress));
      if (!window->stages.contains(stage)) window->stages << stage;
      return 0;
    }
  } window;
  __ZRProgress* record = ZRProgressCreate();
  ZRProgressSetCB(record, &Window::answer, &window);
  KLBatchJob* job = makeJob(kSideBySideID);
  job->maxPhotosInFlight = 3;
  job->setProgress(record);
  // The first photo stays long in its step: the run waits for it there.
  mSideBySide.onApply = [](int call) {
    if (call == 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return int32_t(0);
  };
  ASSERT_EQ(0, job->prepare({}));
  job->Run();
  mSideBySide.onApply = nullptr;
  EXPECT_EQ(4, job->fileNumber);
  EXPECT_TRUE(window.stages.contains(QStringLiteral("Processing - ") + mSideBySide.mInfo.name))
      << window.stages.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(window.stages.contains(QStringLiteral("Saving"))) << window.stages.join(QStringLiteral(", ")).toStdString();
  job->Release();
  ZRProgressRelease(record);
}

TEST_F(BatchPhotosInFlight, AModuleThatDoesNotAllowItSeesOnePhotoAtATime) {
  SideBySideModule alone{QStringLiteral("com.example.one-at-a-time"), false};
  ASSERT_EQ(0, mManager.addBuiltInPlugin(&alone));
  for (int i = 0; i < 6; ++i) colouredPhoto(QStringLiteral("in/p%1.jpg").arg(i), i);
  // Its step after one that would allow it: the whole run goes file by file.
  KLBatchJob* job = makeJob(kSideBySideID);
  auto* step = new KLBatchStep();
  step->setPluginID(alone.mInfo.pluginID);
  auto* preset = new HBXPreset();
  step->setPreset(preset);
  preset->Release();
  job->addStep(step);
  step->Release();
  job->maxPhotosInFlight = 6;
  EXPECT_EQ(1, job->photosInFlight());
  ASSERT_EQ(0, job->prepare({}));
  job->Run();
  EXPECT_EQ(6, alone.calls.load());
  EXPECT_EQ(1, alone.most.load());
  EXPECT_EQ(1, mSideBySide.most.load());
  EXPECT_EQ(6, filesBelow("out").size());
  job->Release();
}

TEST_F(BatchPhotosInFlight, RawPhotosDevelopedSideBySideComeOutAsFileByFile) {
  ASSERT_TRUE(lumextest::WriteCameraFiles(mRoot.toStdString(), "Acme Snapper 5", ""));
  ASSERT_EQ(0, KLInitializeRawEngine(mRoot));
  // Frames of their own: different lights and grey patches.
  for (int i = 0; i < 6; ++i) {
    lumextest::DngCamera camera;
    camera.neutralPatchLevel = uint16_t(2000 + 1500 * i);
    camera.asShotNeutral[0] = 0.6f + 0.1f * i;
    ASSERT_TRUE(lumextest::WriteCFADng(at(QStringLiteral("in/frame%1.dng").arg(i)).toStdString(), camera));
  }
  std::vector<std::pair<QStringList, std::vector<QByteArray>>> outcomes;
  for (int32_t inFlight : {1, 6}) {
    SCOPED_TRACE(inFlight);
    clearOut();
    // No step: the development alone, which runs on the workers too.
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->setPluginMgr(&mManager);
    ZRBookmark* folder = nullptr;
    ASSERT_EQ(0, ZRBookmark::create(at("in"), true, folder));
    job->setSourceFolder(folder);
    folder->Release();
    ASSERT_EQ(0, ZRBookmark::create(at("out"), true, folder));
    job->setDestFolder(folder);
    folder->Release();
    job->fileType = kZRImageFormatTIFF;
    job->existingFiles = kBatchOverwrite;
    job->maxPhotosInFlight = inFlight;
    EXPECT_EQ(inFlight, job->photosInFlight());
    ASSERT_EQ(0, job->prepare({}));
    job->Run();
    EXPECT_EQ(0, job->errorCount);
    EXPECT_EQ(7, job->fileNumber);
    const QStringList files = filesBelow("out");
    std::vector<QByteArray> digests;
    for (const QString& name : files) digests.push_back(digestOf("out/" + name));
    outcomes.emplace_back(files, digests);
    job->Release();
  }
  EXPECT_EQ(6, outcomes[0].first.size());
  EXPECT_EQ(outcomes[0].first, outcomes[1].first);
  EXPECT_EQ(outcomes[0].second, outcomes[1].second);
}

TEST_F(BatchPhotosInFlight, TheQueueKeepsToItsCountAndToItsMemory) {
  struct Case {
    const char* what;
    int32_t maxInFlight;
    int64_t budget;  // in photos' estimated bytes; 0: no memory bound
    int most;        // the most photos in flight at once
  } cases[] = {
      {"the count alone", 4, 0, 4},
      {"memory for two photos", 8, 2, 2},
      {"memory for less than one photo still works one at a time", 8, -1, 1},
  };
  constexpr int64_t kPixels = int64_t(8) << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KLBatchJob* job = new KLBatchJob(KLExportServices{apptest::context()});
    std::vector<KLBatchPhotoQueue::Source> sources;
    std::vector<KLBatchEntry*> entries;
    for (int i = 0; i < 12; ++i) {
      auto* entry = new KLBatchEntry();
      entries.push_back(entry);
      sources.push_back({entry, ZRQtPath(at(QStringLiteral("in/%1.jpg").arg(i)))});
    }
    std::atomic<int> running{0}, most{0};
    auto work = [&](const ZRQtPath&, __ZRProgress*, std::atomic<int32_t>&, KLDoc*& doc, bool& smart,
                    int64_t& pixelBytes) {
      const int now = ++running;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      doc = new KLDoc(apptest::context());
      smart = false;
      pixelBytes = kPixels;
      --running;
      return int32_t(0);
    };
    const int64_t budget = c.budget == 0 ? 0 : c.budget < 0 ? 1 : c.budget * kPixels * KLBatchPhotoQueue::kPixelCopies;
    {
      KLBatchPhotoQueue queue(sources, work, job, c.maxInFlight, budget);
      for (KLBatchEntry* entry : entries) {
        KLDoc* doc = nullptr;
        bool smart = true;
        ASSERT_EQ(0, queue.take(entry, nullptr, doc, smart));
        ASSERT_NE(nullptr, doc);
        EXPECT_FALSE(smart);
        doc->Release();
      }
      EXPECT_EQ(12, queue.started());
      EXPECT_LE(queue.mostInFlight(), c.most);
      // The bound is reached, not only kept: the photos do overlap as far as it allows.
      if (c.most > 1) {
        EXPECT_EQ(c.most, queue.mostInFlight());
      }
      // A file out of order is refused, not waited for.
      KLDoc* doc = nullptr;
      bool smart = false;
      EXPECT_EQ(kZRBadArgumentErr, queue.take(entries.front(), nullptr, doc, smart));
    }
    for (KLBatchEntry* entry : entries) entry->Release();
    job->Release();
  }
}

}  // namespace

TEST_F(BatchPhotosInFlight, TheShippedResizeStepSideBySideWritesTheBytesOfFileByFile) {
  // The resize module's photo size with its unsharp masking, on photos of their own
  // content (gradients, a per-photo pattern and edges), four at a time and one at a time:
  // a module state shared between its applies would mix or change the results.
  const char* browse = zrTestPath("KL_BROWSE_BUNDLE_DIR");
  ASSERT_NE(nullptr, browse);
  KLPluginMgr manager{apptest::context()};
  manager.loadPluginsAtPath(QFileInfo(QString::fromUtf8(browse)).absolutePath());
  KLPlugin* resize = manager.pluginForID(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinResize));
  ASSERT_TRUE(resize && resize->instance());
  ASSERT_TRUE(resize->info().appliesConcurrently);
  FakeHost host;
  host.imageSavePath = at("tiles");
  QDir().mkpath(host.imageSavePath);
  ASSERT_EQ(0, resize->instance()->startup(&host, nullptr));
  for (int i = 0; i < 6; ++i) {
    QImage picture(720, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        const bool edge = ((x / (12 + 3 * i)) + (y / (9 + 2 * i))) % 2 == 0;
        row[x] = qRgb((x * 255 / picture.width() + 40 * i) % 256, edge ? 230 : 20, (x * y / (7 + i)) % 256);
      }
    }
    ASSERT_TRUE(picture.save(at(QStringLiteral("in/r%1.jpg").arg(i)), "JPEG", 92));
  }
  KLResizePreset size;
  size.setDynamic(1);
  size.setPhotoSizeEnabled(true);
  size.setResizeToFit(ResizeToFitLongEdge);
  size.setWidth(300);
  size.setHeight(300);
  size.setResizeUnit(DU_PIXELS);
  size.setResolution(300);
  size.setResUnit(RU_PIXELS_PER_INCH);
  size.setSharpeningEnabled(true);
  size.setSharpeningAlgoType(SAT_MATTE_MEDIUM);
  size.setSharpeningMethod(ST_UNSHARP_MASK);
  size.setSharpeningAmount(50);
  size.setSharpeningRadius(2);
  std::vector<std::pair<QStringList, std::vector<QByteArray>>> outcomes;
  for (int32_t inFlight : {1, 4}) {
    SCOPED_TRACE(inFlight);
    clearOut();
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->setPluginMgr(&manager);
    ZRBookmark* folder = nullptr;
    ASSERT_EQ(0, ZRBookmark::create(at("in"), true, folder));
    job->setSourceFolder(folder);
    folder->Release();
    ASSERT_EQ(0, ZRBookmark::create(at("out"), true, folder));
    job->setDestFolder(folder);
    folder->Release();
    job->sourceKind = kBatchSourceFolder;
    job->dest = kBatchDestFolder;
    job->fileType = kZRImageFormatJPEG;
    job->quality = 90;
    job->existingFiles = kBatchOverwrite;
    job->maxPhotosInFlight = inFlight;
    auto* step = new KLBatchStep();
    step->setPluginID(resize->info().pluginID);
    auto* preset = new HBXPreset();
    CFDataRef data = size.createXMLData();
    preset->setInfo(data);
    CFRelease(data);
    step->setPreset(preset);
    preset->Release();
    job->addStep(step);
    step->Release();
    ASSERT_EQ(0, job->prepare({}));
    EXPECT_EQ(inFlight, job->photosInFlight());
    job->Run();
    EXPECT_EQ(0, job->errorCount);
    EXPECT_EQ(7, job->fileNumber);
    const QStringList files = filesBelow("out");
    std::vector<QByteArray> digests;
    for (const QString& name : files) {
      digests.push_back(digestOf("out/" + name));
      EXPECT_EQ(QSize(300, 200), QImage(at("out/" + name)).size()) << name.toStdString();
    }
    outcomes.emplace_back(files, digests);
    job->Release();
  }
  EXPECT_EQ(6, outcomes[0].first.size());
  EXPECT_EQ(outcomes[0].first, outcomes[1].first);
  EXPECT_EQ(outcomes[0].second, outcomes[1].second);
  manager.shutdown();
}
