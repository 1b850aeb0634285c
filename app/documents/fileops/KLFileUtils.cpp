/*
 * Gathers what a file operation needs for a set of paths and writes changed geometry into
 * catalogue records. createFileOperation asks the two sidecar finders which companions exist
 * beside each path, and canRemoveCorvaneSidecar decides whether a shared one may travel. The
 * geometry half reads a photo through loadItemCopy, edits that copy under a metadata lock and
 * hands it back to the catalogue. Nothing is remembered between calls, and counted objects that
 * are returned belong to the caller.
 */
#include "KLFileUtils.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtBrowseUtils.h>
#include <ZRQtBase/ZRQtDirIterator.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QSet>

namespace {

// A user cancel is handed back like any other code but leaves no log entry. The caller passes its
// own line, since __LINE__ in here would always name this function.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

bool isSidecarName(const ZRQtPath& path) {
  return KLFileUtils::getSupportedMetaDataFileExtensions().contains(path.suffix().toLower());
}

bool isRegularFile(const ZRQtPath& path) {
  const QFileInfo info = path.info();
  return info.exists() && info.isFile();
}

}  // namespace

// A false result can still come with a filled sidecar: it is then the path where the XMP file
// would lie, and isFile stays false.
bool KLFileUtils::hasXMPSidecarFile(const ZRQtPath& image, ZRQtPath& sidecar, bool& isFile) {
  sidecar.clear();
  isFile = false;
  if (image.isEmpty() || image.isFolder()) return false;
  ZRQtPath candidate = image.pathOnly();
  if (!candidate.append(image.baseName() + QStringLiteral(".xmp"), false)) return false;
  sidecar = candidate;
  if (!isRegularFile(candidate)) return false;
  isFile = true;
  return true;
}

bool KLFileUtils::hasCorvaneSidecarFile(const ZRQtPath& image, ZRQtPath& sidecar) {
  sidecar.clear();
  if (image.isEmpty() || image.isFolder()) return false;
  sidecar = ZRNDService::sidecarPathForImage(image);
  return !sidecar.isEmpty() && isRegularFile(sidecar);
}

// Example: a folder holds IMG_1.CR2, IMG_1.JPG and their sidecar. With only the CR2 in paths,
// photos is 2 and going holds 1, so the answer is false and the JPG keeps its settings. With both
// listed, 2 equals 2 and the sidecar may go.
bool KLFileUtils::canRemoveCorvaneSidecar(const ZRQtPath& sidecar, const QList<ZRQtPath>& paths) {
  const ZRQtPath folder = sidecar.pathOnly();
  const QString base = sidecar.baseName();
  int photos = 0;
  ZRQtDirIterator entries = ZRQtDirIterator::makeIterator(folder, ZRQtPathFilter());
  while (entries.hasNext()) {
    const ZRQtPath entry = entries.next();
    if (!entry.isFolder() && !isSidecarName(entry) && entry.baseName() == base) ++photos;
  }
  // With one photo or none of that name, no second photo can depend on the sidecar, so the list
  // need not be looked at.
  if (photos < 2) return true;
  // A set, so a path listed twice counts once and cannot stand in for a twin that is missing from
  // the list.
  QSet<QString> going;
  for (const ZRQtPath& path : paths)
    if (!path.isFolder() && path.pathOnly() == folder && path.baseName() == base && !isSidecarName(path))
      going.insert(path.text());
  return going.size() == photos;
}

KLFileOpItemGroups* KLFileUtils::createFileOperation(const QList<ZRQtPath>& paths, const ZRQtPath& destinationFolder) {
  auto* groups = new KLFileOpItemGroups();
  for (const ZRQtPath& path : paths) {
    auto* group = new KLFileOpItemGroup();
    group->loadPath(path, kFileOpRolePrimary, destinationFolder, false);
    if (!path.isFolder()) {
      ZRQtPath xmp;
      bool isFile = false;
      // Other formats keep their metadata inside the file.
      if (ZRQtBrowseUtils::fileIsRaw(path) && hasXMPSidecarFile(path, xmp, isFile))
        group->loadPath(xmp, kFileOpRoleSidecar, ZRQtPath(), false);
      ZRQtPath settings;
      if (hasCorvaneSidecarFile(path, settings))
        group->loadPath(settings, kFileOpRoleSidecar, ZRQtPath(), !canRemoveCorvaneSidecar(settings, paths));
    }
    groups->addItem(group);
    group->Release();
  }
  return groups;
}

QList<QString> KLFileUtils::getSupportedMetaDataFileExtensions() {
  return {QStringLiteral("xmp"), QStringLiteral("corvane"), QStringLiteral("cvx")};
}

// The guid only serves to find the key; the second read, by key, brings the metadata. A result of
// 0 can come with a null photo, so callers must test both.
int32_t KLFileUtils::loadItemCopy(ZRExploreService* catalogue, const QString& guid, ZRExplorePhoto*& photo) {
  photo = nullptr;
  if (catalogue == nullptr) return logged(1036, __LINE__);
  ZRExploreBaseItem* item = nullptr;
  int32_t result = catalogue->readCopy(guid, kExploreReadItemOnly, item);
  if (result != 0 || item == nullptr) return logged(result, __LINE__);
  // The key is copied out first because the item may be gone after its release.
  const ZRExploreKey key = item->key();
  item->Release();
  item = nullptr;
  result = catalogue->readCopy(key, kExploreReadMetadataFromFile, item);
  if (result != 0) return logged(result, __LINE__);
  photo = dynamic_cast<ZRExplorePhoto*>(item);
  if (photo == nullptr && item != nullptr) item->Release();
  return 0;
}

namespace {

// A null orientation leaves the stored one untouched. A null catalogue counts as success here,
// whereas loadItemCopy reports it as an error.
int32_t writeGeometry(ZRExploreService* catalogue, const QString& guid, const ZRMetaDataOrientation* orientation,
                      ZRSize size) {
  if (catalogue == nullptr) return 0;
  ZRExplorePhoto* photo = nullptr;
  int32_t result = KLFileUtils::loadItemCopy(catalogue, guid, photo);
  if (result != 0 || photo == nullptr) return result;
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    {
      // The inner block ends the lock before the properties are released, so the locker never
      // outlives the reference it works on.
      ZRExploreMetadataLocker lock(properties);
      if (orientation) properties->setOrientation(*orientation);
      properties->setDimensions(size.width, size.height);
      properties->setModified(true);
    }
    properties->Release();
  }
  QString errorText;
  result = catalogue->update(photo, kExploreUpdateMetadata, nullptr, errorText);
  photo->Release();
  return logged(result, __LINE__);
}

}  // namespace

int32_t KLFileUtils::updateOrientation(ZRExploreService* catalogue, const QString& guid, ZRMetaDataOrientation orientation,
                                       ZRSize size) {
  return writeGeometry(catalogue, guid, &orientation, size);
}

int32_t KLFileUtils::updateDimensions(ZRExploreService* catalogue, const QString& guid, ZRSize size) {
  return writeGeometry(catalogue, guid, nullptr, size);
}
