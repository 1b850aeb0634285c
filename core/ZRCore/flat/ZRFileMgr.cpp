/*
 * Offers the file and folder operations of CBaseCoreFile as flat functions. Nearly all of them
 * only open a ZRLibraryCall, forward their arguments in the same order and return the callee's
 * answer; no state is kept and no argument is checked here. Results come back either through a
 * reference parameter beside a status code, or directly as a pointer or bool. The function try
 * blocks end in macros that name the value for a call that throws: null for pointers and false for
 * bools.
 */
#include "ZRFileMgr.h"

#include "ZRInterfaceExceptions.h"

// url is the caller's own variable and is not cleared here, so it should be read only after a
// success code.
int32_t ZRFileMgrGetFolderPathCopy(CFStringRef bundleID, ZRFolderType type, CFStringRef relativePath,
                                   CFURLRef& url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFolderPathCopy(bundleID, type, relativePath, url);
} ZR_CATCH_RESULT

bool ZRFileMgrPathExists(CFURLRef url) try {
  const ZRLibraryCall call;
  // false is also the value named for a call that throws, so it is not proof that nothing exists
  // at the path.
  return CBaseCoreFile::PathExists(url);
} ZR_CATCH_RETURN(false)

bool ZRFileMgrIsDir(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::IsDir(url);
} ZR_CATCH_RETURN(false)

CFURLRef ZRFileMgrCreateUniquePathName(CFURLRef folder, CFStringRef name, bool hasExtension, CFStringRef suffix,
                                       CFArrayRef excluded) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateUniquePathName(folder, name, hasExtension, suffix, excluded);
} ZR_CATCH_RETURN(nullptr)

int32_t ZRFileMgrCreateUniqueFileNameTemp(CFURLRef volumeURL, CFStringRef name, CFStringRef suffix, CFURLRef& url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateUniqueFileNameTemp(volumeURL, name, suffix, url);
} ZR_CATCH_RESULT

CFStringRef ZRFileMgrCreateLegalFileName(CFStringRef name) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateLegalFileName(name);
} ZR_CATCH_RETURN(nullptr)

int32_t ZRFileMgrCreateDirectory(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateDirectory(url);
} ZR_CATCH_RESULT

int32_t ZRFileMgrDeleteFile(CFURLRef url) try {
  const ZRLibraryCall call;
  // Files and folders have separate delete calls. The kind of item is not looked at here, so the
  // caller has to choose between this and ZRFileMgrDeleteFolder.
  return CBaseCoreFile::DeleteFile(url);
} ZR_CATCH_RESULT

CFURLRef ZRFileMgrCreateCopyReplacingLastPathComponent(CFURLRef url, CFStringRef name, bool isFolder) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateCopyReplacingLastPathComponent(url, name, isFolder);
} ZR_CATCH_RETURN(nullptr)

int32_t ZRFileMgrMoveFile(CFURLRef from, CFURLRef to) try {
  const ZRLibraryCall call;
  // The source comes first and the target second, as in ZRFileMgrCopyFile. Both are CFURLRef, so a
  // swapped pair would still compile.
  return CBaseCoreFile::MoveFile(from, to);
} ZR_CATCH_RESULT

int32_t ZRFileMgrCopyFile(CFURLRef from, CFURLRef to) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CopyFile(from, to);
} ZR_CATCH_RESULT

int32_t ZRFileMgrGetFileContentsCopy(CFURLRef url, CFDataRef& data) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFileContentsCopy(url, data);
} ZR_CATCH_RESULT

int32_t ZRFileMgrWriteFileContents(CFDataRef data, CFURLRef url) try {
  const ZRLibraryCall call;
  // The data comes first and its target second; reading with ZRFileMgrGetFileContentsCopy has them
  // the other way round, with data as the output.
  return CBaseCoreFile::WriteFileContents(data, url);
} ZR_CATCH_RESULT

int32_t ZRFileMgrWriteFileContentsPathUTF8(CFDataRef data, const char* path) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::WriteFileContentsPathUTF8(data, path);
} ZR_CATCH_RESULT

CFURLRef ZRFileMgrCreateFileSystemRepresentation(CFStringRef path, bool isFolder) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateFileSystemRepresentation(path, isFolder);
} ZR_CATCH_RETURN(nullptr)

CFURLRef ZRFileMgrCreateFileSystemRepresentationFromUnichar(const UniChar* chars, CFIndex count, bool isFolder) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateFileSystemRepresentationFromUnichar(chars, count, isFolder);
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRFileMgrGetFileSystemRepresentationCopy(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFileSystemRepresentationCopy(url);
} ZR_CATCH_RETURN(nullptr)

char* ZRFileMgrGetFileSystemRepresentationUTF8Copy(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(url);
} ZR_CATCH_RETURN(nullptr)

UniChar* ZRFileMgrGetFileSystemRepresentationUnicharCopy(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFileSystemRepresentationUnicharCopy(url);
} ZR_CATCH_RETURN(nullptr)

int32_t ZRFileMgrGetFolderContentsCopy(CFURLRef folder, CFArrayRef extensions, ZRFileSortOrder order,
                                       CFArrayRef& contents) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFolderContentsCopy(folder, extensions, order, contents);
} ZR_CATCH_RESULT

int32_t ZRFileMgrGetFolderPathsCopy(CFURLRef folder, CFTypeRef ignored, ZRFileSortOrder order, CFArrayRef& paths) try {
  const ZRLibraryCall call;
  // The argument named ignored is passed on rather than dropped, so what becomes of it is decided
  // in CBaseCoreFile.
  return CBaseCoreFile::GetFolderPathsCopy(folder, ignored, order, paths);
} ZR_CATCH_RESULT

int32_t ZRFileMgrGetBytesFreeFromPath(CFURLRef url, int64_t& freeBytes) try {
  const ZRLibraryCall call;
  // The count is 64 bits wide because a signed 32-bit number ends just below 2 GiB, less than the
  // free space of many volumes.
  return CBaseCoreFile::GetBytesFreeFromPath(url, freeBytes);
} ZR_CATCH_RESULT

int32_t ZRFileMgrGetResourceURLCopy(CFStringRef name, CFStringRef type, CFStringRef subFolder, CFURLRef& url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetResourceURLCopy(name, type, subFolder, url);
} ZR_CATCH_RESULT

CFStringRef ZRFileMgrGetNormalizedExtNameCopy(CFStringRef name) try {
  const ZRLibraryCall call;
  // Picks the overload that takes a string, while the next function picks the one that takes a
  // URL. The flat functions carry different names, so the argument type must match the name that
  // is called.
  return CBaseCoreFile::GetNormalizedExtCopy(name);
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRFileMgrGetNormalizedExtCopy(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetNormalizedExtCopy(url);
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRFileMgrGetFileNameNoExtCopy(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFileNameNoExtCopy(url);
} ZR_CATCH_RETURN(nullptr)

void ZRFileMgrStripFileExt(CFMutableStringRef name) try {
  const ZRLibraryCall call;
  // Works on the caller's mutable string itself and returns nothing, so a failure cannot be seen
  // from the result.
  CBaseCoreFile::StripFileExt(name);
} ZR_CATCH_VOID

int32_t ZRFileMgrDeleteFolder(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::DeleteFolder(url);
} ZR_CATCH_RESULT

int32_t ZRFileMgrResolveLink(CFURLRef url, CFURLRef& resolved) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::ResolveLink(url, resolved);
} ZR_CATCH_RESULT

CFURLRef ZRFileMgrCreatePathAppendingPartialPath(CFURLRef url, CFStringRef relativePath) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreatePathAppendingPartialPath(url, relativePath);
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRFileMgrGetPathSeparator() try {
  const ZRLibraryCall call;
  // The one answer given without CBaseCoreFile. CFSTR makes a constant string, which the caller
  // must not release.
  return CFSTR("/");
} ZR_CATCH_RETURN(nullptr)

int32_t ZRFileMgrReplaceFileWithFile(CFURLRef newItem, CFURLRef replaced, CFURLRef& result) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::ReplaceFileWithFile(newItem, replaced, result);
} ZR_CATCH_RESULT

int32_t ZRFileMgrRecycleItemCopy(CFURLRef url, CFURLRef& trashed) try {
  const ZRLibraryCall call;
  // Keep the URL delivered in trashed if the step may have to be undone:
  // ZRFileMgrRestoreRecycledItem needs it together with the original one.
  return CBaseCoreFile::RecycleItemCopy(url, trashed);
} ZR_CATCH_RESULT

bool ZRFileMgrCanRecycleItem(CFURLRef url) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CanRecycleItem(url);
} ZR_CATCH_RETURN(false)

int32_t ZRFileMgrRestoreRecycledItem(CFURLRef original, CFURLRef trashed) try {
  const ZRLibraryCall call;
  // The original location goes first and the trashed item second, unlike the from and to order of
  // ZRFileMgrMoveFile. The compiler cannot catch a mix-up because both have the same type.
  return CBaseCoreFile::RestoreRecycledItem(original, trashed);
} ZR_CATCH_RESULT

int32_t ZRFileMgrGetFileVersionInfoCopy(CFURLRef bundle, CFStringRef& name, ZRVersionInfo& version) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetFileVersionInfoCopy(bundle, name, version);
} ZR_CATCH_RESULT

int32_t ZRFileMgrCreateSidecarPathForImage(CFURLRef image, CFURLRef& sidecar) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::CreateSidecarPathForImage(image, sidecar);
} ZR_CATCH_RESULT

int32_t ZRFileMgrGetFolderWritable(CFURLRef url, bool& writable) try {
  const ZRLibraryCall call;
  // Preset so that a failed or throwing call leaves false instead of an old value of the caller's.
  // The other output parameters of these functions get no such start value here.
  writable = false;
  return CBaseCoreFile::GetFolderWritable(url, writable);
} ZR_CATCH_RESULT

CFStringRef ZRFileMgrGetVolumeDisplayNameCopy(CFStringRef path) try {
  const ZRLibraryCall call;
  // The volume is given as a path string here, whereas ZRFileMgrGetVolumeUUIDCopy takes a URL.
  return CBaseCoreFile::GetVolumeDisplayNameCopy(path);
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRFileMgrGetVolumeUUIDCopy(CFURLRef volume) try {
  const ZRLibraryCall call;
  return CBaseCoreFile::GetVolumeUUIDCopy(volume);
} ZR_CATCH_RETURN(nullptr)
