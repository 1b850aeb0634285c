// Path conversions, extensions, file names and sidecar names.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace cbasefile_internal;

namespace {

// +1: the string's lower-case form.
CFStringRef CreateLowercase(CFStringRef string) {
  CFMutableStringRef lower = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, string);
  CFStringLowercase(lower, nullptr);
  return lower;
}

bool IsIllegalInFileName(UniChar c) {
  switch (c) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
      return true;
    default:
      return false;
  }
}

}  // namespace

CFURLRef CBaseCoreFile::CreateFileSystemRepresentation(CFStringRef path, bool isFolder) {
  if (!path) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  return CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, isFolder);
}

CFURLRef CBaseCoreFile::CreateFileSystemRepresentationFromUnichar(const UniChar* chars, CFIndex count, bool isFolder) {
  if (!chars || count < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  CFStringRef path = CFStringCreateWithCharacters(kCFAllocatorDefault, chars, count);
  CFURLRef url = CreateFileSystemRepresentation(path, isFolder);
  if (path) CFRelease(path);
  return url;
}

CFStringRef CBaseCoreFile::GetFileSystemRepresentationCopy(CFURLRef url) {
  QByteArray path;
  if (LoggedPathOfURL(url, &path) != 0) return nullptr;
  CFStringRef string = CreateString(path);
  if (!string) ZR_LOG_EVENT(kZRObjectNotObtainedErr);  // a path whose bytes are not text
  return string;
}

char* CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(CFURLRef url) {
  QByteArray path;
  if (LoggedPathOfURL(url, &path) != 0) return nullptr;
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(path.size()) + 1));
  if (!copy) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  std::memcpy(copy, path.constData(), static_cast<size_t>(path.size()) + 1);
  return copy;
}

UniChar* CBaseCoreFile::GetFileSystemRepresentationUnicharCopy(CFURLRef url) {
  CFStringRef path = GetFileSystemRepresentationCopy(url);
  if (!path) return nullptr;
  const CFIndex length = CFStringGetLength(path);
  auto* copy = static_cast<UniChar*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(UniChar)));
  if (copy) {
    CFStringGetCharacters(path, CFRangeMake(0, length), copy);
    copy[length] = 0;
  } else {
    ZR_LOG_EVENT(kZRAllocationErr);
  }
  CFRelease(path);
  return copy;
}

CFStringRef CBaseCoreFile::GetNormalizedExtCopy(CFStringRef name) {
  if (!name) return nullptr;
  const CFRange dot = CFStringFind(name, CFSTR("."), kCFCompareBackwards);
  if (dot.location == kCFNotFound) return CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
  const CFIndex start = dot.location + 1;
  CFStringRef extension =
      CFStringCreateWithSubstring(kCFAllocatorDefault, name, CFRangeMake(start, CFStringGetLength(name) - start));
  CFStringRef lower = CreateLowercase(extension);
  CFRelease(extension);
  return lower;
}

CFStringRef CBaseCoreFile::GetNormalizedExtCopy(CFURLRef url) {
  if (!url) return nullptr;
  CFStringRef extension = CFURLCopyPathExtension(url);
  if (!extension) return nullptr;
  CFStringRef lower = CreateLowercase(extension);
  CFRelease(extension);
  return lower;
}

CFStringRef CBaseCoreFile::GetFileNameNoExtCopy(CFURLRef url) {
  if (!url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  CFURLRef bare = CFURLCreateCopyDeletingPathExtension(kCFAllocatorDefault, url);
  if (!bare) return nullptr;
  CFStringRef name = CFURLCopyLastPathComponent(bare);
  CFRelease(bare);
  return name;
}

void CBaseCoreFile::StripFileExt(CFMutableStringRef name) {
  if (!name) return;
  const CFRange dot = CFStringFind(name, CFSTR("."), kCFCompareBackwards);
  if (dot.location != kCFNotFound)
    CFStringDelete(name, CFRangeMake(dot.location, CFStringGetLength(name) - dot.location));
}

int32_t CBaseCoreFile::ResolveLink(CFURLRef url, CFURLRef& resolved) {
  resolved = url ? static_cast<CFURLRef>(CFRetain(url)) : nullptr;
  return 0;
}

CFStringRef CBaseCoreFile::CreateLegalFileName(CFStringRef name) {
  if (!name) return nullptr;
  const CFIndex length = CFStringGetLength(name);
  std::vector<UniChar> characters(static_cast<size_t>(length));
  if (length > 0) CFStringGetCharacters(name, CFRangeMake(0, length), characters.data());
  for (UniChar& c : characters) {
    if (IsIllegalInFileName(c)) c = u' ';
  }
  while (!characters.empty() && characters.back() == u'.') characters.pop_back();
  return CFStringCreateWithCharacters(kCFAllocatorDefault, characters.data(), static_cast<CFIndex>(characters.size()));
}

int32_t CBaseCoreFile::CreateSidecarPathForImage(CFURLRef image, CFURLRef& sidecar) {
  sidecar = nullptr;
  QByteArray path;
  if (!image || !PathOfURL(image, &path)) return 0;
  // The extension is what follows the last "." of the last component, as long as that
  // dot neither starts the name (a hidden file) nor ends it.
  const int nameStart = path.lastIndexOf('/') + 1;
  const int dot = path.lastIndexOf('.');
  if (dot > nameStart && dot < path.size() - 1) path.truncate(dot);
  sidecar = CreateURL(path + ".xmp", false);
  return 0;
}
