#include "BRUndoCmdEditMetaData.h"

#include "BRController.h"
#include "BRFolderChooser.h"
#include "BRGridController.h"
#include "KLPhotoErrorReport.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString trEdit(const char* text) { return QCoreApplication::translate("BRUndoCmdEditMetaData", text); }

void logFailure(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdEditMetaData", line);
}

}  // namespace

BRUndoCmdEditMetaData::BRUndoCmdEditMetaData(const BRSearchServices& services, BRController* controller,
                                             const QList<ZRExploreKey>& keys, const BREditMetaDataMsg& edit)
    : mServices(services), mController(controller), mKeys(keys), mEdit(edit) {
  setText(trEdit("Edit Metadata"));
  setObjectName(QStringLiteral("BRUndoCmdEditMetaData"));
}

BRUndoCmdEditMetaData::~BRUndoCmdEditMetaData() { wait(); }

bool BRUndoCmdEditMetaData::preflight() {
  if (!ZRProcessGetSandboxed()) return true;
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return false;
  for (const ZRExploreKey& key : mKeys) {
    ZRQtPath path;
    ExploreItemType type = kExploreItemTypeUnknown;
    if (service->pathFromKey(key, path, type) != 0 || !path.exists()) return false;
    if (KLUtils::isPathWriteable(path)) continue;
    const QString parent = QFileInfo(path.text()).absolutePath();
    if (ZRBookmark::hasSandboxAccess(parent, true)) continue;
    const QString chosen = BRFolderChooser::chooseFolder(mController != nullptr ? mController->hostWindow() : nullptr,
                                                         trEdit("Select the parent folder"), parent);
    if (chosen.isEmpty() || QDir::cleanPath(chosen) != QDir::cleanPath(parent)) return false;
    mServices.bookmarks().addEntitledPath(ZRQtPath(parent, true));
  }
  return true;
}

void BRUndoCmdEditMetaData::runWithProgress(bool cancelEnabled, const QString& stage) {
  MavrelProgressMgr* progress = &mServices.progress();
  mWithProgress = progress->beginProgress(mController != nullptr ? mController->hostWindow() : nullptr) == 0;
  if (!mWithProgress) {
    // Another progress runs (a nested call from its loop): the work is done here instead.
    run();
    return;
  }
  progress->setTitle(text());
  progress->setCancelEnabled(cancelEnabled);
  progress->beginStage(0, stage, mKeys.size());
  start();
  progress->runProgress();
  // The worker's end only stops the loop; the progress stops running here.
  progress->endProgress();
  wait();
  mWithProgress = false;
}

void BRUndoCmdEditMetaData::redo() {
  mRedoing = true;
  if (mKeys.size() >= 2)
    runWithProgress(true, trEdit("Saving Metadata"));
  else
    run();
  refreshAfterRun();
  if (mResult.load() != 0) {
    // Nothing of the edit stayed: the pane shows the stored values again, not the text typed.
    if (mController != nullptr) mController->updateMetadataEditPane();
    // A rating the catalogue could not store (a full disk) looks to the user like one that
    // was never given: they are told why, in words.
    KLPhotoErrorReport::show(mResult.load(), text(), QString());
    return;
  }
  if (mAfterRedo) mAfterRedo();
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  if (grid != nullptr) {
    if (mReinitNeeded)
      grid->scheduleRefreshGrid(100);
    else if (mResortNeeded)
      grid->resort();
  }
  if (mController != nullptr) mController->updateMetadataEditPane();
}

void BRUndoCmdEditMetaData::undo() {
  mRedoing = false;
  runWithProgress(false, trEdit("Saving Metadata"));
  refreshAfterRun();
  KLPhotoErrorReport::show(mResult.load(), text(), QString());
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  if (grid != nullptr) {
    if (mReinitNeeded)
      grid->performSearch();
    else if (mResortNeeded)
      grid->resort();
  }
  if (mAfterUndo) mAfterUndo();
  if (mController != nullptr) mController->updateMetadataEditPane();
}

void BRUndoCmdEditMetaData::run() {
  mWritten.clear();
  ZRExploreService* service = mServices.catalogueAddRef();
  if (service == nullptr) {
    mResult.store(kZRObjectNotObtainedErr);
  } else {
    if (mRedoing)
      runRedo(service);
    else
      runUndo(service);
    service->Release();
  }
  if (mWithProgress) mServices.progress().endProgress();
}

void BRUndoCmdEditMetaData::noteWritten(const ZRExploreKey& key) { mWritten.append(key); }

void BRUndoCmdEditMetaData::refreshAfterRun() {
  // On the main thread, after the loop: the grid and the controller's search nodes belong
  // to it, so the loop's thread never touches them.
  if (mController != nullptr && !mWritten.isEmpty()) {
    const BREditMetaDataType type = mEdit.metaDataType();
    mResortNeeded = mController->requiresResort(type);
    mReinitNeeded = mController->requiresReinit(type);
  }
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  if (grid != nullptr) {
    for (const ZRExploreKey& key : mWritten) grid->scheduleBrowserItemUpdate(key);
  }
  mWritten.clear();
}

namespace {

void releaseAll(QList<ZRExplorePhoto*>& photos) {
  for (ZRExplorePhoto* photo : photos) photo->Release();
  photos.clear();
}

}  // namespace

void BRUndoCmdEditMetaData::runRedo(ZRExploreService* service) {
  MavrelProgressMgr* progress = &mServices.progress();
  int32_t result = 0;
  mReinitNeeded = false;
  mResortNeeded = false;
  const BREditMetaDataType type = mEdit.metaDataType();
  ZRExploreMetadataProperties* editRecord = mEdit.metaData();
  // Every photo is read and changed first, then all are stored in one write: an edit the
  // process does not live to finish leaves none of them changed, never a part.
  QList<ZRExplorePhoto*> photos;
  QList<ZRExploreKey> keys;
  for (int32_t index = 0; index < mKeys.size(); ++index) {
    if (mWithProgress && progress->canceled()) break;
    const ZRExploreKey& key = mKeys[index];
    ZRExploreBaseItem* item = nullptr;
    const int32_t read = service->readCopy(key, kExploreReadMetadataFromFile, item);
    if (read != 0 || item == nullptr) {
      ZRLogUTF8("BRUndoCmdEditMetaData::runRedo() Could not find Metadata for key %s (%d)\n",
                key.show().toUtf8().constData(), read);
      if (item != nullptr) item->Release();
      if (mWithProgress) progress->updateStage(index);
      continue;
    }
    auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
    if (photo == nullptr) {
      item->Release();
      continue;
    }
    ZRExploreMetadataProperties* record = photo->getMetadataProperties();
    if (record == nullptr) {
      record = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(record);
    }
    mSnapshot.insert(key, BREditMetaDataMsg(type, record));
    {
      ZRExploreMetadataLocker lock(record);
      if (type == kBREditAddKeywords) {
        ZRExploreMetadataLocker editLock(editRecord);
        QStringList keywords = record->keywords();
        for (const QString& keyword : editRecord->keywords())
          if (!keywords.contains(keyword)) keywords.append(keyword);
        record->setKeywords(keywords, false);
      } else {
        record->mergeLocked(*editRecord, false);
      }
    }
    record->Release();
    photos.append(photo);
    keys.append(key);
    if (mWithProgress) progress->updateStage(index);
  }
  if (mWithProgress && progress->canceled()) {
    // Nothing was written: there is nothing to put back.
    releaseAll(photos);
    mSnapshot.clear();
    mResult.store(kUserCancelledErr);
    return;
  }
  result = photos.isEmpty() ? 0 : writeBack(service, photos);
  releaseAll(photos);
  if (result != 0) {
    logFailure(result, __LINE__);
    mSnapshot.clear();  // none of the photos changed
    mResult.store(result);
    return;
  }
  for (const ZRExploreKey& key : keys) noteWritten(key);
  if (mWithProgress && progress->canceled()) {
    // Cancelled while the photos were stored: they are put back as they were.
    runUndo(service);
    result = kUserCancelledErr;
  }
  mResult.store(result);
}

int32_t BRUndoCmdEditMetaData::writeBack(ZRExploreService* service, const QList<ZRExplorePhoto*>& photos) {
  QString errorText;
  return service->updateAll(QList<ZRExploreBaseItem*>(photos.begin(), photos.end()), kExploreUpdateMetadata, errorText);
}

void BRUndoCmdEditMetaData::runUndo(ZRExploreService* service) {
  int32_t result = 0;
  mReinitNeeded = false;
  mResortNeeded = false;
  QList<ZRExplorePhoto*> photos;
  QList<ZRExploreKey> keys;
  for (auto it = mSnapshot.begin(); it != mSnapshot.end(); ++it) {
    ZRExploreMetadataProperties* snapshot = it.value().metaData();
    if (snapshot == nullptr) continue;
    ZRExplorePhoto* photo = nullptr;
    result = service->readPhotoCopy(it.key(), photo);
    if (result != 0) {
      logFailure(result, __LINE__);
      break;
    }
    if (photo == nullptr) {
      // A photo that left the catalogue since the edit has nothing to restore; the others
      // still get their values back.
      ZRLogUTF8("BRUndoCmdEditMetaData::runUndo() Could not find Metadata for key %s\n",
                it.key().show().toUtf8().constData());
      continue;
    }
    ZRExploreMetadataProperties* record = photo->getMetadataProperties();
    if (record != nullptr) {
      ZRExploreMetadataLocker lock(record);
      record->mergeLocked(*snapshot, true);
      record->Release();
    }
    photos.append(photo);
    keys.append(it.key());
  }
  // All put back in one write, or none.
  if (result == 0 && !photos.isEmpty()) {
    result = writeBack(service, photos);
    logFailure(result, __LINE__);
  }
  releaseAll(photos);
  if (result == 0)
    for (const ZRExploreKey& key : keys) noteWritten(key);
  mSnapshot.clear();
  mResult.store(result);
}
