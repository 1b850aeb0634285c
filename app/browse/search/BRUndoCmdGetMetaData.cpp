/*
 * Merges the metadata of several photos into one record by walking the keys once, then hands that
 * record to the controller. redo() picks the thread: with few keys it calls run() directly,
 * otherwise it starts the job and stays in the progress loop until the worker ends it. run() does
 * the merge on either path, and mWithProgress, written before start(), tells it whether to report
 * stages. The merged record and mResult are what the two sides share, so redo() waits for the job
 * before it touches the record.
 */
#include "BRUndoCmdGetMetaData.h"

#include "BRController.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {

QString trGet(const char* text) { return QCoreApplication::translate("BRUndoCmdGetMetaData", text); }

}  // namespace

BRUndoCmdGetMetaData::BRUndoCmdGetMetaData(const BRSearchServices& services, BRController* controller,
                                           const QList<ZRExploreKey>& keys)
    : mServices(services), mController(controller), mKeys(keys) {
  setText(trGet("Loading Metadata"));
  setObjectName(QStringLiteral("BRUndoCmdGetMetaData"));
}

BRUndoCmdGetMetaData::~BRUndoCmdGetMetaData() {
  // The worker uses mMerged and mServices, so it must have finished before the reference is given
  // up and the members go.
  wait();
  if (mMerged != nullptr) mMerged->Release();
}

void BRUndoCmdGetMetaData::redo() {
  MavrelProgressMgr* progress = &mServices.progress();
  mWithProgress = false;
  // 10 keys run inline and 11 ask for the window. When beginProgress() refuses with a nonzero code
  // the load still happens, inline and without stages.
  if (mKeys.size() >= kProgressThreshold &&
      progress->beginProgress(mController != nullptr ? mController->hostWindow() : nullptr) == 0) {
    mWithProgress = true;
    const int savedDelay = progress->delay();
    progress->setDelay(50);
    progress->setTitle(text());
    progress->setCancelEnabled(true);
    start();
    progress->runProgress();
    // The worker's end only stops the loop; the progress stops running here, or every
    // later progress of the application would be refused as nested.
    progress->endProgress();
    wait();
    progress->setDelay(savedDelay);
  } else {
    run();
  }
  const bool cancelled = mWithProgress && progress->canceled();
  // A failed read is not a cancel: the controller then gets what was merged before the failure,
  // and result() holds the code.
  if (!cancelled && mController != nullptr) mController->setSelectedMetaDataProperties(mMerged);
}

void BRUndoCmdGetMetaData::run() {
  if (mMerged != nullptr) {
    ZRExploreMetadataLocker lock(mMerged);
    mMerged->clear();
  } else {
    mMerged = new ZRExploreMetadataProperties();
  }
  MavrelProgressMgr* progress = &mServices.progress();
  ZRPreviewSvc* previews = mServices.previews();
  if (previews != nullptr) previews->pause();
  ZRExploreService* service = mServices.catalogue();
  int32_t result = service != nullptr ? 0 : kZRObjectNotObtainedErr;
  if (result == 0 && mWithProgress) result = progress->beginStage(0, trGet("Loading Metadata"), mKeys.size());
  // The merge starts from the first photo that has a record: merging others into an empty
  // start would mark every field they hold as differing.
  bool started = false;
  for (int32_t index = 0; result == 0 && index < mKeys.size(); ++index) {
    if (mWithProgress && (result = progress->updateStage(index)) != 0) break;
    ZRExploreBaseItem* item = nullptr;
    result = service->readCopy(mKeys[index], kExploreReadMetadataFromFile, item);
    if (result != 0) {
      if (result != kUserCancelledErr) ZRLogEvent(result, "BRUndoCmdGetMetaData", __LINE__);
      if (item != nullptr) item->Release();
      break;
    }
    // A key that reads without an error but yields no item is passed over and does not end the
    // load.
    if (item == nullptr) continue;
    auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
    ZRExploreMetadataProperties* record = photo != nullptr ? photo->getMetadataProperties() : nullptr;
    if (record != nullptr) {
      if (!started) {
        ZRExploreMetadataLocker lock(mMerged);
        mMerged->mergeLocked(*record, true);
        started = true;
      } else {
        updateForMixedMetaData(mMerged, record);
      }
      record->Release();
    }
    item->Release();
  }
  // The loop is left by break and never by return, so the result is stored, the progress ended and
  // the paused previews resumed on every path.
  mResult.store(result);
  if (mWithProgress) progress->endProgress();
  if (previews != nullptr) previews->resume();
}

void BRUndoCmdGetMetaData::updateForMixedMetaData(ZRExploreMetadataProperties* merged,
                                                  const ZRExploreMetadataProperties* next) {
  if (merged == nullptr || next == nullptr) return;
  ZRExploreMetadataLocker lock(merged);
  // The catalogue's merge knows the fields compared and the markers of each.
  merged->mergeMixed(*next, trGet("<Mixed>"));
}

bool BRUndoCmdGetMetaData::stringListAreTheSame(const QStringList& a, const QStringList& b) {
  return ZRExploreMetadataProperties::sameTexts(a, b);
}
