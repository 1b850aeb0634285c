/*
 * Carries out file, folder, trash and volume operations on ZRQtPath values, turning them into URLs
 * or encoded bytes for the core's file manager, the zrqt helpers or Qt. URLs and strings obtained
 * for a call are held in ZRCFRef, and only their text goes into the paths returned. The item
 * operations refuse an empty path with kZRBadArgumentErr before the disk is touched. Volume
 * questions read the mount table anew at each call, so a drive mounted meanwhile is seen.
 */
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include "ZRQtCopyLedger.h"
#include "ZRQtFileSteps.h"
#include "ZRQtMountTable.h"
#include "ZRQtTrashInfo.h"

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRPathComponent.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Support-folder kinds of the product registry: the product's own folder and the maker's
// common folder.
constexpr ZRProductSupportType kSupportProductFolder = 1;
constexpr ZRProductSupportType kSupportCommonFolder = 18;

// The URL of a non-empty path (+1 held), or null with 1005 logged.
CFURLRef loggedURL(const ZRQtPath& path) {
  // The event is logged here, so callers just turn the null into their own failure result.
  if (path.isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  return path.makeCFUrl();
}

ZRQtPath productFolder(CFStringRef productKey, bool user, const QString& subFolder) {
  // The subfolder is checked up front because the result of append below is not looked at: a name
  // refused there would quietly yield the product's own folder.
  if (!productKey || (!subFolder.isEmpty() && !ZRIsOnePathComponent(subFolder))) return ZRQtPath();
  __ZRProduct* product = ZRProductGetProduct(productKey);
  if (!product) return ZRQtPath();
  ZRCFRef<CFURLRef> url;
  if (ZRProductGetSupportURLCopy(product, user, kSupportProductFolder, nullptr, false, *url.out()) != 0 || !url.get()) {
    return ZRQtPath();
  }
  ZRQtPath folder(url.get(), true);
  if (!subFolder.isEmpty()) folder.append(subFolder, true);
  return folder;
}

QString cleaned(const QString& path) { return path.isEmpty() ? QString() : QDir::cleanPath(path); }

QString standardFolder(QStandardPaths::StandardLocation location) {
  return cleaned(QStandardPaths::writableLocation(location));
}

}  // namespace

// ---- Product and standard folders --------------------------------------------------------

ZRQtPath ZRQtPathUtils::getUserAppDataPathForProduct(const QString& productKey, const QString& subFolder) {
  // The holder keeps the key alive until the lookup has returned; the overload below borrows its
  // caller's key instead.
  ZRCFRef<CFStringRef> key(ZRQtStringUtils::createCFStringRefFromQString(productKey));
  return productFolder(key.get(), true, subFolder);
}

ZRQtPath ZRQtPathUtils::getUserAppDataPathForProduct(CFStringRef productKey, const QString& subFolder) {
  return productFolder(productKey, true, subFolder);
}

ZRQtPath ZRQtPathUtils::getSystemDataPathForProduct(const QString& productKey) {
  ZRCFRef<CFStringRef> key(ZRQtStringUtils::createCFStringRefFromQString(productKey));
  return productFolder(key.get(), false, QString());
}

ZRQtPath ZRQtPathUtils::getSystemDataPathForProduct(CFStringRef productKey) {
  return productFolder(productKey, false, QString());
}

QString ZRQtPathUtils::getCommonFolderPath(bool user) {
  // The common folder belongs to the maker and the current version, not to one product;
  // any product of the current version names it.
  __ZRProduct* product = ZRProductGetProduct(kZRProductKestinPhotoTessary);
  if (!product) return QString();
  ZRCFRef<CFURLRef> url;
  if (ZRProductGetSupportURLCopy(product, user, kSupportCommonFolder, nullptr, false, *url.out()) != 0) {
    return QString();
  }
  return ZRQtPath(url.get(), true).text();
}

int32_t ZRQtPathUtils::getFolderPath(CFStringRef bundleID, int32_t type, const QString& relativePath,
                                     ZRQtPath& path) {
  // Cleared first, so a failure leaves an empty path and not the caller's old one.
  path.clear();
  // An empty relative path is handed on as null, not as an empty string.
  ZRCFRef<CFStringRef> relative(relativePath.isEmpty() ? nullptr
                                                        : ZRQtStringUtils::createCFStringRefFromQString(relativePath));
  ZRCFRef<CFURLRef> url;
  const int32_t result = ZRFileMgrGetFolderPathCopy(bundleID, type, relative.get(), *url.out());
  if (result != 0) return result;
  // Success without a URL is turned into an error, so that 0 tells the caller a location was
  // delivered.
  if (!url.get()) return kZRNotFoundErr;
  path.setPath(url.get(), true);
  return 0;
}

int32_t ZRQtPathUtils::getFileVersionInfo(const ZRQtPath& path, bool isFolder, QString& name,
                                          ZRVersionInfo& version) {
  // The version is zeroed even if the call fails, whereas name keeps its old value unless a bundle
  // name is found.
  version = {0, 0, 0};
  // Rebuilt because the flag goes into the URL: the isFolder argument overrides the one the path
  // carries.
  ZRQtPath bundle(path.text(), isFolder);
  ZRCFRef<CFURLRef> url(loggedURL(bundle));
  if (!url.get()) return kZRBadArgumentErr;
  ZRCFRef<CFStringRef> bundleName;
  const int32_t result = ZRFileMgrGetFileVersionInfoCopy(url.get(), *bundleName.out(), version);
  if (result == 0 && bundleName.get()) name = ZRQtStringUtils::createQStringFromCFStringRef(bundleName.get());
  return result;
}

// ---- Items ------------------------------------------------------------------------------------

int32_t ZRQtPathUtils::copyFile(const ZRQtPath& from, const ZRQtPath& to) {
  if (from.isEmpty() || to.isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The false asks for no flush to the disk: a copy leaves its source in place, unlike a move. The
  // result is 0 or errno, while the check above returns a kZR code, so callers meet both kinds.
  return zrqt::copyItemThroughTemporary(QFile::encodeName(from.text()), QFile::encodeName(to.text()), false);
}

int32_t ZRQtPathUtils::moveFile(const ZRQtPath& from, const ZRQtPath& to) {
  if (from.isEmpty() || to.isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return zrqt::moveItemNoReplace(QFile::encodeName(from.text()), QFile::encodeName(to.text()));
}

ZRQtPath ZRQtPathUtils::createTemporaryPathFor(const ZRQtPath& destination) {
  if (destination.isEmpty()) return ZRQtPath();
  // This is more than a query: asking for the name also notes the destination's folder in the copy
  // ledger, so that a later start can find what was left there.
  const QByteArray temporary = zrqt::temporarySiblingOf(QFile::encodeName(destination.text()));
  return temporary.isEmpty() ? ZRQtPath() : ZRQtPath(QFile::decodeName(temporary), destination.isFolder());
}

// The namespace must be spelled out; the bare name would call this method again without end.
void ZRQtPathUtils::removeLeftoverCopies() { zrqt::removeLeftoverCopies(); }

int32_t ZRQtPathUtils::deleteItem(const ZRQtPath& path) {
  ZRCFRef<CFURLRef> url(loggedURL(path));
  if (!url.get()) return kZRBadArgumentErr;
  return ZRFileMgrDeleteFile(url.get());
}

int32_t ZRQtPathUtils::createFolder(const ZRQtPath& path) {
  // The path is marked as a folder whatever flag the caller gave it.
  ZRCFRef<CFURLRef> url(loggedURL(ZRQtPath(path.text(), true)));
  if (!url.get()) return kZRBadArgumentErr;
  return ZRFileMgrCreateDirectory(url.get());
}

// Accepts either form of base: with the name "a.jpg", both "/p" and "/p/a.jpg" lead to the folder
// "/p". A base whose last component equals the name is taken for the full destination.
ZRQtPath ZRQtPathUtils::createPathWithUniqueName(const ZRQtPath& base, const QString& name, bool isFile) {
  if (base.isEmpty() || !ZRIsOnePathComponent(name)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return ZRQtPath();
  }
  // The copy hands over the destination folder, the move the full destination path.
  const ZRQtPath folder = base.filename() == name ? base.pathOnly() : ZRQtPath(base.text(), true);
  ZRCFRef<CFURLRef> folderURL(loggedURL(folder));
  ZRCFRef<CFStringRef> text(ZRQtStringUtils::createCFStringRefFromQString(name));
  if (!folderURL.get()) return ZRQtPath();
  ZRCFRef<CFURLRef> unique(ZRFileMgrCreateUniquePathName(folderURL.get(), text.get(), isFile, nullptr, nullptr));
  return unique.get() ? ZRQtPath(unique.get(), !isFile) : ZRQtPath();
}

// ---- Trash ------------------------------------------------------------------------------------

bool ZRQtPathUtils::canRecycleItem(const ZRQtPath& path) {
  ZRCFRef<CFURLRef> url(loggedURL(path));
  return url.get() && ZRFileMgrCanRecycleItem(url.get());
}

bool ZRQtPathUtils::canRecycleItems(const QList<ZRQtPath>& paths) {
  for (const ZRQtPath& path : paths) {
    // One item that cannot go to the trash decides for the whole list; an empty list yields true.
    if (!canRecycleItem(path)) return false;
  }
  return true;
}

int32_t ZRQtPathUtils::recyleItem(const ZRQtPath& path, ZRQtPath& trashed) {
  // The two arguments must be different objects, since clearing trashed would otherwise empty the
  // path before it is read.
  trashed.clear();
  ZRCFRef<CFURLRef> url(loggedURL(path));
  if (!url.get()) return kZRBadArgumentErr;
  ZRCFRef<CFURLRef> inTrash;
  const int32_t result = ZRFileMgrRecycleItemCopy(url.get(), *inTrash.out());
  // The core may succeed without naming a place; trashed then stays empty although the result is
  // 0, so test it before restoring from it.
  if (result == 0 && inTrash.get()) trashed.setPath(inTrash.get(), path.isFolder());
  return result;
}

int32_t ZRQtPathUtils::restoreRecycledItem(ZRQtPath& original, const ZRQtPath& trashed) {
  if (trashed.isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const QString recorded = zrqt::originalPathOfTrashedItem(trashed.text());
  if (!recorded.isEmpty()) {
    // The record the trash wrote when the item went in says where it belongs; a caller
    // that names another place is not followed.
    if (original.isEmpty()) {
      // The caller gets the recorded place back through original, even if the restore below then
      // fails.
      original.setPath(recorded, trashed.isFolder());
    } else if (original.text() != recorded) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
  } else if (original.isEmpty()) {
    // With neither a record nor a place from the caller there is nowhere to restore to. A place
    // given without a record is used as it stands.
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRCFRef<CFURLRef> from(loggedURL(trashed));
  ZRCFRef<CFURLRef> to(loggedURL(original));
  if (!from.get() || !to.get()) return kZRBadArgumentErr;
  // The destination goes first and the trashed item second, the reverse of copyFile and moveFile.
  return ZRFileMgrRestoreRecycledItem(to.get(), from.get());
}

// ---- Volumes ------------------------------------------------------------------------------------

QList<ZRQtPath> ZRQtPathUtils::getVolumes() {
  QList<ZRQtPath> volumes;
  // The root volume comes first even if the table could not be read, so the list is not empty.
  for (const zrqt::MountEntry& entry : zrqt::volumesOf(zrqt::readMountTable())) {
    volumes.append(ZRQtPath(entry.mountPoint, true));
  }
  return volumes;
}

QString ZRQtPathUtils::getPrettyVolumeName(const ZRQtPath& path, bool extended) {
  // Any path on the volume will do, as the name is looked up for the volume's root.
  const ZRQtPath root = path.fullVolume();
  if (root.isEmpty()) return QString();
  ZRCFRef<CFStringRef> text(root.makeCFString());
  ZRCFRef<CFStringRef> name(ZRFileMgrGetVolumeDisplayNameCopy(text.get()));
  return ZRQtStringUtils::createQStringFromCFStringRef(name.get());
}

bool ZRQtPathUtils::isVolume(const ZRQtPath& path) {
  if (path.isEmpty()) return false;
  for (const zrqt::MountEntry& entry : zrqt::volumesOf(zrqt::readMountTable())) {
    // Only the mount point itself matches, not a folder on the volume. A local disk mounted at
    // /home is no match either, since volumesOf leaves it out.
    if (entry.mountPoint == path.text()) return true;
  }
  return false;
}

bool ZRQtPathUtils::isVolumeOnline(const ZRQtPath& path) {
  // With nothing mounted there, "/mnt/usb/a.jpg" falls to the root volume and counts as offline,
  // while "/home/a.jpg" is online.
  return zrqt::isVolumeOnline(zrqt::volumesOf(zrqt::readMountTable()), path.text());
}

// ---- Queries ------------------------------------------------------------------------------------

bool ZRQtPathUtils::pathExists(const QString& path, bool isFolder) {
  return pathExists(ZRQtPath(path, isFolder), isFolder);
}

bool ZRQtPathUtils::pathExists(const ZRQtPath& path, bool isFolder) {
  if (!path.exists()) return false;
  // Without isFolder anything that exists passes, folders included; with it, a link to a folder
  // passes too, as isDir follows links.
  return !isFolder || path.info().isDir();
}

bool ZRQtPathUtils::isFolder(const QString& path) { return pathExists(path, true); }

int32_t ZRQtPathUtils::dirPathWriteable(const ZRQtPath& folder, bool& writeable) {
  // Set before the checks, so a failed call never leaves the caller with an old true.
  writeable = false;
  ZRCFRef<CFURLRef> url(loggedURL(ZRQtPath(folder.text(), true)));
  if (!url.get()) return kZRBadArgumentErr;
  return ZRFileMgrGetFolderWritable(url.get(), writeable);
}

ZRQtPath ZRQtPathUtils::picturesPath() { return ZRQtPath(standardFolder(QStandardPaths::PicturesLocation), true); }

ZRQtPath ZRQtPathUtils::desktopPath() { return ZRQtPath(standardFolder(QStandardPaths::DesktopLocation), true); }

bool ZRQtPathUtils::isPicturesPath(const QString& path) {
  // The test for empty comes first because Qt may know no such folder, and two empty texts would
  // compare equal. Folders below it do not match.
  return !path.isEmpty() && cleaned(path) == standardFolder(QStandardPaths::PicturesLocation);
}

bool ZRQtPathUtils::isPicturesPath(const ZRQtPath& path) { return isPicturesPath(path.text()); }

bool ZRQtPathUtils::isDesktopPath(const QString& path) {
  return !path.isEmpty() && cleaned(path) == standardFolder(QStandardPaths::DesktopLocation);
}

bool ZRQtPathUtils::isDesktopPath(const ZRQtPath& path) { return isDesktopPath(path.text()); }

QStringList ZRQtPathUtils::getDirectories(const ZRQtPath& path) {
  if (path.isEmpty()) return {};
  // Gives bare names, not paths, sorted by name. Hidden folders are left out because QDir::Hidden
  // is not asked for, and a folder that cannot be read gives an empty list.
  return QDir(path.text()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString ZRQtPathUtils::getSystemPathDisplayString(const QString& path) {
  // The desktop is tested first and wins if both locations are one folder; any other path comes
  // back unchanged.
  if (isDesktopPath(path)) return QStandardPaths::displayName(QStandardPaths::DesktopLocation);
  if (isPicturesPath(path)) return QStandardPaths::displayName(QStandardPaths::PicturesLocation);
  return path;
}

// Loads nothing and reports success for any path, even an empty one.
int32_t ZRQtPathUtils::loadSecurityToken(const ZRQtPath&) { return 0; }
