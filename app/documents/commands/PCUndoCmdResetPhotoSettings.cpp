/*
 * Resets the open photo through a stack snapshot and the catalogue photos through items that hold
 * each record with its old and new archive. redo() and undo() set mUndoing and call execute(),
 * which starts run() on the worker and blocks until it ends; run() picks the pass by mUndoing and
 * then by mType. mItems and mResult pass between the threads without a lock, so the calling thread
 * must leave them alone until that wait is over. The undo passes write only what an earlier redo
 * loaded.
 */
#include "PCUndoCmdResetPhotoSettings.h"

#include "PCStackCtrlr.h"
#include "PCStackSnapShot.h"
#include "PCUndoCmdResetPhotoSettingsItem.h"
#include "PCUndoCmdSupport.h"

#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

namespace {

const QString& processType() {
  static const QString type = pcbundle::qstring(kZRHBXPluginIDProcess);
  return type;
}

// Keeps the earliest failure: after the codes no error, A, no error, B the slot still holds A.
void keepFirst(int32_t& first, int32_t code) {
  if (first == kZRNoErr) first = code;
}

}  // namespace

PCUndoCmdResetPhotoSettings::PCUndoCmdResetPhotoSettings(KLServiceAsk<ZRNDService*> photoSettings,
                                                         PCUndoCmdResetPhotoSettingsType type, PCStackCtrlr* stackCtrlr,
                                                         const QStringList& photoIds,
                                                         IZRNDProgressProvider* progressProvider,
                                                         std::function<void()> completion)
    : mPhotoSettings(std::move(photoSettings)),
      mProvider(progressProvider),
      mPhotoIds(photoIds),
      mType(type),
      mCompletion(std::move(completion)) {
  pcbundle::retainInto(mStackCtrlr, stackCtrlr);
  setObjectName(QStringLiteral("PCUndoCmdResetPhotoSettings"));
  setText(QCoreApplication::translate("PCUndoCmdResetPhotoSettings", "Reset Settings"));
}

PCUndoCmdResetPhotoSettings::~PCUndoCmdResetPhotoSettings() {
  // The worker uses the items and the provider, so it must have ended before they are released.
  wait();
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) item->Release();
  if (mSnapshot) mSnapshot->Release();
  if (mStackCtrlr) mStackCtrlr->Release();
  if (mProvider) mProvider->Release();
}

int32_t PCUndoCmdResetPhotoSettings::stackPartForType(int32_t type) {
  switch (type) {
    case kPCResetAll:
      return PCStackCtrlr::kStackPartAll;
    case kPCResetDevelop:
      return PCStackCtrlr::kStackPartDevelop;
    case kPCResetEffects:
      return PCStackCtrlr::kStackPartEffects;
    case kPCResetRetouch:
      return PCStackCtrlr::kStackPartRetouching;
    case kPCResetLocalAdjustments:
      return PCStackCtrlr::kStackPartLocalAdjustments;
    default:
      return 0;
  }
}

// ---- Main thread ------------------------------------------------------------------------------------

void PCUndoCmdResetPhotoSettings::redo() {
  // An earlier undo leaves this flag true, and run() chooses its direction by it.
  mUndoing = false;
  if (mStackCtrlr) {
    const int32_t part = stackPartForType(mType);
    auto resetOpenPhoto = [&]() -> int32_t {
      // The snapshot is taken before the reset and kept for later redos, so undo goes back to the
      // state before the first one. A failed snapshot leaves the slot null and the stack unreset,
      // and restoreOpenPhoto() then has nothing to do.
      if (!mSnapshot) {
        if (part == 0) return kZRBadArgumentErr;
        const int32_t result = mStackCtrlr->createSnapShotForPart(part, mSnapshot);
        if (result != kZRNoErr) {
          if (mSnapshot) mSnapshot->Release();
          mSnapshot = nullptr;
          return result;
        }
      }
      const int32_t result = mStackCtrlr->reset(part, false);
      if (result != kZRNoErr) return result;
      setText(QCoreApplication::translate("PCUndoCmdResetPhotoSettings", "Resetting %1").arg(part));
      mStackCtrlr->stackChanged(false);
      return kZRNoErr;
    };
    // The catalogue photos are reset even when the open photo could not be.
    PC_LOGGED(resetOpenPhoto());
  }
  // execute() returns after the worker has ended, so the code is final here. run() has already
  // tried to put the catalogue photos back, which leaves the open photo to this thread.
  if (execute() != kZRNoErr) {
    restoreOpenPhoto();
    setObsolete(true);
  }
}

void PCUndoCmdResetPhotoSettings::undo() {
  mUndoing = true;
  // The open photo goes back first and a failure there is only logged, so the catalogue photos
  // still get their turn.
  PC_LOGGED(restoreOpenPhoto());
  execute();
}

int32_t PCUndoCmdResetPhotoSettings::restoreOpenPhoto() {
  if (!mStackCtrlr || !mSnapshot) return kZRNoErr;
  const int32_t result = mStackCtrlr->applySnapShot(mSnapshot);
  if (result == kZRNoErr) mStackCtrlr->stackChanged(false);
  return result;
}

int32_t PCUndoCmdResetPhotoSettings::execute() {
  const QString title = QCoreApplication::translate("PCUndoCmdResetPhotoSettings", "Updating settings");
  // Cancel is offered for a redo only: an undo broken off half way would leave some photos reset
  // and others not. The progress is lent for this run, so the pointer is dropped afterwards.
  pccmd::runThread(*this, mProvider, title, !mUndoing, mProgress);
  mProgress = nullptr;
  return mResult;
}

// ---- Worker thread ----------------------------------------------------------------------------------

void PCUndoCmdResetPhotoSettings::run() {
  if (!mUndoing) {
    mResult = doRedo();
    // A failed or cancelled pass may have changed some photos already, so the old archives are
    // written back. The outcome of that is logged but not stored: mResult keeps the redo's code,
    // which also holds back the completion below.
    if (mResult != kZRNoErr) PC_LOGGED(doUndo());
  } else {
    mResult = doUndo();
  }
  if (mResult == kZRNoErr && mCompletion) mCompletion();
  // The main thread sits in the modal progress until it is ended, so this must be reached on
  // success and failure alike, with mResult already set.
  if (mProvider) mProvider->endProgress();
}

int32_t PCUndoCmdResetPhotoSettings::doRedo() { return mType == kPCResetAll ? redoAll() : redoPart(); }

int32_t PCUndoCmdResetPhotoSettings::doUndo() { return mType == kPCResetAll ? undoAll() : undoPart(); }

int32_t PCUndoCmdResetPhotoSettings::loadItems() {
  QList<PCUndoCmdResetPhotoSettingsItem*> items;
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  const int32_t result = PCUndoCmdResetPhotoSettingsItem::loadForPhotos(service.get(), mPhotoIds, items);
  if (result != kZRNoErr) return result;
  // Stored only when the whole read succeeded. Otherwise mLoaded stays false, and the undo passes
  // answer kZRNoResultErr without writing anything.
  mItems = items;
  mLoaded = true;
  return kZRNoErr;
}

int32_t PCUndoCmdResetPhotoSettings::redoAll() {
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return PC_LOGGED(kZRNotFoundErr);
  // Records that were not read could not be put back: nothing changes until all are read.
  if (!mLoaded) {
    const int32_t result = loadItems();
    if (result != kZRNoErr) return result;
  }
  int32_t result = pccmd::beginStage(mProgress, 1, QStringLiteral("Resetting Photos"), mItems.size());
  if (result != kZRNoErr) return PC_LOGGED(result);
  int32_t step = 0;
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) {
    PC_LOGGED(service->removeSettingForPhoto(item->photoId(), processType()));
    // The step is reported after the removal, so a cancel answered at the second of three photos
    // comes with two records already gone; run() then writes them back through undoAll().
    result = pccmd::updateStage(mProgress, step++);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

int32_t PCUndoCmdResetPhotoSettings::redoPart() {
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return PC_LOGGED(kZRNotFoundErr);
  if (!mLoaded) {
    const int32_t result = loadItems();
    if (result != kZRNoErr) return result;
  }
  pccmd::beginStage(mProgress, 0, QStringLiteral("Updating Settings"), mItems.size());
  int32_t count = 0;
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) {
    // The reset archive is made on the first redo and reused later: a temporary stack controller
    // loads the old archive, resets the part and is archived again. A failure on the way returns
    // before this photo's record is written.
    if (!item->newData()) {
      ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
      int32_t result = PC_LOGGED(scratch->loadArchive(item->origData()));
      const int32_t part = stackPartForType(mType);
      if (result == kZRNoErr && part == 0) result = PC_LOGGED(kZRBadArgumentErr);
      if (result == kZRNoErr) result = PC_LOGGED(scratch->reset(part, true));
      ZRCFRef<CFDataRef> archive;
      if (result == kZRNoErr) result = PC_LOGGED(scratch->createArchive(nullptr, *archive.out()));
      if (result != kZRNoErr) return result;
      item->setNewData(archive.get());
    }
    // The item has one record for both directions, so the wanted archive goes in before each
    // write.
    item->record()->setData(item->newData());
    const int32_t result =
        PC_LOGGED(service->setSettingForPhoto(item->photoId(), processType(), item->record(), false, QString()));
    if (result != kZRNoErr) return result;
    // This pass cannot be cancelled: the step's answer is not read.
    pccmd::updateStage(mProgress, ++count);
  }
  return kZRNoErr;
}

int32_t PCUndoCmdResetPhotoSettings::undoAll() {
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return PC_LOGGED(kZRNotFoundErr);
  if (!mLoaded) return kZRNoResultErr;
  int32_t result = pccmd::beginStage(mProgress, 1, QStringLiteral("Undo"), mItems.size());
  // A rollback after a cancelled redo reports to the same progress, which may still answer
  // cancelled. Taking that as a failure here would leave the photos reset.
  if (result != kZRNoErr && result != kUserCancelledErr) return PC_LOGGED(result);
  int32_t first = kZRNoErr;
  int32_t step = 0;
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) {
    item->record()->setData(item->origData());
    keepFirst(first,
              PC_LOGGED(service->setSettingForPhoto(item->photoId(), processType(), item->record(), false, QString())));
    result = pccmd::updateStage(mProgress, step++);
    if (result != kZRNoErr && result != kUserCancelledErr) return PC_LOGGED(result);
  }
  return first;
}

int32_t PCUndoCmdResetPhotoSettings::undoPart() {
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return PC_LOGGED(kZRNotFoundErr);
  if (!mLoaded) return kZRNoResultErr;
  pccmd::beginStage(mProgress, 0, QStringLiteral("Updating Settings"), mItems.size());
  int32_t count = 0;
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) {
    item->record()->setData(item->origData());
    const int32_t result =
        PC_LOGGED(service->setSettingForPhoto(item->photoId(), processType(), item->record(), false, QString()));
    if (result != kZRNoErr) return result;
    pccmd::updateStage(mProgress, ++count);
  }
  return kZRNoErr;
}
