/*
 * Deletes a bundle in two passes that stand or fall together: first on the open photo's stack on
 * the main thread, then on the stored settings through the job's run(). redo() starts the second
 * pass only when the first succeeded, and reinserts the bundle if the second fails. run() leaves
 * its code in mResult, which execute() hands back, and mUndoing, set before each run, tells it the
 * direction. The items hold old and new data for each photo, so undo and rollback write the old
 * data without reading the settings again.
 */
#include "PCUndoCmdDeleteBundle.h"

#include "PCStackCtrlr.h"
#include "PCUndoCmdResetPhotoSettingsItem.h"
#include "PCUndoCmdSupport.h"

#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

namespace {

const QString& settingType() {
  static const QString type = pcbundle::qstring(kZRHBXPluginIDProcess);
  return type;
}

QString translated(const char* text) { return QCoreApplication::translate("PCUndoCmdDeleteBundle", text); }

}  // namespace

PCUndoCmdDeleteBundle::PCUndoCmdDeleteBundle(KLServiceAsk<ZRNDService*> photoSettings, const QString& groupId,
                                             const QString& bundleId, const QString& name, PCStackCtrlr* stackCtrlr,
                                             const QStringList& photoIds, IZRNDProgressProvider* progressProvider,
                                             std::function<void()> completion)
    : mPhotoSettings(std::move(photoSettings)),
      mProvider(progressProvider),
      mPhotoIds(photoIds),
      mGroupId(groupId),
      mBundleId(bundleId),
      mName(name),
      mCompletion(std::move(completion)) {
  pcbundle::retainInto(mStackCtrlr, stackCtrlr);
  setText(translated("Deleting %1").arg(name));
}

PCUndoCmdDeleteBundle::~PCUndoCmdDeleteBundle() {
  // The wait comes first because run() uses the items and the provider that are released below.
  wait();
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) item->Release();
  if (mRemoved) mRemoved->Release();
  if (mStackCtrlr) mStackCtrlr->Release();
  if (mProvider) mProvider->Release();
}

// ---- Main thread ------------------------------------------------------------------------------------

void PCUndoCmdDeleteBundle::redo() {
  mUndoing = false;
  mResult = PC_LOGGED(doRedoForInMemoryPhoto());
  // A delete that did not happen on the open photo is no step either.
  if (mResult == kZRNoErr && execute() != kZRNoErr) PC_LOGGED(doUndoForInMemoryPhoto());
  if (mResult != kZRNoErr) setObsolete(true);
}

void PCUndoCmdDeleteBundle::undo() {
  mUndoing = true;
  PC_LOGGED(doUndoForInMemoryPhoto());
  execute();
}

int32_t PCUndoCmdDeleteBundle::execute() {
  pccmd::runThread(*this, mProvider, translated("Deleting %1").arg(mName), !mUndoing, mProgress);
  // The progress object is lent for one run only, so the pointer must not outlive it.
  mProgress = nullptr;
  return mResult;
}

int32_t PCUndoCmdDeleteBundle::doRedoForInMemoryPhoto() {
  // With no photo open there is nothing to take out; this counts as success so that the catalogue
  // pass still runs.
  if (!mStackCtrlr) return kZRNoErr;
  if (mRemoved) mRemoved->Release();
  mRemoved = nullptr;
  ZRCoreStackGroup* group = mStackCtrlr->groupWithClassID(mGroupId);
  ZRCoreStackBundle* bundle = group ? group->bundleWithClassID(mBundleId) : nullptr;
  // The place has to be noted before the removal, since undo inserts the bundle at this index.
  mIndex = bundle ? group->indexOfNode(bundle) : -1;
  if (!bundle || mIndex < 0) return PC_LOGGED(kZRNotFoundErr);
  // Our own reference is taken before the removal, so that the bundle survives leaving its group.
  bundle->AddRef();
  mRemoved = bundle;
  const int32_t result = mStackCtrlr->removeBundle(bundle);
  if (result != kZRNoErr) {
    mRemoved->Release();
    mRemoved = nullptr;
    return PC_LOGGED(result);
  }
  setText(translated("Deleting %1").arg(mName));
  mStackCtrlr->stackChanged(false);
  return kZRNoErr;
}

int32_t PCUndoCmdDeleteBundle::doUndoForInMemoryPhoto() {
  int32_t result = kZRNoErr;
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->groupWithClassID(mGroupId) : nullptr;
  if (mStackCtrlr && mRemoved && mIndex >= 0 && group) {
    result = mStackCtrlr->insertBundleAtIndex(group, mIndex, mRemoved);
    if (result == kZRNoErr) mStackCtrlr->stackChanged(false);
  }
  // The reference is dropped whether or not the insertion ran, so a second call inserts nothing;
  // the next redo finds the bundle by its ids again.
  if (mRemoved) mRemoved->Release();
  mRemoved = nullptr;
  return PC_LOGGED(result);
}

// ---- Worker thread ----------------------------------------------------------------------------------

void PCUndoCmdDeleteBundle::run() {
  if (!mUndoing) {
    mResult = doRedoForPersistedPhotos();
    // The photos written so far get their old settings back; the deletion's own code
    // stays the result.
    if (mResult != kZRNoErr) PC_LOGGED(doUndoForPersistedPhotos());
  } else {
    mResult = doUndoForPersistedPhotos();
  }
  // The completion follows a successful undo as well as a successful redo, and comes before the
  // progress is ended, which happens on failure too.
  if (mResult == kZRNoErr && mCompletion) mCompletion();
  if (mProvider) mProvider->endProgress();
}

int32_t PCUndoCmdDeleteBundle::loadPresets() {
  // The items are gathered in a local list and taken over only when the load succeeded, so mLoaded
  // never stands for a partial list. If the load fails nothing has been written yet, and the
  // rollback in run() stops at once with kZRNoResultErr.
  QList<PCUndoCmdResetPhotoSettingsItem*> items;
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  const int32_t result = PCUndoCmdResetPhotoSettingsItem::loadForPhotos(service.get(), mPhotoIds, items);
  if (result != kZRNoErr) return result;
  mItems = items;
  mLoaded = true;
  return kZRNoErr;
}

int32_t PCUndoCmdDeleteBundle::createNewData(CFDataRef old, CFDataRef& result) {
  result = nullptr;
  // A scratch controller does the work, so the open photo's stack is not touched by rewriting a
  // stored archive.
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  int32_t code = scratch->loadArchive(old);
  if (code != kZRNoErr) return PC_LOGGED(code);
  ZRCoreStackGroup* group = scratch->groupWithClassID(mGroupId);
  ZRCoreStackBundle* bundle = group ? group->bundleWithClassID(mBundleId) : nullptr;
  if (!bundle) return kZRNoErr;
  code = scratch->removeBundle(bundle);
  if (code == kZRNoErr) code = scratch->createArchive(nullptr, result);
  return PC_LOGGED(code);
}

int32_t PCUndoCmdDeleteBundle::doRedoForPersistedPhotos() {
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return PC_LOGGED(kZRNotFoundErr);
  if (!mLoaded) {
    const int32_t result = loadPresets();
    if (result != kZRNoErr) return result;
  }
  int32_t result = pccmd::beginStage(mProgress, 0, QStringLiteral("Updating Settings"), mItems.size());
  if (result != kZRNoErr) return result;
  int32_t done = 0;
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) {
    // Data made by an earlier redo is used again; a photo for which none was made is looked at
    // once more.
    if (!item->newData()) {
      ZRCFRef<CFDataRef> data;
      result = createNewData(item->origData(), *data.out());
      if (result != kZRNoErr) return result;
      item->setNewData(data.get());
    }
    // Skipped photos count too, so that the progress reaches the total given to beginStage.
    ++done;
    // A photo without the bundle keeps its settings as they are.
    if (item->newData()) {
      // One record serves both directions, so its data has to be set right before each write.
      item->record()->setData(item->newData());
      result = PC_LOGGED(service->setSettingForPhoto(item->photoId(), settingType(), item->record(), false, QString()));
      if (result != kZRNoErr) return result;
    }
    result = pccmd::updateStage(mProgress, done);
    // A stop reported here comes after the photo was written and still ends the pass as a failure.
    // With five photos and a stop after the third, run() restores those of the first three that
    // held the bundle.
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

int32_t PCUndoCmdDeleteBundle::doUndoForPersistedPhotos() {
  if (!mLoaded) return PC_LOGGED(kZRNoResultErr);
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return PC_LOGGED(kZRNotFoundErr);
  // The answers of the progress calls are not looked at here, so a cancelled progress does not cut
  // the restoring short.
  pccmd::beginStage(mProgress, 0, QStringLiteral("Updating Settings"), mItems.size());
  int32_t done = 0;
  for (PCUndoCmdResetPhotoSettingsItem* item : mItems) {
    ++done;
    // In the rollback of a first redo this also passes over photos not reached yet; in that of a
    // later redo, photos not reached are written with the old data they already have.
    if (!item->newData()) continue;  // never changed
    item->record()->setData(item->origData());
    const int32_t result =
        PC_LOGGED(service->setSettingForPhoto(item->photoId(), settingType(), item->record(), false, QString()));
    if (result != kZRNoErr) return result;
    pccmd::updateStage(mProgress, done);
  }
  return kZRNoErr;
}
