// The ZRFileMgr flat interface: file-system services for the programs and the document
// library. Each function calls the CBaseCoreFile function of the same name and returns
// what it returns; see CBaseCoreFile.h for the behaviour of each.
//
// Files and folders are file URLs; path strings appear only in the conversions. Results
// are 0 or a failure code; the platform's errno values pass through unchanged. Results
// named Create or Copy are the caller's (+1; heap text from malloc is freed with free).
// Pointer and reference arguments are borrowed. Every function may be called from any
// thread.
#pragma once

#include "CBaseCoreFile.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

ZRCORE_EXPORT int32_t ZRFileMgrGetFolderPathCopy(CFStringRef bundleID, ZRFolderType type, CFStringRef relativePath, CFURLRef& url);
ZRCORE_EXPORT bool ZRFileMgrPathExists(CFURLRef url);
ZRCORE_EXPORT bool ZRFileMgrIsDir(CFURLRef url);
ZRCORE_EXPORT CFURLRef ZRFileMgrCreateUniquePathName(CFURLRef folder, CFStringRef name, bool hasExtension, CFStringRef suffix,
                                       CFArrayRef excluded);
ZRCORE_EXPORT int32_t ZRFileMgrCreateUniqueFileNameTemp(CFURLRef volumeURL, CFStringRef name, CFStringRef suffix, CFURLRef& url);
ZRCORE_EXPORT CFStringRef ZRFileMgrCreateLegalFileName(CFStringRef name);
ZRCORE_EXPORT int32_t ZRFileMgrCreateDirectory(CFURLRef url);
ZRCORE_EXPORT int32_t ZRFileMgrDeleteFile(CFURLRef url);
ZRCORE_EXPORT CFURLRef ZRFileMgrCreateCopyReplacingLastPathComponent(CFURLRef url, CFStringRef name, bool isFolder);
ZRCORE_EXPORT int32_t ZRFileMgrMoveFile(CFURLRef from, CFURLRef to);
ZRCORE_EXPORT int32_t ZRFileMgrCopyFile(CFURLRef from, CFURLRef to);
ZRCORE_EXPORT int32_t ZRFileMgrGetFileContentsCopy(CFURLRef url, CFDataRef& data);
ZRCORE_EXPORT int32_t ZRFileMgrWriteFileContents(CFDataRef data, CFURLRef url);
ZRCORE_EXPORT int32_t ZRFileMgrWriteFileContentsPathUTF8(CFDataRef data, const char* path);
ZRCORE_EXPORT CFURLRef ZRFileMgrCreateFileSystemRepresentation(CFStringRef path, bool isFolder);
ZRCORE_EXPORT CFURLRef ZRFileMgrCreateFileSystemRepresentationFromUnichar(const UniChar* chars, CFIndex count, bool isFolder);
ZRCORE_EXPORT CFStringRef ZRFileMgrGetFileSystemRepresentationCopy(CFURLRef url);
ZRCORE_EXPORT char* ZRFileMgrGetFileSystemRepresentationUTF8Copy(CFURLRef url);        // malloc; free it
ZRCORE_EXPORT UniChar* ZRFileMgrGetFileSystemRepresentationUnicharCopy(CFURLRef url);  // malloc; free it
ZRCORE_EXPORT int32_t ZRFileMgrGetFolderContentsCopy(CFURLRef folder, CFArrayRef extensions, ZRFileSortOrder order,
                                       CFArrayRef& contents);
ZRCORE_EXPORT int32_t ZRFileMgrGetFolderPathsCopy(CFURLRef folder, CFTypeRef ignored, ZRFileSortOrder order, CFArrayRef& paths);
ZRCORE_EXPORT int32_t ZRFileMgrGetBytesFreeFromPath(CFURLRef url, int64_t& freeBytes);
ZRCORE_EXPORT int32_t ZRFileMgrGetResourceURLCopy(CFStringRef name, CFStringRef type, CFStringRef subFolder, CFURLRef& url);
// The string form: the text after the last "." of a name, lower-cased.
ZRCORE_EXPORT CFStringRef ZRFileMgrGetNormalizedExtNameCopy(CFStringRef name);
// The URL form: the URL's path extension, lower-cased, or null.
ZRCORE_EXPORT CFStringRef ZRFileMgrGetNormalizedExtCopy(CFURLRef url);
ZRCORE_EXPORT CFStringRef ZRFileMgrGetFileNameNoExtCopy(CFURLRef url);
ZRCORE_EXPORT void ZRFileMgrStripFileExt(CFMutableStringRef name);
ZRCORE_EXPORT int32_t ZRFileMgrDeleteFolder(CFURLRef url);
ZRCORE_EXPORT int32_t ZRFileMgrResolveLink(CFURLRef url, CFURLRef& resolved);
ZRCORE_EXPORT CFURLRef ZRFileMgrCreatePathAppendingPartialPath(CFURLRef url, CFStringRef relativePath);
// The constant "/" (lent).
ZRCORE_EXPORT CFStringRef ZRFileMgrGetPathSeparator();
ZRCORE_EXPORT int32_t ZRFileMgrReplaceFileWithFile(CFURLRef newItem, CFURLRef replaced, CFURLRef& result);
ZRCORE_EXPORT int32_t ZRFileMgrRecycleItemCopy(CFURLRef url, CFURLRef& trashed);
ZRCORE_EXPORT bool ZRFileMgrCanRecycleItem(CFURLRef url);
ZRCORE_EXPORT int32_t ZRFileMgrRestoreRecycledItem(CFURLRef original, CFURLRef trashed);
ZRCORE_EXPORT int32_t ZRFileMgrGetFileVersionInfoCopy(CFURLRef bundle, CFStringRef& name, ZRVersionInfo& version);
ZRCORE_EXPORT int32_t ZRFileMgrCreateSidecarPathForImage(CFURLRef image, CFURLRef& sidecar);
// `writable` is cleared first.
ZRCORE_EXPORT int32_t ZRFileMgrGetFolderWritable(CFURLRef url, bool& writable);
ZRCORE_EXPORT CFStringRef ZRFileMgrGetVolumeDisplayNameCopy(CFStringRef path);
ZRCORE_EXPORT CFStringRef ZRFileMgrGetVolumeUUIDCopy(CFURLRef volume);
