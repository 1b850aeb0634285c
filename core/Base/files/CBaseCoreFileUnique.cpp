// Unique names, temporary names and sibling names.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "zrsys/ZRSysFolders.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

using namespace cbasefile_internal;

namespace {

// The position of the extension's dot in a name: the last ".", unless it starts the name
// (a hidden file's name) or ends it. -1 when the name has no extension.
CFIndex ExtensionDot(CFStringRef name) {
  const CFRange dot = CFStringFind(name, CFSTR("."), kCFCompareBackwards);
  const CFIndex length = CFStringGetLength(name);
  return dot.location != kCFNotFound && dot.location > 0 && dot.location < length - 1 ? dot.location : -1;
}

CFStringRef CreateSubstring(CFStringRef string, CFIndex start, CFIndex end) {
  return CFStringCreateWithSubstring(kCFAllocatorDefault, string, CFRangeMake(start, end - start));
}

// Whether a candidate name is taken: the item exists, or a link of that name leads
// nowhere (writing to such a name would create a file wherever the link points).
bool IsTaken(CFURLRef candidate) {
  if (CBaseCoreFile::PathExists(candidate)) return true;
  QByteArray path;
  struct stat info;
  return PathOfURL(candidate, &path) && ::lstat(path.constData(), &info) == 0;
}

bool IsExcluded(CFURLRef candidate, CFArrayRef excluded) {
  if (!excluded) return false;
  for (CFIndex i = 0; i < CFArrayGetCount(excluded); ++i) {
    const void* url = CFArrayGetValueAtIndex(excluded, i);
    if (url && CFEqual(url, candidate)) return true;
  }
  return false;
}

// Makes a new private folder for temporary files that can replace items of the folder
// `near` in one rename: in the process's temporary folder when that lies on the same
// file system, else hidden inside `near` itself. 0 and the folder's path, or errno.
int32_t MakeReplacementFolder(const QByteArray& near, QByteArray* folder) {
  struct stat nearInfo, temporaryInfo;
  if (::stat(near.constData(), &nearInfo) != 0) return errno;
  QString temporary;
  zrsysGetFolderPath(kZRSysFolderTemporary, false, &temporary);
  const QByteArray temporaryPath = QFile::encodeName(temporary);
  QByteArray pattern;
  if (!temporaryPath.isEmpty() && ::stat(temporaryPath.constData(), &temporaryInfo) == 0 &&
      temporaryInfo.st_dev == nearInfo.st_dev) {
    pattern = Child(temporaryPath, "zr-replace-XXXXXX");
  } else {
    pattern = Child(near, ".zr-replace-XXXXXX");
  }
  if (!::mkdtemp(pattern.data())) return errno;
  *folder = pattern;
  return 0;
}

}  // namespace

CFURLRef CBaseCoreFile::CreateUniquePathName(CFURLRef folder, CFStringRef name, bool hasExtension, CFStringRef suffix,
                                             CFArrayRef excluded) {
  // The name and the suffix come from users and files: every candidate must stay one
  // component inside the folder.
  if (!folder || !name || !IsOneComponent(Utf8Of(name)) || (suffix && Utf8Of(suffix).contains('/')) ||
      (suffix && Utf8Of(suffix).contains('\0'))) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  CFStringRef base = nullptr;
  CFStringRef extension = nullptr;
  const CFIndex dot = hasExtension ? ExtensionDot(name) : -1;
  if (dot >= 0) {
    base = CreateSubstring(name, 0, dot);
    extension = CreateSubstring(name, dot + 1, CFStringGetLength(name));
  } else {
    base = static_cast<CFStringRef>(CFRetain(name));
  }
  const bool withSuffix = suffix && CFStringGetLength(suffix) > 0;
  int counter = suffix && !withSuffix ? 1 : 0;
  CFURLRef result = nullptr;
  for (;; ++counter) {
    CFMutableStringRef candidate = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, base);
    if (withSuffix) {
      CFStringAppend(candidate, CFSTR(" "));
      CFStringAppend(candidate, suffix);
    }
    if (counter != 0) CFStringAppendFormat(candidate, nullptr, withSuffix ? CFSTR("%d") : CFSTR(" %d"), counter);
    if (extension) {
      CFStringAppend(candidate, CFSTR("."));
      CFStringAppend(candidate, extension);
    }
    CFURLRef url = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder, candidate, false);
    CFRelease(candidate);
    if (!url) break;
    if (!IsTaken(url) && !IsExcluded(url, excluded)) {
      result = url;
      break;
    }
    CFRelease(url);
  }
  CFRelease(base);
  if (extension) CFRelease(extension);
  return result;
}

CFURLRef CBaseCoreFile::CreateUniqueFileName(CFURLRef folder, CFStringRef name, CFStringRef suffix,
                                             CFArrayRef excluded) {
  return CreateUniquePathName(folder, name, true, suffix, excluded);
}

int32_t CBaseCoreFile::CreateUniqueFileNameTemp(CFURLRef volumeURL, CFStringRef name, CFStringRef suffix,
                                                CFURLRef& url) {
  url = nullptr;
  QByteArray near;
  if (!volumeURL || !name || !PathOfURL(volumeURL, &near) || !IsOneComponent(Utf8Of(name))) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  struct stat info;
  if (::stat(near.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    const int slash = near.lastIndexOf('/');
    near = slash <= 0 ? QByteArray("/") : near.left(slash);
  }
  QByteArray folderPath;
  const int32_t result = MakeReplacementFolder(near, &folderPath);
  if (result != 0) return result;
  CFURLRef folder = CreateURL(folderPath, true);
  url = folder ? CreateUniqueFileName(folder, name, suffix, nullptr) : nullptr;
  if (folder) CFRelease(folder);
  if (!url) {
    RemoveTree(folderPath);
    return kZRBadArgumentErr;  // the suffix would not make one component (logged)
  }
  return 0;
}

CFURLRef CBaseCoreFile::CreateCopyReplacingLastPathComponent(CFURLRef url, CFStringRef name, bool isFolder) {
  if (!url || !name || !IsOneComponent(Utf8Of(name))) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url);
  if (!parent) return nullptr;
  CFURLRef sibling = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, parent, name, isFolder);
  CFRelease(parent);
  return sibling;
}
