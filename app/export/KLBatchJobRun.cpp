// The run of a batch job: the source tree file by file on the batch queue's thread, with
// the photos' opening and steps run ahead on the worker pool when the steps allow it.
#include "KLBatchJob.h"

#include "KLBatchEntry.h"
#include "KLBatchMainThread.h"
#include "KLBatchMgr.h"
#include "KLBatchPhotoQueue.h"
#include "KLBatchReportText.h"
#include "KLBatchWriteQueue.h"
#include "KLBatchStep.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLErrorLog.h"
#include "KLPluginMgr.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("KLBatchJob", text); }

// The answer of an update of `progress` to `position`; 0 without a record.
int32_t update(__ZRProgress* progress, int32_t position) {
  return progress ? ZRProgressDoProgressUpdateStage(progress, position) : 0;
}

}  // namespace

KLPluginMgr* KLBatchJob::pluginMgr() const { return mPluginMgr ? mPluginMgr : &mServices.pluginMgr(); }

void KLBatchJob::logFile(int32_t code, const char* message, const ZRQtPath& path) {
  KLErrorLog::write(code, QString::fromLatin1(message).arg(KLErrorLog::outside(path.text())));
}

void KLBatchJob::setStage(const QString& stage, const QString& fileName) {
  if (!mProgress) return;
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(stage);
  ZRProgressSetStageName(mProgress, text);
  CFRelease(text);
  setProgressTitle(mProgress, fileName);
}

int32_t KLBatchJob::Run() {
  ZRQtPath dest;
  int32_t result = createDestPath(dest);
  if (result != 0) return result;
  CFStringRef stage = ZRQtStringUtils::createCFStringRefFromQString(tr("Loading..."));
  ZRProgressDoProgressBeginStage(mProgress, 0, stage, fileCount);
  CFRelease(stage);
  if (!mRoot) return 0;
  std::unique_ptr<KLBatchPhotoQueue> queue;
  std::unique_ptr<KLBatchWriteQueue> writes;
  const int32_t inFlight = photosInFlight();
  if (inFlight > 1) {
    std::vector<std::pair<KLBatchEntry*, ZRQtPath>> found;
    collectFiles(mRoot, found);
    std::vector<KLBatchPhotoQueue::Source> sources;
    sources.reserve(found.size());
    for (auto& [file, path] : found) sources.push_back({file, path});
    // The decodes share the processors: each gets its part of them.
    const int32_t threads = std::max(1, ZRProcessGetNumProcessors() / inFlight);
    const int64_t available = ZRProcessGetAvailableMem();
    queue = std::make_unique<KLBatchPhotoQueue>(
        std::move(sources),
        [this, threads](const ZRQtPath& path, __ZRProgress* photoProgress, std::atomic<int32_t>& phase, KLDoc*& doc,
                        bool& smart, int64_t& pixelBytes) {
          return preparePhoto(path, threads, photoProgress, phase, doc, smart, pixelBytes);
        },
        this, inFlight, available > 0 ? available / 2 : 0);
    mPhotoQueue = queue.get();
    writes = std::make_unique<KLBatchWriteQueue>(
        [this](KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t type, __ZRProgress* writeProgress) {
          return writeOutput(doc, source, location, type, writeProgress);
        },
        [this](KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t written) {
          if (written == 0) noticeOutput(doc, source, location);
          finishFile(written, mProgress, source, location.pathOnly());
        },
        [this] { processAnyUserCancel(update(mProgress, filesDone())); }, std::min(inFlight, kMostWritesAtOnce));
    mWriteQueue = writes.get();
  }
  result = processFolder(mRoot, dest, mProgress);
  // Photos still in flight (after a cancel or a folder that could not be made) are
  // finished and dropped before the run ends; the writes are all heard of, and the
  // window's bar then shows every file.
  mPhotoQueue = nullptr;
  queue.reset();
  if (writes) {
    writes->waitAll();
    const int32_t last = processAnyUserCancel(update(mProgress, filesDone()));
    if (result == 0) result = last;
  }
  mWriteQueue = nullptr;
  writes.reset();
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

void KLBatchJob::TaskComplete() {
  if (mBatchMgr) mBatchMgr->taskComplete();
}

KLBatchStep* KLBatchJob::processPluginPresent() const {
  const QString develop = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess);
  for (int32_t i = 0; i < stepCount(); ++i) {
    if (stepAt(i)->pluginID() == develop) return stepAt(i);
  }
  return nullptr;
}

int32_t KLBatchJob::photosInFlight() const {
  if (mSourceDoc || sourceModule || editEntry) return 1;
  for (int32_t i = 0; i < stepCount(); ++i) {
    KLPlugin* plugin = pluginMgr()->pluginForID(stepAt(i)->pluginID());
    if (!plugin || !plugin->info().appliesConcurrently) return 1;
  }
  if (maxPhotosInFlight > 0) return maxPhotosInFlight;
  // Each photo's decode and steps use several threads of their own, and every photo in
  // flight holds its full-size pixels: half as many photos as processors keep the machine
  // busy without faulting in memory that the next photos could have reused.
  const int32_t processors = ZRProcessGetNumProcessors();
  return std::clamp(processors / 2, std::min(processors, 2), kMostPhotosInFlight);
}

void KLBatchJob::collectFiles(KLBatchEntry* folder, std::vector<std::pair<KLBatchEntry*, ZRQtPath>>& files) const {
  if (!folder) return;
  for (int32_t i = 0; i < folder->childCount(); ++i) {
    KLBatchEntry* child = folder->childAt(i);
    if (child->type() == kBatchEntryFolder || child->type() == kBatchEntryList) collectFiles(child, files);
    else files.emplace_back(child, child->fullPath());
  }
}

int32_t KLBatchJob::preparePhoto(const ZRQtPath& path, int32_t threads, __ZRProgress* photoProgress,
                                 std::atomic<int32_t>& phase, KLDoc*& doc, bool& smart, int64_t& pixelBytes) {
  doc = nullptr;
  pixelBytes = 0;
  KLBatchStep* develop = processPluginPresent();
  const bool applySavedSettings = path.isRawPhoto() && develop && develop->settingForPhoto(path);
  int32_t result = openPhotoFile(path, applySavedSettings, threads, photoProgress, doc, smart);
  if (result == 0 && doc) {
    const ZRRect bounds = doc->canvasRect();
    pixelBytes = int64_t(bounds.width) * bounds.height * 4 * (doc->depth() > 8 ? 2 : 1);
  }
  for (int32_t i = 0; result == 0 && i < stepCount(); ++i) {
    KLBatchStep* step = stepAt(i);
    KLPlugin* plugin = pluginMgr()->pluginForID(step->pluginID());
    if (!plugin) {
      result = -1;
      KLErrorLog::write(result, QStringLiteral("(Export) The module %1 of a step is not loaded.")
                                    .arg(KLErrorLog::outside(step->pluginID())));
      break;
    }
    phase.store(i + 1);
    result = doApply(path, step, plugin->info(), doc, photoProgress, true);
    if (result != 0) break;
    result = ZRProgressDoProgressUpdateStage(photoProgress, i + 1);
  }
  if (result != 0 && doc) {
    doc->Release();
    doc = nullptr;
  }
  return result;
}

int32_t KLBatchJob::processFolder(KLBatchEntry* folder, const ZRQtPath& destFolder, __ZRProgress* progress) {
  // Every check goes through the cancel test: a cancel from the window or from outside
  // stops the run at the next folder or file, not only the file in hand.
  int32_t result = processAnyUserCancel(update(progress, filesDone()));
  if (!folder || folder->childCount() == 0 || result != 0) return result;
  if (!destFolder.isEmpty() && !QFileInfo::exists(destFolder.text())) {
    if (!QDir().mkdir(destFolder.text())) {
      KLErrorLog::write(-1, QStringLiteral("(Export) The folder %1 could not be created.")
                                .arg(KLErrorLog::outside(destFolder.text())));
      return -1;
    }
  }
  for (int32_t i = 0; i < folder->childCount(); ++i) {
    KLBatchEntry* child = folder->childAt(i);
    if (child->type() == kBatchEntryFolder || child->type() == kBatchEntryList) {
      ZRQtPath childDest = destFolder;
      // A folder entry's name is one name read from the disk; an entry without one (a
      // photo that was never saved) keeps the destination.
      if (matchSourceFolders && !destFolder.isEmpty() && ZRIsOnePathComponent(child->name())) {
        childDest = ZRQtPath(destFolder.text(), true);
        if (!childDest.append(child->name(), true)) childDest = destFolder;
      }
      result = processFolder(child, childDest, progress);
      if (result != 0) return result;
    } else {
      processFile(folder, child, destFolder, progress);
    }
    result = processAnyUserCancel(update(progress, filesDone()));
    if (result != 0) return result;
  }
  return 0;
}

int32_t KLBatchJob::finishFile(int32_t result, __ZRProgress* progress, const ZRQtPath& photo, const ZRQtPath& folder) {
  if (result == 0) {
    ++fileNumber;
    return 0;
  }
  if (result == kUserCancelledErr) return result;
  ++errorCount;
  if (processAnyUserCancel(update(progress, filesDone())) == kUserCancelledErr) {
    // Cancelled while the failure came in: the file is abandoned, not counted.
    --errorCount;
    return kUserCancelledErr;
  }
  // One line a photo that says which and why in words, beside the lines of the code.
  KLErrorLog::write(result, QStringLiteral("(Export) %1 was not exported: %2")
                                .arg(KLErrorLog::outside(photo.text()), KLBatchReportText::reason(result, KLErrorLog::outside(folder.text()))));
  mFailures.push_back(Failure{photo, folder, result});
  return result;
}

int32_t KLBatchJob::processFile(KLBatchEntry* folder, KLBatchEntry* file, const ZRQtPath& destFolder,
                                __ZRProgress* progress) {
  if (!folder || !file) return kZRBadArgumentErr;
  const QString name = file->fullName();
  const ZRQtPath path = file->fullPath();
  // Where the output was to go: the destination, or beside the photo.
  const ZRQtPath outputFolder = destFolder.isEmpty() ? path.pathOnly() : destFolder;
  mSmartSource = false;

  if (file == editEntry) {
    // The photo the user edited in the module before the run: its open document is saved
    // as it stands. It is the main thread's document, so the save runs there.
    setStage(tr("Saving"), name);
    bool haveDoc = false;
    int32_t result = 0;
    KLBatchMainThread::call([&] {
      KLDoc* current = mServices.docMgr().current();
      haveDoc = current != nullptr;
      if (haveDoc) result = saveDocToFile(current, file, destFolder, mFileProgress);
    });
    if (!haveDoc) {
      // Nothing was written for it: the file failed.
      KLErrorLog::write(kZRAllocationErr, QStringLiteral("(Export) Input Document is empty."));
      result = kZRAllocationErr;
    }
    return finishFile(result, progress, path, outputFolder);
  }

  setStage(tr("Loading"), name);
  if (mPhotoQueue) {
    // Opened and worked on ahead; named and written here, in order.
    KLDoc* doc = nullptr;
    bool smart = false;
    // The window names what the awaited photo is at, as it would file by file.
    int32_t shown = 0;
    const auto poll = [&](int32_t phase) {
      if (phase != shown && phase > 0 && phase <= stepCount()) {
        shown = phase;
        KLPlugin* plugin = pluginMgr()->pluginForID(stepAt(phase - 1)->pluginID());
        if (plugin) setStage(tr("Processing - %1").arg(plugin->info().name), name);
      }
      return processAnyUserCancel(update(progress, filesDone()));
    };
    int32_t result = mPhotoQueue->take(file, poll, doc, smart);
    if (result == 0 && saveResult) {
      setStage(tr("Saving"), name);
      mSmartSource = smart;
      ZRQtPath location;
      int32_t type = 0;
      result = placeOutput(doc, file, destFolder, location, type);
      // A write once started always ends whole: a cancel that came while this one waited
      // for its turn stops it here, as it would stop the save file by file.
      if (result == 0) {
        mWriteQueue->waitForRoom(location);
        result = processAnyUserCancel(update(progress, filesDone()));
      }
      if (result == 0) {
        // Named here, in order; written on the pool and counted when the write is heard of.
        mWriteQueue->start(doc, file->fullPath(), location, type);
        doc->Release();
        mWriteQueue->finishDone();
        return 0;
      }
    }
    if (doc) doc->Release();
    return finishFile(result, progress, path, outputFolder);
  }
  bool belongsToModule = false;
  if (sourceModule) {
    QString input;
    bool haveInput = false;
    KLBatchMainThread::call([&] { haveInput = sourceModule->inputFilePath(input); });
    // The whole path: another folder's photo of the same name is not the module's.
    belongsToModule = haveInput && !input.isEmpty() && ZRQtPath(input) == path;
  }

  KLDoc* doc = nullptr;
  bool fromModule = false;
  int32_t result = 0;
  if (!mSourceDoc && !belongsToModule) {
    KLBatchStep* develop = processPluginPresent();
    const bool applySavedSettings = path.isRawPhoto() && develop && develop->settingForPhoto(path);
    result = createDocFromFile(path, applySavedSettings, mFileProgress, doc);
  } else if (!mSourceDoc) {
    result = createDocFromDocOrPlugin(mFileProgress, doc);
    fromModule = true;
  } else {
    __ZRDoc* copy = nullptr;
    KLBatchMainThread::call([&] { copy = mSourceDoc->saver().deepCopy(); });
    if (!copy) {
      result = kZRObjectNotObtainedErr;
      ZR_LOG_EVENT(result);
    } else {
      doc = new KLDoc(mServices.docs);
      result = doc->loadNativeDoc(copy, kKLDocLoadFile, 0, kHBXPreviewerNone, false);
      ZRDocRelease(copy);
      if (result != 0) {
        if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
        doc->Release();
        doc = nullptr;
      }
    }
  }

  const QString develop = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess);
  for (int32_t i = 0; result == 0 && i < stepCount(); ++i) {
    KLBatchStep* step = stepAt(i);
    KLPlugin* plugin = pluginMgr()->pluginForID(step->pluginID());
    if (!plugin) {
      // Nothing of a module that is not there is ever used.
      result = -1;
      KLErrorLog::write(result, QStringLiteral("(Export) The module %1 of a step is not loaded.")
                                    .arg(KLErrorLog::outside(step->pluginID())));
      break;
    }
    const HBXPluginInfo info = plugin->info();
    setStage(tr("Processing - %1").arg(info.name), name);
    bool skip = false;
    if (mSourceDoc && step->pluginID() == develop) skip = true;
    if (fromModule) {
      // The module's composite already holds the current module's work.
      QString current;
      KLBatchMainThread::call([&] { current = pluginMgr()->curPluginID(); });
      if (step->pluginID() == current) skip = true;
    }
    if (!skip) {
      result = doApply(path, step, info, doc);
      if (result != 0) break;
    }
    result = ZRProgressDoProgressUpdateStage(mFileProgress, i + 1);
  }

  if (result == 0) {
    if (saveResult) {
      setStage(tr("Saving"), name);
      result = saveDocToFile(doc, file, destFolder, mFileProgress);
    }
  }
  if (doc) doc->Release();
  return finishFile(result, progress, path, outputFolder);
}
