/*
 * Writes a preset's groups into the stored settings of photos and can put the former records back.
 * redo and undo set the direction in mUndoing and call execute, which reaches run() directly or
 * through a thread; run() then picks doRedo or doUndo, and also uses doUndo to roll back a failed
 * redo. Both rest on mFormer, filled once before the first write: doRedo builds each new record
 * from it, and doUndo writes it back. The outcome is left in mResult.
 */
#include "BRUndoCmdApplyPreset.h"

#include "PCStackCtrlr.h"
#include "PCStackSnapShot.h"
#include "PCUndoCmdSupport.h"

#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

namespace {

// Returns the code unchanged, so a return statement can log in passing; success and a user's
// cancel are not logged. The macro below supplies the line of the call, which a plain function
// could not see.
int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdApplyPreset", line);
  return code;
}
#define LOGGED(code) logged((code), __LINE__)

const QString& processType() {
  static const QString type = pcbundle::qstring(kZRHBXPluginIDProcess);
  return type;
}

const QString& stageName() {
  static const QString name = QStringLiteral("Updating Settings");
  return name;
}

}  // namespace

BRUndoCmdApplyPreset::BRUndoCmdApplyPreset(KLServiceAsk<ZRNDService*> photoSettings, const std::string& presetPath,
                                           const QList<QString>& photos, IZRNDProgressProvider* progressProvider,
                                           std::function<void()> completion)
    : mPhotoSettings(std::move(photoSettings)),
      mPresetPath(presetPath),
      mProvider(progressProvider),
      mPhotos(photos),
      mCompletion(std::move(completion)) {
  setText(QCoreApplication::translate("BRUndoCmdApplyPreset", "Apply Preset"));
}

BRUndoCmdApplyPreset::~BRUndoCmdApplyPreset() {
  // Wait first: a job still running would be using the records released below.
  wait();
  for (auto& records : mFormer)
    for (ZRNDPresetWrapper* record : records) record->Release();
  if (mProvider) mProvider->Release();
}

void BRUndoCmdApplyPreset::redo() {
  mUndoing = false;
  // A rolled-back apply left nothing for an undo step to take back.
  if (execute() != kZRNoErr) setObsolete(true);
}

void BRUndoCmdApplyPreset::undo() {
  mUndoing = true;
  execute();
}

int32_t BRUndoCmdApplyPreset::execute() {
  if (mPhotos.size() == 1) {
    // One photo is quick: no window and no thread.
    mProgress = nullptr;
    // With mProgress null, run() leaves the provider's progress alone.
    run();
    return mResult;
  }
  pccmd::runThread(*this, mProvider, QCoreApplication::translate("QObject", "Updating settings"), !mUndoing,
                   mProgress);
  mProgress = nullptr;
  return mResult;
}

void BRUndoCmdApplyPreset::run() {
  if (!mUndoing) {
    mResult = doRedo();
    // The photos changed so far get their records back; the apply's own code stays the
    // result so that the caller never takes a rolled-back apply for a done one.
    if (mResult != kZRNoErr) {
      // When the redo failed before the copies were made, doUndo answers kZRNoResultErr at once
      // and the completion is not called.
      const int32_t rollback = doUndo();
      if (rollback == kZRNoErr && mCompletion) mCompletion();
    } else if (mCompletion) {
      mCompletion();
    }
  } else {
    mResult = doUndo();
    if (mResult == kZRNoErr && mCompletion) mCompletion();
  }
  if (mProvider && mProgress) mProvider->endProgress();
}

int32_t BRUndoCmdApplyPreset::saveFormerRecords(ZRNDService* service) {
  // Gathered in a local map first: a failure half way releases what was copied and leaves mFormer
  // and mSaved untouched, so a partial set is never used for an undo.
  QMap<QString, QMap<QString, ZRNDPresetWrapper*>> former;
  auto releaseAll = [&former] {
    for (auto& records : former)
      for (ZRNDPresetWrapper* record : records) record->Release();
  };
  for (const QString& photo : mPhotos) {
    QList<QString> types;
    int32_t result = service->getSettingTypesForPhoto(photo, types);
    if (result != kZRNoErr) {
      releaseAll();
      return LOGGED(result);
    }
    QMap<QString, ZRNDPresetWrapper*>& records = former[photo];
    for (const QString& type : types) {
      ZRNDPresetWrapper* record = nullptr;
      result = service->getSettingForPhotoCopy(photo, type, record);
      if (result != kZRNoErr) {
        if (record) record->Release();
        releaseAll();
        return LOGGED(result);
      }
      if (record) records.insert(type, record);
    }
  }
  // The references pass to mFormer with the pointers, so releaseAll is not called here; the
  // destructor drops them.
  mFormer = former;
  mSaved = true;
  return kZRNoErr;
}

int32_t BRUndoCmdApplyPreset::applyTo(ZRNDService* service, const QString& photo, ZRNDPresetWrapper* preset) {
  // Starts from the saved copy, not from the photo's current record, so a repeated redo does not
  // build on an earlier result. If the copy holds groups A and B and the preset only B, A stays
  // and B comes from the preset.
  ZRNDPresetWrapper* former = mFormer.value(photo).value(processType());
  ZRHeldCore<PCStackCtrlr> photoStack(new PCStackCtrlr());
  if (former) {
    const int32_t result = photoStack->loadArchiveWithUsage(former->data(), 1);
    if (result != kZRNoErr) return LOGGED(result);
  }
  ZRHeldCore<PCStackCtrlr> presetStack(new PCStackCtrlr());
  int32_t result = presetStack->loadArchiveWithUsage(preset->data(), preset->usage());
  if (result != kZRNoErr) return LOGGED(result);
  // Only the groups the preset holds change; the photo's others stay as they were.
  ZRHeldCore<PCStackSnapShot> snapshot;
  result = presetStack->createSnapShot(presetStack->getGroupIDs(), *snapshot.out());
  if (result != kZRNoErr) return LOGGED(result);
  result = photoStack->applySnapShot(snapshot.get());
  if (result != kZRNoErr) return LOGGED(result);
  ZRCFRef<CFDataRef> archive;
  result = photoStack->createArchiveWithTarget(nullptr, *archive.out());
  if (result != kZRNoErr) return LOGGED(result);
  if (!archive.get()) return LOGGED(kZRAllocationErr);
  ZRHeldCore<ZRNDPresetWrapper> record;
  if (former) {
    // A copy, because setData below would otherwise change the very record that undo writes back.
    record.reset(former->createCopy());
    if (!record) return LOGGED(kZRAllocationErr);
  } else {
    record.reset(new ZRNDPresetWrapper());
    record->setUsage(1);
    record->setPluginID({processType()});
    record->setFactory(false);
    record->setVisibleToUser(false);
  }
  record->setData(archive.get());
  return LOGGED(service->setSettingForPhoto(photo, processType(), record.get(), false, QString()));
}

int32_t BRUndoCmdApplyPreset::doRedo() {
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return LOGGED(kZRAllocationErr);
  ZRHeldCore<ZRNDPresetWrapper> preset;
  int32_t result = service->getPresetCopy(QString::fromStdString(mPresetPath), *preset.out());
  if (result != kZRNoErr) return LOGGED(result);
  if (!preset || !preset->data()) return LOGGED(kZRNotFoundErr);
  // The settings it holds belong to one module; none or several cannot be told apart.
  const QStringList modules = preset->pluginIDs();
  if (modules.size() != 1) return LOGGED(kZRNoResultErr);
  mPresetModule = modules.first();
  if (!mSaved) {
    result = saveFormerRecords(service.get());
    // Already logged by the helper, as is applyTo's code below; LOGGED here would log it twice.
    if (result != kZRNoErr) return result;
  }
  result = pccmd::beginStage(mProgress, 0, stageName(), mPhotos.size());
  if (result != kZRNoErr) return LOGGED(result);
  int32_t step = 0;
  for (const QString& photo : mPhotos) {
    result = applyTo(service.get(), photo, preset.get());
    if (result != kZRNoErr) return result;
    // A non-zero answer is the user's Cancel.
    result = pccmd::updateStage(mProgress, step++);
    // The photo just written counts too: with three photos and a cancel seen at step 1, the first
    // two are already changed and the rollback has to cover both.
    if (result != kZRNoErr) return LOGGED(result);
  }
  return kZRNoErr;
}

int32_t BRUndoCmdApplyPreset::doUndo() {
  // Without copies there is nothing to write back, as when the first redo could not read its
  // preset.
  if (!mSaved) return kZRNoResultErr;
  ZRHeldCore<ZRNDService> service(mPhotoSettings());
  if (!service) return LOGGED(kZRAllocationErr);
  // A rollback after a cancel runs on the cancelled progress: its answers stop nothing.
  int32_t result = pccmd::beginStage(mProgress, 0, stageName(), mPhotos.size());
  if (result != kZRNoErr && result != kUserCancelledErr) return LOGGED(result);
  int32_t last = kZRNoErr;
  int32_t step = 0;
  for (const QString& photo : mPhotos) {
    // value() returns a copy of the inner map, kept alive by this reference; the record pointers
    // in it still belong to mFormer, so nothing is released here.
    const QMap<QString, ZRNDPresetWrapper*>& records = mFormer.value(photo);
    // Every saved type goes back, not only processType(). For a photo with no saved records the
    // loop does nothing and only the removal below applies.
    for (auto record = records.constBegin(); record != records.constEnd(); ++record)
      last = LOGGED(service->setSettingForPhoto(photo, record.key(), record.value(), false, QString()));
    // The redo writes the editing module's record whatever module the preset names: that
    // is the record to take away from a photo that had none.
    if (!records.contains(processType())) last = LOGGED(service->removeSettingForPhoto(photo, processType()));
    pccmd::updateStage(mProgress, step++);
  }
  return last;
}
