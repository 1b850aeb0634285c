/*
 * Converts the browser's location between its fields and an XML property list. The setters change
 * the type together with the key or the smart album name, but leave the folder path, which is set
 * separately. getData writes the type and only the fields that belong to it; setData reads them
 * back under the same dictionary keys, so the two must change together. Core Foundation objects
 * created here are released before the function returns.
 */
#include "BRViewLocation.h"

#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

namespace {

void setString(CFMutableDictionaryRef dict, CFStringRef key, const QString& value) {
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(value);
  // A null value must not reach the dictionary, whose callbacks retain what they are given. The
  // entry is left out instead.
  if (text == nullptr) return;
  CFDictionarySetValue(dict, key, text);
  // The dictionary holds its own reference by now, so this one can go.
  CFRelease(text);
}

// The string under the key, or a null QString when absent or not a string.
QString stringOf(CFDictionaryRef dict, CFStringRef key, bool& present) {
  auto value = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, key));
  // The type is checked before the cast because the stored list can hold any kind of value. The
  // value is borrowed from the dictionary and must not be released.
  present = value != nullptr && CFGetTypeID(value) == CFStringGetTypeID();
  return present ? ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value)) : QString();
}

}  // namespace

void BRViewLocation::setFolder(const ZRExploreKey& key) {
  mSmartAlbumName.clear();
  mKey = key;
  mType = key.isValid() ? kFolder : kNone;
}

void BRViewLocation::setAlbum(const ZRExploreKey& key) {
  mSmartAlbumName.clear();
  mKey = key;
  mType = key.isValid() ? kAlbum : kNone;
}

void BRViewLocation::setKey(const ZRExploreKey& key, int32_t type) {
  mSmartAlbumName.clear();
  mKey = key;
  // The type is stored as given, whether or not the key is valid, so an overview can be set with
  // an empty key.
  mType = type;
}

void BRViewLocation::setSmartAlbumName(const QString& name) {
  mKey = ZRExploreKey();
  mSmartAlbumName = name;
  mType = name.isEmpty() ? kNone : kSmartAlbum;
}

QByteArray BRViewLocation::getData() const {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (dict == nullptr) return QByteArray();
  int32_t type = mType;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &type);
  if (number != nullptr) {
    CFDictionarySetValue(dict, CFSTR("LocationType"), number);
    CFRelease(number);
  }
  // A path left from an earlier folder is not stored once the type has changed.
  if (mType == kFolder && !mFolderPath.isEmpty()) setString(dict, CFSTR("Path"), mFolderPath.text());
  if ((mType == kFolder || mType == kAlbum) && mKey.isValid()) setString(dict, CFSTR("ExploreKey"), mKey.show());
  if (mType == kSmartAlbum && !mSmartAlbumName.isEmpty()) setString(dict, CFSTR("SmartAlbum"), mSmartAlbumName);
  CFDataRef data = ZRUtilsCreateXMLData(kCFAllocatorDefault, dict);
  CFRelease(dict);
  if (data == nullptr) {
    ZRLogUTF8("BRViewLocation::getData() xml not created.\n");
    return QByteArray();
  }
  // Copies the bytes, since the buffer goes with the data released next.
  QByteArray out(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  CFRelease(data);
  return out;
}

int32_t BRViewLocation::setData(const QByteArray& bytes) {
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (data == nullptr) return 1002;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr);
  CFRelease(data);
  // A valid property list can also be an array or a single value, so its type is checked before
  // the cast.
  if (list == nullptr || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    if (list != nullptr) CFRelease(list);
    ZRLogUTF8("BRViewLocation::setData() could not create the dictionary from the xml.\n");
    return 1003;
  }
  auto dict = static_cast<CFDictionaryRef>(list);
  // Stays 0 when the entry is missing or not a number, and the location then becomes kNone.
  int32_t type = 0;
  auto number = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, CFSTR("LocationType")));
  if (number != nullptr && CFGetTypeID(number) == CFNumberGetTypeID())
    CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberSInt32Type, &type);
  mType = type;
  bool present = false;
  const QString key = stringOf(dict, CFSTR("ExploreKey"), present);
  // An empty key leaves the current one in place, whereas an empty smart album name below replaces
  // the old name.
  if (present && !key.isEmpty()) mKey = ZRExploreKey(key);
  const QString name = stringOf(dict, CFSTR("SmartAlbum"), present);
  if (present) mSmartAlbumName = name;
  const QString path = stringOf(dict, CFSTR("Path"), present);
  if (present) mFolderPath.setPath(path, true);
  // Released last, because the values read above belong to the dictionary.
  CFRelease(list);
  return 0;
}
