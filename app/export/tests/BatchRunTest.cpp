// A batch job's run over real photo files: every file opened, passed through the steps of
// a recording module and written; failing files counted and passed over, cancels that
// leave only whole results, the photos a run refuses, and how a step carries the target
// layer's look.
#include "BatchTestSupport.h"
#include "AppServicesForTests.h"
#include "LayerTestSupport.h"

#include "KLDoc.h"
#include "KLDocMgr.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <algorithm>

namespace {

using batchtest::bytes;
using batchtest::kStepID;
using batchtest::RecordingModule;
// The code takes exactly four characters, so the trailing space is part of it.
constexpr ZRBlendMode kMultiply = static_cast<ZRBlendMode>(ZRFourCharCode("mul "));

class batch_run : public batchtest::Fixture {};

// The file number starts at 1 and moves on for each file that succeeds, not for one that fails.
// With three files that gives 1 + 2 = 3 after one failure, 1 + 3 = 4 after none and 1 when all
// fail.
TEST_F(batch_run, FilesAreCountedAsWrittenOrFailedAndAFailureNeverStopsTheRun) {
  struct Case {
    const char* what;
    bool corruptSecond;
    bool saveResult;
    QString stepID;
    QStringList written;
    int32_t errorCount;
    int32_t fileNumber;
    // Calls that reach the recording module. The unreadable file fails while being opened and
    // never gets there, so two calls remain of three; a step with an unknown module makes none.
    int applies;
  } cases[] = {
      {"the unreadable second file fails alone", true, true, kStepID, {"a.jpg", "c.jpg"}, 1, 3, 2},
      {"without saving every file counts as done", false, false, kStepID, {}, 0, 4, 3},
      {"a step whose module is not loaded fails every file", false, true, QStringLiteral("com.example.gone"), {}, 3, 1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are emptied for each case, since results or a corrupt file left from the case
    // before would change the counts and the listing.
    QDir(at("out")).removeRecursively();
    QDir().mkpath(at("out"));
    QDir(at("in")).removeRecursively();
    photo("in/a.jpg");
    if (c.corruptSecond) corrupt("in/b.jpg");
    else photo("in/b.jpg");
    photo("in/c.jpg");
    mModule.calls = 0;
    KLBatchJob* job = makeJob(c.stepID);
    job->saveResult = c.saveResult;
    // The window's bar counts every finished file, written or failed.
    __ZRProgress* window = ZRProgressCreate();
    // The window is attached before the run, and the test keeps its own reference so that it can
    // read the bar afterwards.
    job->setProgress(window);
    ASSERT_EQ(0, job->prepare({}));
    // Preparing counts files without judging them: the corrupt one is included in the 3.
    ASSERT_EQ(3, job->fileCount);
    job->Run();
    // The bar ends at 3 of 3 even where the file number stays at 1, because the two count
    // different things.
    EXPECT_EQ(3, ZRProgressGetStageValue(window));
    EXPECT_EQ(3, ZRProgressGetStageCount(window));
    ZRProgressRelease(window);
    EXPECT_EQ(c.errorCount, job->errorCount);
    EXPECT_EQ(c.fileNumber, job->fileNumber);
    EXPECT_EQ(c.applies, mModule.calls);
    EXPECT_EQ(c.written, filesBelow("out"));
    // The listing shows just that a name exists; this check also demands that the file is a
    // complete picture.
    for (const QString& name : c.written) EXPECT_TRUE(isWholePhoto(at("out/" + name))) << name.toStdString();
    job->Release();
  }
}

// Both rounds gather the same three files, since sub-folders are included each time, and differ
// only in where the results go. The file names are all different, so the flat layout has no
// clashes to settle.
TEST_F(batch_run, MatchingSourceFoldersRecreatesThemBelowTheDestination) {
  photo("in/a.jpg");
  photo("in/sub/b.jpg");
  photo("in/sub/deeper/c.jpg");
  for (bool match : {true, false}) {
    SCOPED_TRACE(match ? "matched" : "flat");
    QDir(at("out")).removeRecursively();
    QDir().mkpath(at("out"));
    KLBatchJob* job = makeJob();
    job->includeSubfolders = true;
    job->matchSourceFolders = match;
    ASSERT_EQ(0, job->prepare({}));
    job->Run();
    EXPECT_EQ(0, job->errorCount);
    const QStringList expected = match ? QStringList{"a.jpg", "sub/b.jpg", "sub/deeper/c.jpg"}
                                       : QStringList{"a.jpg", "b.jpg", "c.jpg"};
    EXPECT_EQ(expected, filesBelow("out"));
    job->Release();
  }
}

// The cancel comes while the third file is inside its step. That file is then neither written nor
// counted as an error, which leaves two results, file number 3 and no errors.
TEST_F(batch_run, ACancelAtTheThirdOfTenFilesLeavesTwoWholeResults) {
  for (int i = 0; i < 10; ++i) photo(QStringLiteral("in/p%1.jpg").arg(i));
  // The callback is static, so it reaches the flag through the progress context. Once the flag is
  // set it answers 1 to whatever command comes next.
  struct Canceller {
    bool now = false;
    static int32_t answer(__ZRProgress* progress, ZRProgressCmdType) {
      return static_cast<Canceller*>(ZRProgressGetContext(progress))->now ? 1 : 0;
    }
  };
  // The two ways to cancel must end alike: the window's is noticed when progress is reported, the
  // other is set on the job directly.
  for (bool fromWindow : {false, true}) {
    SCOPED_TRACE(fromWindow ? "the window's cancel" : "a cancel from outside");
    QDir(at("out")).removeRecursively();
    QDir().mkpath(at("out"));
    KLBatchJob* job = makeJob();
    Canceller canceller;
    __ZRProgress* window = ZRProgressCreate();
    ZRProgressSetCB(window, &Canceller::answer, &canceller);
    job->setProgress(window);
    mModule.calls = 0;
    mModule.onApply = [&](int call, HBXBatchInfo&) {
      if (call == 3) {
        if (fromWindow) canceller.now = true;
        else job->cancel();
      }
      // The step itself reports success, so it is the cancel and not an error from the module that
      // stops the run.
      return 0;
    };
    ASSERT_EQ(0, job->prepare({}));
    ASSERT_EQ(10, job->fileCount);
    job->Run();
    EXPECT_TRUE(job->canceled());
    // Three calls of a possible ten show that no further file was started.
    EXPECT_EQ(3, mModule.calls);
    EXPECT_EQ(3, job->fileNumber);
    EXPECT_EQ(0, job->errorCount);
    // Two results, whichever two files came first.
    EXPECT_EQ(2, filesBelow("out").size());
    for (const QString& name : filesBelow("out")) EXPECT_TRUE(isWholePhoto(at("out/" + name)));
    // The lambda refers to this round's job and canceller, so it is taken off the fixture's module
    // before either goes away.
    mModule.onApply = nullptr;
    job->Release();
    ZRProgressRelease(window);
  }
}

// The file marked as edited skips the steps and is saved from the document manager's current
// document. Without such a document it counts as a failure, while the other file is handled as
// usual.
TEST_F(batch_run, TheInteractivelyEditedFileIsSavedFromTheOpenDocumentOrFails) {
  photo("in/a.jpg");
  photo("in/b.jpg");
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "with the document the module edited" : "without an open document");
    QDir(at("out")).removeRecursively();
    QDir().mkpath(at("out"));
    mModule.calls = 0;
    KLBatchJob* job = makeJob();
    ASSERT_EQ(0, job->prepare({}));
    // The entry comes from the tree that prepare builds, so it can be chosen only after that and
    // before the run.
    job->editEntry = job->root()->firstFile();
    ASSERT_NE(nullptr, job->editEntry);
    KLDoc* edited = nullptr;
    if (open) {
      // The edit shows: the open document is a different picture from the file.
      __ZRDoc* native = doctest::makeLayeredDoc(4, 4, 8, {{"edited", {0, 1, 0, 1}}});
      __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
      ZRDocSetColorProfile(native, srgb);
      ZRColorProfileRelease(srgb);
      edited = new KLDoc(apptest::context());
      // The document keeps its own hold on the native one, which is why the local reference is
      // released right after loading.
      ASSERT_EQ(0, edited->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
      ZRDocRelease(native);
      // The run finds the edited picture through the document manager, so it has to be current
      // before Run is called.
      apptest::services().docMgr().setCurrent(edited, false);
    }
    job->Run();
    // The manager is cleared before the document is released below, so that it is not left with
    // one that belongs to a finished round.
    apptest::services().docMgr().setCurrent(nullptr, false);
    // Which of the two files comes first is not assumed; the expected names follow from the entry
    // picked. The entry belongs to the job, so it is read before the job is released.
    const QString editedName = job->editEntry->fullName();
    const QString otherName = editedName == "a.jpg" ? "b.jpg" : "a.jpg";
    EXPECT_EQ(open ? 0 : 1, job->errorCount);
    // One success moves the number from 1 to 2, two move it to 3.
    EXPECT_EQ(open ? 3 : 2, job->fileNumber);
    // The steps ran on the other file only; the edited one was saved as it stands.
    EXPECT_EQ(1, mModule.calls);
    EXPECT_EQ(open ? QStringList({"a.jpg", "b.jpg"}) : QStringList{otherName}, filesBelow("out"));
    if (open) {
      // The size tells the source apart: the open document is 4 by 4, so a result of that size was
      // not made from the file on disk.
      EXPECT_EQ(QSize(4, 4), QImage(at("out/" + editedName)).size());
    }
    if (edited) edited->Release();
    job->Release();
  }
}

// Files are opened directly through the job, without prepare or a run. CMYK is turned down with
// -2, and the output pointer has to be null then even though it went in holding something else.
TEST_F(batch_run, OnlyEightToSixteenBitRGBPhotosAreOpened) {
  struct Case {
    const char* what;
    QString name;
    ZRImageFormatType format;
    int32_t depth;
    ZRColorSpaceType space;
    int32_t result;
  } cases[] = {
      {"8-bit RGB", "rgb8.tif", kZRImageFormatTIFF, 8, kZRColorSpaceRGB, 0},
      {"16-bit RGB", "rgb16.tif", kZRImageFormatTIFF, 16, kZRColorSpaceRGB, 0},
      {"CMYK", "cmyk.tif", kZRImageFormatTIFF, 8, kZRColorSpaceCMYK, -2},
  };
  KLBatchJob* job = makeJob();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    photo("in/" + c.name, c.format, c.depth, c.space);
    KLDoc* doc = reinterpret_cast<KLDoc*>(job);  // must be cleared
    EXPECT_EQ(c.result, job->createDocFromFile(ZRQtPath(at("in/" + c.name)), false, nullptr, doc));
    EXPECT_EQ(c.result == 0, doc != nullptr);
    if (doc) {
      // One layer holding the photo, the target.
      EXPECT_EQ(1, doc->layerCount());
      EXPECT_EQ(doc->layerIDAtIndex(0), doc->targetLayer());
      // The depth of the file is kept: a 16-bit photo is not reduced to 8 on opening.
      EXPECT_EQ(c.depth, doc->depth());
      // What the save writes from.
      __ZRImage* composite = doc->CreateCompositeImage(nullptr);
      EXPECT_NE(nullptr, composite);
      if (composite) ZRImageRelease(composite);
      doc->Release();
    }
  }
  job->Release();
}

TEST_F(batch_run, ACompositeBecomesAOneLayerDocumentWithTheSourcesProfileDensityAndMetadata) {
  KLBatchJob* job = makeJob();
  KLDoc* doc = nullptr;
  // A null document and, just below, a layered one without a composite are both refused with the
  // same error, and the output stays null.
  EXPECT_EQ(kZRBadArgumentErr, job->createLayeredCompositeDocForApply(nullptr, doc));
  __ZRDoc* layered = doctest::makeLayeredDoc(8, 6, 8, {{"top", {1, 0, 0, 0.5f}}, {"bottom", {0, 0, 1, 1}}});
  EXPECT_EQ(kZRBadArgumentErr, job->createLayeredCompositeDocForApply(layered, doc));
  EXPECT_EQ(nullptr, doc);

  __ZRImage* composite = compositeOf(layered);
  // Setting the composite is what makes the same document acceptable on the second attempt.
  ZRDocSetCompositeImage(layered, composite);
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ZRDocSetColorProfile(layered, srgb);
  ZRMetaDataSetMake(ZRDocGetMetaData(layered), CFSTR("Maker"));
  // The two densities differ on purpose of the check: with equal values, a swap of X and Y would
  // go unnoticed.
  ZRDocSetDensityX(layered, 240.0);
  ZRDocSetDensityY(layered, 180.0);
  ASSERT_EQ(0, job->createLayeredCompositeDocForApply(layered, doc));
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(1, doc->layerCount());
  EXPECT_EQ(doc->layerIDAtIndex(0), doc->targetLayer());
  // The new layer must hold the composite's pixels exactly, not those of the top layer.
  EXPECT_EQ(layertest::readAll(composite), layertest::readAll(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc->nativeDoc(), 0))));
  EXPECT_DOUBLE_EQ(240.0, ZRDocGetDensityX(doc->nativeDoc()));
  EXPECT_DOUBLE_EQ(180.0, ZRDocGetDensityY(doc->nativeDoc()));
  // This compares pointers, so the new document has to share the very same profile object, not an
  // equal one.
  EXPECT_EQ(srgb, ZRDocGetColorProfile(doc->nativeDoc()));
  // The call returns a copy that the test owns, or null if there is no maker; both the comparison
  // and the release allow for null.
  CFStringRef make = ZRMetaDataGetMakeCopy(ZRDocGetMetaData(doc->nativeDoc()));
  EXPECT_EQ(QStringLiteral("Maker"), make ? ZRQtStringUtils::createQStringFromCFStringRef(make) : QString());
  if (make) CFRelease(make);
  doc->Release();
  ZRColorProfileRelease(srgb);
  ZRImageRelease(composite);
  ZRDocRelease(layered);
  job->Release();
}

TEST_F(batch_run, AStepAppliesThePhotosSavedSettingsBeforeItsPreset) {
  photo("in/a.jpg");
  photo("in/b.jpg");
  KLBatchJob* job = makeJob();
  auto* saved = new ZRNDPresetWrapper();
  CFDataRef data = bytes("saved for a");
  saved->setData(data);
  CFRelease(data);
  // The settings are keyed by the photo's full path, and just a.jpg has an entry.
  job->stepAt(0)->setNonDestructiveSettings({{ZRQtPath(at("in/a.jpg")), saved}});
  saved->Release();
  ASSERT_EQ(0, job->prepare({}));
  job->Run();
  EXPECT_EQ(0, job->errorCount);
  // Files come in the folder's order; a's own settings come just before the step's preset.
  ASSERT_EQ(3u, mModule.presets.size());
  const auto own = std::find(mModule.presets.begin(), mModule.presets.end(), "saved for a");
  ASSERT_NE(mModule.presets.end(), own);
  // The saved settings must not come last, which also makes it valid to read the element after
  // them. The order of the two photos is left open; what counts is that a's settings directly
  // precede a preset.
  ASSERT_NE(mModule.presets.end(), own + 1);
  EXPECT_EQ("preset", *(own + 1));
  EXPECT_EQ(1, std::count(mModule.presets.begin(), mModule.presets.end(), "saved for a"));
  job->Release();
}

// Two modules work in turn on one document. The first gives the target layer a mask, an opacity of
// 40 and a blend mode; the second makes a layer of its own, and the job must carry that look over
// to it.
TEST_F(batch_run, AModuleThatWorksOnANewLayerKeepsTheTargetsMaskOpacityAndBlend) {
  photo("in/a.jpg");
  const QString kLayerID = QStringLiteral("com.example.new-layer");
  RecordingModule layered(kLayerID);
  // The flag says that this module's result goes on a new layer. It reaches the job through the
  // plugin info passed to doApply below, and it is what separates this step from the plain one.
  layered.mInfo.layerResult = true;
  ASSERT_EQ(0, mManager.addBuiltInPlugin(&layered));
  std::vector<float> maskPixels;
  // The first step gives the target a look; the second works on a new layer of its own.
  mModule.onApply = [&](int, HBXBatchInfo& batch) {
    HBXDoc* doc = batch.doc;
    const int32_t target = doc->targetLayer();
    __ZRImage* mask = nullptr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(doc->layerBounds(target), 8, 1, kZRColorSpaceGray, 0,
                                          kZRImageDataSourceTiled, &mask));
    const float half[1] = {0.5f};
    ZRImageFillColor(mask, half, 0, 1);
    // The pixels are copied out before the mask is released, to be compared with the mask found on
    // the new layer.
    maskPixels = layertest::readAll(mask);
    int32_t maskID = 0;
    EXPECT_EQ(0, doc->makeMask(target, kHBXMaskTypeBrush, mask, maskID, false));
    ZRImageRelease(mask);
    doc->setLayerOpacity(target, 40, kZRPreviewFacetAll);
    doc->setLayerBlendMode(target, kMultiply);
    return 0;
  };
  int32_t former = -1, made = -1;
  int32_t opacitySeen = 0;
  ZRBlendMode blendSeen = 0;
  KLDoc* working = nullptr;
  // This records what the second module sees while it works. The target shows opacity 100 and
  // normal blending at that moment, so the job sets the look aside before the step and puts it
  // back afterwards.
  layered.onApply = [&](int, HBXBatchInfo& batch) {
    HBXDoc* doc = batch.doc;
    working = static_cast<KLDoc*>(doc);
    former = doc->targetLayer();
    opacitySeen = doc->layerOpacity(former, kZRPreviewFacetSingle);
    blendSeen = doc->layerBlendMode(former);
    QString name = QStringLiteral("result");
    // The module's new layer becomes the target, and its ID is kept in a variable outside the
    // lambda for the checks after the step.
    const int32_t result = doc->makeNewLayer(name, 0, 0, nullptr, nullptr, made);
    // The look the job carries over is checked before the document goes with the file.
    EXPECT_EQ(made, doc->targetLayer());
    return result;
  };
  KLBatchJob* job = makeJob();
  auto* second = new KLBatchStep();
  second->setPluginID(kLayerID);
  // Both steps share one preset object; what differs is the module they name.
  second->setPreset(job->stepAt(0)->preset());
  job->addStep(second);
  second->Release();
  job->saveResult = false;
  // The document is checked when the run is over: hold it past the file.
  mModule.presets.clear();
  ASSERT_EQ(0, job->prepare({}));
  KLBatchEntry* file = job->root()->firstFile();
  KLDoc* doc = nullptr;
  // The steps are applied by hand instead of through Run, so the document stays with the test and
  // its layers can be examined after both steps.
  ASSERT_EQ(0, job->createDocFromFile(file->fullPath(), false, nullptr, doc));
  HBXPluginInfo plain, onNewLayer;
  mModule.info(plain);
  layered.info(onNewLayer);
  ASSERT_EQ(0, job->doApply(file->fullPath(), job->stepAt(0), plain, doc));
  ASSERT_EQ(0, job->doApply(file->fullPath(), job->stepAt(1), onNewLayer, doc));
  // The second step was given the same document as the first, not a copy, so layer IDs noted
  // inside the step are valid here.
  EXPECT_EQ(doc, working);
  EXPECT_EQ(100, opacitySeen);
  EXPECT_EQ(kZRBlendModeNormal, blendSeen);
  ASSERT_NE(former, made);
  // After the step both layers have the look: the new one received it and the former target got
  // its own back.
  for (int32_t layer : {made, former}) {
    EXPECT_EQ(40, doc->layerOpacity(layer, kZRPreviewFacetSingle));
    EXPECT_EQ(kMultiply, doc->layerBlendMode(layer));
  }
  const int32_t maskID = doc->maskWithType(made, kHBXMaskTypeBrush);
  __ZRImage* carried = nullptr;
  // The copy option gives the test an image of its own, which it must release.
  ASSERT_EQ(0, doc->maskPixels(made, maskID, 0, kHBXPixelOptionCopy, carried));
  EXPECT_EQ(maskPixels, layertest::readAll(carried));
  ZRImageRelease(carried);
  // Without a document a step is refused as a bad argument, even with a valid file, step and
  // module.
  EXPECT_EQ(kZRBadArgumentErr, job->doApply(file->fullPath(), job->stepAt(0), plain, nullptr));
  doc->Release();
  mModule.onApply = nullptr;
  job->Release();
}

TEST_F(batch_run, ASmartPhotoIsNeverWrittenOverItsOriginal) {
  __ZRDoc* smart = doctest::makeLayeredDoc(8, 6, 8, {{"top", {1, 0, 0, 1}}, {"bottom", {0, 0, 1, 1}}});
  {
    // A smart layer: its source pixels and one module's settings.
    __ZRLayer* layer = ZRDocGetLayerAtIndex(smart, 0);
    __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(1, ZRLayerGetImage(layer));
    __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
    ZRLayerSmartItemSetPluginID(item, CFSTR("com.example.look"));
    CFDataRef settings = bytes("look");
    ZRLayerSmartItemSetData(item, settings);
    CFRelease(settings);
    const void* values[] = {item};
    // With null callbacks the array holds a bare pointer and does not retain the item. The item
    // must therefore stay alive until it has been added to the info, and is released only after
    // that.
    CFArrayRef items = CFArrayCreate(nullptr, values, 1, nullptr);
    ZRLayerSmartInfoAddItems(info, items);
    CFRelease(items);
    ZRLayerSmartItemRelease(item);
    ZRLayerSetSmartInfo(layer, info);
    ZRLayerSmartInfoRelease(info);
  }
  // The rest of the test depends on this: an ordinary photo would not bring the protection into
  // play.
  ASSERT_TRUE(ZRDocIsSmart(smart));
  __ZRImage* composite = compositeOf(smart);
  ZRDocSetCompositeImage(smart, composite);
  ZRImageRelease(composite);
  ASSERT_TRUE(doctest::writeDoc(smart, at("in/smart.psd"), kZRImageFormatPSD));
  ZRDocRelease(smart);
  // The bytes are read once, before any job has run, as the measure for every case below.
  const QByteArray original = [&] {
    QFile file(at("in/smart.psd"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();

  struct Case {
    const char* what;
    int32_t dest;
    int32_t existing;
    bool destIsSource;
    // The listing expected afterwards also decides the error count: "smart.psd" alone means the
    // write was refused, with 1 error, and a second name means a copy was written, with none.
    QStringList written;  // below "in"
  } cases[] = {
      {"a round trip", kBatchDestRoundTrip, kBatchOverwrite, false, {"smart.psd"}},
      {"beside it, overwriting", kBatchDestCurrentFolder, kBatchOverwrite, false, {"smart.psd"}},
      {"into its own folder chosen as the destination", kBatchDestFolder, kBatchOverwrite, true, {"smart.psd"}},
      {"beside it, keeping files", kBatchDestCurrentFolder, kBatchPreventOverwrite, false,
       {"smart copy.psd", "smart.psd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy left by one case would show up in the listing of the next.
    QFile::remove(at("in/smart copy.psd"));
    KLBatchJob* job = makeJob();
    // With this type the result is a PSD again, as "smart copy.psd" shows, so its natural name is
    // that of the original and the two would collide.
    job->fileType = 0;
    job->dest = c.dest;
    job->existingFiles = c.existing;
    // Here the destination is an ordinary chosen folder that happens to be the photo's own. The
    // refusal therefore has to look at where the result would land, not just at the kind of
    // destination.
    if (c.destIsSource) {
      ZRBookmark* in = nullptr;
      ASSERT_EQ(0, ZRBookmark::create(at("in"), true, in));
      job->setDestFolder(in);
      in->Release();
    }
    ASSERT_EQ(0, job->prepare({}));
    job->Run();
    EXPECT_EQ(c.written.size() == 1 ? 1 : 0, job->errorCount);
    EXPECT_EQ(c.written, filesBelow("in"));
    QFile file(at("in/smart.psd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole content is compared, so even a rewrite that yields the same picture would count as
    // a change. Comparing to a boolean keeps a mismatch from printing both files.
    EXPECT_TRUE(file.readAll() == original);
    job->Release();
  }
}

}  // namespace
