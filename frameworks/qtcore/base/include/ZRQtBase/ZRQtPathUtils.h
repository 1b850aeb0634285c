// ZRQtPathUtils: the file-system services the application asks for by path: product and
// standard folders, copies, moves, deletion, folders, the trash, unique names, mounted
// volumes, writability and display names.
//
// File operations run through the core library's file layer (ZRFileMgr), so results are
// 0 or the platform's errno passed through unchanged (ENOENT 2 for a missing item, EACCES
// 13, EEXIST 17, ...), with 1005 (logged) for an empty path or a name that is not one path
// component. The trash is the freedesktop.org trash of the core library.
//
// Volumes are read from the live mount table (/proc/self/mountinfo): the system volume
// "/", the mounts below /media, /run/media and /mnt (removable media and manual mounts)
// and network shares. A path below one of those roots is online only while a volume is
// mounted over it.
//
// There is no sandbox on Linux: access is always granted and security tokens are not
// needed.
//
// Stateless; every function may be called from any thread. Paths are borrowed; the
// second path of recyleItem is written.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCoreFile.h>

#include <CoreFoundation/CFString.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRQtPathUtils {
 public:
  ZRQtPathUtils() = delete;

  // ---- Product and standard folders ----------------------------------------------------

  // The product's folder in the user's data folder ($XDG_DATA_HOME/Mavrel/<product data
  // folder>), with `subFolder` (one component, may be empty) appended; not created. The
  // empty path for an unknown product key or a sub-folder that is not one component.
  static ZRQtPath getUserAppDataPathForProduct(const QString& productKey, const QString& subFolder = QString());
  static ZRQtPath getUserAppDataPathForProduct(CFStringRef productKey, const QString& subFolder = QString());
  // The product's folder in the shared data folder (the first $XDG_DATA_DIRS entry).
  static ZRQtPath getSystemDataPathForProduct(const QString& productKey);
  static ZRQtPath getSystemDataPathForProduct(CFStringRef productKey);
  // The maker's common folder of the user (true) or of all users (false); empty when the
  // data folders cannot be had.
  static QString getCommonFolderPath(bool user);
  // The standard folder of `type` (ZRFolderType) with the relative path appended
  // (CBaseCoreFile::GetFolderPathCopy); `bundleID` may be null. 0 and the folder in
  // `path`, else the failure with `path` cleared.
  static int32_t getFolderPath(CFStringRef bundleID, int32_t type, const QString& relativePath, ZRQtPath& path);
  // The name and version of an application bundle (a folder with an Info.plist). 0; -1
  // when it has no readable version.
  static int32_t getFileVersionInfo(const ZRQtPath& path, bool isFolder, QString& name, ZRVersionInfo& version);

  // ---- Items ---------------------------------------------------------------------------

  // Neither ever replaces an existing destination (EEXIST), not even one that appears
  // while the step runs, and an item appears at the destination only whole: a copy is
  // made under a hidden temporary name beside the destination and renamed into place, so
  // a failure leaves nothing behind. Folders are copied with their contents (links as
  // links). A move is a rename; across file systems a copy flushed to the disk, after
  // which the source is deleted. A folder copied or moved into itself or below itself is
  // refused (EINVAL).
  static int32_t copyFile(const ZRQtPath& from, const ZRQtPath& to);
  static int32_t moveFile(const ZRQtPath& from, const ZRQtPath& to);
  // A hidden name beside `destination`, in its folder, that names no item now: where a
  // copy can be made whole before it is renamed into the destination's place. Empty for an
  // empty path.
  static ZRQtPath createTemporaryPathFor(const ZRQtPath& destination);
  // Removes the hidden partial copies that processes of this user left beside their
  // destinations when they were killed during a copy, once those processes have ended:
  // every process notes the folders of its copies under the user's cache folder. Copies of
  // running processes, other users' files and every other name stay. Once, at start-up.
  static void removeLeftoverCopies();
  // Removes a file, or a folder with its contents (links are not followed); a missing
  // item is success.
  static int32_t deleteItem(const ZRQtPath& path);
  // Creates the folder and its missing parents; an existing folder is success.
  static int32_t createFolder(const ZRQtPath& path);
  // A path in the destination folder for `name` that names no item yet: `base` is the
  // folder, or a full destination path ending in `name` (whose folder is then used).
  // With `isFile` the extension stays at the end ("photo.jpg", "photo 1.jpg", ...). The
  // empty path when `name` is not one component.
  static ZRQtPath createPathWithUniqueName(const ZRQtPath& base, const QString& name, bool isFile);

  // ---- Trash ---------------------------------------------------------------------------

  // Whether the item's volume has a trash this user can use.
  static bool canRecycleItem(const ZRQtPath& path);
  // Whether every one of the paths can go to the trash (true for an empty list).
  static bool canRecycleItems(const QList<ZRQtPath>& paths);
  // Moves the item to the trash: 0 and its path in the trash in `trashed`, or the failure
  // with `trashed` cleared.
  static int32_t recyleItem(const ZRQtPath& path, ZRQtPath& trashed);
  // Moves a trashed item back to where it came from and removes its trash record. Where
  // it goes is what the item's ".trashinfo" record says; an empty `original` receives
  // it, a given `original` that differs from the record is refused (1005). Without a
  // readable record the item goes to `original` (1005 when that is empty too). Never
  // replaces an item that has appeared at the original place meanwhile (EEXIST).
  static int32_t restoreRecycledItem(ZRQtPath& original, const ZRQtPath& trashed);

  // ---- Volumes ---------------------------------------------------------------------------

  // The roots of the mounted volumes, "/" first, then by mount point; folder paths.
  static QList<ZRQtPath> getVolumes();
  // The display name of the volume whose root the path is: its label when it has one,
  // else its folder's name ("/" for the system volume without a label). For any other
  // path, the display name of the volume that holds it. `extended` is not used on Linux.
  static QString getPrettyVolumeName(const ZRQtPath& path, bool extended);
  static bool isVolume(const ZRQtPath& path);  // the path is a volume's root
  static bool isVolumeOnline(const ZRQtPath& path);

  // ---- Queries -------------------------------------------------------------------------

  // Whether an item is at the path; with `isFolder`, whether a folder is.
  static bool pathExists(const QString& path, bool isFolder);
  static bool pathExists(const ZRQtPath& path, bool isFolder);
  static bool isFolder(const QString& path);
  // Whether this user may write the folder: 0 and `writeable`, or the query's failure.
  static int32_t dirPathWriteable(const ZRQtPath& folder, bool& writeable);
  // The user's Pictures and Desktop folders (from the user's folder settings).
  static ZRQtPath picturesPath();
  static ZRQtPath desktopPath();
  static bool isPicturesPath(const QString& path);
  static bool isPicturesPath(const ZRQtPath& path);
  static bool isDesktopPath(const QString& path);
  static bool isDesktopPath(const ZRQtPath& path);
  // The names of the sub-folders (not hidden, links to folders included), sorted.
  static QStringList getDirectories(const ZRQtPath& path);
  // The system's display name of the Desktop or Pictures folder for those two; the path
  // itself otherwise.
  static QString getSystemPathDisplayString(const QString& path);
  // Sandbox access data for a path: there is no sandbox on Linux, so nothing needs loading;
  // 0.
  static int32_t loadSecurityToken(const ZRQtPath& path);
};
