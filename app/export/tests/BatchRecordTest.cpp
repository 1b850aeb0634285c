// The batch job record and its stored forms (dictionary and text), its steps, the batch
// preset that keeps a job, and the request record. Stored jobs are outside data: values of
// the wrong kind or out of range must read as missing.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "FreshSettingsTest.h"

#include "KLBatchJob.h"
#include "KLBatchNameRule.h"
#include "KLBatchParams.h"
#include "KLBatchPreset.h"
#include "KLBatchStep.h"
#include "KLSettings.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFNumber.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// The caller owns the returned reference and releases it once a job has taken the folder. The
// check inside is non-fatal, so after a failed create the function still returns, with null if
// create left the pointer alone.
ZRBookmark* folderBookmark(const QString& path) {
  ZRBookmark* bookmark = nullptr;
  EXPECT_EQ(ZRBookmark::create(path, true, bookmark), 0);
  return bookmark;
}

// The caller owns the dictionary. Because of the type callbacks it retains what is put in, which
// is why setNumber and setText can release their values straight after storing them.
CFMutableDictionaryRef newDictionary() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

// Numbers go in as doubles, whole ones too, so a loaded job has to accept 100.0 as the integer 100
// and also has to cope with a value such as 1e300.
void setNumber(CFMutableDictionaryRef d, CFStringRef key, double value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value);
  CFDictionarySetValue(d, key, number);
  CFRelease(number);
}

void setText(CFMutableDictionaryRef d, CFStringRef key, const QString& text) {
  CFStringRef s = ZRQtStringUtils::createCFStringRefFromQString(text);
  CFDictionarySetValue(d, key, s);
  CFRelease(s);
}

class batch_record : public apptest::FreshSettingsTest {
 protected:
  // This is a reference to the live shared setting, so a test can assign through it as well as
  // read what a job has left there.
  static QString& imageSaveFolder() { return KLSettings::sharedInstance()->mDocEditOptions.mImageSavePath; }
};

// A job with every stored field away from its initial value.
KLBatchJob* filledJob() {
  // The caller owns the finished job and must release it.
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  ZRBookmark* source = folderBookmark(QStringLiteral("/photos/in"));
  ZRBookmark* dest = folderBookmark(QStringLiteral("/photos/out"));
  job->setSourceFolder(source);
  job->setDestFolder(dest);
  // The job holds its own references to both folders by now, so dropping the local ones leaves
  // them alive for as long as the job keeps them.
  source->Release();
  dest->Release();
  job->colorProfileName = QStringLiteral("Adobe RGB (1998)");
  job->dest = kBatchDestCurrentFolder;
  job->includeSubfolders = true;
  job->fileType = 2;
  job->quality = 77;
  job->existingFiles = kBatchOverwrite;
  job->putInSubfolder = true;
  job->subfolderName = QStringLiteral("web");
  job->matchSourceFolders = true;
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
  // The two rules differ in kind as well as text, so a lost type shows. expectFilled wants
  // "Trip-00" from them, while a serial number read back as plain text would give "Trip-01".
  for (auto [type, text] : {std::pair{kBatchNameRuleText, "Trip-"}, std::pair{kBatchNameRuleSerialNumber, "01"}}) {
    auto* rule = new KLBatchNameRule();
    rule->setType(type);
    rule->setText(QString::fromLatin1(text));
    CFArrayAppendValue(rules, rule);
    // The array keeps its own reference to the rule, just as the job later keeps one to the
    // array's content, so each local reference can go as soon as it is handed over.
    rule->Release();
  }
  job->setNameRules(rules);
  CFRelease(rules);
  auto* step = new KLBatchStep();
  step->setPluginID(QStringLiteral("com.example.effects"));
  step->setEditStep(1);
  auto* preset = new HBXPreset();
  preset->setCategory(ZRString("Looks"));
  preset->setName(ZRString("Warm"));
  preset->setType(3);
  const UInt8 bytes[] = {1, 2, 3};
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes, 3);
  preset->setInfo(data);
  CFRelease(data);
  step->setPreset(preset);
  preset->Release();
  job->addStep(step);
  step->Release();
  // The second step gets no preset and no edit step, which exercises the stored form of a step
  // with its optional parts absent.
  auto* bare = new KLBatchStep();
  bare->setPluginID(QStringLiteral("com.example.resize"));
  job->addStep(bare);
  bare->Release();
  // Run state: never part of the stored form.
  job->fileNumber = 9;
  job->errorCount = 4;
  job->files = {ZRQtPath(QStringLiteral("/photos/in/a.jpg"))};
  return job;
}

// A failed ASSERT here ends just this helper; the calling test carries on with its own clean-up.
// It compares against the literals of filledJob, so a change to one needs the same change in the
// other.
void expectFilled(const KLBatchJob* job) {
  ASSERT_NE(job->sourceFolder(), nullptr);
  ASSERT_NE(job->destFolder(), nullptr);
  EXPECT_EQ(job->sourceFolder()->path(), QStringLiteral("/photos/in"));
  EXPECT_EQ(job->destFolder()->path(), QStringLiteral("/photos/out"));
  EXPECT_EQ(job->colorProfileName, QStringLiteral("Adobe RGB (1998)"));
  EXPECT_EQ(job->dest, kBatchDestCurrentFolder);
  EXPECT_TRUE(job->includeSubfolders);
  EXPECT_EQ(job->fileType, 2);
  EXPECT_EQ(job->quality, 77);
  EXPECT_EQ(job->existingFiles, kBatchOverwrite);
  EXPECT_TRUE(job->putInSubfolder);
  EXPECT_EQ(job->subfolderName, QStringLiteral("web"));
  EXPECT_TRUE(job->matchSourceFolders);
  ASSERT_EQ(CFArrayGetCount(job->nameRules()), 2);
  // Building a name checks type, text and order of both rules in one go.
  EXPECT_EQ(KLBatchNameRule::createNameFromRules(QString(), job->nameRules(), true), QStringLiteral("Trip-00"));
  ASSERT_EQ(job->stepCount(), 2);
  const KLBatchStep* step = job->stepAt(0);
  EXPECT_EQ(step->pluginID(), QStringLiteral("com.example.effects"));
  EXPECT_EQ(step->editStep(), 1);
  ASSERT_NE(step->preset(), nullptr);
  EXPECT_EQ(q(step->preset()->category().toCFString()), QStringLiteral("Looks"));
  EXPECT_EQ(q(step->preset()->name().toCFString()), QStringLiteral("Warm"));
  EXPECT_EQ(step->preset()->type(), 3);
  ASSERT_NE(step->preset()->info(), nullptr);
  EXPECT_EQ(CFDataGetLength(step->preset()->info()), 3);
  // A step stored without a preset comes back with an empty preset object.
  const KLBatchStep* bare = job->stepAt(1);
  EXPECT_EQ(bare->pluginID(), QStringLiteral("com.example.resize"));
  ASSERT_NE(bare->preset(), nullptr);
  EXPECT_EQ(bare->preset()->type(), 0);
  EXPECT_EQ(bare->preset()->info(), nullptr);
  // filledJob set 9, 4 and one file, so seeing 1, 0 and no files shows that these values were left
  // out of the stored form and that the loaded job has its starting state.
  EXPECT_EQ(job->fileNumber, 1);
  EXPECT_EQ(job->errorCount, 0);
  EXPECT_TRUE(job->files.isEmpty());
}

TEST_F(batch_record, EveryStoredFieldSurvivesTheDictionaryAndTheTextForm) {
  KLBatchJob* job = filledJob();
  {
    // The dictionary that save hands back belongs to the caller, hence the release at the end of
    // the block.
    CFMutableDictionaryRef stored = nullptr;
    ASSERT_EQ(job->save(stored), 0);
    auto* loaded = new KLBatchJob(KLExportServices{apptest::context()});
    ASSERT_EQ(loaded->load(stored), 0);
    expectFilled(loaded);
    loaded->Release();
    CFRelease(stored);
  }
  {
    // Saving as text appends to the array instead of replacing it. The four bytes of "kept" must
    // still be in front, and mid(4) cuts them off again before the text is loaded.
    QByteArray text("kept");
    ASSERT_EQ(job->save(text), 0);
    ASSERT_TRUE(text.startsWith("kept"));
    EXPECT_FALSE(text.contains("<!DOCTYPE"));
    auto* loaded = new KLBatchJob(KLExportServices{apptest::context()});
    ASSERT_EQ(loaded->load(text.mid(4)), 0);
    expectFilled(loaded);
    loaded->Release();
  }
  job->Release();
}

// Each case writes raw values into an empty dictionary, loads it into a job whose names and source
// folder are already set, and checks what is left. A refused value does not fail the load: numbers
// and flags read as 0 or false, folders become null, and the two names stay as they were.
TEST_F(batch_record, WronglyTypedMissingAndOutOfRangeValuesReadAsMissing) {
  struct Case {
    const char* what;
    std::function<void(CFMutableDictionaryRef)> fill;
    std::function<void(const KLBatchJob*)> check;
  } cases[] = {
      {"nothing stored",
       [](CFMutableDictionaryRef) {},
       [](const KLBatchJob* j) {
         // An empty dictionary still counts as a stored job, so the numbers become 0 and the
         // source folder set beforehand is dropped. The names are the exception and keep their
         // earlier text.
         EXPECT_EQ(j->dest, 0);
         EXPECT_EQ(j->fileType, 0);
         EXPECT_EQ(j->quality, 0);
         EXPECT_EQ(j->existingFiles, 0);
         EXPECT_FALSE(j->includeSubfolders);
         EXPECT_EQ(j->sourceFolder(), nullptr);
         EXPECT_EQ(j->destFolder(), nullptr);
         EXPECT_EQ(j->subfolderName, QStringLiteral("kept"));
         EXPECT_EQ(j->colorProfileName, QStringLiteral("kept profile"));
       }},
      {"numbers stored as text",
       [](CFMutableDictionaryRef d) {
         // "80" and "1" would be valid as numbers, so it is the type alone that gets them refused;
         // text is not converted.
         setText(d, KLBatchJob::kTagQuality, "80");
         setText(d, KLBatchJob::kTagDest, "1");
         setText(d, KLBatchJob::kTagIncludeSubfolders, "1");
       },
       [](const KLBatchJob* j) {
         EXPECT_EQ(j->quality, 0);
         EXPECT_EQ(j->dest, 0);
         EXPECT_FALSE(j->includeSubfolders);
       }},
      {"values outside their ranges",
       [](CFMutableDictionaryRef d) {
         // The first four values lie one step outside what is accepted: 101 above 100, 3 above 2,
         // -1 below 0 and 10 above 9. 1e300 fits no integer type, and as a flag it must read as
         // false, not as "not zero".
         setNumber(d, KLBatchJob::kTagQuality, 101);
         setNumber(d, KLBatchJob::kTagDest, 3);
         setNumber(d, KLBatchJob::kTagExistingFiles, -1);
         setNumber(d, KLBatchJob::kTagFileType, 10);
         setNumber(d, KLBatchJob::kTagMatchSourceFolders, 1e300);
       },
       [](const KLBatchJob* j) {
         // An out-of-range value is not clamped to the nearest limit: a quality of 101 becomes 0,
         // not 100.
         EXPECT_EQ(j->quality, 0);
         EXPECT_EQ(j->dest, 0);
         EXPECT_EQ(j->existingFiles, 0);
         EXPECT_EQ(j->fileType, 0);
         EXPECT_FALSE(j->matchSourceFolders);
       }},
      {"edges of the ranges",
       [](CFMutableDictionaryRef d) {
         // These are the highest accepted values, the counterpart of the case before. The
         // sub-folder flag is stored as a real boolean here, a form that must be read as well.
         setNumber(d, KLBatchJob::kTagQuality, 100);
         setNumber(d, KLBatchJob::kTagDest, 2);
         setNumber(d, KLBatchJob::kTagExistingFiles, 1);
         setNumber(d, KLBatchJob::kTagFileType, 9);
         CFDictionarySetValue(d, KLBatchJob::kTagPutInSubfolder, kCFBooleanTrue);
       },
       [](const KLBatchJob* j) {
         EXPECT_EQ(j->quality, 100);
         EXPECT_EQ(j->dest, kBatchDestRoundTrip);
         EXPECT_EQ(j->existingFiles, kBatchOverwrite);
         EXPECT_EQ(j->fileType, 9);
         EXPECT_TRUE(j->putInSubfolder);
       }},
      {"sub-folder names that are not one component",
       [](CFMutableDictionaryRef d) { setText(d, KLBatchJob::kTagSubfolderName, "../elsewhere"); },
       [](const KLBatchJob* j) { EXPECT_EQ(j->subfolderName, QStringLiteral("kept")); }},
      {"a sub-folder name of one component",
       [](CFMutableDictionaryRef d) { setText(d, KLBatchJob::kTagSubfolderName, "web 1"); },
       [](const KLBatchJob* j) { EXPECT_EQ(j->subfolderName, QStringLiteral("web 1")); }},
      {"folders, rules and steps of the wrong kind",
       [](CFMutableDictionaryRef d) {
         setText(d, KLBatchJob::kTagSourcePath, "/photos/in");
         // This value has the right kind, a dictionary, but describes a relative path, so it is
         // refused for its content where the source path is refused for its type.
         CFMutableDictionaryRef notABookmark = newDictionary();
         setText(notABookmark, CFSTR("path"), "relative");
         CFDictionarySetValue(d, KLBatchJob::kTagDestPath, notABookmark);
         CFRelease(notABookmark);
         setText(d, KLBatchJob::kTagNameRules, "rules");
         // The steps value is a proper array whose two items are a string and a boolean. Neither
         // can describe a step, so both are passed over and the count stays 0.
         const void* items[] = {CFSTR("step"), kCFBooleanTrue};
         CFArrayRef steps = CFArrayCreate(kCFAllocatorDefault, items, 2, &kCFTypeArrayCallBacks);
         CFDictionarySetValue(d, KLBatchJob::kTagSteps, steps);
         CFRelease(steps);
         setNumber(d, KLBatchJob::kTagColorProfileName, 5);
       },
       [](const KLBatchJob* j) {
         EXPECT_EQ(j->sourceFolder(), nullptr);
         EXPECT_EQ(j->destFolder(), nullptr);
         EXPECT_EQ(CFArrayGetCount(j->nameRules()), 0);
         EXPECT_EQ(j->stepCount(), 0);
         EXPECT_EQ(j->colorProfileName, QStringLiteral("kept profile"));
       }},
  };
  // SCOPED_TRACE adds the case's description to any failure, which is needed because the checks
  // run inside shared lambdas.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFMutableDictionaryRef stored = newDictionary();
    c.fill(stored);
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    // Values set before loading make "left alone" and "reset" tell apart; on a fresh job the two
    // could look the same.
    job->subfolderName = QStringLiteral("kept");
    job->colorProfileName = QStringLiteral("kept profile");
    ZRBookmark* old = folderBookmark(QStringLiteral("/old"));
    job->setSourceFolder(old);
    old->Release();
    ASSERT_EQ(job->load(stored), 0);
    c.check(job);
    job->Release();
    CFRelease(stored);
  }
}

// The inputs are no bytes at all, bytes that do not parse, and a well-formed property list whose
// root is an array. Each loads with result 0 and leaves quality at 55, unlike an empty dictionary,
// which is a stored job and sets quality to 0.
TEST_F(batch_record, TextThatIsNoStoredJobChangesNothing) {
  for (const QByteArray& bytes :
       {QByteArray(), QByteArray("not a property list"),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><integer>1</integer>"
                   "</array></plist>")}) {
    SCOPED_TRACE(bytes.constData());
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->quality = 55;
    job->subfolderName = QStringLiteral("kept");
    ASSERT_EQ(job->load(bytes), 0);
    EXPECT_EQ(job->quality, 55);
    EXPECT_EQ(job->subfolderName, QStringLiteral("kept"));
    // The cast names the dictionary overload. A null dictionary is accepted and changes nothing,
    // which is what lets the job of a preset without one be loaded unchecked.
    EXPECT_EQ(job->load(static_cast<CFDictionaryRef>(nullptr)), 0);
    EXPECT_EQ(job->quality, 55);
    job->Release();
  }
}

TEST_F(batch_record, SavingLeavesTheImageSaveFolderAndARunPutsItBack) {
  imageSaveFolder() = QStringLiteral("/home/me/Pictures");
  KLBatchJob* job = filledJob();
  // The setting is shared by the whole application, so neither form of saving may leave a trace in
  // it.
  CFMutableDictionaryRef stored = nullptr;
  job->save(stored);
  QByteArray text;
  job->save(text);
  // A preset is a saved job as well.
  auto* preset = new KLBatchPreset();
  preset->setBatchInfo(stored);
  // The preset has its own hold on the dictionary. The local reference must go before the next
  // save, which puts a new dictionary into the same variable.
  CFRelease(stored);
  job->save(stored);
  CFRelease(stored);
  EXPECT_EQ(imageSaveFolder(), QStringLiteral("/home/me/Pictures"));

  // A run points it at the destination, twice over, and its end restores the user's.
  job->applyImageSaveFolder();
  EXPECT_EQ(imageSaveFolder(), QStringLiteral("/photos/out"));
  // On this second call the setting already reads "/photos/out". The job must not take that for
  // the user's folder, or the restore below would bring back the destination instead of
  // "/home/me/Pictures".
  job->applyImageSaveFolder();
  job->restoreSettings();
  EXPECT_EQ(imageSaveFolder(), QStringLiteral("/home/me/Pictures"));
  // Restoring again without a new apply has to leave the setting alone.
  job->restoreSettings();
  EXPECT_EQ(imageSaveFolder(), QStringLiteral("/home/me/Pictures"));

  // Without a destination the source folder stands in; an empty folder before is put back
  // as empty.
  imageSaveFolder().clear();
  job->setDestFolder(nullptr);
  job->applyImageSaveFolder();
  EXPECT_EQ(imageSaveFolder(), QStringLiteral("/photos/in"));
  job->restoreSettings();
  EXPECT_TRUE(imageSaveFolder().isEmpty());
  // With neither folder there is nothing to point the setting at, so apply leaves "/x" in place.
  job->setSourceFolder(nullptr);
  imageSaveFolder() = QStringLiteral("/x");
  job->applyImageSaveFolder();
  EXPECT_EQ(imageSaveFolder(), QStringLiteral("/x"));
  preset->deletePreset();
  job->Release();
}

// The first half sends a job through a preset's own stored data and compares all of it; the second
// half gives the preset text where the job's dictionary belongs.
TEST_F(batch_record, APresetKeepsItsJobThroughItsStoredFormAndAPresetWithoutOneIsEmpty) {
  KLBatchJob* job = filledJob();
  CFMutableDictionaryRef info = nullptr;
  job->save(info);
  job->Release();
  KLBatchPresetFactory factory;
  ZRPreset* made = factory.create();
  auto* preset = dynamic_cast<KLBatchPreset*>(made);
  ASSERT_NE(preset, nullptr);
  preset->setName(ZRString("Web export"));
  preset->setBatchInfo(info);
  CFRelease(info);
  // The copy outlives the preset, which is deleted on the next line, so what is loaded below comes
  // from the stored data alone.
  CFMutableDictionaryRef file = ZRDictionary::copyDictionary(preset->presetData());
  preset->deletePreset();

  auto* loaded = new KLBatchPreset();
  loaded->initWithPresetData(file);
  CFRelease(file);
  EXPECT_EQ(q(loaded->name().toCFString()), QStringLiteral("Web export"));
  ASSERT_NE(loaded->batchInfo(), nullptr);
  auto* fromPreset = new KLBatchJob(KLExportServices{apptest::context()});
  // The flag is set before loading, and expectFilled still wants every field, folders included.
  fromPreset->fromPreset = true;
  fromPreset->load(loaded->batchInfo());
  expectFilled(fromPreset);
  fromPreset->Release();
  loaded->deletePreset();

  CFMutableDictionaryRef bare = newDictionary();
  setText(bare, CFSTR("name"), "No job");
  setText(bare, KLBatchPreset::kTagBatchInfo, "not a dictionary");
  auto* empty = new KLBatchPreset();
  empty->initWithPresetData(bare);
  CFRelease(bare);
  EXPECT_EQ(empty->batchInfo(), nullptr);
  auto* unchanged = new KLBatchJob(KLExportServices{apptest::context()});
  unchanged->quality = 42;
  // batchInfo is null here, so this is the null load again: quality keeps its 42.
  unchanged->load(empty->batchInfo());
  EXPECT_EQ(unchanged->quality, 42);
  unchanged->Release();
  empty->deletePreset();
}

// Reference counts show who holds what. The preset starts at 1, the request makes it 2 and the
// step 3, and giving either of them the same preset twice adds nothing.
TEST_F(batch_record, StepsAndRequestsHoldWhatTheyAreGiven) {
  auto* preset = new HBXPreset();
  KLBatchParams params;
  EXPECT_EQ(params.fileType, 0);
  EXPECT_EQ(params.quality, 100);
  EXPECT_TRUE(params.rememberSettings);
  EXPECT_TRUE(params.files.isEmpty());
  params.setPreset(preset);
  params.setPreset(preset);
  EXPECT_EQ(preset->GetRefCount(), 2);

  auto* step = new KLBatchStep();
  step->setPreset(preset);
  step->setPreset(preset);
  EXPECT_EQ(preset->GetRefCount(), 3);
  auto* settings = new ZRNDPresetWrapper();
  const ZRQtPath photo(QStringLiteral("/photos/in/a.CR2"));
  // The step holds the wrapper as long as its map does: 2 while it is in the map, back to 1 once
  // an empty map replaces it.
  step->setNonDestructiveSettings({{photo, settings}});
  EXPECT_EQ(settings->GetRefCount(), 2);
  EXPECT_EQ(step->settingForPhoto(photo), settings);
  // Photos are matched by exact path, so "A.CR2" does not find the settings of "a.CR2".
  EXPECT_EQ(step->settingForPhoto(ZRQtPath(QStringLiteral("/photos/in/A.CR2"))), nullptr);
  step->setNonDestructiveSettings({});
  EXPECT_EQ(settings->GetRefCount(), 1);
  EXPECT_EQ(step->settingForPhoto(photo), nullptr);
  step->Release();
  EXPECT_EQ(preset->GetRefCount(), 2);
  settings->Release();
  // The request still has its reference after this, so the preset is not yet gone here.
  preset->Release();
}

}  // namespace

namespace {

// The progress window's side of a run: records the steps it is told and answers what the
// test says (a positive answer is the window's cancel).
struct WindowRecord {
  // Zero lets the run go on. The test changes it midway to play the user pressing cancel and then
  // the window falling silent.
  int32_t answer = 0;
  QList<int32_t> steps;
};

// Other commands, such as the beginning of a stage, are neither recorded nor refused, so a cancel
// reaches the job through a stage update alone.
int32_t windowCallback(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* window = static_cast<WindowRecord*>(ZRProgressGetContext(progress));
  if (command == kZRProgressCmdUpdateStage) window->steps << ZRProgressGetStageValue(progress);
  return command == kZRProgressCmdUpdateStage ? window->answer : 0;
}

TEST_F(batch_record, FileProgressReportsFinishedFilesAndTurnsEveryCancelInto1007) {
  WindowRecord window;
  __ZRProgress* run = ZRProgressCreate();
  ZRProgressSetCB(run, &windowCallback, &window);
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  job->setProgress(run);
  // Set by hand in place of a run: the third of ten files is in work, so two are finished.
  job->fileCount = 10;
  job->fileNumber = 3;

  // The 50 is progress within the file and is not passed on. The window is told 2, the files
  // finished so far, which is 3 - 1.
  EXPECT_EQ(ZRProgressDoProgressUpdateStage(job->fileProgress(), 50), 0);
  EXPECT_EQ(window.steps, QList<int32_t>{2});
  // A stage begun inside a file does not restart the window's bar; the list still has its single
  // entry.
  EXPECT_EQ(ZRProgressDoProgressBeginStage(job->fileProgress(), 0, CFSTR("Loading"), 4), 0);
  EXPECT_EQ(window.steps.size(), 1);
  // A file name may hold sequences that look like placeholders. They must come through untouched
  // behind the "(3 of 10) " prefix, so the name must not be run through a later substitution.
  job->setProgressTitle(run, QStringLiteral("100%25 %2.jpg"));
  EXPECT_EQ(q(ZRProgressGetTitle(run)), QStringLiteral("(3 of 10) 100%25 %2.jpg"));

  // The window's cancel: the run says so once and every later report gives up.
  window.answer = 1;
  EXPECT_EQ(ZRProgressDoProgressUpdateStage(job->fileProgress(), 60), 1007);
  EXPECT_TRUE(job->canceled());
  EXPECT_EQ(q(ZRProgressGetStageName(run)), QStringLiteral("Canceling..."));
  EXPECT_TRUE(q(ZRProgressGetTitle(run)).isEmpty());
  // The window no longer asks for a cancel, yet the next report must still give 1007: once taken
  // up, a cancel stays with the job.
  window.answer = 0;
  EXPECT_EQ(ZRProgressDoProgressUpdateStage(job->fileProgress(), 70), 1007);
  // A late title is ignored, so it cannot replace the cancel message with a file name.
  job->setProgressTitle(run, QStringLiteral("b.jpg"));
  EXPECT_TRUE(q(ZRProgressGetTitle(run)).isEmpty());
  job->Release();

  // The manager's external cancel, and a run without a progress window.
  job = new KLBatchJob(KLExportServices{apptest::context()});
  EXPECT_EQ(ZRProgressDoProgressUpdateStage(job->fileProgress(), 1), 0);
  job->cancel();
  EXPECT_EQ(ZRProgressDoProgressUpdateStage(job->fileProgress(), 2), 1007);
  // After a cancel, another error such as -3 is reported as 1007 too, so a step that broke off
  // because of the cancel does not read as a failure of its own.
  EXPECT_EQ(job->processAnyUserCancel(-3), 1007);
  job->Release();
  ZRProgressRelease(run);
}

}  // namespace
