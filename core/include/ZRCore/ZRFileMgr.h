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

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

int32_t ZRFileMgrGetFolderPathCopy(CFStringRef bundleID, ZRFolderType type, CFStringRef relativePath, CFURLRef& url);
bool ZRFileMgrPathExists(CFURLRef url);
bool ZRFileMgrIsDir(CFURLRef url);
CFURLRef ZRFileMgrCreateUniquePathName(CFURLRef folder, CFStringRef name, bool hasExtension, CFStringRef suffix,
                                       CFArrayRef excluded);
int32_t ZRFileMgrCreateUniqueFileNameTemp(CFURLRef volumeURL, CFStringRef name, CFStringRef suffix, CFURLRef& url);
CFStringRef ZRFileMgrCreateLegalFileName(CFStringRef name);
int32_t ZRFileMgrCreateDirectory(CFURLRef url);
int32_t ZRFileMgrDeleteFile(CFURLRef url);
CFURLRef ZRFileMgrCreateCopyReplacingLastPathComponent(CFURLRef url, CFStringRef name, bool isFolder);
int32_t ZRFileMgrMoveFile(CFURLRef from, CFURLRef to);
int32_t ZRFileMgrCopyFile(CFURLRef from, CFURLRef to);
int32_t ZRFileMgrGetFileContentsCopy(CFURLRef url, CFDataRef& data);
int32_t ZRFileMgrWriteFileContents(CFDataRef data, CFURLRef url);
int32_t ZRFileMgrWriteFileContentsPathUTF8(CFDataRef data, const char* path);
CFURLRef ZRFileMgrCreateFileSystemRepresentation(CFStringRef path, bool isFolder);
CFURLRef ZRFileMgrCreateFileSystemRepresentationFromUnichar(const UniChar* chars, CFIndex count, bool isFolder);
CFStringRef ZRFileMgrGetFileSystemRepresentationCopy(CFURLRef url);
char* ZRFileMgrGetFileSystemRepresentationUTF8Copy(CFURLRef url);        // malloc; free it
UniChar* ZRFileMgrGetFileSystemRepresentationUnicharCopy(CFURLRef url);  // malloc; free it
int32_t ZRFileMgrGetFolderContentsCopy(CFURLRef folder, CFArrayRef extensions, ZRFileSortOrder order,
                                       CFArrayRef& contents);
int32_t ZRFileMgrGetFolderPathsCopy(CFURLRef folder, CFTypeRef ignored, ZRFileSortOrder order, CFArrayRef& paths);
int32_t ZRFileMgrGetBytesFreeFromPath(CFURLRef url, int64_t& freeBytes);
int32_t ZRFileMgrGetResourceURLCopy(CFStringRef name, CFStringRef type, CFStringRef subFolder, CFURLRef& url);
// The string form: the text after the last "." of a name, lower-cased.
CFStringRef ZRFileMgrGetNormalizedExtNameCopy(CFStringRef name);
// The URL form: the URL's path extension, lower-cased, or null.
CFStringRef ZRFileMgrGetNormalizedExtCopy(CFURLRef url);
CFStringRef ZRFileMgrGetFileNameNoExtCopy(CFURLRef url);
void ZRFileMgrStripFileExt(CFMutableStringRef name);
int32_t ZRFileMgrDeleteFolder(CFURLRef url);
int32_t ZRFileMgrResolveLink(CFURLRef url, CFURLRef& resolved);
CFURLRef ZRFileMgrCreatePathAppendingPartialPath(CFURLRef url, CFStringRef relativePath);
// The constant "/" (lent).
CFStringRef ZRFileMgrGetPathSeparator();
int32_t ZRFileMgrReplaceFileWithFile(CFURLRef newItem, CFURLRef replaced, CFURLRef& result);
int32_t ZRFileMgrRecycleItemCopy(CFURLRef url, CFURLRef& trashed);
bool ZRFileMgrCanRecycleItem(CFURLRef url);
int32_t ZRFileMgrRestoreRecycledItem(CFURLRef original, CFURLRef trashed);
int32_t ZRFileMgrGetFileVersionInfoCopy(CFURLRef bundle, CFStringRef& name, ZRVersionInfo& version);
int32_t ZRFileMgrCreateSidecarPathForImage(CFURLRef image, CFURLRef& sidecar);
// `writable` is cleared first.
int32_t ZRFileMgrGetFolderWritable(CFURLRef url, bool& writable);
CFStringRef ZRFileMgrGetVolumeDisplayNameCopy(CFStringRef path);
CFStringRef ZRFileMgrGetVolumeUUIDCopy(CFURLRef volume);
