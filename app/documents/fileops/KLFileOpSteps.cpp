// KLFileOp: the steps the operations share: counting and copying files and folders,
// deleting and moving with the catalogue records and settings, and sending what is in the
// way of a "Replace" to the trash.
#include "KLFileOp.h"

#include "KLFileOpCopyAhead.h"
#include "KLFileOpCorvaneTools.h"
#include "KLFileOpSettingsCopier.h"

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDir>
#include <QHash>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {


int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

// Whether anything, even a link that leads nowhere, is at the path.
bool taken(const ZRQtPath& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path.text()).constData(), &info) == 0;
}

ZRQtPath child(const ZRQtPath& folder, const QString& name, bool isFolder) {
  ZRQtPath path(folder.text(), true);
  if (!path.append(name, isFolder)) return ZRQtPath();
  return path;
}

// The suffix an item of a group ends in: a settings sidecar the service's extension.
QString suffixOf(const KLFileOpItem* item) {
  if (item->fullPath().isCorvane()) return ZRNDService::kSidecarExtension.mid(1);
  return item->fullPath().suffix();
}

}  // namespace

// ---- Unique names for a group -------------------------------------------------------------------

namespace {

// The base name under which every file of the group is free in the folder: the primary's
// own, then " 1", " 2", ... (the sidecars keep their photo's name).
QString uniqueBaseFor(const KLFileOpItemGroup* group, const ZRQtPath& folder) {
  const KLFileOpItem* primary = group->findPrimaryFile();
  const QString base = primary ? primary->fullPath().baseName() : QString();
  for (int n = 0; n < 100000; ++n) {
    const QString candidate = n == 0 ? base : QStringLiteral("%1 %2").arg(base).arg(n);
    bool free = !candidate.isEmpty();
    for (const KLFileOpItem* item : group->items()) {
      const QString suffix = suffixOf(item);
      const ZRQtPath path = child(folder, suffix.isEmpty() ? candidate : candidate + QLatin1Char('.') + suffix, false);
      if (path.isEmpty() || taken(path)) {
        free = false;
        break;
      }
    }
    if (free) return candidate;
  }
  return QString();
}

// Where a file of a group that keeps both (resolution 1) goes.
ZRQtPath uniqueFileDestination(const KLFileOpItemGroup* group, const KLFileOpItem* item, const ZRQtPath& folder) {
  if (!group->isFile() || group->findPrimaryFile() == nullptr)
    return ZRQtPathUtils::createPathWithUniqueName(ZRQtPath(folder.text(), true), item->fileName(), true);
  const QString base = uniqueBaseFor(group, folder);
  if (base.isEmpty()) return ZRQtPath();
  const QString suffix = suffixOf(item);
  return child(folder, suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix, false);
}

}  // namespace

// ---- Counting ---------------------------------------------------------------------------------

int32_t KLFileOp::loadGroups(KLFileOpItemGroups* groups) {
  mTotalFiles = 0;
  if (!groups) return 0;
  for (KLFileOpItemGroup* group : groups->groups())
    if (const int32_t result = loadGroup(group)) return result;
  return 0;
}

int32_t KLFileOp::loadGroup(KLFileOpItemGroup* group) {
  if (group->isFile()) {
    ++mTotalFiles;
    return 0;
  }
  for (KLFileOpItem* item : group->items()) {
    if (item->isFile()) {
      ++mTotalFiles;
    } else if (const int32_t result = loadItem(item)) {
      return result;
    }
  }
  return 0;
}

int32_t KLFileOp::loadItem(KLFileOpItem* folder) {
  // Links are left where they are: a copy takes what is in the folder, never what a link
  // leads to. Hidden entries stay behind too.
  const QFileInfoList entries =
      QDir(folder->fullPath().text()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                                    QDir::Unsorted);
  // The children the folder has already, by name (asking the item for each entry would
  // go through all of them every time).
  QHash<QString, KLFileOpItem*> known;
  known.reserve(folder->numChildren() + entries.size());
  for (int i = 0; i < folder->numChildren(); ++i) {
    KLFileOpItem* existing = folder->childAt(i);
    if (!known.contains(existing->fileName())) known.insert(existing->fileName(), existing);
  }
  for (const QFileInfo& entry : entries) {
    if (!mSynchronous) {
      if (const int32_t result = reportProgress(0, QString())) return result;
    }
    if (entry.isSymLink()) continue;
    const QString name = entry.fileName();
    if (entry.isDir()) {
      KLFileOpItem* sub = known.value(name);
      if (!sub) {
        sub = folder->addChild(ZRQtPath(entry.absoluteFilePath(), true));
        known.insert(name, sub);
      }
      if (const int32_t result = loadItem(sub)) return result;
    } else if (entry.isFile()) {
      if (known.contains(name)) continue;
      KLFileOpItem* added = folder->addChild(ZRQtPath(entry.absoluteFilePath(), false));
      known.insert(name, added);
      ++mTotalFiles;
    }
  }
  return 0;
}

// ---- Copying ----------------------------------------------------------------------------------

int32_t KLFileOp::processGroups(KLFileOpItemGroups* groups) {
  if (!groups) return 0;
  for (KLFileOpItemGroup* group : groups->groups())
    if (const int32_t result = processGroup(group)) return result;
  return 0;
}

int32_t KLFileOp::processGroup(KLFileOpItemGroup* group) {
  for (KLFileOpItem* item : group->items()) {
    const int32_t result = item->isFolder() ? processFolder(group, item, group->destinationFolder())
                                            : processFile(group, item, group->destinationFolder());
    if (result != 0) return result;
  }
  return 0;
}

int32_t KLFileOp::processFile(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destinationFolder) {
  ZRQtPath destination = child(destinationFolder, item->fileName(), false);
  if (destination.isEmpty()) return logged(kZRBadArgumentErr, __LINE__);
  if (const int32_t result = reportProgress(mProcessed, item->fileName())) return result;
  bool perform = true;
  if (IFileOpSidecarTools* tools = item->sidecarTools()) {
    ZRHeldCore<ZRNDService> settings(mServices.photoSettingsAddRef());
    if (const int32_t result = tools->copy(group, item, destination, settings.get(), perform))
      return logged(result, __LINE__);
  }
  bool replace = false;
  if (group->collides()) {
    if (group->resolution() == kFileOpResolutionReplace && perform) {
      replace = true;
    } else if (group->resolution() == kFileOpResolutionUniqueName) {
      if (IFileOpSidecarTools* tools = item->sidecarTools()) {
        if (const int32_t result = tools->collision(group, item, destinationFolder, destination))
          return logged(result, __LINE__);
      } else {
        destination = uniqueFileDestination(group, item, destinationFolder);
        if (destination.isEmpty()) return logged(EEXIST, __LINE__);
      }
    }
  }
  item->setDone(perform);
  int32_t result = 0;
  if (perform) {
    result = copyFile(item, destination, replace);
  } else {
    // The settings service writes the copied photo's sidecar there.
    item->setDestinationSettingsSidecarExisted(taken(destination));
    item->setDestination(destination);
  }
  const int32_t reported = reportProgress(mProcessed, item->fileName());
  if (result == 0) ++mProcessed;
  return result != 0 ? result : reported;
}

int32_t KLFileOp::processFolder(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destinationFolder) {
  ZRQtPath destination = child(destinationFolder, item->fileName(), true);
  if (destination.isEmpty()) return logged(kZRBadArgumentErr, __LINE__);
  if (group->collides()) {
    if (group->resolution() == kFileOpResolutionUniqueName) {
      destination = ZRQtPathUtils::createPathWithUniqueName(ZRQtPath(destinationFolder.text(), true),
                                                            item->fileName(), false);
      if (destination.isEmpty()) return logged(EEXIST, __LINE__);
    } else if (group->resolution() == kFileOpResolutionReplace) {
      if (const int32_t result = trashWhatIsInTheWay(item, destination)) return result;
    }
  }
  // A folder is never merged into one that is there already: undoing the copy would take
  // what was in it away as well.
  if (taken(destination)) return logged(EEXIST, __LINE__);
  if (const int32_t result = ZRQtPathUtils::createFolder(destination)) return logged(result, __LINE__);
  // From here the folder is the operation's: undoing takes it away with what was copied.
  item->setDestination(destination);
  item->setDone(true);
  QList<KLFileOpItem*> children;
  for (int i = 0; i < item->numChildren(); ++i)
    if (item->childAt(i)->role() != kFileOpRolePrimary) children.append(item->childAt(i));
  for (int i = 0; i < item->numChildren(); ++i)
    if (item->childAt(i)->role() == kFileOpRolePrimary) children.append(item->childAt(i));
  // Each settings sidecar learns its photos from one listing of the folder: asking the
  // folder for them once per sidecar would read the whole folder each time.
  bool hasSidecars = false;
  for (KLFileOpItem* entry : children) hasSidecars |= dynamic_cast<KLFileOpCorvaneTools*>(entry->sidecarTools()) != nullptr;
  const QHash<QString, QList<ZRQtPath>> photosByBase =
      hasSidecars ? KLFileOpCorvaneTools::photosByBaseName(item->fullPath()) : QHash<QString, QList<ZRQtPath>>();
  for (KLFileOpItem* entry : children) {
    if (auto* tools = dynamic_cast<KLFileOpCorvaneTools*>(entry->sidecarTools()))
      tools->setServedPhotos(photosByBase.value(entry->fullPath().baseName()));
  }
  // Inside a fresh folder nothing collides: the children are copied as they are, the
  // plain files' copies made ahead on helper threads while this one gives each copied
  // photo its records and settings. Settings sidecars are the settings service's to write.
  KLFileOpCopyAhead ahead;
  for (KLFileOpItem* entry : children) {
    if (entry->isFolder() || entry->sidecarTools()) continue;
    const ZRQtPath target = child(destination, entry->fileName(), false);
    if (!target.isEmpty()) ahead.add(entry, target, entry->role() == kFileOpRolePrimary);
  }
  ahead.start(ZRHeldCore<ZRExploreService>(mServices.catalogueAddRef()).get());
  KLFileOpCopyAhead* const outer = mCopyAhead;
  mCopyAhead = &ahead;
  auto* inside = new KLFileOpItemGroup();
  int32_t result = 0;
  for (KLFileOpItem* entry : children) {
    result = entry->isFolder() ? processFolder(inside, entry, destination) : processFile(inside, entry, destination);
    if (result != 0) break;
  }
  inside->Release();
  // The folder's photos are all handed on: their sidecars can be written while the next
  // folder is copied.
  if (result == 0 && mSettingsCopier) mSettingsCopier->writeHeldSidecars();
  mCopyAhead = outer;
  // A failure or a cancel leaves no copy the operation did not take for its own.
  ahead.finish();
  return result;
}

int32_t KLFileOp::copyFile(KLFileOpItem* item, const ZRQtPath& destination, bool replace) {
  // A photo before this one whose settings failed stops the copy here.
  if (mSettingsCopier) {
    if (const int32_t failed = mSettingsCopier->failure()) return logged(failed, __LINE__);
  }
  // A folder the operation made (the one whose copies run ahead) held nothing before it:
  // asking would only wait for the folder's lock behind the copies being made in it.
  if (!mCopyAhead) {
    const ZRQtPath folder = destination.pathOnly();
    const QString base = destination.baseName();
    item->setDestinationXMPExisted(taken(child(folder, base + QStringLiteral(".xmp"), false)));
    item->setDestinationSettingsSidecarExisted(taken(child(folder, base + ZRNDService::kSidecarExtension, false)));
  }
  int32_t result = 0;
  ZRExplorePhoto* known = nullptr;  // the source's record, read beside a copy made ahead
  if (replace && taken(destination)) {
    // The copy is made whole under a temporary name first; only then does what is in the
    // way go to the trash (undoably) and the copy take its place.
    const ZRQtPath temporary = ZRQtPathUtils::createTemporaryPathFor(destination);
    if (temporary.isEmpty()) return logged(EEXIST, __LINE__);
    result = ZRQtPathUtils::copyFile(item->fullPath(), temporary);
    if (result == 0) result = trashWhatIsInTheWay(item, destination);
    if (result == 0) {
      result = ZRQtPathUtils::moveFile(temporary, destination);
      if (result != 0) {
        item->setRestoresReplaced(true);
        item->restoreReplaced(mServices.catalogue());
      }
    }
    if (result != 0) ZRQtPathUtils::deleteItem(temporary);
  } else if (mCopyAhead && mCopyAhead->has(item, destination)) {
    result = mCopyAhead->take(item, &known);
  } else {
    result = ZRQtPathUtils::copyFile(item->fullPath(), destination);
  }
  if (result != 0 || item->role() != kFileOpRolePrimary) {
    if (known) known->Release();
    if (result != 0) return logged(result, __LINE__);
    item->setDestination(destination);
    return 0;
  }
  item->setDestination(destination);
  return logged(assignRecords(item->fullPath(), destination, known), __LINE__);
}

int32_t KLFileOp::assignRecords(const ZRQtPath& source, const ZRQtPath& destination, ZRExplorePhoto* known) {
  if (source.isEmpty() || destination.isEmpty()) {
    if (known) known->Release();
    return logged(kZRBadArgumentErr, __LINE__);
  }
  ZRHeldCore<ZRExploreService> catalogue(mServices.catalogueAddRef());
  if (!catalogue.get()) {
    if (known) known->Release();
    return 0;
  }
  ZRHeldCore<ZRNDService> settings(mServices.photoSettingsAddRef());
  // The source's record is read once, with its metadata as the catalogue holds it (or as
  // its file says when the catalogue holds none), and the copy's record made once: the
  // settings and the metadata of the copy are both given to that one record.
  ZRExploreKey key;
  int32_t result = catalogue.get()->keyFromPath(source, key);
  if (result != 0) {
    if (known) known->Release();
    return logged(result, __LINE__);
  }
  ZRExplorePhoto* from = known;
  const auto readSource = [&](int32_t options) {
    if (from) from->Release();
    ZRExploreBaseItem* read = nullptr;
    result = catalogue.get()->readCopy(key, options, read);
    from = dynamic_cast<ZRExplorePhoto*>(read);
    if (!from && read) read->Release();
  };
  if (!from) readSource(kExploreReadDefault);
  if (result == 0 && from && from->isReadable()) {
    // Only a photo whose file was never read has its file read now; one the catalogue
    // found unreadable has nothing more to give.
    ZRExploreMetadataProperties* stored = from->getMetadataProperties();
    if (stored) stored->Release();
    else readSource(kExploreReadMetadataFromFile);
  }
  if (result != 0) {
    if (from) from->Release();
    return logged(result, __LINE__);
  }
  // A catalogued source first takes in what its sidecar holds that is newer, so the copy
  // gets the settings as they are (the settings thread, when there is one, does it with
  // the rest of the photo's settings).
  if (from && settings.get() && !mSettingsCopier) {
    bool changed = false;
    settings.get()->updateFromSidecarByPhotoPath(source, changed);
  }
  ZRExplorePhoto* to = nullptr;
  {
    ZRExploreBaseItem* made = nullptr;
    bool isNew = false;
    result = catalogue.get()->makePhoto(destination, made, isNew);
    to = dynamic_cast<ZRExplorePhoto*>(made);
    if (!to && made) made->Release();
  }
  const auto release = [&](int32_t code) {
    if (from) from->Release();
    if (to) to->Release();
    return logged(code, __LINE__);
  };
  if (result != 0) return release(result);
  if (!to) return release(kZRUnexpectedErr);
  // The settings first: when they were copied, their sidecar is written already.
  bool settingsCopied = false;
  if (from && settings.get()) {
    if (mSettingsCopier) {
      mSettingsCopier->add({source, from->guid(), destination, to->guid()});
    } else {
      result = settings.get()->copySidecarMetadataForPhotos(from->guid(), to->guid());
      if (result == 0) result = settings.get()->copySettingsForPhotos(from->guid(), to->guid());
      if (result != 0) return release(result);
    }
    settingsCopied = true;
  }
  if (!from) {
    // A source the catalogue did not know gets its record as well.
    ZRExploreBaseItem* made = nullptr;
    bool isNew = false;
    result = catalogue.get()->makePhoto(source, made, isNew);
    from = dynamic_cast<ZRExplorePhoto*>(made);
    if (!from && made) made->Release();
    if (result != 0) return release(result);
    if (!from) return release(kZRUnexpectedErr);
  }
  // Without metadata to give, the copy's record stays as it was made.
  if (KLFileOpItem::copyMetadataProperties(from, to)) {
    QString errorText;
    result = catalogue.get()->update(to, kExploreUpdateMetadata, nullptr, errorText);
  }
  if (result == 0 && !settingsCopied && settings.get()) {
    if (mSettingsCopier) mSettingsCopier->add({source, QString(), destination, to->guid()});
    else result = settings.get()->updateSidecar(to->guid(), true, false);
  }
  return release(result);
}

// ---- Deleting and moving ------------------------------------------------------------------------

int32_t KLFileOp::deleteFile(KLFileOpItem*, const ZRQtPath& path) {
  if (path.isEmpty()) return logged(kZRBadArgumentErr, __LINE__);
  const int32_t result = ZRQtPathUtils::deleteItem(path);
  if (result == 0 || result == ENOENT || isNoSuchFileError(result)) return removeServiceData(path);
  return logged(result, __LINE__);
}

int32_t KLFileOp::removeServiceData(const ZRQtPath& path) {
  ZRHeldCore<ZRExploreService> catalogue(mServices.catalogueAddRef());
  if (!catalogue.get()) return 0;
  ZRExploreKey key;
  int32_t result = catalogue.get()->keyFromPath(path, key);
  if (result != 0) return logged(result, __LINE__);
  // A folder's photos lose their settings as well as a photo does.
  QList<ZRExploreBaseItem*> records;
  result = catalogue.get()->getExploreItemAndDescendants(path, records);
  if (result == kZRNotSupportedErr) {
    ZRExploreBaseItem* item = nullptr;
    result = catalogue.get()->readCopy(key, kExploreReadItemOnly, item);
    if (item) records.append(item);
  }
  if (result != 0) {
    for (ZRExploreBaseItem* record : records) record->Release();
    return logged(result, __LINE__);
  }
  if (records.isEmpty()) return 0;
  ZRHeldCore<ZRNDService> settings(mServices.photoSettingsAddRef());
  QList<ZRExploreKey> keys;
  for (ZRExploreBaseItem* record : records) {
    if (result == 0 && settings.get() && record->type() == kExploreItemTypePhoto)
      result = settings.get()->deletePhoto(record->guid());
    keys.append(record->key());
    record->Release();
  }
  // A folder the catalogue holds no record of (its photos were catalogued one by one)
  // takes nothing with it: the records below go each by its own key, or they would stay
  // behind for files that are gone. A key that went with its folder already is no failure.
  if (result == 0) result = catalogue.get()->remove(key, false);
  for (int i = 0; result == 0 && i < keys.size(); ++i)
    if (keys.at(i).isValid() && keys.at(i) != key) result = catalogue.get()->remove(keys.at(i), false);
  return logged(result, __LINE__);
}

int32_t KLFileOp::moveFile(const ZRQtPath& source, const ZRQtPath& destination) {
  int32_t result = ZRQtPathUtils::moveFile(source, destination);
  if (result != 0) return logged(result, __LINE__);
  ZRHeldCore<ZRExploreService> catalogue(mServices.catalogueAddRef());
  if (!catalogue.get()) return 0;
  ZRExploreKey key;
  result = catalogue.get()->keyFromPath(source, key);
  if (result != 0) return logged(result, __LINE__);
  ZRExploreBaseItem* record = nullptr;
  result = catalogue.get()->readCopy(key, kExploreReadItemOnly, record);
  if (result != 0 || !record) return logged(result, __LINE__);
  const bool isPhoto = record->type() == kExploreItemTypePhoto;
  const QString guid = record->guid();
  record->Release();
  result = catalogue.get()->updatePath(source, destination);
  if (result == 0 && isPhoto) {
    ZRHeldCore<ZRNDService> settings(mServices.photoSettingsAddRef());
    if (settings.get()) result = settings.get()->updatePath(guid, source, destination);
  }
  return logged(result, __LINE__);
}

void KLFileOp::cancelBrowseProcessing(const ZRQtPath& path, bool wait) {
  ZRHeldCore<ZRPreviewSvc> previews(mServices.previewsAddRef());
  if (previews.get()) previews.get()->cancelJobByPath(path, false, wait);
}

int32_t KLFileOp::deleteGroup(KLFileOpItemGroup* group) {
  for (KLFileOpItem* item : group->items()) {
    const ZRQtPath path = child(group->destinationFolder(), item->fileName(), item->isFolder());
    if (path.isEmpty()) continue;
    if (const int32_t result = deleteFile(item, path)) return result;
  }
  return 0;
}

int32_t KLFileOp::trashWhatIsInTheWay(KLFileOpItem* item, const ZRQtPath& path) {
  if (!taken(path)) return 0;
  // What is in the way leaves with its settings as they are: the photos handed to the
  // settings thread have theirs first.
  if (mSettingsCopier) mSettingsCopier->drain();
  if (!ZRQtPathUtils::canRecycleItem(path)) return logged(kZRNotSupportedErr, __LINE__);
  KLExploreItemAndDescendants snapshot;
  const bool isSidecar = path.isXMP() || path.isCorvane();
  if (!isSidecar) {
    // Without its records the item could not come back whole: it stays, and so does the copy.
    if (const int32_t result = snapshot.saveItemAndDescendants(mServices.catalogue(), path)) return logged(result, __LINE__);
  }
  cancelBrowseProcessing(path, true);
  ZRQtPath inTrash;
  int32_t result = ZRQtPathUtils::recyleItem(path, inTrash);
  if (result != 0) return logged(result, __LINE__);
  item->setReplaced(path, inTrash, snapshot);
  if (!isSidecar) result = removeServiceData(path);
  return logged(result, __LINE__);
}

int32_t KLFileOp::clearSidecarInTheWay(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destination) {
  if (item == nullptr || item->sidecarTools() == nullptr || item->keepSource() || !item->fullPath().isCorvane() ||
      destination.isEmpty() || !taken(destination) || !taken(item->fullPath()))
    return 0;
  // The files there that the sidecar in the way serves: those of its base name, but for
  // itself, its XMP sidecar and what this group brought there already.
  const QString base = destination.baseName();
  const QFileInfoList entries =
      QDir(destination.pathOnly().text())
          .entryInfoList(QStringList{base + QStringLiteral(".*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                                       QDir::Hidden | QDir::System,
                         QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    const ZRQtPath there(entry.absoluteFilePath(), entry.isDir());
    if (there.baseName() != base || there.isCorvane() || there.isXMP()) continue;
    bool ours = false;
    if (group != nullptr)
      for (const KLFileOpItem* member : group->items())
        ours = ours || (!member->destination().isEmpty() && member->destination().text() == there.text());
    if (!ours) return 0;
  }
  return trashWhatIsInTheWay(item, destination);
}
