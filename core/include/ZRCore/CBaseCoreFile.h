// CBaseCoreFile: every question the libraries ask of the file system, as static
// functions: standard folders, path conversions, existence, creation and deletion, unique
// names, whole-file reads and writes, folder listings, free space, extensions, sidecar
// names, the trash, bundle versions, writability, and volume names and identifiers.
//
// Files and folders are named by file URLs; path strings appear only in the conversions.
// Results are 0 or a failure code: the platform's own errno values pass through unchanged
// (callers compare them with 0 only); the libraries' codes are used for argument failures
// (1005 for a null URL or a name that is not one path component, logged) and for the few
// cases each function names. Results named Create or Copy are the caller's (+1): release
// them with CFRelease, or free() where the comment says malloc. Every pointer argument is
// borrowed unless its comment says otherwise.
//
// Names that come from files, peers or users (the names of unique names, sibling names,
// temporary names) must be one path component: not empty, not "." or "..", without "/".
//
// The functions keep no state and may be called from any thread.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// The kind of standard folder.
typedef int32_t ZRFolderType;
enum : ZRFolderType {
  kZRFolderTypeUserAppSupport = 0,      // the user's application-support folder
  kZRFolderTypeLocalAppSupport = 1,     // the all-users application-support folder
  kZRFolderTypePictures = 3,            // the user's pictures
  kZRFolderTypeDocuments = 5,           // the user's documents
  kZRFolderTypePrivateFrameworks = 6,   // the bundle's private libraries
  kZRFolderTypeBuiltInPlugIns = 7,      // the bundle's built-in plug-ins
  kZRFolderTypeApplications = 8,        // where applications are installed
  kZRFolderTypeResources = 10,          // the bundle's resources
  kZRFolderTypeTemporary = 12,          // the temporary folder of the process
  kZRFolderTypeMainBundleParent = 13,   // the folder that holds the main bundle
};

// The order of folder listings: 1 by name, anything else as the folder yields them.
typedef int32_t ZRFileSortOrder;
enum : ZRFileSortOrder {
  kZRFileSortOrderNone = 0,
  kZRFileSortOrderName = 1,
};

struct ZRVersionInfo {
  int32_t major;
  int32_t minor;
  int32_t patch;
};

class ZRCORE_EXPORT CBaseCoreFile {
 public:
  CBaseCoreFile() = delete;

  // --- Standard folders and resources ---

  // The standard folder as a directory URL (+1 in `url`), with each "/"-separated
  // component of `relativePath` (may be null) appended as a folder; null when the type
  // gives no folder. The bundle identifier (may be null) picks the bundle of types 6, 7
  // and 10; every library of this system lies in the main bundle's install prefix, so
  // they all give the main bundle's folders. 0, or 1005 (logged, null URL) when a
  // component of the relative path is "." or "..".
  static int32_t GetFolderPathCopy(CFStringRef bundleID, ZRFolderType type, CFStringRef relativePath, CFURLRef& url);
  // +1: the URL with each "/"-separated component of `relativePath` appended as a
  // folder (empty components are skipped); null with 1005 logged for a null URL or a
  // "." or ".." component. A null relative path gives the URL itself, retained.
  static CFURLRef CreatePathAppendingPartialPath(CFURLRef url, CFStringRef relativePath);
  // +1: the path followed by "/Library/Application Support"; null for a null path.
  static CFStringRef AppendAppSupportFolderCopy(CFStringRef path);
  // The URL of the resource "name.type" in the main bundle's resources (in `subFolder`
  // when given), +1 in `url`, or null. Always 0.
  static int32_t GetResourceURLCopy(CFStringRef name, CFStringRef type, CFStringRef subFolder, CFURLRef& url);

  // --- Path conversions ---

  // +1: a file URL for a platform path (relative paths are taken from the current
  // folder); null with 1005 logged for a null path.
  static CFURLRef CreateFileSystemRepresentation(CFStringRef path, bool isFolder);
  static CFURLRef CreateFileSystemRepresentationFromUnichar(const UniChar* chars, CFIndex count, bool isFolder);
  // +1: the URL's platform path; null for a URL without one (1026) or a null URL (1005),
  // both logged.
  static CFStringRef GetFileSystemRepresentationCopy(CFURLRef url);
  // The path as zero-terminated UTF-8 or UTF-16 from malloc (the caller frees it); null
  // as above.
  static char* GetFileSystemRepresentationUTF8Copy(CFURLRef url);
  static UniChar* GetFileSystemRepresentationUnicharCopy(CFURLRef url);

  // --- Existence and items ---

  // Whether the item exists. Paths below the removable-media roots ("/media/",
  // "/run/media/") count only when they begin with the mount point of a mounted volume
  // there (a plain prefix test), so a volume that is not mounted answers false without
  // touching the disk. A null URL is false (1005 logged).
  static bool PathExists(CFURLRef url);
  // Exists and is a folder (links followed).
  static bool IsDir(CFURLRef url);
  // Creates the folder and every missing parent, outermost first. 0 when it exists
  // already or for a null URL; else the errno of the first creation that failed.
  static int32_t CreateDirectory(CFURLRef url);
  // Removes the item (a folder with its contents; links are not followed). A missing
  // item is success.
  static int32_t DeleteFile(CFURLRef url);
  // Removes the folder with its contents; a missing folder is ENOENT.
  static int32_t DeleteFolder(CFURLRef url);
  // Moves or renames the item; never replaces an item at the destination (EEXIST).
  // Across volumes the item is copied, then removed. On failure logs "MoveFile failed
  // %@, %@" to the system log (standard error) and returns errno.
  static int32_t MoveFile(CFURLRef from, CFURLRef to);
  // Copies the item (a folder with its contents; links are copied as links), with its
  // permissions and modification times. Never replaces an item at the destination
  // (EEXIST); a copy that fails part way is removed again.
  static int32_t CopyFile(CFURLRef from, CFURLRef to);
  // Replaces the item at `replaced` with the item at `newItem` in one rename, so the
  // result carries the new item's metadata and no backup is left. Across volumes the new
  // item is first copied beside the replaced one. 0 and `result` (+1, the replaced
  // item's URL), or errno with `result` null.
  static int32_t ReplaceFileWithFile(CFURLRef newItem, CFURLRef replaced, CFURLRef& result);
  // +1: the sibling of the URL named `name`; null with 1005 logged for a null URL or a
  // name that is not one path component.
  static CFURLRef CreateCopyReplacingLastPathComponent(CFURLRef url, CFStringRef name, bool isFolder);
  // The size of the file found by opening it and seeking to its end; -1 when it cannot
  // be opened or measured or the URL is null.
  static int64_t GetFileSize(CFURLRef url);
  // Whether this user may write the folder (the URL's path, percent escapes removed).
  // `writable` is false first. 0, 1025 for a URL without a path, 1005 for a null URL.
  static int32_t GetFolderWritable(CFURLRef url, bool& writable);

  // --- Contents ---

  // The whole file in a new data object (+1 in `data`, null first); the stream's codes.
  static int32_t GetFileContentsCopy(CFURLRef url, CFDataRef& data);
  // Writes all bytes of `data` as the file's new contents through CBaseSafeFileReplace: a
  // failure or a crash leaves the old contents whole; the file keeps its permissions (new
  // files get the usual ones). A link is written through to its target. Only in a folder
  // where no new file may be made is the file rewritten in place. The platform's codes.
  static int32_t WriteFileContents(CFDataRef data, CFURLRef url);
  static int32_t WriteFileContentsPathUTF8(CFDataRef data, const char* path);
  // The folder's files as CBaseFile records (the array retains them; +1 in `contents`,
  // an empty array on failure). Names beginning with "." are skipped, and entries whose
  // information cannot be loaded. With `extensions` (strings, may be null) only entries
  // whose extension equals one of them ignoring case. Order 1 sorts by CBaseFile name
  // order. errno when the folder cannot be read.
  static int32_t GetFolderContentsCopy(CFURLRef folder, CFArrayRef extensions, ZRFileSortOrder order,
                                       CFArrayRef& contents);
  // The paths (strings) of the folder's entries whose names do not begin with "."; order
  // 1 sorts by plain string comparison. `ignored` is not used. errno when the folder
  // cannot be read (an empty array then).
  static int32_t GetFolderPathsCopy(CFURLRef folder, CFTypeRef ignored, ZRFileSortOrder order, CFArrayRef& paths);
  // The free bytes of the volume that holds the item; errno with 0 bytes on failure.
  static int32_t GetBytesFreeFromPath(CFURLRef url, int64_t& freeBytes);

  // --- Names and extensions ---

  // +1: the text after the last ".", lower-cased; empty without a ".". Null for null.
  static CFStringRef GetNormalizedExtCopy(CFStringRef name);
  // +1: the URL's path extension, lower-cased; null when it has none.
  static CFStringRef GetNormalizedExtCopy(CFURLRef url);
  // +1: the last path component without its extension.
  static CFStringRef GetFileNameNoExtCopy(CFURLRef url);
  // Deletes from the last "." to the end; nothing when there is none.
  static void StripFileExt(CFMutableStringRef name);
  // Links are not followed: `resolved` is the URL itself, retained. Always 0.
  static int32_t ResolveLink(CFURLRef url, CFURLRef& resolved);
  // +1: a name that is not taken in the folder (no item, not even a link that leads
  // nowhere) and is none of `excluded` (URLs, may be null): the base, then " " and the
  // suffix when the suffix is not empty, then a counter from the second try on (right
  // after a non-empty suffix, else after a blank; an empty suffix starts with the
  // counter 1), then "." and the extension. With `hasExtension` the name's extension is
  // kept apart. "photo.jpg" gives "photo.jpg", "photo 1.jpg", ...; with the suffix
  // "copy", "photo copy.jpg", "photo copy1.jpg".
  // Null with 1005 logged for a null folder or name, or a name or suffix that would not
  // make one path component.
  static CFURLRef CreateUniquePathName(CFURLRef folder, CFStringRef name, bool hasExtension, CFStringRef suffix,
                                       CFArrayRef excluded);
  static CFURLRef CreateUniqueFileName(CFURLRef folder, CFStringRef name, CFStringRef suffix, CFArrayRef excluded);
  // A unique name (as CreateUniqueFileName) in a new private temporary folder on the
  // volume of `volumeURL`, so the file can later replace an item there in one rename:
  // the temporary folder of the process when it is on that volume, else a hidden folder
  // beside the item. The caller deletes the folder when done. 0 and `url` (+1), or errno
  // (1005 for bad arguments) with `url` null.
  static int32_t CreateUniqueFileNameTemp(CFURLRef volumeURL, CFStringRef name, CFStringRef suffix, CFURLRef& url);
  // +1: each of  " * / : < > ? \ |  becomes a space, then trailing "." are removed.
  static CFStringRef CreateLegalFileName(CFStringRef name);
  // The image's path with its extension removed and ".xmp" appended, as a file URL (+1
  // in `sidecar`); null when the path cannot be had. Always 0.
  static int32_t CreateSidecarPathForImage(CFURLRef image, CFURLRef& sidecar);

  // --- Trash ---

  // Moves the item to the trash of its volume. 0 and `trashed` (+1, its URL in the
  // trash), or errno; 1005 (logged) for a null URL.
  static int32_t RecycleItemCopy(CFURLRef url, CFURLRef& trashed);
  // Whether the item's volume has a trash this user can use. A null URL (1005) or a URL
  // without a path (1026) is false, logged.
  static bool CanRecycleItem(CFURLRef url);
  // Moves the item from the trash back to where it was (MoveFile) and removes its trash
  // record.
  static int32_t RestoreRecycledItem(CFURLRef original, CFURLRef trashed);

  // --- Bundles and volumes ---

  // The bundle's version and name. `version` is zeros and `name` null first; -1 when no
  // bundle can be made for the URL; else 0 with `name` (+1) the bundle's CFBundleName
  // when it has one.
  static int32_t GetFileVersionInfoCopy(CFURLRef bundle, CFStringRef& name, ZRVersionInfo& version);
  // +1: the display name of the item at the path: a volume's label for its mount point,
  // else the last path component. Null for a null path.
  static CFStringRef GetVolumeDisplayNameCopy(CFStringRef path);
  // +1: the identifier of the volume that holds the item: its file-system UUID in the
  // standard form; for a network share without one, the MD5 digest of what it is
  // mounted from, each byte "%x"; null for a local volume without one.
  static CFStringRef GetVolumeUUIDCopy(CFURLRef volume);
};
