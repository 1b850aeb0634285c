// KLBatchJob: the complete description of one export or batch: where the photos come from,
// the module steps applied to each, where and under which names and in which format the
// results are written, and the counters of a run. The same record is the stored form of
// the export settings (the settings key "BatchSettingsBM") and the content of a batch
// preset ("batch_info").
//
// Stored form (a dictionary; its text form an XML property list): "source_path" and
// "dest_path" (bookmark information, only with a folder), "color_profile_name", "dest",
// "include_subfolders", "file_type", "quality", "existing_files", "put_in_subfolder",
// "subfolder_name", "match_source_folders", "name_rules" (rule dictionaries in order) and
// "steps" (step dictionaries in order). Integers and flags are numbers.
//
// A stored job comes from the settings store or a preset file: a value of the wrong kind
// counts as missing; "dest", "existing_files", "file_type" and "quality" outside their
// ranges count as missing; a "subfolder_name" that is not a single file-name component is
// ignored.
//
// Saving is a pure serialisation. The image save folder of the shared document edit
// options points at the export's folder only while a run is in hand: whoever runs the job
// calls applyImageSaveFolder before and restoreSettings after.
//
// Running: the manager prepares the job on the main thread and pushes it onto its task
// queue; Run works through the source tree file by file on the queue's thread (open, module
// steps, naming, conversion, save), counting written and failed files, while the main
// thread waits in the progress window. When every step's module allows applies side by
// side and the photos come from files, the opening and the steps of the next photos run
// ahead on the worker pool (KLBatchPhotoQueue) while the queue's thread names them in
// order and has them written on the pool too (KLBatchWriteQueue), hearing of each write in
// that order, so the files written, their names and the counts stay the same. What the run asks of the main window, the open
// documents and the modules' interactive side is done on the main thread, blocking.
//
// Reference counted (CBaseTask). Filled and stored on the main thread.
#pragma once

#include "KLExportServices.h"

#include <ZRCore/CBaseTask.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <stdint.h>
#include <utility>
#include <vector>

struct HBXPluginInfo;
class HBXPluginInterface;
class KLBatchEntry;
class KLBatchMgr;
class KLBatchPhotoQueue;
class KLBatchWriteQueue;
class KLBatchStep;
class KLDoc;
class KLPluginMgr;
class ZRBookmark;


enum KLBatchSourceKind : int32_t {
  kBatchSourceFolder = 0,
  kBatchSourceFiles = 1,
  kBatchSourceDocument = 2,
};

enum KLBatchDest : int32_t {
  kBatchDestFolder = 0,
  kBatchDestCurrentFolder = 1,
  kBatchDestRoundTrip = 2,
};

enum KLBatchExistingFiles : int32_t {
  kBatchPreventOverwrite = 0,
  kBatchOverwrite = 1,
};

class KLBatchJob : public CBaseTask {
 public:
  static const CFStringRef kTagSourcePath;          // "source_path"
  static const CFStringRef kTagDestPath;            // "dest_path"
  static const CFStringRef kTagColorProfileName;    // "color_profile_name"
  static const CFStringRef kTagDest;                // "dest"
  static const CFStringRef kTagIncludeSubfolders;   // "include_subfolders"
  static const CFStringRef kTagFileType;            // "file_type"
  static const CFStringRef kTagQuality;             // "quality"
  static const CFStringRef kTagExistingFiles;       // "existing_files"
  static const CFStringRef kTagPutInSubfolder;      // "put_in_subfolder"
  static const CFStringRef kTagSubfolderName;       // "subfolder_name"
  static const CFStringRef kTagMatchSourceFolders;  // "match_source_folders"
  static const CFStringRef kTagNameRules;           // "name_rules"
  static const CFStringRef kTagSteps;               // "steps"

  // The initial values; the colour profile is the working colour space of the settings.
  // `services` are the maker's: the job reads the settings, the documents and the modules
  // through them.
  explicit KLBatchJob(const KLExportServices& services);

  // Retain the new object (may be null), release the old one.
  void setSourceFolder(ZRBookmark* folder);
  void setDestFolder(ZRBookmark* folder);
  void setSourceImage(KLDoc* doc);
  void setRoot(KLBatchEntry* root);
  // Shares the caller's rule array (retained).
  void setNameRules(CFMutableArrayRef rules);
  // The array retains the step.
  void addStep(KLBatchStep* step);

  // +1 in `dictionary`: the stored form. 0.
  int32_t save(CFMutableDictionaryRef& dictionary) const;
  // Reads a stored form into this job; rules and steps are appended. A null dictionary
  // changes nothing. 0.
  int32_t load(CFDictionaryRef dictionary);
  // Appends the text form. 0.
  int32_t save(QByteArray& bytes) const;
  // Empty bytes, text that does not parse or that is not a dictionary change nothing. 0.
  int32_t load(const QByteArray& bytes);

  // Points the image save folder of the settings' document edit options at the
  // destination folder (or, without one, the source folder) and remembers the value it
  // replaces; with neither nothing changes. A second call keeps the first remembered value.
  void applyImageSaveFolder();
  // Puts back what applyImageSaveFolder replaced; nothing when it replaced nothing.
  void restoreSettings();

  // Gathers the sources into the tree (`root`, `fileCount`) before the job is queued: the
  // source folder (source kind 0, or no chosen files), the chosen files and folders, the
  // module's current photo or the open document. The folders' bookmarks are checked out
  // for the job's life. 0, the check-out's code, or the loader's code (no tree then).
  // Also remembers the module that is current now.
  int32_t prepare(const QList<ZRQtPath>& chosen);

  // The folder the run writes into: the destination folder (with the sub-folder below it
  // when one is asked for) for destination 0, else the source folder; empty without one.
  // 1005 when the sub-folder name is not one component.
  int32_t createDestPath(ZRQtPath& folder) const;
  // Names and places the output of one file: the base name from the name rules (serial
  // numbers advance, also for a file that fails later), the format and extension, the
  // folder and the variant that keeps existing files. 0 with the location and type; 1005
  // for a base name that is not one file-name component, for a file without a folder when
  // the output goes beside it, and when no free variant can be made where one is needed;
  // 1025 for an output without a format.
  int32_t createOutputLocation(const KLBatchEntry* file, const ZRQtPath& destFolder, ZRQtPath& location,
                               int32_t& type);

  // ---- The run --------------------------------------------------------------------------------
  // The task: the whole tree into createDestPath's folder. Its result is only logged.
  int32_t Run() override;
  // After Run: ends the manager's progress window (none without a manager).
  void TaskComplete() override;
  // One folder: its files in order, its sub-folders recursively (into a folder of their
  // name with matchSourceFolders). A failing file never stops the run; a cancel, a
  // destination folder that cannot be made (-1) or a cancel below does. 0 or that code.
  int32_t processFolder(KLBatchEntry* folder, const ZRQtPath& destFolder, __ZRProgress* progress);
  // One file: opened, every step applied, saved. 0 counts it written (fileNumber + 1);
  // 1007 is passed on uncounted; any other code counts it failed (errorCount + 1).
  int32_t processFile(KLBatchEntry* folder, KLBatchEntry* file, const ZRQtPath& destFolder, __ZRProgress* progress);
  // The files finished so far, written or failed: the run's progress position.
  int32_t filesDone() const { return fileNumber - 1 + errorCount; }
  // The first step of the develop module (lent), or null.
  KLBatchStep* processPluginPresent() const;
  // How many photos the run opens and works on at once: 1 (file by file) when the photos
  // come from a document or a module, the first file was edited interactively, or a
  // step's module is not loaded or does not allow applies side by side; else
  // maxPhotosInFlight, or without one half the processors (at least 2 where there are
  // two, at most kMostPhotosInFlight). Memory bounds the count further while the run
  // goes (KLBatchPhotoQueue).
  int32_t photosInFlight() const;
  static constexpr int32_t kMostPhotosInFlight = 8;
  // The most results written at once. A write once started ends whole, so this bounds
  // what a cancel still lets finish; a result is small beside its photo's work, and two
  // keep the writes overlapping that work.
  static constexpr int32_t kMostWritesAtOnce = 2;

  // ---- One photo ------------------------------------------------------------------------------
  // The photo file as a one-layer working document (+1 in `doc`): decoded with the batch
  // switches, refused (-2) when it is not 8 to 16 bits of RGB, or when it is a smart photo
  // and the output would replace it. 0, 1007 or the failure (logged).
  int32_t createDocFromFile(const ZRQtPath& path, bool applySavedSettings, __ZRProgress* progress, KLDoc*& doc);
  // A new one-layer document of `source`'s composite (+1 in `doc`). 1005 without a source
  // or composite, 1002 when no document can be made, 1016 when its layer cannot be added.
  int32_t createLayeredCompositeDocForApply(__ZRDoc* source, KLDoc*& doc);
  // The source document's or source module's composite as a one-layer document (+1 in
  // `doc`), with the metadata of the source (or of the current document for a module).
  // -1 without either; 1002 when no composite comes back.
  int32_t createDocFromDocOrPlugin(__ZRProgress* progress, KLDoc*& doc);
  // One step on one document: the photo's saved settings of the step's module, then the
  // step's preset; with a module whose result takes over the target layer's look, the
  // target's first brush mask, opacity and blend mode are carried to the new target.
  // 1005 without a document; else 0, 1007 or the first failure.
  int32_t doApply(const ZRQtPath& path, KLBatchStep* step, const HBXPluginInfo& info, KLDoc* doc);
  // The same, reporting to `progress`; with `ownPreset` the module gets copies of the
  // step's presets, so that photos worked on side by side never share one.
  int32_t doApply(const ZRQtPath& path, KLBatchStep* step, const HBXPluginInfo& info, KLDoc* doc,
                  __ZRProgress* progress, bool ownPreset);

  // The module manager the steps run through (borrowed; null: the shared one).
  void setPluginMgr(KLPluginMgr* manager) { mPluginMgr = manager; }
  KLPluginMgr* pluginMgr() const;
  // The manager whose progress window TaskComplete ends (borrowed; null for none).
  void setBatchMgr(KLBatchMgr* manager) { mBatchMgr = manager; }

  // The run's progress record (the progress window's), retained; null for none.
  void setProgress(__ZRProgress* progress);
  __ZRProgress* progress() const { return mProgress; }
  // The record every per-file operation reports to (owned): its updates are passed on to
  // the run's record as the count of finished files, and a cancel comes back as 1007.
  __ZRProgress* fileProgress() const { return mFileProgress; }
  // 1007 once the run is being cancelled, for a non-positive answer; a positive answer
  // (the progress window reports a cancel) starts the cancel the first time: the stage
  // becomes "Canceling...", the title empty, and 1007 is returned.
  int32_t processAnyUserCancel(int32_t answer);
  // The window title "(n of count) name" for the file in hand; empty once cancelling.
  void setProgressTitle(__ZRProgress* progress, const QString& name) const;

  // Converts the document to `colorProfileName`: 0 or the conversion's code.
  int32_t applyColorProfile(KLDoc* doc);
  int32_t applyColorProfile(KLDoc* doc, __ZRProgress* progress);
  // Names, converts and writes one result (createOutputLocation, then the colour
  // conversion unless it goes back where it came from, then the document's save, which
  // replaces a file only when the whole write succeeded). 0; 1005 without a document or
  // file entry (the name rules advance all the same); 1007 for a cancel; else the first
  // failure, after which nothing is written. A host run's results get the current time.
  int32_t saveDocToFile(KLDoc* doc, KLBatchEntry* file, const ZRQtPath& destFolder, __ZRProgress* progress);

  ZRBookmark* sourceFolder() const { return mSourceFolder; }
  ZRBookmark* destFolder() const { return mDestFolder; }
  KLDoc* sourceDoc() const { return mSourceDoc; }
  KLBatchEntry* root() const { return mRoot; }
  CFMutableArrayRef nameRules() const { return mNameRules; }
  CFMutableArrayRef steps() const { return mSteps; }
  int32_t stepCount() const;
  // Lent; null out of range.
  KLBatchStep* stepAt(int32_t index) const;
  bool canceled() const { return mCanceled.load(); }
  // Only ever goes from false to true; may be called from any thread (the manager's
  // external cancel).
  void cancel() { mCanceled.store(true); }
  const QString& savedImageFolder() const { return mSavedImageFolder; }

  bool saveResult = true;
  QString colorProfileName;
  bool includeSubfolders = false;
  int32_t fileType = 4;
  int32_t quality = 100;
  int32_t fileCount = 0;
  int32_t fileNumber = 1;
  int32_t errorCount = 0;
  // A photo the run did not write: the photo, the folder its output was to go into and
  // the failure's code. Kept by the run's thread for the report after it.
  struct Failure {
    ZRQtPath photo;
    ZRQtPath folder;
    int32_t code = 0;
  };
  const std::vector<Failure>& failures() const { return mFailures; }
  QList<ZRQtPath> files;
  HBXPluginInterface* sourceModule = nullptr;  // not retained
  int32_t existingFiles = kBatchPreventOverwrite;
  bool matchSourceFolders = false;
  bool putInSubfolder = false;
  QString subfolderName;
  int32_t sourceKind = kBatchSourceFolder;
  int32_t dest = kBatchDestFolder;
  KLBatchEntry* editEntry = nullptr;  // not retained
  bool hostRun = false;
  bool rememberSettings = true;
  bool runExport = true;
  int32_t host = 0;
  // The most photos a run works on at once; 0: as many as the machine has processors.
  int32_t maxPhotosInFlight = 0;
  QString startModuleID;
  bool fromPreset = false;
  ZRQtPath origPath;

 protected:
  ~KLBatchJob() override;

 private:
  static int32_t fileProgressCallback(__ZRProgress* progress, ZRProgressCmdType command);
  // Sets the stage name of the run's record and the title for the file in hand.
  void setStage(const QString& stage, const QString& fileName);
  // The result of one file (counting it) as processFile's last step describes; a failure
  // is kept with the photo and the folder of its output, and logged in words.
  int32_t finishFile(int32_t result, __ZRProgress* progress, const ZRQtPath& photo, const ZRQtPath& folder);
  // The (Export) message for a file, with the code.
  static void logFile(int32_t code, const char* message, const ZRQtPath& path);
  // A one-layer document of the image (300 ppi, target layer 0) with the profile; +1.
  int32_t createDocFromImage(__ZRImage* image, __ZRColorProfile* profile, KLDoc*& doc);
  // createDocFromFile without touching the job: the decode's threads, the smart flag out.
  int32_t openPhotoFile(const ZRQtPath& path, bool applySavedSettings, int32_t threads, __ZRProgress* progress,
                        KLDoc*& doc, bool& smart);
  // A photo file opened and passed through every step on a worker of the photo queue,
  // reporting to the photo's own progress record. 0 or the failure (logged).
  // `phase` tells the run's thread which step is in hand (0 while the file opens, n for step
  // n), so that its progress window names it.
  int32_t preparePhoto(const ZRQtPath& path, int32_t threads, __ZRProgress* progress, std::atomic<int32_t>& phase,
                       KLDoc*& doc, bool& smart, int64_t& pixelBytes);
  // saveDocToFile's three parts. The place of the output (naming, the smart photo's
  // guard); the conversion and the write, reporting to `progress` (any thread, for a
  // document no other thread touches); the notice to the modules and the host's file time
  // (the run's thread).
  int32_t placeOutput(KLDoc* doc, KLBatchEntry* file, const ZRQtPath& destFolder, ZRQtPath& location, int32_t& type);
  int32_t writeOutput(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t type,
                      __ZRProgress* progress);
  void noticeOutput(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location);
  // The job's photo files in the order processFolder meets them.
  void collectFiles(KLBatchEntry* folder, std::vector<std::pair<KLBatchEntry*, ZRQtPath>>& files) const;

  const KLExportServices mServices;
  KLPluginMgr* mPluginMgr = nullptr;  // borrowed
  KLBatchMgr* mBatchMgr = nullptr;    // borrowed
  // The photo in hand was a smart photo whose layers were simplified: its output must not
  // replace the source file. Only the run's thread touches it.
  bool mSmartSource = false;
  KLBatchPhotoQueue* mPhotoQueue = nullptr;  // the run's, while it runs with photos side by side
  KLBatchWriteQueue* mWriteQueue = nullptr;  // the same run's writes

  ZRBookmark* mSourceFolder = nullptr;  // retained
  ZRBookmark* mDestFolder = nullptr;    // retained
  CFMutableArrayRef mNameRules = nullptr;  // retains its rules
  KLBatchEntry* mRoot = nullptr;           // retained
  CFMutableArrayRef mSteps = nullptr;      // retains its steps
  KLDoc* mSourceDoc = nullptr;             // retained
  __ZRProgress* mProgress = nullptr;      // retained
  __ZRProgress* mFileProgress = nullptr;  // owned; its callback is this job's
  std::atomic<bool> mCanceled{false};      // set by the main thread's cancel, read by the run
  std::vector<Failure> mFailures;          // the run's thread's, read after the run
  QString mSavedImageFolder;
  bool mImageFolderApplied = false;
  bool mSourceCheckedOut = false;  // prepare checked the bookmark out; checked in at the end
  bool mDestCheckedOut = false;
};
