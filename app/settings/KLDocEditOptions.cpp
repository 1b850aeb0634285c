/*
 * Carries edit options to and from a Core Foundation dictionary and its XML property list form.
 * Saving builds the dictionary, turns it into XML and appends the bytes; loading parses the bytes
 * and passes the dictionary to the other load. The save folder, image path and document contexts
 * are not written. The last two methods derive decisions from the options and change nothing.
 */
#include "KLDocEditOptions.h"

#include <HBX/HBXDocContext.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

namespace {

void setNumber(CFMutableDictionaryRef dict, CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
  // A number that cannot be made leaves its key out, which numberOf later reads as 0.
  if (number == nullptr) return;
  CFDictionarySetValue(dict, key, number);
  // The dictionary's value callbacks took a reference of their own, so the one from the create
  // call is given back.
  CFRelease(number);
}

int32_t numberOf(CFDictionaryRef dict, CFStringRef key) {
  auto value = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, key));
  int32_t result = 0;
  // A missing key or a value of another type gives 0, since asking a non-number for its number
  // value is not allowed.
  if (value != nullptr && CFGetTypeID(value) == CFNumberGetTypeID())
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &result);
  return result;
}

}  // namespace

KLDocEditOptions::~KLDocEditOptions() { setDocContexts(nullptr); }

KLDocEditOptions& KLDocEditOptions::operator=(const KLDocEditOptions& other) {
  if (this == &other) return *this;
  mAction = other.mAction;
  mBitDepth = other.mBitDepth;
  mResolution = other.mResolution;
  mResolutionUnit = other.mResolutionUnit;
  mColorProfile = other.mColorProfile;
  mFileFormat = other.mFileFormat;
  mHideDontAskAgain = other.mHideDontAskAgain;
  mSaveFolder = other.mSaveFolder;
  mImageSavePath = other.mImageSavePath;
  mSmart = other.mSmart;
  // Both objects then share one context map, each with its own reference.
  setDocContexts(other.mDocContexts);
  return *this;
}

void KLDocEditOptions::setDocContexts(HBXDocContextMap* contexts) {
  // Adding before releasing keeps the map alive when the same one is set again.
  if (contexts != nullptr) contexts->AddRef();
  if (mDocContexts != nullptr) mDocContexts->Release();
  mDocContexts = contexts;
}

// The caller owns the returned dictionary and must release it; null means it could not be created.
CFDictionaryRef KLDocEditOptions::getInfoCopy() const {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (dict == nullptr) return nullptr;
  setNumber(dict, CFSTR("action"), mAction);
  setNumber(dict, CFSTR("bit_depth"), mBitDepth);
  setNumber(dict, CFSTR("resolution"), mResolution);
  setNumber(dict, CFSTR("resolution_unit"), mResolutionUnit);
  setNumber(dict, CFSTR("file_format"), mFileFormat);
  setNumber(dict, CFSTR("smart"), mSmart ? 1 : 0);
  CFStringRef profile = ZRQtStringUtils::createCFStringRefFromQString(mColorProfile);
  if (profile != nullptr) {
    CFDictionarySetValue(dict, CFSTR("color_profile"), profile);
    CFRelease(profile);
  }
  return dict;
}

// A null dictionary changes nothing, but a missing key resets its field instead of keeping the old
// value. With only "action" present, the bit depth becomes 0 and the colour profile empty.
void KLDocEditOptions::load(CFDictionaryRef info) {
  if (info == nullptr) return;
  mAction = numberOf(info, CFSTR("action"));
  mBitDepth = numberOf(info, CFSTR("bit_depth"));
  mResolution = numberOf(info, CFSTR("resolution"));
  mResolutionUnit = numberOf(info, CFSTR("resolution_unit"));
  mFileFormat = numberOf(info, CFSTR("file_format"));
  mSmart = numberOf(info, CFSTR("smart")) != 0;
  auto profile = static_cast<CFTypeRef>(CFDictionaryGetValue(info, CFSTR("color_profile")));
  mColorProfile = (profile != nullptr && CFGetTypeID(profile) == CFStringGetTypeID())
                      ? ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(profile))
                      : QString();
}

int32_t KLDocEditOptions::save(QByteArray& out) const {
  CFDictionaryRef info = getInfoCopy();
  if (info == nullptr) return -108;
  CFDataRef data = ZRUtilsCreateXMLData(kCFAllocatorDefault, info);
  CFRelease(info);
  if (data == nullptr) return -108;
  // The XML goes behind whatever `out` already holds. On the failures above, `out` is left as it
  // was.
  out.append(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  CFRelease(data);
  return 0;
}

int32_t KLDocEditOptions::load(const QByteArray& bytes) {
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (data == nullptr) return -1;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr);
  CFRelease(data);
  if (list == nullptr) return -1;
  // The result stays -1 when the bytes parse but the root is something else, such as an array; the
  // options are then unchanged.
  int32_t result = -1;
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    load(static_cast<CFDictionaryRef>(list));
    result = 0;
  }
  CFRelease(list);
  return result;
}

bool KLDocEditOptions::hasValidSmart() const {
  if (!mSmart) return false;
  // The smart flag alone is not enough: editing the original also needs edit kind 2, and editing a
  // copy needs the PSD format. A copy in another format gives false even with the flag set.
  return (mAction == kKLDocEditOriginal && mEditKind == 2) ||
         (mAction == kKLDocEditCopy && mFileFormat == kZRImageFormatPSD);
}

bool KLDocEditOptions::shouldPreservePSDLayers(const QString& path, bool hasSettings) const {
  if (!mKeepPSDLayers || path.isEmpty()) return false;
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  // A dot counts only after the last slash. In "/a.b/photo" the dot is at 2 and the slash at 4, so
  // there is no suffix; in "/a/x.psd" they are at 4 and 2, which gives "psd". With neither
  // character both are -1 and the suffix is empty.
  const QString suffix = dot > slash ? path.mid(dot + 1) : QString();
  // Upper-casing makes "psd" and "Psd" match as well, and existing settings rule the layers out
  // whatever the suffix.
  return suffix.toUpper() == QLatin1String("PSD") && !hasSettings;
}
