/*
 * Holds the settings and state of one export batch and carries each result from source to disk.
 * save and load turn the settings into a property list and back; prepare checks the folders out
 * and builds the source tree. For each document, saveDocToFile places the output, writes it and
 * tells the modules, stopping at the first step that fails. Progress of a single file is passed on
 * to the batch's progress, where an answer to cancel is remembered in an atomic flag. The image
 * save folder is changed in shared settings, so applyImageSaveFolder must be followed by
 * restoreSettings.
 */
#include "KLBatchJob.h"

#include "KLBatchEntry.h"
#include "KLBatchFileLoader.h"
#include "KLBatchMainThread.h"
#include "KLBatchNameRule.h"
#include "KLBatchStep.h"
#include "KLBatchWriteQueue.h"
#include "KLBatchStoredValues.h"
#include "KLDoc.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXDocSaveMsg.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLocale.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRUtils.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFURL.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

// The keys of the stored form, used by both save and load. Changing one makes load miss that value
// in jobs stored earlier and fall back as if it were absent.
const CFStringRef KLBatchJob::kTagSourcePath = CFSTR("source_path");
const CFStringRef KLBatchJob::kTagDestPath = CFSTR("dest_path");
const CFStringRef KLBatchJob::kTagColorProfileName = CFSTR("color_profile_name");
const CFStringRef KLBatchJob::kTagDest = CFSTR("dest");
const CFStringRef KLBatchJob::kTagIncludeSubfolders = CFSTR("include_subfolders");
const CFStringRef KLBatchJob::kTagFileType = CFSTR("file_type");
const CFStringRef KLBatchJob::kTagQuality = CFSTR("quality");
const CFStringRef KLBatchJob::kTagExistingFiles = CFSTR("existing_files");
const CFStringRef KLBatchJob::kTagPutInSubfolder = CFSTR("put_in_subfolder");
const CFStringRef KLBatchJob::kTagSubfolderName = CFSTR("subfolder_name");
const CFStringRef KLBatchJob::kTagMatchSourceFolders = CFSTR("match_source_folders");
const CFStringRef KLBatchJob::kTagNameRules = CFSTR("name_rules");
const CFStringRef KLBatchJob::kTagSteps = CFSTR("steps");

namespace {

// The highest image format type; "file_type" beyond it names no format.
constexpr int32_t kLastFormatType = 9;

// Swaps a counted reference held in a member; either side may be null.
template <class T>
void replaceRetained(T*& slot, T* object) {
  // Retains before releasing, so setting the object that is already held cannot destroy it in
  // between.
  if (object) object->AddRef();
  if (slot) slot->Release();
  slot = object;
}

void setString(CFMutableDictionaryRef dictionary, CFStringRef key, const QString& text) {
  CFStringRef string = ZRQtStringUtils::createCFStringRefFromQString(text);
  CFDictionarySetValue(dictionary, key, string);
  // The dictionary retains the string, so only the creating reference is dropped here.
  CFRelease(string);
}

// A new bookmark from stored information, or null when there is none or it is not one.
ZRBookmark* bookmarkFrom(CFDictionaryRef info) {
  if (!info) return nullptr;
  auto* bookmark = new ZRBookmark();
  // Information that does not load counts as no folder; the half-made bookmark is released and the
  // caller sees null.
  if (bookmark->load(info) != 0) {
    bookmark->Release();
    return nullptr;
  }
  return bookmark;
}

}  // namespace

KLBatchJob::KLBatchJob(const KLExportServices& services)
    : mServices(services),
      mNameRules(CFArrayCreateMutable(kCFAllocatorDefault, 0, ZRUtilsGetArrayCallbacks())),
      mSteps(CFArrayCreateMutable(kCFAllocatorDefault, 0, ZRUtilsGetArrayCallbacks())) {
  // The default profile is the working color space, which stays in force when load finds no stored
  // name.
  colorProfileName = mServices.settings().workingColorSpace();
  mFileProgress = ZRProgressCreate();
  // The callback gets the job back through the context pointer, which is not retained, so the file
  // progress must not report after the job is gone.
  ZRProgressSetCB(mFileProgress, &KLBatchJob::fileProgressCallback, this);
}

KLBatchJob::~KLBatchJob() {
  if (mNameRules) CFRelease(mNameRules);
  if (mSteps) CFRelease(mSteps);
  if (mProgress) ZRProgressRelease(mProgress);
  if (mFileProgress) ZRProgressRelease(mFileProgress);
  if (mRoot) mRoot->Release();
  // A checked-out folder is checked in before its reference goes; the flag tells whether prepare
  // got as far as checking it out.
  if (mSourceFolder) {
    if (mSourceCheckedOut) mSourceFolder->checkin();
    mSourceFolder->Release();
  }
  if (mDestFolder) {
    if (mDestCheckedOut) mDestFolder->checkin();
    mDestFolder->Release();
  }
  if (mSourceDoc) mSourceDoc->Release();
}

// Replacing the folder ends the access to the old one. Setting the same folder again keeps it
// checked out, so the flag still describes the folder held.
void KLBatchJob::setSourceFolder(ZRBookmark* folder) {
  if (mSourceFolder && mSourceCheckedOut && folder != mSourceFolder) {
    mSourceFolder->checkin();
    mSourceCheckedOut = false;
  }
  replaceRetained(mSourceFolder, folder);
}

// Follows the same rule as the source folder: a different folder, or null, checks the old one in,
// and the next prepare checks the new one out.
void KLBatchJob::setDestFolder(ZRBookmark* folder) {
  if (mDestFolder && mDestCheckedOut && folder != mDestFolder) {
    mDestFolder->checkin();
    mDestCheckedOut = false;
  }
  replaceRetained(mDestFolder, folder);
}
void KLBatchJob::setSourceImage(KLDoc* doc) { replaceRetained(mSourceDoc, doc); }
void KLBatchJob::setRoot(KLBatchEntry* root) { replaceRetained(mRoot, root); }

// Shares the caller's array instead of copying it, so later changes to it are seen by the job.
// Null is accepted; save then stores an empty list, and load makes a new array before adding to
// it.
void KLBatchJob::setNameRules(CFMutableArrayRef rules) {
  if (rules) CFRetain(rules);
  if (mNameRules) CFRelease(mNameRules);
  mNameRules = rules;
}

void KLBatchJob::addStep(KLBatchStep* step) {
  // The array takes its own reference, which is why load can release a step right after adding it.
  // Null is dropped here, so stepAt(i) inside the range gives a step.
  if (step) CFArrayAppendValue(mSteps, step);
}

int32_t KLBatchJob::stepCount() const { return static_cast<int32_t>(CFArrayGetCount(mSteps)); }

KLBatchStep* KLBatchJob::stepAt(int32_t index) const {
  if (index < 0 || index >= stepCount()) return nullptr;
  return static_cast<KLBatchStep*>(const_cast<void*>(CFArrayGetValueAtIndex(mSteps, index)));
}

// Overwrites the argument with a new dictionary that the caller must release. Folders are stored
// only when set and able to give their information; the other keys are written in any case.
int32_t KLBatchJob::save(CFMutableDictionaryRef& dictionary) const {
  dictionary =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (mSourceFolder) {
    if (CFDictionaryRef info = mSourceFolder->getInfoCopy()) {
      CFDictionarySetValue(dictionary, kTagSourcePath, info);
      CFRelease(info);
    }
  }
  if (mDestFolder) {
    if (CFDictionaryRef info = mDestFolder->getInfoCopy()) {
      CFDictionarySetValue(dictionary, kTagDestPath, info);
      CFRelease(info);
    }
  }
  setString(dictionary, kTagColorProfileName, colorProfileName);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagDest, dest);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagIncludeSubfolders, includeSubfolders ? 1 : 0);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagFileType, fileType);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagQuality, quality);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagExistingFiles, existingFiles);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagPutInSubfolder, putInSubfolder ? 1 : 0);
  setString(dictionary, kTagSubfolderName, subfolderName);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagMatchSourceFolders, matchSourceFolders ? 1 : 0);

  CFMutableArrayRef rules = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  // The rule array may be null after setNameRules(nullptr), so it is tested in the loop condition
  // and the key still gets an array.
  for (CFIndex i = 0; mNameRules && i < CFArrayGetCount(mNameRules); ++i) {
    auto* rule = static_cast<const KLBatchNameRule*>(CFArrayGetValueAtIndex(mNameRules, i));
    if (!rule) continue;
    CFMutableDictionaryRef ruleDictionary = rule->createDictionary();
    CFArrayAppendValue(rules, ruleDictionary);
    CFRelease(ruleDictionary);
  }
  CFDictionarySetValue(dictionary, kTagNameRules, rules);
  CFRelease(rules);

  CFMutableArrayRef steps = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  for (int32_t i = 0; i < stepCount(); ++i) {
    CFMutableDictionaryRef stepDictionary = stepAt(i)->createDictionary();
    CFArrayAppendValue(steps, stepDictionary);
    CFRelease(stepDictionary);
  }
  CFDictionarySetValue(dictionary, kTagSteps, steps);
  CFRelease(steps);
  return 0;
}

int32_t KLBatchJob::load(CFDictionaryRef dictionary) {
  // Anything but a dictionary leaves the job unchanged and still answers 0, so the result does not
  // tell whether something was read.
  if (!dictionary || CFGetTypeID(dictionary) != CFDictionaryGetTypeID()) return 0;
  using namespace KLBatchStoredValues;
  int32_t value = 0;
  // Numbers that are missing or out of range become 0 rather than keeping the job's earlier value:
  // a stored quality of 101 is read as 0, and a file type of 10 becomes 0, which keeps the
  // source's own format.
  dest = readIntInRange(dictionary, kTagDest, kBatchDestFolder, kBatchDestRoundTrip, value) ? value : 0;
  // A missing switch reads as off, and any number other than 0 as on.
  includeSubfolders = readInt(dictionary, kTagIncludeSubfolders, value) && value != 0;
  fileType = readIntInRange(dictionary, kTagFileType, 0, kLastFormatType, value) ? value : 0;
  quality = readIntInRange(dictionary, kTagQuality, 0, 100, value) ? value : 0;
  existingFiles =
      readIntInRange(dictionary, kTagExistingFiles, kBatchPreventOverwrite, kBatchOverwrite, value) ? value : 0;
  putInSubfolder = readInt(dictionary, kTagPutInSubfolder, value) && value != 0;
  QString text;
  // The sub-folder is made below the destination: a name that climbs out of it or reaches
  // further down is refused. The empty name is what a job without one stores.
  if (readString(dictionary, kTagSubfolderName, text) && (text.isEmpty() || ZRIsOnePathComponent(text))) subfolderName = text;
  matchSourceFolders = readInt(dictionary, kTagMatchSourceFolders, value) && value != 0;

  // The setter retains the bookmark, so the reference from bookmarkFrom is released afterwards. A
  // null result is passed on too and clears the folder the job had.
  ZRBookmark* folder = bookmarkFrom(dictionaryValue(dictionary, kTagSourcePath));
  setSourceFolder(folder);
  if (folder) folder->Release();
  folder = bookmarkFrom(dictionaryValue(dictionary, kTagDestPath));
  setDestFolder(folder);
  if (folder) folder->Release();

  // Unlike the numbers, a missing profile name leaves the present one in place.
  if (readString(dictionary, kTagColorProfileName, text)) colorProfileName = text;

  if (!mNameRules) mNameRules = KLBatchNameRule::createRuleArray();
  if (CFArrayRef rules = arrayValue(dictionary, kTagNameRules)) {
    // Stored rules are added behind those the job already holds, and the steps below likewise, so
    // loading a second time adds them again. Items that are not dictionaries are skipped without
    // failing the load.
    for (CFIndex i = 0; i < CFArrayGetCount(rules); ++i) {
      CFTypeRef item = CFArrayGetValueAtIndex(rules, i);
      if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) continue;
      auto* rule = new KLBatchNameRule();
      rule->load(static_cast<CFDictionaryRef>(item));
      CFArrayAppendValue(mNameRules, rule);
      rule->Release();
    }
  }
  if (CFArrayRef steps = arrayValue(dictionary, kTagSteps)) {
    for (CFIndex i = 0; i < CFArrayGetCount(steps); ++i) {
      CFTypeRef item = CFArrayGetValueAtIndex(steps, i);
      if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) continue;
      auto* step = new KLBatchStep();
      step->load(static_cast<CFDictionaryRef>(item));
      addStep(step);
      step->Release();
    }
  }
  return 0;
}

int32_t KLBatchJob::save(QByteArray& bytes) const {
  CFMutableDictionaryRef dictionary = nullptr;
  save(dictionary);
  if (CFDataRef data = ZRUtilsCreateXMLData(kCFAllocatorDefault, dictionary)) {
    // Appends to the caller's bytes instead of replacing them, so pass an empty array to get one
    // complete document.
    bytes.append(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
    CFRelease(data);
  }
  CFRelease(dictionary);
  return 0;
}

int32_t KLBatchJob::load(const QByteArray& bytes) {
  // Empty bytes, unreadable XML and a list whose root is not a dictionary all answer 0 and leave
  // the job as it was.
  if (bytes.isEmpty()) return 0;
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return 0;
  CFPropertyListRef list =
      ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr);
  CFRelease(data);
  if (!list) return 0;
  // The root of a property list can also be an array or a single value, so the type is checked
  // before the cast.
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) load(static_cast<CFDictionaryRef>(list));
  CFRelease(list);
  return 0;
}

// Points the application's image save folder at the destination, or at the source folder when
// there is no destination. With neither, nothing is changed or remembered.
void KLBatchJob::applyImageSaveFolder() {
  ZRBookmark* folder = mDestFolder ? mDestFolder : mSourceFolder;
  if (!folder) return;
  KLDocEditOptions& options = mServices.settings().mDocEditOptions;
  // Only the first call remembers: a second one must not take the export's own folder for
  // the user's.
  if (!mImageFolderApplied) {
    mSavedImageFolder = options.mImageSavePath;
    mImageFolderApplied = true;
  }
  options.mImageSavePath = folder->path();
}

void KLBatchJob::restoreSettings() {
  // Does nothing without an earlier apply, so it may be called on each way out, and a second call
  // cannot write the cleared path over the user's folder.
  if (!mImageFolderApplied) return;
  mServices.settings().mDocEditOptions.mImageSavePath = mSavedImageFolder;
  mSavedImageFolder.clear();
  mImageFolderApplied = false;
}

// Gives the folder for the whole batch: destination /out with sub-folder "web" gives /out/web.
// Other destinations, or a missing destination folder, give the source folder. The result may be
// empty with code 0; createOutputLocation then uses each file's own folder.
int32_t KLBatchJob::createDestPath(ZRQtPath& folder) const {
  folder.clear();
  if (dest == kBatchDestFolder && mDestFolder) {
    folder = ZRQtPath(mDestFolder->path(), true);
    if (putInSubfolder && !subfolderName.isEmpty()) {
      // Only a folder directly below the destination: never one outside it.
      if (!ZRIsOnePathComponent(subfolderName) || !folder.append(subfolderName, true)) {
        // Cleared so that a caller that overlooks the error cannot write into the destination
        // itself.
        folder.clear();
        ZR_LOG_EVENT(kZRBadArgumentErr);
        return kZRBadArgumentErr;
      }
    }
    return 0;
  }
  if (mSourceFolder) folder = ZRQtPath(mSourceFolder->path(), true);
  return 0;
}

// Works out where one file's result goes and in which format, in this order: name from the rules,
// extension and type, folder, then the policy for existing files. On failure location stays empty.
int32_t KLBatchJob::createOutputLocation(const KLBatchEntry* file, const ZRQtPath& destFolder, ZRQtPath& location,
                                         int32_t& type) {
  location.clear();
  type = 0;
  // Runs before the null check on purpose: the rules are applied even for a missing file, which
  // placeOutput counts on.
  const QString base = KLBatchNameRule::createNameFromRules(file ? file->name() : QString(), mNameRules, false);
  if (!file) return kZRBadArgumentErr;
  // The rules are the user's text: a name that is empty, climbs out of the folder or
  // reaches into another one fails this file instead of writing somewhere else.
  if (!ZRIsOnePathComponent(base)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }

  QString fileName;
  // Round trip and file type 0 keep the source's format, read from its extension alone. With base
  // name "shot", a raw source becomes "shot.psd" and a "png" source stays "shot.png".
  if (dest == kBatchDestRoundTrip || fileType == 0) {
    QString extension = file->extension();
    CFStringRef probe = ZRQtStringUtils::createCFStringRefFromQString(QStringLiteral("test.") + extension);
    type = ZRImageFormatGetTypeFromName(probe);
    CFRelease(probe);
    if (type == kZRImageFormatRaw) {
      // Raw files cannot be written: their results become Photoshop documents.
      type = kZRImageFormatPSD;
      extension = QStringLiteral("psd");
    }
    fileName = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
  } else {
    type = fileType;
    CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(base);
    // The type goes in by address and may come back changed, so the tests below use type and not
    // fileType.
    CFStringRef valid = ZRImageFormatCreateValidFileName(name, &type);
    CFRelease(name);
    if (valid) {
      fileName = ZRQtStringUtils::createQStringFromCFStringRef(valid);
      CFRelease(valid);
    }
  }
  // Checked before the name, so that an unknown format gets its own log line and error code.
  if (type == kZRImageFormatNone) {
    logFile(0, "(Export) The file %1 failed to be save to an unknown file format.", file->fullPath());
    return kZRNotSupportedErr;
  }
  // The finished name is tested again, because the extension was added after the first test and
  // comes from the file or the format library.
  if (!ZRIsOnePathComponent(fileName)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }

  const ZRQtPath sourceFolder = file->parent() ? file->parent()->path() : ZRQtPath();
  ZRQtPath folder = destFolder;
  // Even with a destination folder given, the current-folder and round-trip modes write beside
  // each source file.
  if (folder.isEmpty() || dest == kBatchDestCurrentFolder || dest == kBatchDestRoundTrip) folder = sourceFolder;
  // A photo that was never saved has no folder to write beside: never the working
  // directory.
  if (folder.isEmpty() || !QFileInfo(folder.text()).isAbsolute()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRQtPath plain = ZRQtPath(folder.text(), true);
  if (!plain.append(fileName)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }

  // What is on disk decides the name: an earlier result still being written is there.
  if (mWriteQueue) mWriteQueue->waitFor(plain);
  const bool sameFolder = ZRQtPath(folder.text(), true) == ZRQtPath(sourceFolder.text(), true);
  bool unique = false;
  // In the source's own folder, preventing overwrites asks for a variant without testing whether
  // the plain name is taken; round trip is exempt and writes the plain name. In another folder a
  // variant is needed only if the name exists: with /out/a.png already there, a new a.png gets a
  // variant, otherwise it keeps its name.
  if (sameFolder) {
    unique = existingFiles == kBatchPreventOverwrite && dest != kBatchDestRoundTrip;
  } else {
    unique = existingFiles == kBatchPreventOverwrite && plain.exists();
  }
  if (!unique) {
    // Also the way out when overwriting is allowed: the existing file is then the target.
    location = plain;
    return 0;
  }
  // A free variant is one that no earlier result will take either.
  if (mWriteQueue) mWriteQueue->waitAll();
  CFURLRef folderURL = ZRQtPath(folder.text(), true).makeCFUrl();
  CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(fileName);
  CFURLRef variant = folderURL ? ZRFileMgrCreateUniquePathName(folderURL, name, true, ZRLocaleGetString(CFSTR("copy")), nullptr)
                               : nullptr;
  CFRelease(name);
  if (folderURL) CFRelease(folderURL);
  if (!variant) {
    // Writing the plain name here would replace the file the user asked to keep.
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  location = ZRQtPath(variant, false);
  CFRelease(variant);
  return 0;
}

// Checks folders out, loads the tree and takes it over. A module or an open document as source
// goes before the chosen paths and the source folder.
int32_t KLBatchJob::prepare(const QList<ZRQtPath>& chosen) {
  KLBatchFileLoader loader;
  // Checks a folder out at most once: a null folder or one already checked out counts as success,
  // so prepare can be called again without unbalancing the later checkin.
  auto checkout = [](ZRBookmark* folder, bool& checkedOut) -> int32_t {
    if (!folder || checkedOut) return 0;
    const int32_t result = folder->checkout();
    if (result == 0) checkedOut = true;
    return result;
  };
  int32_t result = 0;
  bool loaded = false;
  if (!sourceModule && !mSourceDoc) {
    // The source folder is needed, and so checked out, only in this branch; chosen paths, modules
    // and documents need only the destination.
    if (chosen.isEmpty() || sourceKind == kBatchSourceFolder) {
      if ((result = checkout(mSourceFolder, mSourceCheckedOut)) != 0) return result;
      if ((result = checkout(mDestFolder, mDestCheckedOut)) != 0) return result;
      // Without a source folder nothing is loaded; prepare still succeeds, with a null root and a
      // file count of 0.
      if (mSourceFolder) {
        result = loader.load(ZRQtPath(mSourceFolder->path(), true), includeSubfolders, false);
        loaded = true;
      }
    } else {
      if ((result = checkout(mDestFolder, mDestCheckedOut)) != 0) return result;
      result = loader.loadFilesFolders(chosen, includeSubfolders, false);
      loaded = true;
    }
  } else {
    if ((result = checkout(mDestFolder, mDestCheckedOut)) != 0) return result;
    if (sourceModule) {
      // With no or one chosen path the module's current photo is used; from two on, the chosen
      // list replaces it.
      result = chosen.size() < 2 ? loader.loadFileFromPlugin(sourceModule, includeSubfolders, false)
                                 : loader.loadFilesFolders(chosen, includeSubfolders, false);
    } else {
      result = loader.loadFileFromDoc(mSourceDoc, includeSubfolders, false);
    }
    loaded = true;
  }
  // A failure leaves the previous root and count in place. Folders checked out so far stay so
  // until they are replaced or the job ends.
  if (result != 0) return result;
  // setRoot retains the tree, which must happen here because the loader releases its own reference
  // when prepare returns.
  setRoot(loaded ? loader.root() : nullptr);
  fileCount = loaded ? loader.fileCount() : 0;
  startModuleID = pluginMgr()->curPluginID();
  return 0;
}

void KLBatchJob::setProgress(__ZRProgress* progress) {
  // Retaining first keeps the progress alive when the same one is set again; null takes it away.
  if (progress) ZRProgressRetain(progress);
  if (mProgress) ZRProgressRelease(mProgress);
  mProgress = progress;
}

// Turns updates of a single file into updates of the whole batch: the batch's progress is told how
// many files are done, and its answer travels back, so a cancel there also stops the file at work.
int32_t KLBatchJob::fileProgressCallback(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* job = static_cast<KLBatchJob*>(ZRProgressGetContext(progress));
  // Other commands answer 0, meaning go on.
  if (!job || command != kZRProgressCmdUpdateStage) return 0;
  return job->processAnyUserCancel(ZRProgressDoProgressUpdateStage(job->mProgress, job->filesDone()));
}

// Maps a progress answer to a result and makes a cancel final. The first answer of 1 sets the flag
// and returns kUserCancelledErr; a later 0 returns kUserCancelledErr too, because the flag stays
// set. Before any cancel, 0 and negative answers pass through unchanged.
int32_t KLBatchJob::processAnyUserCancel(int32_t answer) {
  if (answer <= 0) return mCanceled.load() ? static_cast<int32_t>(kUserCancelledErr) : answer;
  // The exchange lets only the first caller announce the cancel, even when several threads report
  // at once.
  if (!mCanceled.exchange(true)) {
    CFStringRef stage = ZRQtStringUtils::createCFStringRefFromQString(
        QCoreApplication::translate("KLBatchJob", "Canceling..."));
    ZRProgressDoProgressBeginStage(mProgress, 0, stage, 0);
    CFRelease(stage);
    if (mProgress) ZRProgressSetTitle(mProgress, CFSTR(""));
  }
  return kUserCancelledErr;
}

void KLBatchJob::setProgressTitle(__ZRProgress* progress, const QString& name) const {
  if (!progress) return;
  // Once cancelled the title is empty, so file names do not return over the "Canceling..." stage.
  const QString title = mCanceled.load() ? QString()
                                         : QCoreApplication::translate("KLBatchJob", "(%2 of %3) %1")
                                               .arg(name, QString::number(fileNumber), QString::number(fileCount));
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(title);
  ZRProgressSetTitle(progress, text);
  CFRelease(text);
}

// Uses the job's own file progress, so the conversion reports through fileProgressCallback.
int32_t KLBatchJob::applyColorProfile(KLDoc* doc) { return applyColorProfile(doc, mFileProgress); }

int32_t KLBatchJob::applyColorProfile(KLDoc* doc, __ZRProgress* progress) {
  // A KLDoc may have no native document, and the conversion works on that one.
  if (!doc || !doc->nativeDoc()) return kZRBadArgumentErr;
  CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(colorProfileName);
  const int32_t result = ZRDocConvertColorProfileName(doc->nativeDoc(), name, progress);
  CFRelease(name);
  return result;
}

// Runs the three steps for one file; the modules are told only about a file that was really
// written.
int32_t KLBatchJob::saveDocToFile(KLDoc* doc, KLBatchEntry* file, const ZRQtPath& destFolder, __ZRProgress* progress) {
  ZRQtPath location;
  int32_t type = 0;
  int32_t result = placeOutput(doc, file, destFolder, location, type);
  // file can be used here because placeOutput fails for a null one.
  if (result == 0) result = writeOutput(doc, file->fullPath(), location, type, progress);
  if (result == 0) noticeOutput(doc, file->fullPath(), location);
  return result;
}

int32_t KLBatchJob::placeOutput(KLDoc* doc, KLBatchEntry* file, const ZRQtPath& destFolder, ZRQtPath& location,
                                int32_t& type) {
  // Placed first: the name rules advance for every file handed in, written or not.
  const int32_t placed = createOutputLocation(file, destFolder, location, type);
  // The error for a missing document or file comes only after placing, so numbering rules stay in
  // step with the files handed in.
  if (!doc || !file) return kZRBadArgumentErr;
  if (placed != 0) return placed;
  const ZRQtPath source = file->fullPath();
  if (mSmartSource && location == source) {
    // Whatever the destination settings: the simplified layers never replace the original.
    logFile(0, "(Export) The file %1 is a smart photo and only non originals can supported", source);
    return -2;
  }
  // Set only once the place is accepted, so a refused file leaves the document's original path
  // alone.
  doc->setOriginalPath(source.text());
  return 0;
}

int32_t KLBatchJob::writeOutput(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t type,
                                __ZRProgress* progress) {
  // Layered formats keep the document's layers; every other format is written from a copy.
  const bool asCopy = type != kZRImageFormatPSD && type != kZRImageFormatPSB;
  // A round trip keeps the document's own profile; other destinations convert before saving.
  if (dest != kBatchDestRoundTrip) {
    const int32_t converted = applyColorProfile(doc, progress);
    if (converted != 0) {
      // A cancel is returned like an error but not logged, since the user asked for it.
      if (converted != kUserCancelledErr) {
        logFile(converted, "(Export) The color profile for file %1 failed to be applied.  File was not saved.", source);
      }
      return converted;
    }
  }
  // The document's save writes a temporary file beside the target and renames it over the
  // target only when the whole write succeeded: a failed or cancelled save leaves nothing.
  const int32_t saved = doc->saver().save(location.text(), type, quality, asCopy, nullptr, progress);
  if (saved != 0) {
    if (saved != kUserCancelledErr) logFile(saved, "(Export) The file %1 failed to save.", source);
    return saved;
  }
  return 0;
}

void KLBatchJob::noticeOutput(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location) {
  // The modules hear of the new file on the main thread, where they live.
  const HBXDocSaveMsg notice(location.text(), source.text(), doc->docContext());
  // The lambda reads the notice by reference, and the notice lives only in this function, so the
  // call has to have run before the function returns.
  KLBatchMainThread::call([&] { pluginMgr()->docDidSave(notice); });
  if (hostRun) {
    // The host application looks for files newer than its request.
    QFile written(location.text());
    // Qt sets file times only on an open file, and ReadWrite opens without emptying it. If opening
    // fails, the times stay as the save left them and the export still counts as done.
    if (written.open(QIODevice::ReadWrite)) {
      const QDateTime now = QDateTime::currentDateTimeUtc();
      written.setFileTime(now, QFileDevice::FileAccessTime);
      written.setFileTime(now, QFileDevice::FileModificationTime);
    }
  }
}
