/*
 * Carries an album between its member list in memory and a property list on disk. Writing runs
 * from write() through getContents(), which turns the members into dictionaries under the read
 * lock, to XML bytes that replace the target file. Reading runs from read(), which limits the size
 * and parses the bytes, to readFromDictionary(), which builds the members through readMember(). A
 * member's path is worked out from its bookmark on each lookup, so searches can check bookmarks
 * out. Reading appends to the list without emptying it, so an album is meant to be read into while
 * it is new.
 */
#include "BRAlbum.h"

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRDictionary.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>

#include <QFile>

#include <errno.h>

namespace {

// The most bookmark bytes a member can carry: the two bytes before the path and the
// longest path a bookmark holds.
constexpr int kMaxBookmarkBytes = 2 + ZRBookmark::kMaxPathBytes;

// Null and a value of another type both give the empty string, so callers handle a missing key and
// a mistyped one alike. The null test has to come first, because CFGetTypeID cannot take null.
QString stringValue(CFTypeRef value) {
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) return QString();
  return ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value));
}

// The bookmark bytes of a member's key text; false for anything but an even number of
// hexadecimal digits (either case) of at most kMaxBookmarkBytes bytes.
bool bookmarkBytes(const QString& text, QByteArray& bytes) {
  // The length is tested before the digits are walked or decoded, so an over-long text is refused
  // at once. For example "0a1" has three digits and fails, while "0a1F" passes and gives the two
  // bytes 0x0a and 0x1f.
  if (text.isEmpty() || text.size() % 2 != 0 || text.size() > 2 * kMaxBookmarkBytes) return false;
  // QByteArray::fromHex skips characters that are not hexadecimal instead of failing: "zz0a" would
  // decode to the single byte 0x0a. Checking each character first makes such a text a refused
  // member rather than a different bookmark.
  for (const QChar c : text) {
    const ushort u = c.unicode();
    const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    if (!hex) return false;
  }
  bytes = QByteArray::fromHex(text.toLatin1());
  return true;
}

// The member of one element of "AlbumPhotoList", or null when it cannot be read.
BRAlbumItem* readMember(CFTypeRef element) {
  if (element == nullptr || CFGetTypeID(element) != CFDictionaryGetTypeID()) return nullptr;
  auto dict = static_cast<CFDictionaryRef>(element);
  QByteArray bytes;
  // A missing or mistyped key arrives as the empty string, which bookmarkBytes() refuses, so such
  // an element ends here before anything is allocated.
  if (!bookmarkBytes(stringValue(CFDictionaryGetValue(dict, CFSTR("AlbumPhotoPathKey"))), bytes)) return nullptr;
  auto* bookmark = new ZRBookmark();
  if (bookmark->load(bytes) != 0) {
    bookmark->Release();
    return nullptr;
  }
  auto* member = new BRAlbumItem();
  member->setBookmark(bookmark);
  // The item took its own reference in setBookmark(); giving up the one from `new` leaves the item
  // as the bookmark's owner.
  bookmark->Release();
  member->setDateAdded(
      QDateTime::fromString(stringValue(CFDictionaryGetValue(dict, CFSTR("AlbumPhotoAddDate"))), Qt::TextDate));
  return member;
}

}  // namespace

BRAlbum::~BRAlbum() {
  // Gives back the list's one reference to each member. A member that someone else retained
  // outlives the album.
  for (BRAlbumItem* member : mMembers) member->Release();
}

void BRAlbum::set(const ZRQtPath& path, const QDateTime& date) {
  if (path.isEmpty()) return;
  // One write lock spans both the search and the append, so two threads that set the same path
  // cannot both find it absent and add it twice.
  QWriteLocker lock(&mLock);
  // The search must not lock for itself: QReadWriteLock is not recursive by default, and a read
  // lock asked for under this write lock would wait forever.
  if (getByPathNoLock(path) != nullptr) return;
  auto* member = new BRAlbumItem();
  member->setPath(path);
  member->setDateAdded(date);
  // The reference from `new` passes to the list, hence no AddRef here and no Release.
  mMembers.append(member);
}

BRAlbumItem* BRAlbum::getByPathNoLock(const ZRQtPath& path) const {
  // Each comparison asks the bookmark for its path. A member whose file cannot be reached answers
  // an empty path and so does not match the path it was added under.
  for (BRAlbumItem* member : mMembers)
    if (member->path() == path) return member;
  return nullptr;
}

bool BRAlbum::remove(const ZRQtPath& path) {
  QWriteLocker lock(&mLock);
  for (int i = 0; i < mMembers.size(); ++i) {
    if (mMembers.at(i)->path() == path) {
      // The list's reference goes here, which can delete the item: a pointer lent earlier by get()
      // must not be used after this.
      mMembers.takeAt(i)->Release();
      return true;
    }
  }
  return false;
}

QList<ZRQtPath> BRAlbum::paths() const {
  QReadLocker lock(&mLock);
  QList<ZRQtPath> list;
  for (BRAlbumItem* member : mMembers) list.append(member->path());
  return list;
}

int32_t BRAlbum::get(QList<BRAlbumItem*>& members) const {
  members = mMembers;
  return 0;
}

int BRAlbum::count() const {
  QReadLocker lock(&mLock);
  return mMembers.size();
}

int32_t BRAlbum::getContents(ZRDictionary& contents) const {
  // The name and the flag are read outside the lock, which guards the member list alone. A name
  // that cannot be converted leaves its key out, and reads back as empty.
  CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(mName);
  if (name != nullptr) {
    contents.setStringValue(CFSTR("AlbumName"), name);
    CFRelease(name);
  }
  contents.setBooleanValue(CFSTR("AlbumPublished"), mPublished);
  // These callbacks make the array retain what is appended, so each element's own reference can be
  // released right after the append.
  CFMutableArrayRef list = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  if (list == nullptr) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  {
    QReadLocker lock(&mLock);
    for (BRAlbumItem* member : mMembers) {
      if (member->bookmark() == nullptr) continue;
      ZRDictionary element;
      // Two digits per byte: the bytes 0x01 0xab are written as "01ab", the form that
      // bookmarkBytes() takes back when the file is read.
      const QString hex = QString::fromLatin1(member->bookmark()->save().toHex());
      CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(hex);
      CFStringRef date = ZRQtStringUtils::createCFStringRefFromQString(member->dateAdded().toString(Qt::TextDate));
      if (key != nullptr) element.setStringValue(CFSTR("AlbumPhotoPathKey"), key);
      if (date != nullptr) element.setStringValue(CFSTR("AlbumPhotoAddDate"), date);
      if (key != nullptr) CFRelease(key);
      if (date != nullptr) CFRelease(date);
      // The wrapper empties the dictionary it made when it goes: the list takes a copy.
      CFMutableDictionaryRef copy = element.copyDictionary();
      if (copy != nullptr) {
        CFArrayAppendValue(list, copy);
        CFRelease(copy);
      }
    }
  }
  contents.setArrayValue(CFSTR("AlbumPhotoList"), list);
  CFRelease(list);
  return 0;
}

int32_t BRAlbum::write(const ZRQtPath& path) const {
  ZRDictionary contents;
  int32_t result = getContents(contents);
  if (result != 0) return result;
  CFDataRef xml = CFPropertyListCreateXMLData(kCFAllocatorDefault, contents.mutableDictionary());
  if (xml == nullptr) {
    ZRLogUTF8("BRAlbum::save() xml not created.\n");
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  const QByteArray target = path.text().toUtf8();
  result = CBaseSafeFileReplace::ReplaceContents(target.constData(), CFDataGetBytePtr(xml),
                                                 static_cast<size_t>(CFDataGetLength(xml)));
  CFRelease(xml);
  return result;
}

int32_t BRAlbum::readFromDictionary(CFDictionaryRef root) {
  // Reset before the null test, so that skippedMembers() speaks of this call even when there is no
  // root.
  mSkipped = 0;
  if (root == nullptr) return 0;
  mName = stringValue(CFDictionaryGetValue(root, CFSTR("AlbumName")));
  const ZRDictionary reader(root);
  mPublished = reader.getBooleanValue(CFSTR("AlbumPublished"), false);
  CFArrayRef list = reader.getArrayValue(CFSTR("AlbumPhotoList"));
  const CFIndex total = list != nullptr ? CFArrayGetCount(list) : 0;
  // An unreadable element costs only itself. With three elements of which the second has an odd
  // number of digits, the first and third are appended in that order and mSkipped ends at 1.
  for (CFIndex i = 0; i < total; ++i) {
    BRAlbumItem* member = readMember(CFArrayGetValueAtIndex(list, i));
    if (member == nullptr) {
      ++mSkipped;
      continue;
    }
    mMembers.append(member);
  }
  if (mSkipped > 0) ZRLogUTF8("BRAlbum::read() skipped %d of %ld members.\n", mSkipped, static_cast<long>(total));
  return 0;
}

int32_t BRAlbum::read(const ZRQtPath& path) {
  QFile file(path.text());
  // Tested apart from opening, so that a missing file and one that cannot be opened give the
  // caller different codes.
  if (!file.exists()) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    ZR_LOG_EVENT(EACCES);
    return EACCES;
  }
  // One byte more than the limit tells an over-long file from one of exactly the limit.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  // The limit is 16777216 bytes. A file of that size passes; for any larger one the read stops at
  // 16777217 bytes, which is refused here without loading the rest.
  if (bytes.size() > kMaxFileBytes) {
    ZRLogUTF8("BRAlbum::read() file too large.\n");
    ZR_LOG_EVENT(kZRBlockTooLongErr);
    return kZRBlockTooLongErr;
  }
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (data == nullptr) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  CFPropertyListRef list = CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  if (list == nullptr || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    // A root of another type, such as an array, was still created by the parser and has to be
    // released on this way out too.
    if (list != nullptr) CFRelease(list);
    ZRLogUTF8("BRAlbum::read() did not create the dictionary from the xml.\n");
    return 0;
  }
  const int32_t result = readFromDictionary(static_cast<CFDictionaryRef>(list));
  // The strings and bookmark bytes were converted into the album's own objects, so nothing in the
  // album points into the list any more.
  CFRelease(list);
  return result;
}
