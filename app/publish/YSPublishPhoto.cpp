/*
 * Publishes one photo: run() calls load(), which reads the stored record and the explore copy,
 * brings ids, file, collections and metadata up to date, uploads a JPEG preview when needed and
 * merges the result with the metadata server. The steps fill two batches side by side, mBatch for
 * the server and mStoreBatch for the local store, and the local one is handed on only after the
 * server has accepted its part. The preview comes from a service that reports through
 * previewReady() and previewError(); mLock and mWake join those reports, and signal(), to the
 * waiting run. The store, drive, cloud and catalogue must be set before run().
 */
#include "YSPublishPhoto.h"

#include "KLSettings.h"
#include "YSCtrlr.h"
#include "YSDatabase.h"
#include "YSDefs.h"
#include "YSExploreItem.h"
#include "YSPhoto.h"
#include "ZRCloud.h"

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtPreview/ZRQtPhotoBuilder.h>
#include <ZRQtRemote/ZRRemoteDrive.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <QBuffer>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

bool logAt(int32_t level, const QString& text) { return ZRQtLog::log(YSDefs::sLogParams(), level, text); }

// The line is passed in by the caller, since __LINE__ used here would give the same place for
// every failure.
void logFailure(int32_t code, int line) {
  if (code != 0 && code != 1007) ZRLogEvent(code, __FILE__, line);
}

const QString kNoEntry = QStringLiteral(
    "Creating preview failed because there was no entry.  Image does not exist at location: %1");

}  // namespace

YSPublishPhoto::YSPublishPhoto(const YSServices& services) : mServices(services), mLock(new CBaseMutex()), mWake(new CBaseCondition()) {}

// Releases what this object holds a reference to. mCatalogInfo, mDrive and mCloud are missing here
// because their setters take no reference, so their owner must keep them alive while the photo is
// being published.
YSPublishPhoto::~YSPublishPhoto() {
  if (mPhoto) mPhoto->Release();
  if (mStore) mStore->Release();
  if (mBatch) mBatch->Release();
  if (mExplorePhoto) mExplorePhoto->Release();
  if (mProperties) mProperties->Release();
  if (mPreviewImage) ZRImageRelease(mPreviewImage);
  mWake->Release();
  mLock->Release();
}

void YSPublishPhoto::setDatabase(YSDatabase* store) {
  // The new store is retained before the old one is released, so passing the store already set
  // cannot drop its last reference. setPreviewImage() keeps the same order.
  if (store) store->AddRef();
  if (mStore) mStore->Release();
  mStore = store;
}
void YSPublishPhoto::setCatalogInfo(YSCatalogInfo* info) { mCatalogInfo = info; }
void YSPublishPhoto::setRemoteDrive(ZRRemoteDrive* drive) { mDrive = drive; }
void YSPublishPhoto::setCloud(ZRCloud* cloud) { mCloud = cloud; }

void YSPublishPhoto::setPreviewImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mPreviewImage) ZRImageRelease(mPreviewImage);
  mPreviewImage = image;
}

QString YSPublishPhoto::displayPath() const {
  return mExplorePhoto ? mExplorePhoto->path().text() : QStringLiteral("Not set");
}

bool YSPublishPhoto::run() {
  // The caller learns only success or failure; for a failed upload the step that broke stays in
  // mFailureStage.
  const int32_t result = load();
  logAt(3, QStringLiteral("--- End publishing image: ") + displayPath());
  return result == 0;
}

void YSPublishPhoto::signal() {
  // The flag is set under mLock so that it cannot fall between the waiter's check of mCancelled
  // and its Wait(), where the wake-up would be lost. It is atomic as well because
  // createPathOnServer() reads it without the lock.
  StMutexLocker lock(mLock);
  mCancelled.store(true);
  mWake->Signal();
}

void YSPublishPhoto::previewReady(const ZRPreviewSvcInfo& info) {
  StMutexLocker lock(mLock);
  // Every client's reports reach every listener: take only this request's.
  if (info.clientID() != mPreviewClientId || info.path().text() != mWaitPath.text()) return;
  // Job ids are compared only when both sides have one. While job 12 is awaited, a report for job
  // 11 is dropped, but one with a negative id is accepted on client and path alone.
  const int32_t job = mWaitJobId.load();
  if (job >= 0 && info.jobID() >= 0 && info.jobID() != job) return;
  __ZRDoc* doc = info.runnable() ? info.runnable()->doc() : nullptr;
  if (doc != nullptr) {
    // The intermediate preview is preferred, with the composite or first layer image as fallback.
    // setPreviewImage() retains the image, so it outlives the report's document. If both are null,
    // mPreviewImage becomes null and the waiter goes by the status.
    __ZRImage* image = ZRDocGetIntermediatePreview(doc);
    if (image == nullptr) image = ZRDocGetCompositeOrFirstLayerImage(doc);
    setPreviewImage(image);
    mPreviewStatus = info.status();
  } else {
    mPreviewStatus = -1;
  }
  mPreviewReported = true;
  mWake->Signal();
}

void YSPublishPhoto::previewError(const ZRPreviewSvcInfo& info) {
  StMutexLocker lock(mLock);
  if (info.clientID() != mPreviewClientId || info.path().text() != mWaitPath.text()) return;
  const int32_t job = mWaitJobId.load();
  if (job >= 0 && info.jobID() >= 0 && info.jobID() != job) return;
  // An error that carries status 0 is stored as -1, because the waiter recognises a failure by a
  // status other than 0.
  mPreviewStatus = info.status() != 0 ? info.status() : -1;
  mPreviewReported = true;
  mWake->Signal();
}

// Meant to run once per object, since it creates mBatch and mPhoto without releasing earlier ones.
// The order of steps matters: updateIDs() supplies the ids that the folder path, the memberships
// and the keyword links are built from.
int32_t YSPublishPhoto::load() {
  ZRNDService* settings = mServices.photoSettingsAddRef();
  mBatch = new ZRCloudUpdate();
  mPublishTime = QDateTime::currentDateTimeUtc();
  logAt(3, QStringLiteral("YSPublishPhoto::loading item %1").arg(mPhotoId));
  YSCtrlr* controller = &mServices.publisher();
  int32_t result = 0;
  mPhoto = new YSPhoto();
  // The steps sit in a lambda so that each can leave early with return while the release of the
  // settings service and the removal check below still run.
  [&]() {
    if (!mStore->photoWithID(mPhotoId, *mPhoto)) {
      logAt(1, QStringLiteral("YSPublishPhoto::load could not find item %1").arg(mPhotoId));
      // A transaction without its record would be queued again at every sync.
      result = controller->settleOrphanTransaction(mPhotoId, nullptr);
      return;
    }
    if (mPhoto->numOwners() == 0) {
      logAt(3, QStringLiteral("YSPublishPhoto::load item %1 has no owners and will be skipped").arg(mPhotoId));
      // Nobody publishes it any more: it is taken off instead of waiting for ever.
      result = controller->settleOrphanTransaction(mPhotoId, mPhoto);
      return;
    }
    ZRExploreService* explore = mServices.explore();
    result = explore ? explore->readPhotoCopy(mPhoto->mExploreGlobalId, mExplorePhoto) : -1;
    if (result != 0) {
      logFailure(result, __LINE__);
      return;
    }
    if (mExplorePhoto == nullptr) {
      logAt(1, QStringLiteral("YSPublishPhoto::load item %1 explore photo failed to load").arg(mPhotoId));
      result = -1;
      return;
    }
    if (settings != nullptr) {
      ZRNDPresetWrapper* record = nullptr;
      // Failing to read the settings is logged but does not stop the photo. The text of the
      // settings id becomes the tail of the digest, so new settings lead to a new upload.
      const int32_t read = settings->getSettingForPhotoCopy(mExplorePhoto->guid(), record, true);
      logFailure(read, __LINE__);
      if (record != nullptr) {
        mSettingsId = ZRPreviewSvcSettingsText(record->uuid());
        record->Release();
      }
    }
    // Retained for the run by the read (released when the photo goes).
    mProperties = mExplorePhoto->getMetadataProperties();
    logAt(3, QStringLiteral("--- Begin publishing image: %1").arg(displayPath()));
    if ((result = updateIDs()) != 0) return;
    if ((result = loadFileInfo()) != 0) return;
    if ((result = loadCollections()) != 0) return;
    if ((result = loadMetaData()) != 0) return;
    // The photo goes into the server batch last, after the steps above have set its fields.
    mBatch->addItem(YSDefs::kClassPhotos, mPhoto->createJson());
    // If the server did not take the batch, the local changes are cleared too, so the store does
    // not record as published what the server never received. Earlier exits never reach
    // markPhotoPublished(), which is what receives mStoreBatch.
    if (!addToRemote()) {
      result = 6;
      mStoreBatch.Clear();
      return;
    }
    result = controller->markPhotoPublished(&mStoreBatch, mPhoto);
  }();
  if (settings) settings->Release();
  // Set by createJpgPreviewForPath() when the preview service reported an error. The outcome of
  // the removal replaces the upload's failure code, so run() returns true for a photo that was
  // taken off successfully.
  if (mRemoveFromPublishing) {
    result = controller->removePhotoFromPublisher(mPhoto);
    logAt(3, QStringLiteral("Removing photo from the publishing system: %1").arg(displayPath()));
  }
  if (result != 0) logAt(3, QStringLiteral("Failed to published: %1").arg(displayPath()));
  return result;
}

int32_t YSPublishPhoto::updateIDs() {
  const QString catalogueId = mCatalogInfo ? mCatalogInfo->id() : QString();
  const QString catalogueName = mCatalogInfo ? mCatalogInfo->name() : QString();
  auto* catalog = new YSCatalog();
  int32_t result = 0;
  // A missing catalogue record is created and a renamed one updated, in the store batch and the
  // server batch alike; an unchanged one causes no write.
  if (!mStore->catalog(*catalog)) {
    catalog->setId(catalogueId);
    catalog->setName(catalogueName, mPublishTime);
    catalog->setCatalogType(1, mPublishTime);
    result = mStore->addCatalog(&mStoreBatch, *catalog);
    if (result != 0) {
      logAt(1, QStringLiteral("Failed to add catalog: %1 %2").arg(catalogueName, displayPath()));
      catalog->Release();
      return result;
    }
    mBatch->addItem(YSDefs::kClassCatalogs, catalog->createJson());
  } else if (catalog->name() != catalogueName) {
    catalog->setName(catalogueName, mPublishTime);
    result = mStore->addCatalog(&mStoreBatch, *catalog);
    if (result != 0) logAt(1, QStringLiteral("Failed to update catalog: %1 %2").arg(catalogueName, displayPath()));
    mBatch->addItem(YSDefs::kClassCatalogs, catalog->createJson());
  }
  // The id is read from the record and not from mCatalogInfo, so a catalogue already in the store
  // keeps its id in the remote folder name.
  mCatalogRecordId = catalog->id();
  catalog->Release();
  // These ids are filled in only when empty. A photo published again keeps them, and with them the
  // server records and memberships derived from them.
  if (mPhoto->text(YSPhoto::kCatalogUuid).isEmpty()) mPhoto->setCatalogUuid(catalogueId, mPublishTime);
  if (mPhoto->text(YSPhoto::kLocalId).isEmpty()) mPhoto->setLocalId(mStore->nextLocalPhotoID(), mPublishTime);
  if (mPhoto->mId.isEmpty()) mPhoto->mId = YSPhoto::makeID(catalogueId, mPhoto->mGlobalId);
  return result;
}

QString YSPublishPhoto::folderComponent(const QString& name) {
  // The system volume's display name is "/": a folder name is one path component.
  if (name == QLatin1String("/") || name.isEmpty()) return QStringLiteral("Root");
  QString out = name;
  out.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (out == QLatin1String(".") || out == QLatin1String("..")) out.replace(QLatin1Char('.'), QLatin1Char('_'));
  return out;
}

QString YSPublishPhoto::remoteNameForFile(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  // Since the upload is a JPEG, other names get ".jpg" added to the full name: "a.png" becomes
  // "a.png.jpg", which keeps it apart from "a.jpg". The comparison is case-sensitive, so "a.JPG"
  // becomes "a.JPG.jpg", and a name that is just ".jpg" is also extended.
  if (dot > 0 && fileName.mid(dot + 1) == QLatin1String("jpg")) return fileName.left(dot) + QStringLiteral(".jpg");
  return fileName + QStringLiteral(".jpg");
}

template <typename Record>
int32_t YSPublishPhoto::dropReference(const QString& className, Record* record, bool found) {
  if (!found) return 0;
  int32_t result = 0;
  if (record->ysRelease() == 0) {
    mBatch->addOperation(YSOperation(kYSOperationRemove, className, record->id(), mPublishTime));
    if constexpr (std::is_same_v<Record, YSVolume>) result = mStore->removeVolume(&mStoreBatch, *record);
    if constexpr (std::is_same_v<Record, YSCamera>) result = mStore->removeCamera(&mStoreBatch, *record);
    if constexpr (std::is_same_v<Record, YSLens>) result = mStore->removeLens(&mStoreBatch, *record);
  } else {
    if constexpr (std::is_same_v<Record, YSVolume>) result = mStore->addVolume(&mStoreBatch, *record);
    if constexpr (std::is_same_v<Record, YSCamera>) result = mStore->addCamera(&mStoreBatch, *record, false);
    if constexpr (std::is_same_v<Record, YSLens>) result = mStore->addLens(&mStoreBatch, *record, false);
  }
  return result;
}

// Works out the photo's folder relative to its volume, then follows up a new file name, a new
// volume and a new digest, in that order. The path components must be ready before the upload at
// the end, which creates the remote folders from them.
int32_t YSPublishPhoto::loadFileInfo() {
  ZRQtPath path = mExplorePhoto->path();
  const QString folderText = path.pathOnly().text();
  const QString volumeText = path.volume();
  const QString volumeId = QStringLiteral("%1").arg(path.determineVolumeID());
  QString relative = folderText;
  // With the volume text "Photos", the folder "/Volumes/Photos/2020/May" first becomes
  // "/Volumes//2020/May"; cutting the nine characters of "/Volumes/" and the slash left in front
  // gives "2020/May".
  const int at = relative.indexOf(volumeText);
  if (at >= 0 && volumeText != QLatin1String("/")) relative.remove(at, volumeText.size());
  if (volumeText != QLatin1String("/") && relative.startsWith(QLatin1String("/Volumes/"))) {
    relative.remove(0, 9);
    if (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
  }
  // A volume mounted elsewhere than "/Volumes" keeps its mount point out of the folder.
  const QString mountPoint = path.fullVolume().text();
  if (volumeText != QLatin1String("/") && !mountPoint.isEmpty() && mountPoint != QLatin1String("/") &&
      folderText.startsWith(mountPoint)) {
    // For a volume mounted at "/mnt/disk", the folder "/mnt/disk/2020" gives "2020". This starts
    // again from the full folder text and replaces the result of the steps above.
    relative = folderText.mid(mountPoint.size());
    if (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
  }
  const QString digest = createDigest();
  int32_t pending = 0;
  ZRExploreService* explore = mServices.explore();
  if (explore == nullptr || !explore->isVolumeOnline(path.fullVolume())) {
    // An offline volume is not an immediate exit. The -1 is what the method returns if no rename,
    // volume change or upload below resets it to 0.
    pending = -1;
    logAt(3, QStringLiteral("Volume not available.  Can not publish %1 at this time.").arg(displayPath()));
  }
  const QString volumeName = ZRQtPathUtils::getPrettyVolumeName(ZRQtPath(volumeText, true), true);
  auto* volume = new YSVolume();
  const bool volumeFound = mStore->volumeWithVolumeID(volumeId, *volume);
  if (!volumeFound) {
    volume->setId(YSDefs::MakeUniqueID());
    volume->setName(volumeName, mPublishTime);
    volume->setUuid(volumeId, mPublishTime);
  }
  // The ids in the first two names keep catalogues and volumes of the same name in separate remote
  // folders. Catalogue c1, volume v1 named "Photos" and folder "2020/May" give "Catalog - c1",
  // "Volume - v1", "Photos", "2020", "May". createPathOnServer() walks this list, so its position
  // and path text are reset here too.
  mPathComponents = QStringList{QStringLiteral("Catalog - ") + mCatalogRecordId, QStringLiteral("Volume - ") + volume->id(),
                                folderComponent(volumeName)};
  for (const QString& piece : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) mPathComponents.append(piece);
  mNextComponent = 0;
  mPathSoFar.clear();
  YSCtrlr* controller = &mServices.publisher();
  auto finish = [&](int32_t code) {
    volume->Release();
    return code;
  };
  if (relative != mPhoto->text(YSPhoto::kFolder)) mPhoto->setFolder(relative, mPublishTime);
  const QString fileName = path.filename();
  if (fileName != mPhoto->text(YSPhoto::kFile)) {
    mPhoto->setFile(fileName, mPublishTime);
    // With no file id yet there is nothing on the drive to rename, and the upload below uses the
    // new name. The remote name must follow the same rule as in upload(): a video keeps its own
    // name, a photo gets the JPEG one.
    const QString fileId = mPhoto->text(YSPhoto::kGDFileId);
    if (!fileId.isEmpty() && mDrive != nullptr) {
      const QString remoteName = mPhoto->number(YSPhoto::kIsVideo) != 0 ? fileName : remoteNameForFile(fileName);
      QString newId;
      ZRRemoteDriveResult renamed;
      if (!mDrive->renameFile(fileId, remoteName, newId, renamed)) return finish(-1);
      // A rename may give the file another id. The photo is then passed to the controller at once,
      // and not at the end of the run, so that a later failure does not lose the new id.
      if (newId != fileId) {
        mPhoto->setGDFileId(newId, mPublishTime);
        const int32_t written = controller->updatePhotoMidPublish(mPhoto);
        if (written != 0) return finish(written);
      }
      pending = 0;
    }
  }
  // Also true at the first publish, when the photo names no volume yet and there is nothing to
  // lower. Moving a photo from volume A to B takes one use from A and adds one to B; publishing it
  // again from B skips this block, so it is not counted twice.
  if (mPhoto->text(YSPhoto::kVolumeUuid) != volume->uuid()) {
    // The volume the photo named before loses its count.
    auto* previous = new YSVolume();
    const QString before = mPhoto->text(YSPhoto::kVolumeUuid);
    int32_t result = before.isEmpty() ? 0 : dropReference(YSDefs::kClassVolumes, previous, mStore->volumeWithVolumeID(before, *previous));
    previous->Release();
    mPhoto->setVolumeUuid(volumeId, mPublishTime);
    mPhoto->mVolumeName = volumeName;
    // The use is added before the record is written, so the stored count includes this photo. The
    // server gets the volume only if it is new.
    volume->ysAddRef();
    if (result == 0) result = mStore->addVolume(&mStoreBatch, *volume);
    if (result != 0) {
      logAt(1, QStringLiteral("Failed to add volume: %1 %2 %3").arg(volumeName, volumeId, displayPath()));
      return finish(result);
    }
    pending = 0;
    if (!volumeFound) mBatch->addItem(YSDefs::kClassVolumes, volume->createJson());
  }
  // A photo whose file never reached the drive is uploaded whatever its digest says.
  if (mPhoto->text(YSPhoto::kDigest) != digest || mPhoto->text(YSPhoto::kGDFileId).isEmpty()) {
    QString fileId;
    // The digest is set only after the upload succeeded, so a failed one is tried again at the
    // next publish. Handing the photo on right away keeps the file id even if a later step fails.
    const int32_t stage = uploadImage(fileId);
    if (stage != 0) return finish(stage);
    mPhoto->setGDFileId(fileId, mPublishTime);
    mPhoto->setDigest(digest, mPublishTime);
    const int32_t written = controller->updatePhotoMidPublish(mPhoto);
    if (written != 0) return finish(written);
    pending = 0;
  }
  mPhoto->setIsVideo(0, mPublishTime);
  return finish(pending);
}

// Identifies the state of the picture that was uploaded: modification time to the second,
// orientation and settings id. A file changed on 1 May 2020 at 10:00 UTC with orientation 6 gives
// "Fri May 1 10:00:00 2020CW" plus the settings id. Changing this format would make stored digests
// stop matching, and those photos would be uploaded again.
QString YSPublishPhoto::createDigest() const {
  // UTC and the C locale: the digest must not change with the machine's zone or language.
  QString digest = QLocale::c().toString(mExplorePhoto->dateModified().toUTC(), QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
  if (mProperties) {
    int32_t orientation = 0;
    {
      ZRExploreMetadataLocker locker(mProperties);
      orientation = mProperties->orientation();
    }
    switch (orientation) {
      case 1: digest += QStringLiteral("N"); break;
      case 3: digest += QStringLiteral("180"); break;
      case 6: digest += QStringLiteral("CW"); break;
      case 8: digest += QStringLiteral("CCW"); break;
      default: break;
    }
  }
  return digest + mSettingsId;
}

// Collects the published collections for the photo's active albums and creates the missing ones.
// The caller must release every collection in the list, also when an error is returned, since the
// loop goes on after a failed album.
int32_t YSPublishPhoto::albumPubCollections(QList<YSPubCollection*>& list) {
  YSCtrlr* controller = &mServices.publisher();
  int32_t first = 0;
  const QList<ZRExploreKey> albums = mExplorePhoto->albumMemberships();
  for (const ZRExploreKey& album : albums) {
    YSPublishedItem* item = controller->publishedItemWithExploreID(album.show());
    if (item == nullptr || !item->isActive()) continue;
    YSExploreItem exploreItem(mServices.explore);
    int32_t result = exploreItem.initialize(album.show(), item->type());
    if (result != 0) {
      // An album that failed is reported even when a later one succeeds.
      if (first == 0) first = result;
      continue;
    }
    auto* collection = new YSPubCollection();
    // Looked up by the start of the id because makeID() builds it from the item's unique id and a
    // local id that is not known here.
    if (!mStore->pubCollectionStartsWithID(item->uniqueId(), *collection)) {
      const QString localId = mStore->nextLocalPubCollectionID();
      collection->setId(YSPubCollection::makeID(item->uniqueId(), localId));
      collection->setName(exploreItem.name(), mPublishTime);
      collection->setLocalID(localId, mPublishTime);
      collection->setParent(QString(), mPublishTime);
      collection->setCatalogID(mCatalogInfo ? mCatalogInfo->id() : QString(), mPublishTime);
      mBatch->addItem(YSDefs::kClassPubCollections, collection->createJson());
      result = mStore->addPubCollection(&mStoreBatch, *collection);
      if (result != 0 && first == 0) first = result;
    }
    list.append(collection);
  }
  return first;
}

int32_t YSPublishPhoto::loadCollections() {
  QList<YSPubCollection*> collections;
  int32_t result = albumPubCollections(collections);
  // Memberships are touched only when every album was read. With an incomplete list, a failed
  // album would look like one the photo has left, and its membership would be removed.
  if (result == 0) {
    YSPhotoPubCollections* memberships = mPhoto->collections();
    QStringList seen;
    for (YSPubCollection* collection : collections) {
      if (memberships->itemWithID(collection->id()) == nullptr) {
        auto* membership = new YSPhotoPubCollection();
        membership->setId(YSPhotoPubCollection::makeID(collection->id(), mPhoto->text(YSPhoto::kLocalId)));
        membership->setPhotoID(mPhoto->mId, mPublishTime);
        membership->setCatalogID(mPhoto->text(YSPhoto::kCatalogUuid), mPublishTime);
        membership->setCollectionID(collection->id(), mPublishTime);
        memberships->add(membership);
        mBatch->addItem(YSDefs::kClassPhotosPubCollections, membership->createJson());
        membership->Release();
      }
      seen.append(collection->id());
    }
    // What is left unseen belongs to albums that no longer hold the photo or are not active any
    // more. These memberships are removed on the server and from the photo.
    for (const QString& id : memberships->ids()) {
      if (seen.contains(id)) continue;
      YSPhotoPubCollection* membership = memberships->itemWithID(id);
      mBatch->addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassPhotosPubCollections,
                                       membership ? membership->id() : id, mPublishTime));
      memberships->removeItemWithID(id);
    }
  }
  for (YSPubCollection* collection : collections) collection->Release();
  return result;
}

QString YSPublishPhoto::flagValueFromMetaDataUsersFlags(int32_t flags) {
  // The whole value is compared, not single bits, so 6 counts as neutral, as does 0.
  if (flags == 2) return YSDefs::kFlagReject;
  if (flags == 4) return YSDefs::kFlagPick;
  return YSDefs::kFlagNeutral;
}

QString YSPublishPhoto::shutterSpeedText(const QString& exposure) {
  const QStringList parts = exposure.split(QLatin1Char('/'));
  // "1/250" becomes "0.004", while text without exactly one slash, such as "2", is returned
  // unchanged.
  if (parts.size() != 2) return exposure;
  bool okTop = false, okBottom = false;
  const double top = parts.at(0).trimmed().toDouble(&okTop);
  const double bottom = parts.at(1).trimmed().toDouble(&okBottom);
  // A fraction that is no number ("1/0", text) is kept as it was written.
  if (!okTop || !okBottom || bottom == 0.0 || !std::isfinite(top / bottom)) return exposure;
  return QStringLiteral("%1").arg(top / bottom);
}

QString YSPublishPhoto::apertureText(const QString& aperture) {
  QString text = aperture;
  return text.remove(QStringLiteral("f/"));
}

// Needs mProperties to be set and locked, which loadMetaData() takes care of. The make stands in
// when there is no model, and with neither the photo keeps the camera it had.
int32_t YSPublishPhoto::loadCameraModel() {
  QString name = mProperties->model();
  if (name.isEmpty()) name = mProperties->make();
  if (name.isEmpty()) return 0;
  auto* camera = new YSCamera();
  const bool found = mStore->cameraWithName(name, *camera);
  if (!found) {
    camera->setId(YSDefs::MakeUniqueID());
    camera->setName(name, mPublishTime);
  }
  int32_t result = 0;
  // Uses move only when the camera differs, so publishing the same photo again leaves the count
  // alone. The previous camera loses one and the new one gains one before it is written; the
  // server is sent only cameras the store did not know.
  if (mPhoto->text(YSPhoto::kCameraModel) != camera->id()) {
    const QString before = mPhoto->text(YSPhoto::kCameraModel);
    if (!before.isEmpty()) {
      auto* previous = new YSCamera();
      result = dropReference(YSDefs::kClassCameras, previous, mStore->cameraWithID(before, *previous));
      previous->Release();
    }
    mPhoto->setCameraModelUuid(camera->id(), mPublishTime);
    mPhoto->mCameraModelName = name;
    camera->ysAddRef();
    if (result == 0) result = mStore->addCamera(&mStoreBatch, *camera, !found);
    logFailure(result, __LINE__);
    if (result == 0 && !found) mBatch->addItem(YSDefs::kClassCameras, camera->createJson());
  }
  camera->Release();
  return result;
}

int32_t YSPublishPhoto::loadCameraLens() {
  const QString make = mProperties->lensMake();
  const QString model = mProperties->lensModel();
  // Make "AB" and model "50mm" give "AB 50mm"; the space is added only when both are present. The
  // joined name is the key for finding the lens in the store, so changing its form would create
  // second records for known lenses.
  QString name = make;
  if (!name.isEmpty() && !model.isEmpty()) name += QLatin1Char(' ');
  name += model;
  if (name.isEmpty()) return 0;
  auto* lens = new YSLens();
  const bool found = mStore->lensWithName(name, *lens);
  if (!found) {
    lens->setId(YSDefs::MakeUniqueID());
    lens->setName(name, mPublishTime);
  }
  int32_t result = 0;
  if (mPhoto->text(YSPhoto::kCameraLens) != lens->id()) {
    const QString before = mPhoto->text(YSPhoto::kCameraLens);
    if (!before.isEmpty()) {
      auto* previous = new YSLens();
      result = dropReference(YSDefs::kClassLenses, previous, mStore->lensWithID(before, *previous));
      previous->Release();
    }
    mPhoto->setCameraLensUuid(lens->id(), mPublishTime);
    mPhoto->mCameraLensName = name;
    lens->ysAddRef();
    if (result == 0) result = mStore->addLens(&mStoreBatch, *lens, !found);
    logFailure(result, __LINE__);
    if (result == 0 && !found) mBatch->addItem(YSDefs::kClassLenses, lens->createJson());
  }
  lens->Release();
  return result;
}

void YSPublishPhoto::loadShutterSpeed() {
  const QString exposure = mProperties->shutterSpeed();
  if (!exposure.isEmpty()) mPhoto->setShutterSpeed(shutterSpeedText(exposure), mPublishTime);
}

void YSPublishPhoto::loadAperture() {
  const QString aperture = mProperties->apertureString();
  if (!aperture.isEmpty()) mPhoto->setAperture(apertureText(aperture), mPublishTime);
}

int32_t YSPublishPhoto::loadMetaData() {
  // Without properties loadKeywords() sees an empty list and therefore removes the photo's keyword
  // links.
  if (mProperties == nullptr) return loadKeywords();
  int32_t result = 0;
  {
    ZRExploreMetadataLocker locker(mProperties);
    if ((result = loadCameraModel()) != 0) return result;
    if ((result = loadCameraLens()) != 0) return result;
    loadShutterSpeed();
    loadAperture();
    bool hasRating = false;
    const int32_t rating = mProperties->rating(&hasRating);
    // Rating and flag are reset when the file has none, so a rating taken away is also taken off
    // the server. Aperture, shutter speed, focal length, ISO and size keep their earlier value
    // when missing.
    mPhoto->setRating(hasRating ? rating : 0, mPublishTime);
    bool hasFlag = false;
    const int32_t flags = mProperties->userFlag(&hasFlag);
    mPhoto->setFlag(hasFlag ? flagValueFromMetaDataUsersFlags(flags) : YSDefs::kFlagNeutral, mPublishTime);
    const QDateTime capture = mProperties->captureDate();
    // Without a valid capture date the file's modification date is used, so the photo still gets a
    // time.
    mPhoto->setCaptureTime(capture.isValid() ? capture : mExplorePhoto->dateModified(), mPublishTime);
    const QString focal = mProperties->focalLengthString();
    if (!focal.isEmpty()) mPhoto->setFocalLength(focal, mPublishTime);
    const QString iso = mProperties->iso();
    if (!iso.isEmpty()) mPhoto->setISOSpeedRating(iso, mPublishTime);
    if (mProperties->isSet(ZRExploreMetadataProperties::kWidth)) mPhoto->setWidth(mProperties->width(), mPublishTime);
    if (mProperties->isSet(ZRExploreMetadataProperties::kHeight))
      mPhoto->setHeight(mProperties->height(), mPublishTime);
  }
  // Called after the block has closed because loadKeywords() locks the same properties itself.
  return loadKeywords();
}

int32_t YSPublishPhoto::loadKeywords() {
  QStringList keywords;
  if (mProperties) {
    ZRExploreMetadataLocker locker(mProperties);
    keywords = mProperties->keywords();
  }
  // Compares the photo's links with the file's keywords. If it had k1 and k2 and the file now
  // lists k2 and k3, k2 is just marked as seen, k3 is linked and its count raised, and the second
  // loop unlinks k1 and lowers its count.
  YSPhotoKeywords* links = mPhoto->keywords();
  QStringList seen;
  int32_t result = 0;
  for (const QString& text : keywords) {
    auto* keyword = new YSKeyword();
    const bool found = mStore->keywordWithName(text, *keyword);
    if (!found) {
      keyword->setId(YSDefs::MakeUniqueID());
      keyword->setName(text, mPublishTime);
    }
    // A keyword that is already linked gets no second link and no further use. It must still be
    // marked as seen, or the loop below would remove its link.
    if (links->itemWithID(keyword->id()) != nullptr || seen.contains(keyword->id())) {
      seen.append(keyword->id());
      keyword->Release();
      continue;
    }
    auto* link = new YSPhotoKeyword();
    link->mId = QStringLiteral("%1/%2").arg(mPhoto->mId, keyword->id());
    link->mKeywordId = keyword->id();
    link->mKeywordIdTime = mPublishTime;
    link->mPhotoId = mPhoto->mId;
    link->mPhotoIdTime = mPublishTime;
    link->mPresent = true;
    links->add(link);
    seen.append(keyword->id());
    mBatch->addItem(YSDefs::kClassPhotoKeywords, link->createJson());
    link->Release();
    keyword->ysAddRef();
    result = mStore->addKeyword(&mStoreBatch, *keyword, !found);
    if (result == 0 && !found) mBatch->addItem(YSDefs::kClassKeywords, keyword->createJson());
    keyword->Release();
    if (result != 0) return result;
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (const QString& keywordId : links->ids()) {
    if (seen.contains(keywordId)) continue;
    YSPhotoKeyword* link = links->itemWithID(keywordId);
    mBatch->addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassPhotoKeywords, link ? link->mId : keywordId, now));
    links->removeItemWithID(keywordId);
    auto* keyword = new YSKeyword();
    if (mStore->keywordWithID(keywordId, *keyword)) {
      // When the last photo drops a keyword, the record goes from server and store; otherwise only
      // its lowered count is written to the store.
      if (keyword->ysRelease() == 0) {
        mBatch->addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassKeywords, keyword->id(), now));
        result = mStore->removeKeyword(&mStoreBatch, *keyword);
      } else {
        result = mStore->addKeyword(&mStoreBatch, *keyword, false);
      }
    }
    keyword->Release();
    if (result != 0) return result;
  }
  return result;
}

bool YSPublishPhoto::authorize() {
  logAt(3, QStringLiteral("Authorizing"));
  return mDrive != nullptr && mDrive->auth() != nullptr && mDrive->auth()->authorize();
}

// Each step needs the one before, and the first to fail gives the result: 1 authorization, 2 root
// folder, 3 folder path, 4 preview or upload. authorize() also makes sure that mDrive and its
// auth() are not null, which createPathOnServer() relies on.
int32_t YSPublishPhoto::uploadImage(QString& fileId) {
  int32_t stage = 0;
  QString rootId;
  if (!authorize()) {
    stage = 1;
  } else if (!mServices.publisher().getMavrelFolder(mDrive, true, rootId)) {
    stage = 2;
  } else {
    logAt(3, QStringLiteral("Creating Path"));
    if (!createPathOnServer(rootId))
      stage = 3;
    else if (!upload(fileId))
      stage = 4;
  }
  mFailureStage = stage;
  return stage;
}

// Walks mPathComponents from the root folder down and leaves the id of the deepest folder in
// mCurrentFolderId for upload(). It expects mNextComponent at 0 and mPathSoFar empty, as
// loadFileInfo() sets them. A cancel takes effect between two components.
bool YSPublishPhoto::createPathOnServer(const QString& parentId) {
  YSCtrlr* controller = &mServices.publisher();
  const QString driveKey = mDrive->auth()->id();
  QString parent = parentId;
  while (true) {
    if (mCancelled.load()) return false;
    if (mNextComponent >= mPathComponents.size()) return true;
    const QString component = mPathComponents.at(mNextComponent);
    mPathSoFar += QLatin1Char('/') + component;
    QString id;
    // The controller remembers folder ids by account and full path, which spares the drive a
    // request. The key is the whole path, such as "/Catalog - c1/Volume - v1", because the same
    // component name can occur under different parents.
    if (controller->driveIDForPath(driveKey, mPathSoFar, id)) {
      ++mNextComponent;
      mCurrentFolderId = id;
      parent = id;
      continue;
    }
    ZRRemoteDriveResult found;
    // Looks for the folder before creating it, so that one made in an earlier run is used again
    // instead of getting a twin of the same name.
    if (mDrive->findFolder(parent, component, found) && !found.fileInfo.id.isEmpty()) {
      logAt(3, QStringLiteral("Folder exists on remote server: %1 - %2").arg(component, found.fileInfo.id));
      id = found.fileInfo.id;
    } else {
      ZRRemoteDriveResult made;
      if (!mDrive->createFolder(parent, component, made) || made.fileInfo.id.isEmpty()) {
        logAt(1, QStringLiteral("Failed to to create folder: %1").arg(component));
        return false;
      }
      logAt(3, QStringLiteral("Created folder: %1 - %2").arg(component, made.fileInfo.id));
      id = made.fileInfo.id;
    }
    ++mNextComponent;
    mCurrentFolderId = id;
    controller->addPathForDriveID(driveKey, mPathSoFar, id);
    parent = id;
  }
}

bool YSPublishPhoto::upload(QString& fileId) {
  const ZRQtPath path = mExplorePhoto->path();
  // Must be declared before the device: QBuffer reads from this array without owning it, and
  // locals are destroyed in reverse order, so the array outlives the buffer.
  QByteArray jpeg;
  std::unique_ptr<QIODevice> device;
  QString remoteName;
  if (mPhoto->number(YSPhoto::kIsVideo) == 0) {
    remoteName = remoteNameForFile(path.filename());
    if (createJpgPreviewForPath(path, jpeg) == 0) device = std::make_unique<QBuffer>(&jpeg);
  } else {
    remoteName = path.filename();
    device = std::make_unique<QFile>(path.text());
  }
  logAt(3, QStringLiteral("Uploading image"));
  // No device means that the preview could not be made; the reason was logged there.
  if (!device) return false;
  if (!device->open(QIODevice::ReadOnly)) {
    logAt(1, QStringLiteral("Image buffer open failed: %1").arg(displayPath()));
    return false;
  }
  ZRRemoteDriveResult result;
  const bool ok = mDrive->uploadFile(mCurrentFolderId, mPhoto->text(YSPhoto::kGDFileId), remoteName, *device, result);
  device->close();
  if (!ok) {
    logAt(1, QStringLiteral("Upload failed: %1").arg(displayPath()));
    return false;
  }
  fileId = result.fileInfo.id;
  return true;
}

int32_t YSPublishPhoto::createJpgPreviewForPath(const ZRQtPath& path, QByteArray& data) {
  ZRPreviewSvc* service = mServices.previewsAddRef();
  if (service == nullptr) return -1;
  logAt(3, QStringLiteral("Creating Preview %1").arg(path.text()));
  const int32_t side = mServices.settings().fotrelImageSize() == QLatin1String("2X") ? 4096 : 2048;
  // A missing file fails the upload but does not set mRemoveFromPublishing, so the photo is not
  // taken off for it.
  if (!path.exists()) {
    logAt(1, kNoEntry.arg(path.text()));
    service->Release();
    return -1;
  }
  if (mPreviewClientId < 0) mPreviewClientId = service->makeClientID(QStringLiteral("YSPublishPhoto"));
  // Registered before the job is queued so that an early report is not missed. The removal near
  // the end has to be reached on every path from here on, because the service would otherwise keep
  // calling this object.
  service->addListener(this);
  ZRQtPhotoBuilder builder;
  ZRPreviewSvcParams* params = nullptr;
  int32_t result = builder.makeParams(path, params, true);
  bool produced = false;
  if (result != 0 || params == nullptr) {
    logFailure(result, __LINE__);
  } else {
    params->setKindFlags(path.isRawPhoto() ? (kPreviewSvcKindPreview | kPreviewSvcKindRawProxy) : kPreviewSvcKindPreview);
    params->setFullSize(false);
    params->setPriority(0);
    params->setSize(ZRSize{side, side});
    params->setSecondSize(ZRSize{side, side});
    params->setClientID(mPreviewClientId);
    params->setClientName(QStringLiteral("YSPublishPhoto"));
    // The lock is held from the reset of the wait state through queueJob(), so a report from
    // another thread has to wait until Wait() lets go of the lock, and by then the job id is
    // stored.
    StMutexLocker lock(mLock);
    mWaitPath = path;
    mWaitJobId.store(-1);
    mPreviewReported = false;
    mPreviewStatus = 0;
    result = service->queueJob(params);
    if (result == 0) {
      mWaitJobId.store(params->jobID());
      // Two rounds, because a report may arrive with status 0 and no image. That is neither
      // success nor failure, so the flag is cleared and one more report is awaited, again for up
      // to kPreviewWaitMs.
      for (int wait = 0; wait < 2; ++wait) {
        // A report that came before the wait (a quick service) is used, not waited for.
        if (!mPreviewReported && !mCancelled.load()) {
          // A timeout only ends the attempt: the photo fails this time but stays in publishing.
          // The flag is checked again because a report may have come in just as the time ran out.
          if (mWake->Wait(mLock, kPreviewWaitMs) != 0 && !mPreviewReported) {
            logAt(3, QStringLiteral("Creating preview failed because it timed out. %1").arg(displayPath()));
            break;
          }
        }
        if (mCancelled.load()) break;
        // The image is looked at before the status, so one that arrived is used even if the report
        // carried an error status.
        if (mPreviewImage != nullptr) {
          if (createJpegWithImage(mPreviewImage, data) == 0)
            produced = true;
          else
            logAt(1, QStringLiteral("Creating preview failed because image failed to be converted to JPG: %1")
                         .arg(displayPath()));
          break;
        }
        if (mPreviewReported && mPreviewStatus != 0) {
          if (mPreviewStatus == 1054)
            logAt(1, kNoEntry.arg(displayPath()));
          else
            logAt(1, QStringLiteral("Error %1 creating preview. %2").arg(mPreviewStatus).arg(displayPath()));
          mRemoveFromPublishing = true;
          break;
        }
        mPreviewReported = false;
      }
    } else {
      logFailure(result, __LINE__);
    }
    // With the awaited path cleared, late reports for this photo no longer match. The params are
    // then released with the lock free, so a listener call waiting for it is not held up
    // meanwhile.
    mWaitPath = ZRQtPath();
    lock.Unlock();
    params->Release();
    lock.Lock();
  }
  service->removeListener(this);
  service->Release();
  return produced ? 0 : -1;
}

int32_t YSPublishPhoto::createJpegWithImage(__ZRImage* image, QByteArray& data) {
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  const ZRRect bounds = ZRImageGetBounds(image);
  // The image is wrapped in a document of its own size, colour space and depth with a single
  // layer, because the format writer saves documents, not images.
  __ZRDoc* doc = ZRDocCreateWithParams(bounds, ZRImageGetColorSpaceType(image), ZRImageGetDepth(image),
                                       ZRImageGetNumPlanes(image), 2, 72.0, 72.0);
  int32_t result = -1;
  if (stream != nullptr && doc != nullptr) {
    __ZRLayer* layer = ZRDocAddLayerParams(doc, CFSTR(""), bounds, false, ZRImageGetTransparency(image), 0, -1);
    ZRLayerSetImage(layer, image);
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    // The uploaded JPEG carries no metadata; what the service shows about the photo travels in the
    // server batch instead.
    ZRImageFormatOptionsSetNoMetaData(options, 1);
    ZRImageFormatOptionsSetJpegQuality(options, 80);
    result = ZRImageFormatSaveDocToStream(stream, 2, options, doc, nullptr);
    if (result == 0) {
      CFDataRef bytes = ZRStreamGetData(stream);
      if (bytes != nullptr)
        data = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes)), static_cast<int>(CFDataGetLength(bytes)));
    }
    ZRImageFormatOptionsRelease(options);
  }
  if (doc) ZRDocRelease(doc);
  if (stream) ZRStreamRelease(stream);
  return result;
}

bool YSPublishPhoto::addToRemote() {
  logAt(3, QStringLiteral("Adding to cloud"));
  // Sends everything the steps collected in one merge, so the photo arrives together with the
  // records it refers to. Without a cloud it reports failure, and load() clears the local batch.
  const QByteArray json = mBatch->createJson();
  logAt(3, QString::fromUtf8(json));
  ZRHttpResult result;
  return mCloud != nullptr && mCloud->databaseMerge(json, result);
}
