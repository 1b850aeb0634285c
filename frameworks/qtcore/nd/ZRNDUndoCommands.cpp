// The settings service's undo commands: save settings as a preset, reset photos, hide or
// show preset categories.
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDUndoCmdHideUnhidePresetCategory.h>
#include <ZRQtNd/ZRNDUndoCmdReset.h>
#include <ZRQtNd/ZRNDUndoCmdSaveSettings.h>

#include "NDSupport.h"

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>

#include <QCoreApplication>

#include <thread>

namespace {

// Carries out the settings changes that can be undone, each as a QUndoCommand whose outcome is
// kept in mResult, since redo and undo return nothing. Every run takes its own counted reference
// on the shared service, so a shutdown meanwhile cannot destroy it, and a missing service becomes
// a logged result. The first redo, which QUndoStack runs on push, also records what undo will
// need: the replaced preset, the photos' former records or the categories really changed. Later
// runs work from that record.
int32_t noService() { return nd::logged(kZRNotFoundErr, "no settings service"); }

}  // namespace

// ---- ZRNDUndoCmdSaveSettings ------------------------------------------------------------------

ZRNDUndoCmdSaveSettings::ZRNDUndoCmdSaveSettings(const QString& name, const QStringList& pluginIDs,
                                                 const QString& categoryUUID, CFDataRef archive, const QString& presetID)
    : QUndoCommand(QCoreApplication::translate("ZRNDUndoCmdSaveSettings", "Save Preset")),
      mName(name),
      mPluginIDs(pluginIDs),
      mCategoryUUID(categoryUUID),
      mArchive(archive),
      mUUID(presetID) {
  // The command may stay on the undo stack long after the caller is done with the archive, so it
  // holds its own reference.
  if (mArchive) CFRetain(mArchive);
}

ZRNDUndoCmdSaveSettings::~ZRNDUndoCmdSaveSettings() {
  if (mArchive) CFRelease(mArchive);
  if (mReplaced) mReplaced->Release();
}

void ZRNDUndoCmdSaveSettings::redo() {
  ZRHeldCore<ZRNDService> service(ZRNDService::sharedInstanceAddRef());
  if (!service) {
    mResult = noService();
    return;
  }
  // Before the first successful save only. A later redo must keep the preset found then, because
  // undo restores it.
  if (!mSaved && !mUUID.isEmpty()) {
    // Saving under the identity of a preset replaces it: undo must give it back.
    mResult = service->getPresetCopy(mUUID, mReplaced);
    // Stops before saving, so nothing is overwritten that undo could not bring back.
    if (mResult != 0) return;
  }
  auto* preset = new ZRNDPresetWrapper();
  // Empty on the first run when a new preset is being made; on a redo after undo it is the
  // identity from the first save.
  preset->setUUID(mUUID);
  preset->setUsage(kZRNDUsagePreset);
  preset->setName(mName);
  preset->setFactory(false);
  preset->setVisibleToUser(true);
  preset->setPluginID(mPluginIDs);
  preset->addCategoryMembership(mCategoryUUID);
  preset->setData(mArchive);
  mResult = service->savePreset(preset, true);
  if (mResult == 0) {
    // Read back after saving, so that undo deletes this very record and a later redo uses the same
    // uuid again.
    mUUID = preset->uuid();
    mSaved = true;
  }
  preset->Release();
}

void ZRNDUndoCmdSaveSettings::undo() {
  ZRHeldCore<ZRNDService> service(ZRNDService::sharedInstanceAddRef());
  if (!service) {
    mResult = noService();
    return;
  }
  // A redo that failed changed nothing to take back; mResult keeps that failure's code.
  if (!mSaved) return;
  // Puts the replaced preset back if there was one, otherwise deletes the preset this command
  // created.
  mResult = mReplaced ? service->savePreset(mReplaced, true) : service->deletePreset(mUUID, true);
}

// ---- ZRNDUndoCmdReset -------------------------------------------------------------------------

ZRNDUndoCmdReset::ZRNDUndoCmdReset(const QList<QString>& photoIDs, IZRNDProgressProvider* progressProvider,
                                   std::function<void()> completion)
    : QUndoCommand(QCoreApplication::translate("ZRNDUndoCmdReset", "Reset Settings")),
      mPhotoIDs(photoIDs),
      mProvider(progressProvider),
      mCompletion(std::move(completion)) {}

// Gives back the one reference held on each former record. The provider is released although the
// constructor adds no reference: the caller's passes to the command.
ZRNDUndoCmdReset::~ZRNDUndoCmdReset() {
  for (const auto& byType : mFormer)
    for (ZRNDPresetWrapper* record : byType) record->Release();
  if (mProvider) mProvider->Release();
}

void ZRNDUndoCmdReset::redo() { mResult = execute(false); }
void ZRNDUndoCmdReset::undo() { mResult = execute(true); }

// Without a provider the work runs on the calling thread. With one it runs on a worker, while this
// thread stays in the provider's progress loop until the work ends it.
int32_t ZRNDUndoCmdReset::execute(bool undoing) {
  __ZRProgress* progress = nullptr;
  if (mProvider) {
    progress = mProvider->makeProgress(
        QCoreApplication::translate("ZRNDUndoCmdReset", undoing ? "Restoring settings" : "Resetting settings"), !undoing);
  }
  if (!mProvider) return run(undoing, nullptr);
  int32_t result = 0;
  std::thread worker([&]() {
    result = run(undoing, progress);
    // Ends the window's loop, which the main thread is running.
    mProvider->endProgress();
  });
  mProvider->runProgress();
  mProvider->endProgress();
  // The worker uses this function's locals by reference, so it must finish before they go. The
  // join also makes its result ready to read.
  worker.join();
  return result;
}

int32_t ZRNDUndoCmdReset::run(bool undoing, __ZRProgress* progress) {
  ZRHeldCore<ZRNDService> service(ZRNDService::sharedInstanceAddRef());
  if (!service) return noService();
  int32_t result = 0;
  // Loaded once for the life of the command. A repeated redo removes the types found then, not
  // ones stored since.
  if (!mFormerLoaded) {
    // Every record of every photo, before anything changes: what undo gives back.
    for (const QString& guid : mPhotoIDs) {
      QList<QString> types;
      result = service->getSettingTypesForPhoto(guid, types);
      for (const QString& type : types) {
        ZRNDPresetWrapper* record = nullptr;
        if (result == 0) result = service->getSettingForPhotoCopy(guid, type, record);
        // The copy's reference passes to mFormer, filed under photo and type; the destructor
        // releases it.
        if (record) mFormer[guid].insert(type, record);
      }
      if (result != 0) return result;
    }
    // Set only after every photo has been read. A failure returns above, before a single record is
    // removed.
    mFormerLoaded = true;
  }
  if (progress) ZRProgressDoProgressBeginStage(progress, 0, nullptr, mPhotoIDs.size());
  int done = 0;
  for (const QString& guid : mPhotoIDs) {
    // Asked between photos, so one photo's records are not split by a cancel. Photos already done
    // stay done: cancelling after two of five leaves two reset, and undo then writes back the
    // former records of all five.
    if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
    // Empty for a photo that had no records; the loop below is then skipped and the photo still
    // counts as a step.
    const QMap<QString, ZRNDPresetWrapper*> former = mFormer.value(guid);
    for (auto it = former.constBegin(); result == 0 && it != former.constEnd(); ++it)
      result = undoing ? service->setSettingForPhoto(guid, it.key(), it.value(), true, QString())
                       : service->removeSettingForPhoto(guid, it.key());
    if (result != 0) return result;
    if (progress) ZRProgressDoProgressUpdateStage(progress, ++done);
  }
  // Runs after full success, for undo as well as redo, and not after a cancel or failure. With a
  // provider this is the worker thread, so the completion must not assume the main one.
  if (mCompletion) mCompletion();
  return 0;
}

// ---- ZRNDUndoCmdHideUnhidePresetCategory -------------------------------------------------------

ZRNDUndoCmdHideUnhidePresetCategory::ZRNDUndoCmdHideUnhidePresetCategory(const QList<QString>& categoryUUIDs,
                                                                         bool hide)
    : QUndoCommand(hide ? QCoreApplication::translate("ZRNDUndoCmdHideUnhidePresetCategory", "Hide Category")
                        : QCoreApplication::translate("ZRNDUndoCmdHideUnhidePresetCategory", "Show Category")),
      mCategoryUUIDs(categoryUUIDs),
      mHide(hide) {}

ZRNDUndoCmdHideUnhidePresetCategory::~ZRNDUndoCmdHideUnhidePresetCategory() = default;

// Stops at the first failure and leaves the categories before it changed; `changed`, when given,
// then lists just those.
int32_t ZRNDUndoCmdHideUnhidePresetCategory::setHidden(const QList<QString>& uuids, bool hidden,
                                                       QList<QString>* changed) {
  ZRHeldCore<ZRNDService> service(ZRNDService::sharedInstanceAddRef());
  if (!service) return noService();
  for (const QString& uuid : uuids) {
    ZRNDPresetCategory* category = nullptr;
    int32_t result = service->getCategoryByUUIDCopy(uuid, category);
    // A category already in the wanted state is neither saved nor listed. Hiding A, B and C with B
    // hidden before records A and C, so undo shows those two and leaves B hidden.
    if (result == 0 && category && category->userHidden() != hidden) {
      category->setUserHidden(hidden);
      result = service->saveCategory(category);
      if (result == 0 && changed) changed->append(uuid);
    }
    if (category) category->Release();
    if (result != 0) return result;
  }
  return 0;
}

void ZRNDUndoCmdHideUnhidePresetCategory::redo() {
  if (!mTargetsKnown) {
    QList<QString> targets = mCategoryUUIDs;
    // An empty list has this meaning only for showing. Hiding with an empty list changes nothing.
    if (targets.isEmpty() && !mHide) {
      // "Show every hidden category": the ones hidden now.
      ZRHeldCore<ZRNDService> service(ZRNDService::sharedInstanceAddRef());
      if (!service) {
        mResult = noService();
        return;
      }
      QList<ZRNDPresetCategory*> all;
      mResult = service->categoriesByUsageCopy(kZRNDUsageAny, all);
      for (ZRNDPresetCategory* category : all) {
        if (category->userHidden()) targets.append(category->uuid());
        // Released even when the call reported an error, since the list may hold copies all the
        // same.
        category->Release();
      }
      // Leaves the targets unknown, so the next redo gathers them afresh.
      if (mResult != 0) return;
    }
    mResult = setHidden(targets, mHide, &mChanged);
    // Set even if setHidden failed part way: from here on undo and redo deal only with the
    // categories that were really changed.
    mTargetsKnown = true;
    return;
  }
  mResult = setHidden(mChanged, mHide, nullptr);
}

// Uses mChanged rather than the requested list, so categories that were already in the wanted
// state keep it. Before a first redo the list is empty and nothing happens.
void ZRNDUndoCmdHideUnhidePresetCategory::undo() { mResult = setHidden(mChanged, !mHide, nullptr); }
