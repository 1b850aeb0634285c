/*
 * Keeps a file's URL, name and modification date as retained Core Foundation references and orders
 * such records by name or date. Changes to the three fields go through Replace, which settles
 * ownership in one place. Both SetLocation forms set URL and name but leave the date alone;
 * LoadInfo reads it from disk, so a location must be set first.
 */
#include "CBaseFile.h"

#include "CBaseCoreFileSupport.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <sys/stat.h>

using namespace cbasefile_internal;

namespace {

// The name order: what a person expects of file names in a list.
constexpr CFStringCompareFlags kNameOrder =
    kCFCompareCaseInsensitive | kCFCompareDiacriticInsensitive | kCFCompareNumerically | kCFCompareForcedOrdering;

template <typename T>
void Replace(T& slot, T value) {
  // Retaining before releasing keeps the object alive when the slot already holds this same value.
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

}  // namespace

CBaseFile::CBaseFile(CFURLRef folder, CFStringRef name) { SetLocation(folder, name); }

CBaseFile::~CBaseFile() { Clear(); }

void CBaseFile::Clear() {
  Replace<CFURLRef>(mURL, nullptr);
  Replace<CFDateRef>(mModDate, nullptr);
  Replace<CFStringRef>(mName, nullptr);
}

void CBaseFile::Init(CFURLRef url, CFDateRef date) {
  Clear();
  SetLocation(url);
  SetModDate(date);
}

void CBaseFile::SetLocation(CFURLRef url) {
  Replace(mURL, url);
  CFStringRef name = url ? CFURLCopyLastPathComponent(url) : nullptr;
  Replace(mName, name);
  // The copied name arrives with one reference and Replace took its own, so this one is given
  // back.
  if (name) CFRelease(name);
}

void CBaseFile::SetLocation(CFURLRef folder, CFStringRef name) {
  if (!folder || !name || !IsOneComponent(Utf8Of(name))) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    // A rejected name drops the old location too, so no stale URL remains.
    Replace<CFURLRef>(mURL, nullptr);
    Replace<CFStringRef>(mName, nullptr);
    return;
  }
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder, name, false);
  Replace(mURL, url);
  if (url) CFRelease(url);
  Replace(mName, name);
}

void CBaseFile::SetModDate(CFDateRef date) { Replace(mModDate, date); }

int32_t CBaseFile::LoadInfo() {
  QByteArray path;
  struct stat info;
  if (!PathOfURL(mURL, &path) || ::lstat(path.constData(), &info) != 0) return -1;
  // Shifts Unix time to the 2001 epoch: 978307201.5 seconds becomes 1.5. lstat gives a link's own
  // date.
  const CFAbsoluteTime modified = static_cast<double>(info.st_mtim.tv_sec) - kCFAbsoluteTimeIntervalSince1970 +
                                  static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
  CFDateRef date = CFDateCreate(kCFAllocatorDefault, modified);
  SetModDate(date);
  if (date) CFRelease(date);
  return 0;
}

CFComparisonResult CBaseFile::CompareByName(const CBaseFile* other) const {
  CFStringRef theirs = other ? other->mName : nullptr;
  // A missing name sorts before any present one; two missing names are equal.
  if (!mName || !theirs) {
    if (mName == theirs) return kCFCompareEqualTo;
    return mName ? kCFCompareGreaterThan : kCFCompareLessThan;
  }
  // Digits compare by value, so "file2" precedes "file10".
  return CFStringCompare(mName, theirs, kNameOrder);
}

CFComparisonResult CBaseFile::CompareByNameFunc(const void* a, const void* b, void*) {
  return static_cast<const CBaseFile*>(a)->CompareByName(static_cast<const CBaseFile*>(b));
}

CFComparisonResult CBaseFile::CompareByModDate(const CBaseFile* other) const {
  CFDateRef theirs = other ? other->mModDate : nullptr;
  if (!mModDate || !theirs) {
    if (mModDate == theirs) return kCFCompareEqualTo;
    return mModDate ? kCFCompareGreaterThan : kCFCompareLessThan;
  }
  return CFDateCompare(mModDate, theirs, nullptr);
}
