/*
 * Keeps reference-counted bookmarks in a vector whose front is the newest entry. Adding looks the
 * path up with indexOfFile, moves or creates the entry at the front and then trims the end, while
 * removing only marks an entry and moves it to the back. Each entry owns one reference to its
 * bookmark, given up when the entry is trimmed or the list is cleared. save and load turn the list
 * into an XML array and back; load appends, so a caller that wants a fresh list calls clear first.
 */
#include "KLFileListPersister.h"

#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QDir>
#include <QFileInfo>

namespace {

// +1: the canonically composed form of the string, or null.
CFStringRef createComposed(CFStringRef text) {
  if (text == nullptr) return nullptr;
  return ZRUtilsCreatePrecomposedStringWithCanonicalMapping(text);
}

}  // namespace

KLFileListPersister::~KLFileListPersister() { clear(); }

// Both sides are composed before the comparison, so an accented letter held as one character
// matches the same letter held as a base plus an accent. The scan includes entries marked removed,
// which is how addFile finds and revives them.
int KLFileListPersister::indexOfFile(CFStringRef path) const {
  CFStringRef wanted = createComposed(path);
  if (wanted == nullptr) return -1;
  int found = -1;
  for (size_t i = 0; i < mFiles.size() && found < 0; ++i) {
    CFStringRef stored = ZRQtStringUtils::createCFStringRefFromQString(mFiles[i].bookmark->path());
    CFStringRef composed = createComposed(stored);
    if (composed != nullptr && CFStringCompare(wanted, composed, kCFCompareCaseInsensitive) == kCFCompareEqualTo)
      found = static_cast<int>(i);
    if (composed != nullptr) CFRelease(composed);
    if (stored != nullptr) CFRelease(stored);
  }
  CFRelease(wanted);
  return found;
}

ZRBookmark* KLFileListPersister::addFile(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  if (native.isEmpty()) return nullptr;
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(native);
  const int index = indexOfFile(text);
  if (text != nullptr) CFRelease(text);

  ZRBookmark* entry = nullptr;
  if (index >= 0) {
    // The copied entry carries the list's reference through erase and insert, so the count is not
    // touched.
    Entry moved = mFiles[static_cast<size_t>(index)];
    moved.removed = false;
    mFiles.erase(mFiles.begin() + index);
    mFiles.insert(mFiles.begin(), moved);
    entry = moved.bookmark;
  } else {
    ZRBookmark* created = nullptr;
    if (ZRBookmark::create(path, QFileInfo(path).isDir(), created) != 0 || created == nullptr) return nullptr;
    mFiles.insert(mFiles.begin(), Entry{created, false});
    entry = created;
  }
  // With a limit of 10 and 10 entries, a new one makes 11 and the last goes; moving an existing
  // entry leaves 10 and drops nothing.
  removeLastFileIfLimitExceeded();
  // The entry may have been the one dropped when the limit is 0.
  for (const Entry& e : mFiles)
    if (e.bookmark == entry) return entry;
  return nullptr;
}

ZRBookmark* KLFileListPersister::removeFile(const QString& path) {
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(QDir::toNativeSeparators(path));
  const int index = indexOfFile(text);
  if (text != nullptr) CFRelease(text);
  if (index < 0) return nullptr;
  Entry moved = mFiles[static_cast<size_t>(index)];
  moved.removed = true;
  mFiles.erase(mFiles.begin() + index);
  mFiles.push_back(moved);
  return moved.bookmark;
}

void KLFileListPersister::removeLastFileIfLimitExceeded() {
  // -1 has to be caught before the cast below, which would turn it into the largest size_t. One
  // call drops at most one entry.
  if (mFiles.empty() || mFileLimit == -1) return;
  if (static_cast<size_t>(mFileLimit) < mFiles.size()) {
    mFiles.back().bookmark->Release();
    mFiles.pop_back();
  }
}

void KLFileListPersister::clear() {
  for (Entry& e : mFiles) e.bookmark->Release();
  mFiles.clear();
}

void KLFileListPersister::files(QStringList& out) const {
  for (const Entry& e : mFiles)
    if (!e.removed) out.append(e.bookmark->path());
}

ZRBookmark* KLFileListPersister::fileBookmark(const QString& path) const {
  for (const Entry& e : mFiles)
    if (e.bookmark->path().compare(path, Qt::CaseInsensitive) == 0) return e.bookmark;
  return nullptr;
}

void KLFileListPersister::save(QByteArray& out) const {
  CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  if (array == nullptr) return;
  for (const Entry& e : mFiles) {
    CFDictionaryRef info = e.bookmark->getInfoCopy();
    if (info == nullptr) continue;
    // The array retains the dictionary, so the local reference can go at once.
    CFArrayAppendValue(array, info);
    CFRelease(info);
  }
  CFDataRef data = ZRUtilsCreateXMLData(kCFAllocatorDefault, array);
  CFRelease(array);
  if (data == nullptr) return;
  out.append(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  CFRelease(data);
}

int KLFileListPersister::load(const QByteArray& data) {
  if (data.isEmpty()) return 0;
  CFDataRef bytes = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(data.constData()), data.size());
  if (bytes == nullptr) return -1;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, bytes, kCFPropertyListImmutable, nullptr);
  CFRelease(bytes);
  if (list == nullptr) return -1;
  // A property list of another kind adds nothing and still returns 0.
  if (CFGetTypeID(list) == CFArrayGetTypeID()) {
    CFArrayRef array = static_cast<CFArrayRef>(list);
    const CFIndex n = CFArrayGetCount(array);
    // The limit counts stored elements, not loaded ones: with a limit of 10, two unusable elements
    // among the first ten leave eight entries.
    for (CFIndex i = 0; i < n && (mFileLimit == -1 || i < mFileLimit); ++i) {
      CFTypeRef element = CFArrayGetValueAtIndex(array, i);
      if (element == nullptr || CFGetTypeID(element) != CFDictionaryGetTypeID()) continue;
      ZRBookmark* bookmark = new (std::nothrow) ZRBookmark();
      if (bookmark == nullptr) break;
      // The reference from new passes to the list on success and is dropped otherwise.
      if (bookmark->load(static_cast<CFDictionaryRef>(element)) == 0)
        mFiles.push_back(Entry{bookmark, false});
      else
        bookmark->Release();
    }
  }
  CFRelease(list);
  return 0;
}
