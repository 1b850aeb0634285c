/*
 * Pastes an archive onto the open photo and onto stored photos as one step, either merging the
 * chosen parts or syncing the whole. redo() takes a snapshot of the open stack, changes it, then
 * runs the job for the stored photos; a failure in either brings the snapshot back. The worker
 * first copies every listed photo's records into mPrior, then pastes and marks each photo in
 * mDone. Undo and rollback share doUndo(), which restores the marked photos from mPrior.
 */
#include "PCUndoCmdPaste.h"

#include "PCStackCtrlr.h"
#include "PCStackSettings.h"
#include "PCStackSnapShot.h"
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

// The first failure of a run that goes on past failures.
void keepFirst(int32_t& first, int32_t code) {
  if (first == kZRNoErr) first = code;
}

}  // namespace

// The settings service is asked for once, here, and held until the destructor. It may be null, in
// which case the job fails in loadPriorRecords() before anything is written.
PCUndoCmdPaste::PCUndoCmdPaste(const KLServiceAsk<ZRNDService*>& photoSettings, CFDataRef archive, bool merge,
                               int32_t parts, PCStackCtrlr* stackCtrlr, const QStringList& photoIds,
                               IZRNDProgressProvider* progressProvider, std::function<void()> completion)
    : mService(photoSettings()),
      mProvider(progressProvider),
      mParts(parts),
      mMerge(merge),
      mPhotoIds(photoIds),
      mCompletion(std::move(completion)) {
  pccmd::retainCF(mArchive, archive);
  pcbundle::retainInto(mStackCtrlr, stackCtrlr);
  setText(QCoreApplication::translate("PCUndoCmdPaste", merge ? "Paste Settings" : "Sync Settings"));
}

PCUndoCmdPaste::~PCUndoCmdPaste() {
  // The job must be over before the records, the archive and the service it works with are
  // released.
  wait();
  for (auto& records : mPrior)
    for (ZRNDPresetWrapper* record : records) record->Release();
  if (mSnapshot) mSnapshot->Release();
  if (mStackCtrlr) mStackCtrlr->Release();
  if (mArchive) CFRelease(mArchive);
  if (mProvider) mProvider->Release();
  if (mService) mService->Release();
}

// ---- Main thread ------------------------------------------------------------------------------------

void PCUndoCmdPaste::redo() {
  mUndoing = false;
  auto fail = [this](int32_t code) {
    mResult = code;
    // Nothing of the paste stands: no undo step may claim it.
    setObsolete(true);
  };
  if (!mArchive) return fail(PC_LOGGED(kZRBadArgumentErr));
  // A merge of no parts has nothing to bring. A sync does not use mParts, so 0 is accepted there.
  if (mParts == 0 && mMerge) return fail(PC_LOGGED(kZRNotFoundErr));
  if (mStackCtrlr) {
    // The snapshot is taken once, before the first change, and kept: every undo goes back to this
    // state.
    if (!mSnapshot) {
      const int32_t result = mStackCtrlr->createSnapShot(mStackCtrlr->getGroupIDs(), mSnapshot);
      if (result != kZRNoErr) {
        // A snapshot left by a failed call is dropped, so that restoreOpenPhoto() cannot apply it.
        if (mSnapshot) mSnapshot->Release();
        mSnapshot = nullptr;
        return fail(PC_LOGGED(result));
      }
    }
    const int32_t result =
        mMerge ? mStackCtrlr->mergeArchiveFiltered(mParts, mArchive) : mStackCtrlr->syncArchive(mArchive);
    if (result != kZRNoErr) {
      // The merge or sync may have stopped partway, so the stack is brought back from the snapshot
      // before giving up.
      restoreOpenPhoto();
      return fail(PC_LOGGED(result));
    }
    mStackCtrlr->stackChanged(false);
  }
  // mResult already holds the job's code here, and run() has rolled the stored photos back; only
  // the open photo is left to restore.
  if (execute() != kZRNoErr) {
    restoreOpenPhoto();
    setObsolete(true);
  }
}

void PCUndoCmdPaste::undo() {
  mUndoing = true;
  if (mStackCtrlr && mSnapshot) PC_LOGGED(restoreOpenPhoto());
  execute();
}

int32_t PCUndoCmdPaste::restoreOpenPhoto() {
  // Nothing to restore counts as success, so redo's failure path can call this without a photo
  // open.
  if (!mStackCtrlr || !mSnapshot) return kZRNoErr;
  const int32_t result = mStackCtrlr->applySnapShot(mSnapshot);
  if (result == kZRNoErr) mStackCtrlr->stackChanged(false);
  return result;
}

int32_t PCUndoCmdPaste::execute() {
  const QString title = QCoreApplication::translate("PCUndoCmdPaste", "Pasting settings");
  pccmd::runThread(*this, mProvider, title, !mUndoing, mProgress);
  mProgress = nullptr;
  return mResult;
}

// ---- Worker thread ----------------------------------------------------------------------------------

void PCUndoCmdPaste::run() {
  if (!mUndoing) {
    mResult = doRedo();
    // The photos changed so far get their records back; the paste's own code stays the
    // result, whatever the restoring answers.
    if (mResult != kZRNoErr) PC_LOGGED(doUndo());
  } else {
    mResult = doUndo();
  }
  if (mResult == kZRNoErr && mCompletion) mCompletion();
  if (mProvider) mProvider->endProgress();
}

int32_t PCUndoCmdPaste::loadPriorRecords() {
  if (!mService) return PC_LOGGED(kZRObjectNotObtainedErr);
  // The records are collected here and moved to mPrior only when every photo was read; a failure
  // halfway releases what was gathered and leaves the command as if nothing had been loaded.
  QMap<QString, QMap<QString, ZRNDPresetWrapper*>> prior;
  auto releaseAll = [&prior] {
    for (auto& records : prior)
      for (ZRNDPresetWrapper* record : records) record->Release();
  };
  for (const QString& id : mPhotoIds) {
    QList<QString> types;
    int32_t result = mService->getSettingTypesForPhoto(id, types);
    if (result != kZRNoErr) {
      releaseAll();
      return PC_LOGGED(result);
    }
    // The entry is made even for a photo without settings; its empty map later tells undo that
    // there was no record to put back.
    QMap<QString, ZRNDPresetWrapper*>& records = prior[id];
    for (const QString& type : types) {
      ZRNDPresetWrapper* record = nullptr;
      result = mService->getSettingForPhotoCopy(id, type, record);
      if (result != kZRNoErr) {
        if (record) record->Release();
        releaseAll();
        return PC_LOGGED(result);
      }
      if (record) records.insert(type, record);
    }
  }
  // This copies pointers, not records: the references now belong to mPrior and the destructor
  // releases them.
  mPrior = prior;
  mPriorLoaded = true;
  return kZRNoErr;
}

int32_t PCUndoCmdPaste::pasteOnto(const QString& id) {
  // The result is worked out in a scratch controller from the record in mPrior, not from what is
  // stored now, so each redo starts from the same data.
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  ZRCFRef<CFDataRef> archive;
  ZRHeldCore<ZRNDPresetWrapper> record;
  int32_t result = kZRNoErr;
  if (ZRNDPresetWrapper* prior = mPrior.value(id).value(processType())) {
    // The photo keeps what the paste does not bring.
    result = PC_LOGGED(scratch->loadArchive(prior->data()));
    if (result == kZRNoErr)
      result = PC_LOGGED(mMerge ? scratch->mergeArchiveFiltered(mParts, mArchive) : scratch->syncArchive(mArchive));
    if (result == kZRNoErr) result = PC_LOGGED(scratch->createArchive(nullptr, *archive.out()));
    // The new data goes into a copy of the wrapper, because the one in mPrior is what undo writes
    // back.
    if (result == kZRNoErr) record.reset(prior->shallowCopy());
  } else {
    // A photo without settings of the module takes only the parts pasted.
    result = PC_LOGGED(scratch->loadArchive(mArchive));
    ZRHeldCore<PCStackSettings> settings(new PCStackSettings());
    // A merge turns on just the parts it names: with mParts equal to kPartsEffects, only effects
    // is set below. A sync turns on all four.
    const int32_t parts = mMerge ? mParts : (PCStackCtrlr::kPartsDevelop | PCStackCtrlr::kPartsEffects |
                                             PCStackCtrlr::kPartsEffectsMasks | PCStackCtrlr::kPartsLocalAdjustments);
    settings->develop = (parts & PCStackCtrlr::kPartsDevelop) != 0;
    settings->effects = (parts & PCStackCtrlr::kPartsEffects) != 0;
    settings->effectsMasks = (parts & PCStackCtrlr::kPartsEffectsMasks) != 0;
    settings->localAdjustments = (parts & PCStackCtrlr::kPartsLocalAdjustments) != 0;
    if (result == kZRNoErr) result = PC_LOGGED(scratch->createPresetArchive(settings.get(), *archive.out()));
    if (result == kZRNoErr) record.reset(new ZRNDPresetWrapper());
  }
  // The record is filled only on success, so this return has to stand before setData().
  if (result != kZRNoErr) return result;
  record->setData(archive.get());
  return PC_LOGGED(mService->setSettingForPhoto(id, processType(), record.get(), false, QString()));
}

int32_t PCUndoCmdPaste::doRedo() {
  if (mParts == 0 && mMerge) {
    PC_LOGGED(kZRNotFoundErr);
    return kZRNoErr;
  }
  if (!mPriorLoaded) {
    const int32_t result = loadPriorRecords();
    if (result != kZRNoErr) return result;
  }
  int32_t result = pccmd::beginStage(mProgress, 1, QStringLiteral("Apply Settings"), mPhotoIds.size());
  if (result != kZRNoErr) return result;
  // The marks start afresh for each redo, after the stage has begun; if beginStage() fails, those
  // of an earlier run remain.
  mDone.clear();
  for (const QString& id : mPhotoIds) mDone.insert(id, false);
  int32_t step = 0;
  for (const QString& id : mPhotoIds) {
    result = pasteOnto(id);
    if (result != kZRNoErr) return result;
    // The mark follows the successful write and precedes the progress call. With photos A, B and
    // C, a failed write on B leaves only A to roll back, while a cancel reported after B was
    // written leaves A and B.
    mDone.insert(id, true);
    result = pccmd::updateStage(mProgress, step);
    if (result != kZRNoErr) return result;
    ++step;
  }
  return kZRNoErr;
}

int32_t PCUndoCmdPaste::doUndo() {
  // Without prior records nothing was pasted. As a rollback after a failed load this code is only
  // logged, and the load's own code stays the result.
  if (!mPriorLoaded) return PC_LOGGED(kZRNoResultErr);
  int32_t count = 0;
  // Only marked photos are counted, to match the steps the loop below reports.
  for (const QString& id : mPhotoIds)
    if (mDone.value(id)) ++count;
  int32_t result = pccmd::beginStage(mProgress, 1, QStringLiteral("Undo"), count);
  // A cancel is passed over here and in the loop, as it may be the very thing that started this
  // rollback; stopping would leave pasted settings behind.
  if (result != kZRNoErr && result != kUserCancelledErr) return PC_LOGGED(result);
  int32_t first = kZRNoErr;
  int32_t step = 0;
  for (const QString& id : mPhotoIds) {
    if (!mDone.value(id)) continue;
    // The reference keeps the returned map alive for this pass; the records in it still belong to
    // mPrior.
    const QMap<QString, ZRNDPresetWrapper*>& records = mPrior.value(id);
    // A photo that had no record of the module gets none again, also when it had records
    // of other modules.
    if (!records.contains(processType())) keepFirst(first, PC_LOGGED(mService->removeSettingForPhoto(id, processType())));
    // Every earlier record is written back, of other types too. A failed write does not stop the
    // loop; the first such code becomes the answer.
    for (auto record = records.constBegin(); record != records.constEnd(); ++record)
      keepFirst(first, PC_LOGGED(mService->setSettingForPhoto(id, record.key(), record.value(), false, QString())));
    result = pccmd::updateStage(mProgress, step++);
    if (result != kZRNoErr && result != kUserCancelledErr) return PC_LOGGED(result);
  }
  // Photos that got their records back stay marked: a rollback after a failed redo must
  // not leave the next undo with nothing to restore.
  return first;
}
