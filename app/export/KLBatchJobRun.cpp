// The run of a batch job: the source tree file by file on the batch queue's thread.
#include "KLBatchJob.h"

#include "KLBatchEntry.h"
#include "KLBatchMainThread.h"
#include "KLBatchMgr.h"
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
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("KLBatchJob", text); }

// The answer of an update of `progress` to `position`; 0 without a record.
int32_t update(__ZRProgress* progress, int32_t position) {
  return progress ? ZRProgressDoProgressUpdateStage(progress, position) : 0;
}

}  // namespace

KLPluginMgr* KLBatchJob::pluginMgr() const { return mPluginMgr ? mPluginMgr : KLPluginMgr::sharedInstance(); }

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
  result = processFolder(mRoot, dest, mProgress);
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

int32_t KLBatchJob::finishFile(int32_t result, __ZRProgress* progress) {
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
  return result;
}

int32_t KLBatchJob::processFile(KLBatchEntry* folder, KLBatchEntry* file, const ZRQtPath& destFolder,
                                __ZRProgress* progress) {
  if (!folder || !file) return kZRBadArgumentErr;
  const QString name = file->fullName();
  const ZRQtPath path = file->fullPath();
  mSmartSource = false;

  if (file == editEntry) {
    // The photo the user edited in the module before the run: its open document is saved
    // as it stands. It is the main thread's document, so the save runs there.
    setStage(tr("Saving"), name);
    bool haveDoc = false;
    int32_t result = 0;
    KLBatchMainThread::call([&] {
      KLDoc* current = KLDocMgr::sharedInstance()->current();
      haveDoc = current != nullptr;
      if (haveDoc) result = saveDocToFile(current, file, destFolder, mFileProgress);
    });
    if (!haveDoc) {
      // Nothing was written for it: the file failed.
      KLErrorLog::write(kZRAllocationErr, QStringLiteral("(Export) Input Document is empty."));
      result = kZRAllocationErr;
    }
    return finishFile(result, progress);
  }

  setStage(tr("Loading"), name);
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
    KLBatchMainThread::call([&] { copy = mSourceDoc->deepCopy(); });
    if (!copy) {
      result = kZRObjectNotObtainedErr;
      ZR_LOG_EVENT(result);
    } else {
      doc = new KLDoc();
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
  return finishFile(result, progress);
}
