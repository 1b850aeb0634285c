// The batch manager: every call of run ends with exactly one batchComplete, whichever way it
// ends; a run goes through the task queue behind the progress window, reports failures,
// shows the results' folder and puts the image save folder back; host runs; interactive
// steps visited in their modules before the run; a second run refused while one is in hand.
#include "BatchTestSupport.h"
#include "AppServicesForTests.h"

#include "KLBatchMainThread.h"
#include "KLBatchMgr.h"
#include "KLBatchParams.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPluginSwitchInfo.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace {

using batchtest::bytes;
using batchtest::kStepID;
using batchtest::RecordingModule;

// Returns a preset with one reference, which the caller must release after handing it on. The text
// serves as a marker: the tests compare it with what the modules record to tell which preset
// reached them.
HBXPreset* presetWith(const char* info) {
  auto* preset = new HBXPreset();
  CFDataRef data = bytes(info);
  preset->setInfo(data);
  CFRelease(data);
  return preset;
}

// Replaces the user's side of a batch with recorders: alerts are answered with Close, folders are
// noted instead of opened, and the Export dialog is a function given by the test. The tests then
// compare completions, alerts and opened with what the run should have caused.
class batch_manager : public batchtest::Fixture {
 public:
  void SetUp() override {
    batchtest::Fixture::SetUp();
    mBatch.setPluginMgr(&mManager);
    QObject::connect(&mBatch, &KLBatchMgr::batchComplete, [this](bool canceled) { completions.push_back(canceled); });
    QObject::connect(MavrelProgressMgr::sharedInstance(), &MavrelProgressMgr::windowShownSignal,
                     [this] { ++windowsShown; });
    // The answer is the index of the Close button within the request, so it follows the button
    // order; an alert without such a button gets -1.
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      alerts.push_back(request);
      return static_cast<int>(request.buttons.indexOf(QStringLiteral("Close")));
    });
    ZRDesktopServices::setOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    KLDocMgr* documents = &apptest::services().docMgr();
    documents->setWindow(&mWindow);
    // A made-up path that no test writes to. Finding it again after a run proves that the save
    // folder was put back.
    KLSettings::sharedInstance()->mDocEditOptions.mImageSavePath = QStringLiteral("/the/users/folder");
  }
  // The answerer, the opener and the progress window's connection capture this fixture but are
  // held outside it, so they have to be removed here or they would call into a destroyed object.
  void TearDown() override {
    doctest::forgetOpenDocs(apptest::services().docMgr());
    apptest::services().docMgr().setWindow(nullptr);
    ZRDesktopServices::setOpener({});
    ZRAlertAnswerer::setAnswerer({});
    // The lambda was connected without a receiver object, so nothing ends the connection by
    // itself. The null receiver and method disconnect everything attached to this signal, not just
    // this fixture's lambda.
    QObject::disconnect(MavrelProgressMgr::sharedInstance(), &MavrelProgressMgr::windowShownSignal, nullptr, nullptr);
    batchtest::Fixture::TearDown();
  }
  // The dialog's part: hands the test's job (one reference to the manager) or none.
  void dialogGives(const std::function<KLBatchJob*(KLBatchJob* templateJob)>& make) {
    mBatch.setJobEditor([make](KLBatchJob* templateJob, QWidget*) { return make(templateJob); });
  }
  // The bookmark comes back with a reference that the caller releases, as setSource does once the
  // job has been given it.
  ZRBookmark* folder(const QString& name) {
    ZRBookmark* bookmark = nullptr;
    EXPECT_EQ(0, ZRBookmark::create(at(name), true, bookmark));
    return bookmark;
  }
  void setSource(KLBatchJob* job, const QString& name) {
    ZRBookmark* bookmark = folder(name);
    job->setSourceFolder(bookmark);
    bookmark->Release();
  }

  KLBatchMgr mBatch{KLExportServices{apptest::context()}};
  doctest::RecordingWindow mWindow;
  std::vector<bool> completions;
  std::vector<ZRAlertRequest> alerts;
  std::vector<QUrl> opened;
  int windowsShown = 0;
};

// Runs each early ending through the same checks: the returned error, the list of completions, and
// no trace left in the manager, the modules, the progress window or the save folder.
TEST_F(batch_manager, EveryRunEndsWithExactlyOneBatchComplete) {
  photo("in/a.jpg");
  corrupt("unreadable/first.jpg");
  QDir().mkpath(at("empty"));
  struct Case {
    const char* what;
    std::function<KLBatchJob*(batch_manager& test, KLBatchJob* templateJob)> dialog;  // null: no dialog
    int32_t result;
    std::vector<bool> completions;
  } cases[] = {
      {"no Export dialog to fill the job", nullptr, 0, {true}},
      {"the dialog gives no job", [](batch_manager&, KLBatchJob*) -> KLBatchJob* { return nullptr; }, 0, {true}},
      {"the dialog is cancelled",
       [](batch_manager& test, KLBatchJob*) {
         KLBatchJob* job = test.makeJob();
         job->runExport = false;
         return job;
       },
       0,
       {true}},
      {"the source folder is gone",
       [](batch_manager& test, KLBatchJob*) {
         KLBatchJob* job = test.makeJob();
         test.setSource(job, "in");
         // The folder goes after its bookmark was made, so the job looks valid when the dialog
         // returns it and the failure only shows up once the run uses the source.
         QDir(test.at("in")).removeRecursively();
         return job;
       },
       ENOENT,
       {true}},
      {"nothing to export",
       [](batch_manager& test, KLBatchJob*) {
         KLBatchJob* job = test.makeJob();
         test.setSource(job, "empty");
         return job;
       },
       0,
       {true}},
      {"the photo for the interactive step cannot be opened",
       [](batch_manager& test, KLBatchJob*) {
         KLBatchJob* job = test.makeJob();
         test.setSource(job, "unreadable");
         // Marking the step for editing makes the manager open a photo before the run. The only
         // one is corrupt, so the run ends as cancelled with result 0 instead of reaching the
         // module.
         job->stepAt(0)->setEditStep(1);
         return job;
       },
       0,
       {true}},
      {"a second run while the dialog is up",
       [](batch_manager& test, KLBatchJob*) -> KLBatchJob* {
         KLBatchParams again;
         // This call is made from inside the outer run's dialog. The refused run sends its own
         // completion first, then the outer one ends for want of a job, which gives the two true
         // entries.
         EXPECT_EQ(KLBatchMgr::kBusyErr, test.mBatch.run(again, nullptr));
         return nullptr;
       },
       0,
       {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written again for every case, because the case with the missing source deletes the whole
    // folder.
    photo("in/a.jpg");
    completions.clear();
    mModule.calls = 0;
    KLSettings::sharedInstance()->mBatchSettingsBM.clear();
    if (c.dialog) {
      auto dialog = c.dialog;
      dialogGives([this, dialog](KLBatchJob* templateJob) { return dialog(*this, templateJob); });
    } else {
      // An empty function stands for having no dialog at all, which differs from a dialog that
      // returns no job.
      mBatch.setJobEditor({});
    }
    KLBatchParams params;
    EXPECT_EQ(c.result, mBatch.run(params, nullptr));
    EXPECT_EQ(c.completions, completions);
    EXPECT_FALSE(mBatch.isRunning());
    EXPECT_EQ(nullptr, mBatch.curJob());
    EXPECT_EQ(0, mModule.calls);
    // The counter is not reset between cases, so it must stay 0 through the whole table.
    EXPECT_EQ(0, windowsShown);
    EXPECT_EQ(QStringLiteral("/the/users/folder"), KLSettings::sharedInstance()->mDocEditOptions.mImageSavePath);
  }
  // A cancelled dialog still remembers its settings.
  KLSettings::sharedInstance()->mBatchSettingsBM.clear();
  dialogGives([this](KLBatchJob*) {
    KLBatchJob* job = makeJob();
    job->runExport = false;
    return job;
  });
  KLBatchParams params;
  mBatch.run(params, nullptr);
  // The settings were cleared just above, so the step's identifier can only have been stored by
  // this cancelled run.
  EXPECT_TRUE(KLSettings::sharedInstance()->mBatchSettingsBM.contains("com.example.batch-step"));
}

// One corrupt photo between two good ones shows that a failure neither stops the run nor changes
// its result: a.jpg and c.jpg are written, the module is called twice, and the report counts 2
// photos and 1 error.
TEST_F(batch_manager, ARunGoesThroughTheQueueReportsAndPutsTheSaveFolderBack) {
  photo("in/a.jpg");
  corrupt("in/b.jpg");
  photo("in/c.jpg");
  KLSettings::sharedInstance()->mBatchShowFilesWhenDone = true;
  QThread* mainThread = QThread::currentThread();
  // The flag starts true and is only ever cleared, so one call on the main thread is enough to
  // fail the check. It is atomic because the module's callback runs on the queue's thread.
  std::atomic<bool> onQueueThread{true};
  QString saveFolderDuringRun;
  mModule.onApply = [&](int, HBXBatchInfo&) {
    if (QThread::currentThread() == mainThread) onQueueThread = false;
    saveFolderDuringRun = KLSettings::sharedInstance()->mDocEditOptions.mImageSavePath;
    return 0;
  };
  dialogGives([this](KLBatchJob* templateJob) {
    EXPECT_EQ(ZRQtPath(at("in/a.jpg")), templateJob->origPath);
    return makeJob();
  });
  KLBatchParams params;
  params.origPath = ZRQtPath(at("in/a.jpg"));
  ASSERT_EQ(0, mBatch.run(params, nullptr));
  // False means not cancelled; the photo that failed is told to the user through the report, not
  // through this value.
  EXPECT_EQ(std::vector<bool>{false}, completions);
  EXPECT_EQ((QStringList{"a.jpg", "c.jpg"}), filesBelow("out"));
  EXPECT_EQ(2, mModule.calls);
  EXPECT_TRUE(onQueueThread);
  // The modules heard of each written file, on the main thread.
  QStringList saved = mModule.saved;
  // Sorted so that the check does not depend on the order in which the photos were finished.
  saved.sort();
  EXPECT_EQ((QStringList{at("out/a.jpg"), at("out/c.jpg")}), saved);
  EXPECT_FALSE(mModule.savedOffMainThread);
  EXPECT_EQ(at("out"), saveFolderDuringRun);
  EXPECT_EQ(QStringLiteral("/the/users/folder"), KLSettings::sharedInstance()->mDocEditOptions.mImageSavePath);
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ(QStringLiteral("Export Report"), alerts[0].title);
  EXPECT_EQ(QStringLiteral("2 Photos Exported.\n\nThere was 1 error. Press the Show Log button to see the errors."),
            alerts[0].text);
  EXPECT_EQ((QStringList{"Close", "Show Log", "Show Details..."}), alerts[0].buttons);
  EXPECT_EQ(std::vector<QUrl>{QUrl::fromLocalFile(at("out"))}, opened);
  EXPECT_FALSE(KLSettings::sharedInstance()->mBatchSettingsBM.isEmpty());
  EXPECT_FALSE(mBatch.isRunning());
  // The callback refers to this test's locals, while mModule belongs to the fixture and outlives
  // them.
  mModule.onApply = nullptr;
}

TEST_F(batch_manager, TheShownFolderIsTheDestinationOrTheSourceAsItIsOnDisk) {
  for (int32_t dest : {kBatchDestFolder, kBatchDestCurrentFolder}) {
    SCOPED_TRACE(dest);
    // A folder whose name holds what a URL's host may: the path is used as it stands.
    photo("localhost/a.jpg");
    // Emptied on each pass, so the comparison below also proves that exactly one folder was shown
    // per run.
    opened.clear();
    KLSettings::sharedInstance()->mBatchShowFilesWhenDone = true;
    dialogGives([this, dest](KLBatchJob*) {
      KLBatchJob* job = makeJob();
      setSource(job, "localhost");
      job->dest = dest;
      // In the second pass the results go beside their source, where a.jpg already exists; this
      // setting keeps the original from being overwritten.
      job->existingFiles = kBatchPreventOverwrite;
      return job;
    });
    KLBatchParams params;
    ASSERT_EQ(0, mBatch.run(params, nullptr));
    EXPECT_EQ(std::vector<QUrl>{QUrl::fromLocalFile(at(dest == kBatchDestFolder ? "out" : "localhost"))}, opened);
  }
  EXPECT_TRUE(alerts.empty());
}

// For a host run the completion value answers a different question: false when the host's own
// photo was rewritten, true when it was left alone. The second case therefore ends with true
// although out/a.jpg was written.
TEST_F(batch_manager, HostRunsSayWhetherTheyWroteBackWhereThePhotosCameFrom) {
  struct Case {
    const char* what;
    bool direct;  // a module named in the request: no dialog
    std::vector<bool> completions;
    QStringList inFolder, outFolder;
  } cases[] = {
      {"a direct request writes back over the photo", true, {false}, {"a.jpg"}, {}},
      {"a request through the dialog into a folder", false, {true}, {"a.jpg"}, {"a.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(at("in")).removeRecursively();
    QDir(at("out")).removeRecursively();
    QDir().mkpath(at("out"));
    // The host's photo is larger than what the step makes of it.
    photo("in/a.jpg");
    completions.clear();
    mModule.calls = 0;
    bool dialogShown = false;
    dialogGives([&](KLBatchJob* templateJob) {
      dialogShown = true;
      EXPECT_TRUE(templateJob->hostRun);
      KLBatchJob* job = makeJob();
      // The dialog returns a fresh job, so the host flag and the file list have to be carried over
      // from the template or the run would lose them.
      job->hostRun = true;
      job->files = templateJob->files;
      job->sourceKind = kBatchSourceFiles;
      return job;
    });
    KLBatchParams params;
    params.hostRun = true;
    params.host = 2;
    params.files = {ZRQtPath(at("in/a.jpg"))};
    params.fileType = kZRImageFormatJPEG;
    params.quality = 80;
    if (c.direct) {
      // Naming a module is what makes the request direct: the manager then builds the job from
      // these parameters and the dialog function must not be called.
      params.pluginID = kStepID;
      HBXPreset* preset = presetWith("from the host");
      params.setPreset(preset);
      preset->Release();
    }
    ASSERT_EQ(0, mBatch.run(params, nullptr));
    EXPECT_EQ(!c.direct, dialogShown);
    EXPECT_EQ(c.completions, completions);
    EXPECT_EQ(1, mModule.calls);
    // The marker shows the source of the preset: the host's own in a direct request, the one from
    // makeJob when the dialog filled the job.
    EXPECT_EQ(c.direct ? "from the host" : "preset", mModule.presets.back());
    EXPECT_EQ(c.inFolder, filesBelow("in"));
    EXPECT_EQ(c.outFolder, filesBelow("out"));
  }
  // Host runs are not reported to the user.
  EXPECT_TRUE(alerts.empty());
}

// Plays a user walking through three modules, of which the first and third steps are marked for
// editing. The first pass leaves the first module cancelled and ends there; the second goes
// through all three and lets the batch run.
TEST_F(batch_manager, InteractiveStepsAreVisitedInTheirModulesBeforeTheRun) {
  RecordingModule second(QStringLiteral("com.example.second"));
  RecordingModule third(QStringLiteral("com.example.third"));
  ASSERT_EQ(0, mManager.addBuiltInPlugin(&second));
  ASSERT_EQ(0, mManager.addBuiltInPlugin(&third));
  for (bool cancelInFirst : {true, false}) {
    SCOPED_TRACE(cancelInFirst ? "left cancelled" : "left normally");
    QDir(at("out")).removeRecursively();
    QDir().mkpath(at("out"));
    photo("in/a.jpg");
    photo("in/b.jpg");
    completions.clear();
    mModule.calls = second.calls = third.calls = 0;
    mModule.presets.clear();
    second.presets.clear();
    third.presets.clear();
    dialogGives([&](KLBatchJob*) {
      KLBatchJob* job = makeJob();
      job->stepAt(0)->setEditStep(1);
      for (RecordingModule* module : {&second, &third}) {
        auto* step = new KLBatchStep();
        step->setPluginID(module->mInfo.pluginID);
        HBXPreset* preset = presetWith("preset");
        step->setPreset(preset);
        preset->Release();
        // The middle step is not marked, yet its module is visited all the same; the preset it
        // ends with is dropped, as the checks at the end show.
        step->setEditStep(module == &third ? 1 : 0);
        job->addStep(step);
        step->Release();
      }
      return job;
    });
    KLBatchParams params;
    // Returns 0 while the batch is still waiting. From here on it moves only when leave reports
    // that a module was left.
    ASSERT_EQ(0, mBatch.run(params, nullptr));
    // The user is in the first module now; nothing ran, nothing ended.
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(mBatch.waitingForModule());
    KLBatchJob* job = mBatch.curJob();
    ASSERT_NE(nullptr, job);
    ASSERT_NE(nullptr, job->editEntry);
    // The window's list is not emptied between passes and each pass shows one document: 1 - 0 in
    // the first, 2 - 1 in the second.
    EXPECT_EQ(1u, mWindow.docs.size() - (cancelInFirst ? 0 : 1));

    // Another batch is refused and leaves this one alone.
    KLBatchParams again;
    EXPECT_EQ(KLBatchMgr::kBusyErr, mBatch.run(again, nullptr));
    // This entry belongs to the refused run. It stays in the list, so the later checks expect it
    // ahead of the waiting batch's own completion.
    EXPECT_EQ(std::vector<bool>{true}, completions);
    EXPECT_EQ(job, mBatch.curJob());
    EXPECT_TRUE(mBatch.waitingForModule());

    // Does what the module manager does when the user leaves a module: reports its identifier, the
    // way it was left and the preset as edited.
    auto leave = [&](const QString& id, const char* preset, HBXExitMode mode) {
      KLPluginDeactivateInfo info;
      info.pluginID = id;
      info.requestedMode = mode;
      HBXPreset* edited = presetWith(preset);
      info.setPreset(edited);
      edited->Release();
      mBatch.pluginDeactivated(info);
    };
    // Leaving a module that is not the step in hand changes nothing.
    leave(second.mInfo.pluginID, "out of turn", kHBXExitModeApply);
    EXPECT_EQ(0, mBatch.stepIndex());
    if (cancelInFirst) {
      leave(kStepID, "edited first", kHBXExitModeCancel);
      EXPECT_EQ((std::vector<bool>{true, true}), completions);
      EXPECT_FALSE(mBatch.isRunning());
      // One sum is enough, as counts cannot be negative: 0 means none of the three modules was
      // applied.
      EXPECT_EQ(0, mModule.calls + second.calls + third.calls);
      EXPECT_TRUE(filesBelow("out").isEmpty());
      continue;
    }
    leave(kStepID, "edited first", kHBXExitModeApply);
    EXPECT_EQ(1, mBatch.stepIndex());
    leave(second.mInfo.pluginID, "edited second", kHBXExitModeApply);
    EXPECT_EQ(2, mBatch.stepIndex());
    // The module shows the edited photo as the current document when it is left.
    __ZRDoc* native = doctest::makeLayeredDoc(4, 4, 8, {{"edited", {0, 1, 0, 1}}});
    __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    ZRDocSetColorProfile(native, srgb);
    ZRColorProfileRelease(srgb);
    auto* edited = new KLDoc(apptest::context());
    ASSERT_EQ(0, edited->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    ZRDocRelease(native);
    // Has to happen before the third module is left, because that call takes the current document
    // as the edited photo and runs the rest of the batch.
    apptest::services().docMgr().setCurrent(edited, false);
    // Read before leaving the last module: the run ends inside that call, and the job and its
    // entry may be gone afterwards.
    const QString editedName = job->editEntry->fullName();
    leave(third.mInfo.pluginID, "edited third", kHBXExitModeApply);
    apptest::services().docMgr().setCurrent(nullptr, false);
    EXPECT_EQ((std::vector<bool>{true, false}), completions);
    EXPECT_FALSE(mBatch.isRunning());
    // The other photo went through every step, each with the preset its module ended
    // with, except the step that was not to be edited; the edited photo was saved as it
    // was open.
    EXPECT_EQ(std::vector<std::string>{"edited first"}, mModule.presets);
    EXPECT_EQ(std::vector<std::string>{"preset"}, second.presets);
    EXPECT_EQ(std::vector<std::string>{"edited third"}, third.presets);
    EXPECT_EQ((QStringList{"a.jpg", "b.jpg"}), filesBelow("out"));
    EXPECT_EQ(QSize(4, 4), QImage(at("out/" + editedName)).size());
    edited->Release();
    EXPECT_TRUE(alerts.empty());
  }
}

// Cancelling during the second of four photos still lets its apply return, but the photo is not
// written: two calls, one file, and the remaining photos are never started.
TEST_F(batch_manager, CancellingTheProgressWindowStopsTheRunAndEndsItCancelled) {
  for (int i = 0; i < 4; ++i) photo(QStringLiteral("in/p%1.jpg").arg(i));
  mModule.onApply = [](int call, HBXBatchInfo&) {
    // The user presses Cancel while the second photo is in hand.
    if (call == 2) KLBatchMainThread::call([] { MavrelProgressMgr::sharedInstance()->cancel(); });
    // Success is returned even for the cancelled photo, so the run stops because of the cancel and
    // not because of a failing step.
    return 0;
  };
  dialogGives([this](KLBatchJob*) { return makeJob(); });
  KLBatchParams params;
  ASSERT_EQ(0, mBatch.run(params, nullptr));
  EXPECT_EQ(std::vector<bool>{true}, completions);
  EXPECT_EQ(2, mModule.calls);
  EXPECT_EQ(1, filesBelow("out").size());
  // Nothing failed: no report.
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(mBatch.isRunning());
  mModule.onApply = nullptr;
}

// A module whose current photo is a source: its composite, asked for on the main thread.
class PhotoModule : public RecordingModule {
 public:
  explicit PhotoModule(const QString& id) : RecordingModule(id) {}
  // The path given here decides which of the batch's files is taken from the module's composite
  // instead of from disk.
  bool inputFilePath(QString& path) override {
    path = input;
    return true;
  }
  int32_t createCompositeImage(bool, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress*) override {
    ++composites;
    if (QThread::currentThread() != qApp->thread()) offMainThread = true;
    // The composite is 5 by 5 while the photo files are 8 by 6, so the size of a result reveals
    // where its pixels came from.
    EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 5, 5}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, image));
    const float green[4] = {0, 1, 0, 1};
    ZRImageFillColor(*image, green, 0, 4);
    *profile = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    size = ZRSize{5, 5};
    return 0;
  }
  QString input;
  int composites = 0;
  std::atomic<bool> offMainThread{false};
};

// Two files share the name a.jpg and the module has only the one in the other folder open.
// Matching by name alone would ask for two composites; matching by path asks for one.
TEST_F(batch_manager, AModulesPhotoComesFromItsCompositeAndOnlyThatVeryFile) {
  photo("in/a.jpg");
  photo("other/a.jpg");
  PhotoModule source(QStringLiteral("com.example.source"));
  source.input = at("other/a.jpg");
  dialogGives([this](KLBatchJob* templateJob) {
    EXPECT_EQ(kBatchSourceDocument, templateJob->sourceKind);
    KLBatchJob* job = makeJob();
    job->sourceKind = templateJob->sourceKind;
    job->sourceModule = templateJob->sourceModule;
    job->files = templateJob->files;
    // Both results want the name a.jpg in the same folder, so the second to be written becomes "a
    // copy.jpg".
    job->existingFiles = kBatchPreventOverwrite;
    return job;
  });
  KLBatchParams params;
  params.sourceModule = &source;
  params.files = {ZRQtPath(at("in/a.jpg")), ZRQtPath(at("other/a.jpg"))};
  ASSERT_EQ(0, mBatch.run(params, nullptr));
  EXPECT_EQ(std::vector<bool>{false}, completions);
  // The photo in the other folder of the same name is read from its file.
  EXPECT_EQ(1, source.composites);
  EXPECT_FALSE(source.offMainThread);
  const QStringList written = filesBelow("out");
  ASSERT_EQ((QStringList{"a copy.jpg", "a.jpg"}), written);
  QList<QSize> sizes{QImage(at("out/a.jpg")).size(), QImage(at("out/a copy.jpg")).size()};
  // Sorting by width leaves open which of the two photos got the plain name; only the pair of
  // sizes matters.
  std::sort(sizes.begin(), sizes.end(), [](const QSize& x, const QSize& y) { return x.width() < y.width(); });
  EXPECT_EQ((QList<QSize>{QSize(5, 5), QSize(8, 6)}), sizes);
}

}  // namespace
