#include "ZRFileMgr.h"

int32_t ZRFileMgrGetFolderPathCopy(CFStringRef bundleID, ZRFolderType type, CFStringRef relativePath, CFURLRef& url) {
  return CBaseCoreFile::GetFolderPathCopy(bundleID, type, relativePath, url);
}

bool ZRFileMgrPathExists(CFURLRef url) { return CBaseCoreFile::PathExists(url); }

bool ZRFileMgrIsDir(CFURLRef url) { return CBaseCoreFile::IsDir(url); }

CFURLRef ZRFileMgrCreateUniquePathName(CFURLRef folder, CFStringRef name, bool hasExtension, CFStringRef suffix,
                                       CFArrayRef excluded) {
  return CBaseCoreFile::CreateUniquePathName(folder, name, hasExtension, suffix, excluded);
}

int32_t ZRFileMgrCreateUniqueFileNameTemp(CFURLRef volumeURL, CFStringRef name, CFStringRef suffix, CFURLRef& url) {
  return CBaseCoreFile::CreateUniqueFileNameTemp(volumeURL, name, suffix, url);
}

CFStringRef ZRFileMgrCreateLegalFileName(CFStringRef name) { return CBaseCoreFile::CreateLegalFileName(name); }

int32_t ZRFileMgrCreateDirectory(CFURLRef url) { return CBaseCoreFile::CreateDirectory(url); }

int32_t ZRFileMgrDeleteFile(CFURLRef url) { return CBaseCoreFile::DeleteFile(url); }

CFURLRef ZRFileMgrCreateCopyReplacingLastPathComponent(CFURLRef url, CFStringRef name, bool isFolder) {
  return CBaseCoreFile::CreateCopyReplacingLastPathComponent(url, name, isFolder);
}

int32_t ZRFileMgrMoveFile(CFURLRef from, CFURLRef to) { return CBaseCoreFile::MoveFile(from, to); }

int32_t ZRFileMgrCopyFile(CFURLRef from, CFURLRef to) { return CBaseCoreFile::CopyFile(from, to); }

int32_t ZRFileMgrGetFileContentsCopy(CFURLRef url, CFDataRef& data) {
  return CBaseCoreFile::GetFileContentsCopy(url, data);
}

int32_t ZRFileMgrWriteFileContents(CFDataRef data, CFURLRef url) { return CBaseCoreFile::WriteFileContents(data, url); }

int32_t ZRFileMgrWriteFileContentsPathUTF8(CFDataRef data, const char* path) {
  return CBaseCoreFile::WriteFileContentsPathUTF8(data, path);
}

CFURLRef ZRFileMgrCreateFileSystemRepresentation(CFStringRef path, bool isFolder) {
  return CBaseCoreFile::CreateFileSystemRepresentation(path, isFolder);
}

CFURLRef ZRFileMgrCreateFileSystemRepresentationFromUnichar(const UniChar* chars, CFIndex count, bool isFolder) {
  return CBaseCoreFile::CreateFileSystemRepresentationFromUnichar(chars, count, isFolder);
}

CFStringRef ZRFileMgrGetFileSystemRepresentationCopy(CFURLRef url) {
  return CBaseCoreFile::GetFileSystemRepresentationCopy(url);
}

char* ZRFileMgrGetFileSystemRepresentationUTF8Copy(CFURLRef url) {
  return CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(url);
}

UniChar* ZRFileMgrGetFileSystemRepresentationUnicharCopy(CFURLRef url) {
  return CBaseCoreFile::GetFileSystemRepresentationUnicharCopy(url);
}

int32_t ZRFileMgrGetFolderContentsCopy(CFURLRef folder, CFArrayRef extensions, ZRFileSortOrder order,
                                       CFArrayRef& contents) {
  return CBaseCoreFile::GetFolderContentsCopy(folder, extensions, order, contents);
}

int32_t ZRFileMgrGetFolderPathsCopy(CFURLRef folder, CFTypeRef ignored, ZRFileSortOrder order, CFArrayRef& paths) {
  return CBaseCoreFile::GetFolderPathsCopy(folder, ignored, order, paths);
}

int32_t ZRFileMgrGetBytesFreeFromPath(CFURLRef url, int64_t& freeBytes) {
  return CBaseCoreFile::GetBytesFreeFromPath(url, freeBytes);
}

int32_t ZRFileMgrGetResourceURLCopy(CFStringRef name, CFStringRef type, CFStringRef subFolder, CFURLRef& url) {
  return CBaseCoreFile::GetResourceURLCopy(name, type, subFolder, url);
}

CFStringRef ZRFileMgrGetNormalizedExtNameCopy(CFStringRef name) { return CBaseCoreFile::GetNormalizedExtCopy(name); }

CFStringRef ZRFileMgrGetNormalizedExtCopy(CFURLRef url) { return CBaseCoreFile::GetNormalizedExtCopy(url); }

CFStringRef ZRFileMgrGetFileNameNoExtCopy(CFURLRef url) { return CBaseCoreFile::GetFileNameNoExtCopy(url); }

void ZRFileMgrStripFileExt(CFMutableStringRef name) { CBaseCoreFile::StripFileExt(name); }

int32_t ZRFileMgrDeleteFolder(CFURLRef url) { return CBaseCoreFile::DeleteFolder(url); }

int32_t ZRFileMgrResolveLink(CFURLRef url, CFURLRef& resolved) { return CBaseCoreFile::ResolveLink(url, resolved); }

CFURLRef ZRFileMgrCreatePathAppendingPartialPath(CFURLRef url, CFStringRef relativePath) {
  return CBaseCoreFile::CreatePathAppendingPartialPath(url, relativePath);
}

CFStringRef ZRFileMgrGetPathSeparator() { return CFSTR("/"); }

int32_t ZRFileMgrReplaceFileWithFile(CFURLRef newItem, CFURLRef replaced, CFURLRef& result) {
  return CBaseCoreFile::ReplaceFileWithFile(newItem, replaced, result);
}

int32_t ZRFileMgrRecycleItemCopy(CFURLRef url, CFURLRef& trashed) { return CBaseCoreFile::RecycleItemCopy(url, trashed); }

bool ZRFileMgrCanRecycleItem(CFURLRef url) { return CBaseCoreFile::CanRecycleItem(url); }

int32_t ZRFileMgrRestoreRecycledItem(CFURLRef original, CFURLRef trashed) {
  return CBaseCoreFile::RestoreRecycledItem(original, trashed);
}

int32_t ZRFileMgrGetFileVersionInfoCopy(CFURLRef bundle, CFStringRef& name, ZRVersionInfo& version) {
  return CBaseCoreFile::GetFileVersionInfoCopy(bundle, name, version);
}

int32_t ZRFileMgrCreateSidecarPathForImage(CFURLRef image, CFURLRef& sidecar) {
  return CBaseCoreFile::CreateSidecarPathForImage(image, sidecar);
}

int32_t ZRFileMgrGetFolderWritable(CFURLRef url, bool& writable) {
  writable = false;
  return CBaseCoreFile::GetFolderWritable(url, writable);
}

CFStringRef ZRFileMgrGetVolumeDisplayNameCopy(CFStringRef path) { return CBaseCoreFile::GetVolumeDisplayNameCopy(path); }

CFStringRef ZRFileMgrGetVolumeUUIDCopy(CFURLRef volume) { return CBaseCoreFile::GetVolumeUUIDCopy(volume); }
