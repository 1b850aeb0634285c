/*
 * Represents a folder and works on the entries directly inside it. The location is kept twice, as
 * path text ending in "/" and as a URL, both set by setLocation(). Operations on a named child go
 * through createChildURL(), which checks the name and builds the child's URL, then pass it to
 * CBaseCoreFile and record the result code. That code is shared by all objects, so it has to be
 * read before another operation replaces it.
 */
#include "ZRDir.h"

#include "CBaseCoreFileSupport.h"
#include "CBaseFile.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <atomic>

using namespace cbasefile_internal;

namespace {

// The code of the last operation of any ZRDir (see the header).
std::atomic<int32_t> sLastError{0};

// Relaxed order is enough because the code stands alone: no other data is published through it.
void SetLastError(int32_t code) { sLastError.store(code, std::memory_order_relaxed); }

// A part of a joined path: empty, or one path component with at most a trailing "/".
bool IsPlainPart(QByteArray part) {
  // Only the local copy loses its slash. The caller's bytes keep theirs, so the joining code still
  // has to test for one.
  if (part.endsWith('/')) part.chop(1);
  return part.isEmpty() || IsOneComponent(part);
}

}  // namespace

ZRDir::ZRDir(const ZRString& path) { setLocation(path); }

// Joins the parts with single slashes where needed: "/a", "b/" and "c" become "/a/b/c", and
// setLocation() adds the last "/". An empty part adds nothing. A refused part leaves the object
// without a location.
ZRDir::ZRDir(const ZRString& root, const ZRString& second, const ZRString& third) {
  const QByteArray secondPart = Utf8Of(second.toCFString());
  const QByteArray thirdPart = Utf8Of(third.toCFString());
  if (!IsPlainPart(secondPart) || !IsPlainPart(thirdPart)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    SetLastError(kZRBadArgumentErr);
    return;
  }
  QByteArray text = Utf8Of(root.toCFString());
  if (text.isEmpty()) return;  // no folder (see setLocation)
  if (!text.endsWith('/') && !secondPart.isEmpty()) text += '/';
  text += secondPart;
  if (!text.endsWith('/') && !thirdPart.isEmpty()) text += '/';
  text += thirdPart;
  setLocation(ZRString(text.constData()));
}

ZRDir::ZRDir(const ZRDir& other) : mPath(other.mPath) {
  mURL = other.mURL ? static_cast<CFURLRef>(CFRetain(other.mURL)) : nullptr;
}

ZRDir& ZRDir::operator=(const ZRDir& other) {
  if (this == &other) return *this;
  // Retained before the old URL is released, because both objects may share one URL and the
  // release could otherwise free it.
  if (other.mURL) CFRetain(other.mURL);
  if (mURL) CFRelease(mURL);
  mURL = other.mURL;
  mPath = other.mPath;
  return *this;
}

ZRDir::~ZRDir() {
  if (mURL) CFRelease(mURL);
}

// Meant for an object that has no URL yet: mURL is overwritten without a release.
void ZRDir::setLocation(const ZRString& path) {
  QByteArray text = Utf8Of(path.toCFString());
  // An empty path names no folder; read as "/" it would put every child at the root.
  if (text.isEmpty()) return;
  if (!text.endsWith('/')) text += '/';
  mPath = ZRString(text.constData());
  mURL = CreateURL(text, true);
}

// Returns a URL the caller must release. The path's trailing slash lets the name simply be
// appended: "/a/b/" and "c" give "/a/b/c". A refused name is logged and recorded here, so callers
// just return false.
CFURLRef ZRDir::createChildURL(const ZRString& name, bool isFolder, bool allowEmpty) const {
  const QByteArray child = Utf8Of(name.toCFString());
  if (!mURL || !(IsOneComponent(child) || (allowEmpty && child.isEmpty()))) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    SetLastError(kZRBadArgumentErr);
    return nullptr;
  }
  return CreateURL(Utf8Of(mPath.toCFString()) + child, isFolder);
}

// A false answer is not an error; the recorded code is 0 either way.
bool ZRDir::exists() {
  SetLastError(0);
  return mURL && CBaseCoreFile::IsDir(mURL);
}

bool ZRDir::mkdir(const ZRString& name) {
  // An empty name is allowed here and creates the folder this object stands for.
  CFURLRef url = createChildURL(name, true, true);
  if (!url) return false;
  const int32_t result = CBaseCoreFile::CreateDirectory(url);
  CFRelease(url);
  SetLastError(result);
  return result == 0;
}

bool ZRDir::rmdir(const ZRString& name) {
  // An empty name is refused, so this cannot delete the folder itself.
  CFURLRef url = createChildURL(name, true, false);
  if (!url) return false;
  const int32_t result = CBaseCoreFile::DeleteFolder(url);
  CFRelease(url);
  SetLastError(result);
  return result == 0;
}

bool ZRDir::rename(const ZRString& from, const ZRString& to) {
  CFURLRef source = createChildURL(from, false, false);
  // The target is checked only after the source passed, so a bad source is reported once.
  CFURLRef target = source ? createChildURL(to, false, false) : nullptr;
  int32_t result = kZRBadArgumentErr;
  if (source && target) result = CBaseCoreFile::MoveFile(source, target);
  if (source) CFRelease(source);
  if (target) CFRelease(target);
  if (result == kZRBadArgumentErr) return false;  // refused and reported above
  SetLastError(result);
  return result == 0;
}

bool ZRDir::removePreset(const ZRString& name) {
  CFURLRef url = createChildURL(name, false, false);
  if (!url) return false;
  const int32_t result = CBaseCoreFile::DeleteFile(url);
  CFRelease(url);
  SetLastError(result);
  return result == 0;
}

void ZRDir::setExtensionFilters(const ZRStringList& filters) { mFilters = filters; }

// Gives the names in the order of the sorted listing. An empty result can mean an empty folder, no
// match or a failure; getLastError() holds the listing's code.
ZRStringList ZRDir::entryList(int32_t flags, ZRFileSortOrder sortOrder) {
  ZRStringList names;
  if (!mURL) {
    SetLastError(kZRBadArgumentErr);
    return names;
  }
  CFArrayRef files = nullptr;
  const int32_t result = CBaseCoreFile::GetFolderContentsCopy(mURL, nullptr, sortOrder, files);
  const QByteArray folder = Utf8Of(mPath.toCFString());
  for (CFIndex i = 0; files && i < CFArrayGetCount(files); ++i) {
    const auto* file = static_cast<const CBaseFile*>(CFArrayGetValueAtIndex(files, i));
    const ZRString name(file->GetName());
    // Each entry is tested on disk to tell folders from files. One whose URL cannot be made is
    // treated as a file.
    CFURLRef entry = CreateURL(folder + Utf8Of(file->GetName()), false);
    const bool isFolder = entry && CBaseCoreFile::IsDir(entry);
    if (entry) CFRelease(entry);
    if (isFolder) {
      if (flags & kZRDirEntryFolders) names.push_back(name);
      continue;
    }
    if (!(flags & kZRDirEntryFiles)) continue;
    // With no filters every file matches; otherwise one matching ending is enough. Folders were
    // handled above and are never filtered.
    bool matches = mFilters.empty();
    for (const ZRString& filter : mFilters) matches = matches || name.endsWith(filter, false);
    if (matches) names.push_back(name);
  }
  // Released only after the loop, because the file pointers are borrowed from this array.
  if (files) CFRelease(files);
  SetLastError(result);
  return names;
}

bool ZRDir::createDirectory(CFURLRef url) {
  // An existing path counts as success, so repeated calls do no harm.
  if (url && CBaseCoreFile::PathExists(url)) {
    SetLastError(0);
    return true;
  }
  const int32_t result = CBaseCoreFile::CreateDirectory(url);
  SetLastError(result);
  if (result != 0) {
    ZRLogWithParams(1, CFSTR("ZRDir::createDirectoryIfNecessary()"), result, CFSTR("Could not create directory: %@"),
                    url);
  }
  return result == 0;
}

// The caller owns the returned string and must release it.
CFMutableStringRef ZRDir::createSoftwareDirectoryName() {
  return CFStringCreateMutableCopy(kCFAllocatorDefault, 0, CFSTR("Corvane"));
}

int32_t ZRDir::getLastError() { return sLastError.load(std::memory_order_relaxed); }
