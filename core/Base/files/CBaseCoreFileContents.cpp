// Whole-file reads and writes, and folder listings.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "CBaseFile.h"
#include "CBaseSafeFileReplace.h"
#include "CBaseStreamFile.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace cbasefile_internal;

namespace {

// Writes the bytes through a file stream opened on the URL with "wb" (the file created
// or truncated). The stream's codes.
int32_t WriteInPlace(const UInt8* bytes, size_t length, CFURLRef url) {
  auto* stream = new CBaseStreamFile();
  stream->SetPath(url);
  stream->SetMode(CFSTR("wb"));
  int32_t result = stream->Open();
  size_t count = length;
  if (result == 0 && length > 0) result = stream->WriteChunk(bytes, count);
  if (result == 0) result = stream->Flush();
  const int32_t closed = stream->Close();
  if (result == 0) result = closed;
  stream->Release();
  return result;
}

CFComparisonResult ComparePlainStrings(const void* a, const void* b, void*) {
  return CFStringCompare(static_cast<CFStringRef>(a), static_cast<CFStringRef>(b), 0);
}

bool HasListedExtension(CFURLRef url, CFArrayRef extensions) {
  CFStringRef extension = CFURLCopyPathExtension(url);
  if (!extension) return false;
  bool found = false;
  for (CFIndex i = 0; !found && i < CFArrayGetCount(extensions); ++i) {
    const void* wanted = CFArrayGetValueAtIndex(extensions, i);
    found = wanted && CFGetTypeID(wanted) == CFStringGetTypeID() &&
            CFStringCompare(extension, static_cast<CFStringRef>(wanted), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
  }
  CFRelease(extension);
  return found;
}

// Calls `visit` with each name of the folder that does not begin with ".". 0 or errno.
template <typename Visit>
int32_t ForEachVisibleName(const QByteArray& folder, Visit visit) {
  std::vector<QByteArray> names;
  const int32_t result = ListNames(folder, &names);
  for (const QByteArray& name : names)
    if (!name.startsWith('.')) visit(name);
  return result;
}

}  // namespace

int32_t CBaseCoreFile::GetFileContentsCopy(CFURLRef url, CFDataRef& data) {
  data = nullptr;
  if (!url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto* stream = new CBaseStreamFile();
  stream->SetPath(url);
  stream->SetMode(CFSTR("rb"));
  int32_t result = stream->Open();
  int64_t length = 0;
  if (result == 0) result = stream->GetLength(length);
  if (result == 0) result = stream->ReadDataCopy(static_cast<size_t>(length), data);
  stream->Close();
  stream->Release();
  return result;
}

int32_t CBaseCoreFile::WriteFileContents(CFDataRef data, CFURLRef url) {
  QByteArray path;
  if (!data || !url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!PathOfURL(url, &path)) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  const UInt8* bytes = CFDataGetBytePtr(data);
  const auto length = static_cast<size_t>(CFDataGetLength(data));
  // A link is written through: the file it leads to gets the new contents and the link
  // stays. A link that leads nowhere is written the plain way, which creates its target.
  struct stat info;
  if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char target[PATH_MAX];
    if (!::realpath(path.constData(), target)) return WriteInPlace(bytes, length, url);
    path = QByteArray(target);
  }
  // The new contents replace the file only once they are whole and on the disk.
  CBaseSafeFileReplace replace;
  int32_t result = replace.Begin(path.constData());
  // A folder that only lets its existing files be written (no new names in it): the
  // file can only be rewritten where it is.
  if (result == EACCES || result == EPERM) return WriteInPlace(bytes, length, url);
  if (result == 0) result = replace.Write(bytes, length);
  if (result == 0) result = replace.Commit();
  return result;
}

int32_t CBaseCoreFile::WriteFileContentsPathUTF8(CFDataRef data, const char* path) {
  if (!path || !*path) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CFURLRef url = CreateURL(QByteArray(path), false);
  const int32_t result = WriteFileContents(data, url);
  if (url) CFRelease(url);
  return result;
}

int32_t CBaseCoreFile::GetFolderContentsCopy(CFURLRef folder, CFArrayRef extensions, ZRFileSortOrder order,
                                             CFArrayRef& contents) {
  CFMutableArrayRef files = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  contents = files;
  QByteArray path;
  if (const int32_t result = LoggedPathOfURL(folder, &path)) return result;
  return ForEachVisibleName(path, [&](const QByteArray& name) {
    CFStringRef text = CreateString(name);
    if (!text) return;  // a name that is not text cannot be named by a URL
    auto* file = new CBaseFile(folder, text);
    CFRelease(text);
    const bool wanted = file->GetLocation() && (!extensions || HasListedExtension(file->GetLocation(), extensions)) &&
                        file->LoadInfo() == 0;
    if (wanted) {
      if (order == kZRFileSortOrderName) {
        const CFIndex at = CFArrayBSearchValues(files, CFRangeMake(0, CFArrayGetCount(files)), file,
                                                CBaseFile::CompareByNameFunc, nullptr);
        CFArrayInsertValueAtIndex(files, at, file);
      } else {
        CFArrayAppendValue(files, file);
      }
    }
    file->Release();  // the array holds its own reference
  });
}

int32_t CBaseCoreFile::GetFolderPathsCopy(CFURLRef folder, CFTypeRef ignored, ZRFileSortOrder order,
                                          CFArrayRef& paths) {
  (void)ignored;
  CFMutableArrayRef list = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  paths = list;
  QByteArray path;
  if (const int32_t result = LoggedPathOfURL(folder, &path)) return result;
  return ForEachVisibleName(path, [&](const QByteArray& name) {
    CFStringRef entry = CreateString(Child(path, name));
    if (!entry) return;
    if (order == kZRFileSortOrderName) {
      const CFIndex at =
          CFArrayBSearchValues(list, CFRangeMake(0, CFArrayGetCount(list)), entry, ComparePlainStrings, nullptr);
      CFArrayInsertValueAtIndex(list, at, entry);
    } else {
      CFArrayAppendValue(list, entry);
    }
    CFRelease(entry);
  });
}
