/*
 * Turns photos by quarter turns and undoes the turn by running the same code in the other
 * direction. redo() and undo() set mReversing and enter runOnMainThread(), which turns the open
 * stack if there is one, then lets execute() start the job for the catalogue ids. On the worker,
 * run() goes photo by photo through rotatePersistedPhoto(), where a late failure reverses the
 * earlier writes of that photo. The worker fills mItems, mResult and mMessage; the main thread
 * reads them in slots the worker waits for, or after wait(). One of the initialize() forms must
 * come before the first redo().
 */
#include "PCUndoCmdRotate.h"

#include "KLPhotoErrorReport.h"
#include "PCPreviewImageLoader.h"
#include "PCRotateViews.h"
#include "PCStackCtrlr.h"
#include "PCUndoCmdSupport.h"

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>

#include <QApplication>

#include <algorithm>

const QString PCUndoCmdRotate::kContext = QStringLiteral("user_rotate");

namespace {

const QString& presetType() {
  static const QString type = pcbundle::qstring(kZRHBXPluginIDProcess);
  return type;
}

// Answers 0 for a value that is no quarter turn; rollBack() takes 0 as nothing to do.
int32_t opposite(int32_t direction) {
  if (direction == kZRCoreRotate90) return kZRCoreRotateMinus90;
  if (direction == kZRCoreRotateMinus90) return kZRCoreRotate90;
  return 0;
}

}  // namespace

PCUndoCmdRotate::PCUndoCmdRotate(const PCServices& services) : mServices(services) { setText(tr("Rotate Photo")); }

PCUndoCmdRotate::~PCUndoCmdRotate() {
  // The job works on members of this object, so it has to be over before they are destroyed.
  wait();
  if (mStackCtrlr) mStackCtrlr->Release();
}

int32_t PCUndoCmdRotate::initialize(const std::shared_ptr<PCRotateViews>& views, const QList<ZRExploreKey>& keys,
                                    ZRCoreRotateDirection direction) {
  mDirection = direction;
  mViews = views;
  // Kept apart from mViews because the weak pointer can expire: an undo after the views are gone
  // still writes with the same context as the redo did.
  mWithViews = views != nullptr;
  ZRHeldCore<ZRExploreService> explore(mServices.exploreAddRef());
  if (!explore) return PC_LOGGED(kZRNotFoundErr);
  for (const ZRExploreKey& key : keys) {
    QString id;
    int32_t result = explore->guidForKey(key, id);
    // A lookup that succeeds with an empty id counts as not found, so no empty id gets into
    // mPhotoIds.
    if (result == kZRNoErr && id.isEmpty()) result = kZRNotFoundErr;
    if (result != kZRNoErr) return PC_LOGGED(result);
    mPhotoIds.append(id);
  }
  return kZRNoErr;
}

int32_t PCUndoCmdRotate::initialize(PCStackCtrlr* stackCtrlr, ZRCoreRotateDirection direction) {
  pcbundle::retainInto(mStackCtrlr, stackCtrlr);
  mDirection = direction;
  return kZRNoErr;
}

// A stored kZRCoreRotate90 gives kZRCoreRotate90 on redo and kZRCoreRotateMinus90 on undo. The
// stored direction itself never changes, so redo and undo can alternate any number of times.
int32_t PCUndoCmdRotate::runDirection() const {
  if (mDirection != kZRCoreRotate90 && mDirection != kZRCoreRotateMinus90) return 0;
  return mReversing ? opposite(mDirection) : mDirection;
}

// ---- Main thread ------------------------------------------------------------------------------------

void PCUndoCmdRotate::redo() {
  mReversing = false;
  runOnMainThread();
}

void PCUndoCmdRotate::undo() {
  mReversing = true;
  runOnMainThread();
}

void PCUndoCmdRotate::runOnMainThread() {
  mResult = kZRNoErr;
  mMessage.clear();
  if (mStackCtrlr) mResult = doInMemoryPhoto();
  // A failed turn of the open stack skips the catalogue photos. The return value is not needed,
  // since run() stores the worker's code in mResult.
  if (mResult == kZRNoErr) execute();
  // Only the settings check fills mMessage. Its text names the sizes and orientations that clash,
  // so it is shown in place of the general error report.
  if (!mMessage.isEmpty()) {
    MavrelMessageBox::warning(QApplication::activeWindow(), tr("Rotate Photo"), mMessage);
  } else if (mResult != kZRNoErr) {
    KLPhotoErrorReport::show(mResult, tr("Rotate Photo"), QString());
  }
  // Whatever turned in this run has been turned back: the step is dropped.
  if (mResult != kZRNoErr) setObsolete(true);
}

int32_t PCUndoCmdRotate::doInMemoryPhoto() {
  const int32_t direction = runDirection();
  if (direction == 0 || !mStackCtrlr) return kZRNoErr;
  return PC_LOGGED(mStackCtrlr->rotateDirection(direction, false, true));
}

int32_t PCUndoCmdRotate::execute() {
  // A command made for the open photo has no ids and ends here, with the result of
  // doInMemoryPhoto() untouched.
  if (mPhotoIds.isEmpty()) return mResult;
  // With a blocking queued connection the worker stands still in its emit until the slot has
  // returned, so the slot can read mItems without a lock. Both connections last for one run only.
  const QMetaObject::Connection view =
      connect(this, &PCUndoCmdRotate::updateView, this, &PCUndoCmdRotate::onUpdateView, Qt::BlockingQueuedConnection);
  const QMetaObject::Connection keyDoc =
      connect(this, &PCUndoCmdRotate::setKeyDoc, this, &PCUndoCmdRotate::onSetKeyDoc, Qt::BlockingQueuedConnection);
  MavrelProgressMgr* progress = &mServices.progress();
  // The progress manager is shared, so its delay is remembered here and put back after the run.
  const int delay = progress->delay();
  const bool began = progress->beginProgress(QApplication::activeWindow()) == kZRNoErr;
  if (began) {
    progress->setDelay(1000);
    progress->setCancelEnabled(false);
    progress->setTitle(tr("Rotating Photos"));
  }
  start();
  if (began) {
    progress->runProgressIndeterminate(tr("Rotate Photos"));
    progress->endProgress();
    progress->setDelay(delay);
  }
  // mResult belongs to the worker until the job has ended; only after this wait may it be read.
  wait();
  // Without the disconnects each further undo or redo would add a connection, and the slots would
  // run twice, then three times for one signal.
  disconnect(view);
  disconnect(keyDoc);
  return mResult;
}

void PCUndoCmdRotate::onUpdateView() {
  if (const std::shared_ptr<PCRotateViews> views = mViews.lock()) views->updateOrientation(mItems);
}

void PCUndoCmdRotate::onSetKeyDoc() {
  if (const std::shared_ptr<PCRotateViews> views = mViews.lock()) views->updatePresetBrowserOrientation(mItems);
}

// Only items that rotatePersistedPhoto() gave a photo are decoded, which are those whose key was
// among the detail view's keys at the start of the run.
int32_t PCUndoCmdRotate::loadKeyDoc() {
  ZRHeldCore<ZRPreviewSvc> previews(mServices.previewsAddRef());
  for (PCUndoCmdRotateItem& item : mItems) {
    ZRExplorePhoto* photo = item.photo();
    if (!photo) continue;  // not shown in the detail view
    PCPreviewImageLoader loader;
    loader.loadDoc(photo->path(), photo, previews.get());
    // The item takes its own reference, so its document does not depend on the loader, which is
    // destroyed at the end of this pass.
    item.setDoc(loader.doc());
  }
  emit setKeyDoc();
  return kZRNoErr;
}

// ---- Worker thread ----------------------------------------------------------------------------------

void PCUndoCmdRotate::run() {
  mResult = doPersistedPhotos();
  // Runs on the worker and before the progress ends, so the completion must not touch widgets
  // directly.
  if (mResult == kZRNoErr && mCompletion) mCompletion();
  mServices.progress().endProgress();
}

int32_t PCUndoCmdRotate::doPersistedPhotos() {
  ZRHeldCore<ZRNDService> presets(mServices.photoSettingsAddRef());
  ZRHeldCore<ZRExploreService> explore(mServices.exploreAddRef());
  if (!presets || !explore) return PC_LOGGED(kZRNotFoundErr);
  // Held for the whole run: the views stay while their photos turn.
  const std::shared_ptr<PCRotateViews> views = mViews.lock();
  if (views) {
    // Taken once before the first photo turns; rotatePersistedPhoto() checks each key against this
    // set.
    mDetailViewKeys = views->detailViewKeys();
    // The watcher stays paused until the views have been told. Failures below leave the loop by
    // break, not by return, so the matching call at the end is reached.
    views->setPauseFileWatcher(true);
  } else {
    mDetailViewKeys.clear();
  }
  mItems.clear();
  int32_t result = kZRNoErr;
  for (const QString& id : mPhotoIds) {
    PCUndoCmdRotateItem item;
    item.photoId = id;
    // The command stores ids and asks for the key anew in each run, so an undo works with the key
    // the catalogue has now.
    result = explore->keyForGuid(id, item.key);
    if (result == kZRNoErr && !item.key.isValid()) result = kZRNotFoundErr;
    if (result == kZRNoErr) result = doPersistedPhoto(explore.get(), presets.get(), item);
    if (result != kZRNoErr) break;
    // Skipped items such as Photoshop documents stay out of mItems, so neither the views nor
    // rollBack() treat them as turned. The photo that failed is not in it either:
    // rotatePersistedPhoto() has reversed its own writes.
    if (item.rotated) mItems.append(item);
  }
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    // A half-done rotation is no state any step could undo: what turned turns back.
    rollBack(explore.get(), presets.get(), mItems, opposite(runDirection()));
    // After a failure the views are still refreshed below, but with an empty list.
    mItems.clear();
  }
  if (views) {
    emit updateView();
    loadKeyDoc();
    views->setPauseFileWatcher(false);
  }
  return result;
}

// If photos 1 and 2 have turned and 3 fails, 2 turns back first, then 1. Each gets a fresh item
// with only id and key, so size and orientation are read again from the catalogue. A failure here
// is logged and the remaining photos are still tried.
void PCUndoCmdRotate::rollBack(ZRExploreService* explore, ZRNDService* presets,
                               const QList<PCUndoCmdRotateItem>& turned, int32_t direction) {
  if (direction == 0) return;
  for (auto it = turned.crbegin(); it != turned.crend(); ++it) {
    PCUndoCmdRotateItem back;
    back.photoId = it->photoId;
    back.key = it->key;
    PC_LOGGED(rotatePersistedPhoto(explore, presets, back, direction));
  }
}

int32_t PCUndoCmdRotate::doPersistedPhoto(ZRExploreService* explore, ZRNDService* presets,
                                          PCUndoCmdRotateItem& item) {
  const int32_t direction = runDirection();
  if (direction == 0) return kZRNoErr;
  return PC_LOGGED(rotatePersistedPhoto(explore, presets, item, direction));
}

QString PCUndoCmdRotate::contextForKey(const ZRExploreKey& key) const {
  return key.isValid() && mWithViews ? kContext : QString();
}

// Success with a null record means there is nothing to store: the photo has no settings of this
// type, or the record is missing or holds no data. The caller tests the record, not the code, to
// tell the cases apart.
int32_t PCUndoCmdRotate::prepareSettings(ZRNDService* presets, PCUndoCmdRotateItem& item,
                                         ZRNDPresetWrapper*& record, CFDataRef& oldArchive) {
  record = nullptr;
  oldArchive = nullptr;
  QList<QString> types;
  int32_t result = presets->getSettingTypesForPhoto(item.photoId, types);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!types.contains(presetType())) return kZRNoErr;
  ZRHeldCore<ZRNDPresetWrapper> stored;
  result = presets->getSettingForPhotoCopy(item.photoId, presetType(), *stored.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!stored || !stored->data()) return kZRNoErr;
  // A temporary stack controller does the turn on the stored archive, so the stack open in the
  // editor is not involved.
  ZRHeldCore<PCStackCtrlr> stack(new PCStackCtrlr());
  result = stack->loadArchive(stored->data());
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!stack->settingsSanityCheck(item.orientationBefore, item.sizeBefore.width, item.sizeBefore.height)) {
    const ZRSize settings = stack->settingsDimension();
    mMessage = tr("The orientation of the settings do not match the orientation of the photo.  The photo can not be "
                  "rotated.\n\t\t\n\t\tPhoto - Orientation: %1 Width: %2 Height:%3\n\t\tSettings - Orientation: %4 "
                  "Width: %5 Height: %6")
                   .arg(item.orientation)
                   .arg(item.sizeBefore.width)
                   .arg(item.sizeBefore.height)
                   .arg(stack->settingsOrientation())
                   .arg(settings.width)
                   .arg(settings.height);
    return PC_LOGGED(kSettingsMismatchErr);
  }
  // The stack is given the photo as it was before the turn, for instance {0, 0, 6000, 4000} for a
  // 6000 by 4000 photo. rotate() then takes the new orientation, not a direction as
  // rotateDirection() does.
  stack->setOrigImageRectAt100(ZRRectF{0, 0, static_cast<float>(item.sizeBefore.width),
                                       static_cast<float>(item.sizeBefore.height)});
  stack->setOriginalOrientation(item.orientationBefore);
  result = stack->rotate(item.orientation, false, true);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCFRef<CFDataRef> archive;
  result = stack->createArchive(nullptr, *archive.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Retained before setData() replaces it in the record. rotatePersistedPhoto() needs this archive
  // to restore the settings when the catalogue update fails.
  oldArchive = stored->data();
  CFRetain(oldArchive);
  stored->setData(archive.get());
  item.setSettings(archive.get());
  record = stored.release();
  return kZRNoErr;
}

// The order is check, cached previews, settings, catalogue. Whatever fails after the previews have
// turned undoes the steps before it, so the three stay in the same orientation.
int32_t PCUndoCmdRotate::rotatePersistedPhoto(ZRExploreService* explore, ZRNDService* presets,
                                              PCUndoCmdRotateItem& item, int32_t direction) {
  const QString context = contextForKey(item.key);
  ZRHeldCore<ZRExploreBaseItem> read;
  int32_t result = explore->readCopy(item.key, kExploreReadMetadataFromFile, *read.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRQtPath path;
  result = explore->pathFromKey(item.key, path);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Photoshop documents keep their layers as they are; an item that is no photo has
  // nothing to turn.
  if (path.isPhotoshop() || !read || read->type() != kExploreItemTypePhoto) {
    item.rotated = false;
    return kZRNoErr;
  }
  auto* photo = static_cast<ZRExplorePhoto*>(read.get());
  ZRHeldCore<ZRExploreMetadataProperties> properties(photo->getMetadataProperties());
  if (!properties) {
    // The new object is attached to the photo, so the values set on it further down are the ones
    // update() receives with the photo.
    properties.reset(new ZRExploreMetadataProperties());
    photo->setMetadataProperties(properties.get());
  }
  // Only fills the item with the old and new values; the metadata itself is changed after previews
  // and settings have been written.
  result = item.updateOrientation(explore, photo, properties.get(), direction);
  if (result != kZRNoErr) return PC_LOGGED(result);

  // The settings are checked and turned first: a photo whose settings do not fit stops
  // the run before any of its pictures turn.
  ZRHeldCore<ZRNDPresetWrapper> record;
  ZRCFRef<CFDataRef> oldArchive;
  result = prepareSettings(presets, item, *record.out(), *oldArchive.out());
  // Returned as it is, because prepareSettings() has already logged it.
  if (result != kZRNoErr) return result;

  const std::shared_ptr<PCRotateViews> views = mViews.lock();
  // One serial serves the turn and, if needed, the turn back; -1 stands for a run without live
  // views.
  const int32_t serial = views ? views->makeSerial(item.key) : -1;
  const bool clockwise = direction == kZRCoreRotate90;
  result = rotateCaches(path, clockwise, serial);
  if (result != kZRNoErr) return PC_LOGGED(result);
  auto turnCachesBack = [&] { PC_LOGGED(rotateCaches(path, !clockwise, serial)); };

  if (record) {
    result = presets->setSettingForPhoto(item.photoId, presetType(), record.get(), true, context);
    if (result != kZRNoErr) {
      turnCachesBack();
      return PC_LOGGED(result);
    }
  }
  {
    // The block ends the lock before update() is called with the same photo.
    ZRExploreMetadataLocker lock(properties.get());
    properties->setOrientation(item.orientation);
    properties->setDimensions(item.size.width, item.size.height);
  }
  QString errorText;
  result = explore->update(photo, kExploreUpdateMetadata, nullptr, errorText);
  if (result != kZRNoErr) {
    // The photo keeps the orientation it had: its settings and pictures go back too.
    if (record) {
      record->setData(oldArchive.get());
      PC_LOGGED(presets->setSettingForPhoto(item.photoId, presetType(), record.get(), true, context));
    }
    turnCachesBack();
    return PC_LOGGED(result);
  }
  // Keeping the photo in the item is what marks it for decoding in loadKeyDoc().
  if (views && mDetailViewKeys.contains(item.key)) item.setPhoto(photo);
  return kZRNoErr;
}

// No preview service or no cache entry for the path is a success, as there are no cached pictures
// to turn.
int32_t PCUndoCmdRotate::rotateCaches(const ZRQtPath& path, bool clockwise, int32_t serial) {
  ZRHeldCore<ZRPreviewSvc> previews(mServices.previewsAddRef());
  if (!previews) return kZRNoErr;
  ZRHeldCore<ZRPreviewSvcEntry> entry(previews->checkCacheCopy(path));
  if (!entry) return kZRNoErr;
  // Jobs for this path are cancelled first, so they do not work on the entry while it turns.
  int32_t result = previews->cancelJobByPath(path, false, true);
  if (result != kZRNoErr) return PC_LOGGED(result);
  bool changed = false;
  result = entry->rotate90(clockwise, serial, changed);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (changed) entry->invalidate(true);
  return kZRNoErr;
}
