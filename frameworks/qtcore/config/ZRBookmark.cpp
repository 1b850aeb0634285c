/*
 * Holds one absolute path with a folder flag and converts it to bytes or a CoreFoundation
 * dictionary and back. Every way in (create, setPath and both load methods) applies the same path
 * check and then stores the cleaned text. Input is checked before the mutex is taken and before
 * anything is stored, so refused input leaves a bookmark as it was. checkout and checkin count the
 * users of the path, and access lasts while that count is above zero.
 */
#include <ZRQtBase/ZRBookmark.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <QDir>
#include <QTextCodec>

#include <cerrno>

namespace {

// Whether the text is a path a bookmark can hold (before cleaning).
bool isBookmarkPath(const QString& path) {
  // The limit counts UTF-8 bytes, the form save() writes, not characters: "/é" is two characters
  // but three bytes.
  return path.startsWith('/') && !path.contains(QChar(0)) && path.toUtf8().size() <= ZRBookmark::kMaxPathBytes;
}

// Strict UTF-8: bytes that are not valid UTF-8 are refused, never patched.
bool decodeUtf8(const char* bytes, int size, QString* text) {
  QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
  const QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(bytes, size, &state);
  // invalidChars counts bad sequences; remainingChars catches text that is cut off inside one,
  // such as a last byte C3 without its second byte.
  if (state.invalidChars > 0 || state.remainingChars > 0) return false;
  *text = decoded;
  return true;
}

const CFStringRef kInfoVersion = CFSTR("version");
const CFStringRef kInfoPath = CFSTR("path");
const CFStringRef kInfoIsFolder = CFSTR("is_folder");

}  // namespace

ZRBookmark::ZRBookmark() = default;

ZRBookmark::~ZRBookmark() {
  if (mData) CFRelease(mData);
}

// On success the caller holds a reference and gives it up with Release(); on failure `bookmark` is
// null. The disk is not consulted, so a path that names no item is accepted until checkout().
// Cleaning turns "/a//b/../c" into "/a/c".
int32_t ZRBookmark::create(const QString& path, bool isFolder, ZRBookmark*& bookmark) {
  bookmark = nullptr;
  if (!isBookmarkPath(path)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  bookmark = new ZRBookmark();
  bookmark->mPath = QDir::cleanPath(path);
  bookmark->mIsFolder = isFolder;
  return 0;
}

bool ZRBookmark::hasSandboxAccess(const QString&, bool) { return true; }

int32_t ZRBookmark::load(const QByteArray& bytes) {
  if (bytes.isEmpty()) return kZRBadArgumentErr;
  const int32_t pathBytes = bytes.size() - 2;
  QString path;
  // The size test must come first, because it keeps the two header bytes from being read when they
  // are not there: a single byte gives pathBytes -1 and stops here. The folder "/a" is four bytes:
  // version, folder flag, "/" and "a". Flag bits other than the folder bit are refused.
  if (pathBytes < 1 || pathBytes > kMaxPathBytes || static_cast<uint8_t>(bytes[0]) != kFormatVersion ||
      (static_cast<uint8_t>(bytes[1]) & ~kFlagFolder) != 0 || bytes.indexOf('\0', 2) >= 0 ||
      !decodeUtf8(bytes.constData() + 2, pathBytes, &path) || !isBookmarkPath(path)) {
    ZR_LOG_EVENT(kZRMalformedData1Err);
    return kZRMalformedData1Err;
  }
  QMutexLocker lock(&mMutex);
  mPath = QDir::cleanPath(path);
  mIsFolder = (static_cast<uint8_t>(bytes[1]) & kFlagFolder) != 0;
  return 0;
}

int32_t ZRBookmark::load(CFDictionaryRef info) {
  if (!info) return kZRBadArgumentErr;
  if (CFGetTypeID(info) != CFDictionaryGetTypeID()) {
    ZR_LOG_EVENT(kZRMalformedData1Err);
    return kZRMalformedData1Err;
  }
  const CFTypeRef version = CFDictionaryGetValue(info, kInfoVersion);
  const CFTypeRef path = CFDictionaryGetValue(info, kInfoPath);
  const CFTypeRef isFolder = CFDictionaryGetValue(info, kInfoIsFolder);
  int32_t versionNumber = 0;
  // Each value's type is tested before its cast, since the CoreFoundation getters require an
  // object of the right type and a dictionary can hold anything.
  const bool wellFormed =
      version && CFGetTypeID(version) == CFNumberGetTypeID() &&
      CFNumberGetValue(static_cast<CFNumberRef>(version), kCFNumberSInt32Type, &versionNumber) &&
      versionNumber == kFormatVersion && path && CFGetTypeID(path) == CFStringGetTypeID() && isFolder &&
      CFGetTypeID(isFolder) == CFBooleanGetTypeID();
  const QString text = wellFormed ? ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(path)) : QString();
  if (!wellFormed || !isBookmarkPath(text)) {
    ZR_LOG_EVENT(kZRMalformedData1Err);
    return kZRMalformedData1Err;
  }
  QMutexLocker lock(&mMutex);
  mPath = QDir::cleanPath(text);
  mIsFolder = CFBooleanGetValue(static_cast<CFBooleanRef>(isFolder));
  return 0;
}

QByteArray ZRBookmark::save() const {
  QMutexLocker lock(&mMutex);
  if (mPath.isEmpty()) return QByteArray();
  QByteArray bytes;
  bytes.append(static_cast<char>(kFormatVersion));
  bytes.append(static_cast<char>(mIsFolder ? kFlagFolder : 0));
  bytes.append(mPath.toUtf8());
  return bytes;
}

// The caller owns the returned dictionary (+1); it is null while no path is set. The dictionary
// retains its values, which is why the number and the path string are released here.
CFDictionaryRef ZRBookmark::getInfoCopy() const {
  QMutexLocker lock(&mMutex);
  if (mPath.isEmpty()) return nullptr;
  CFMutableDictionaryRef info =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 3, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  const int32_t version = kFormatVersion;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &version);
  CFStringRef path = ZRQtStringUtils::createCFStringRefFromQString(mPath);
  CFDictionarySetValue(info, kInfoVersion, number);
  CFDictionarySetValue(info, kInfoPath, path);
  CFDictionarySetValue(info, kInfoIsFolder, mIsFolder ? kCFBooleanTrue : kCFBooleanFalse);
  CFRelease(number);
  CFRelease(path);
  return info;
}

QString ZRBookmark::path() const {
  QMutexLocker lock(&mMutex);
  return mPath;
}

bool ZRBookmark::isFolder() const {
  QMutexLocker lock(&mMutex);
  return mIsFolder;
}

// The folder flag and the check-out count stay as they were.
int32_t ZRBookmark::setPath(const QString& path) {
  if (!isBookmarkPath(path)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QMutexLocker lock(&mMutex);
  mPath = QDir::cleanPath(path);
  return 0;
}

void ZRBookmark::setData(CFDataRef data) {
  QMutexLocker lock(&mMutex);
  // Retaining before releasing keeps the data alive when it is the same object that is already
  // held.
  if (data) CFRetain(data);
  if (mData) CFRelease(mData);
  mData = data;
}

int32_t ZRBookmark::checkout() {
  QMutexLocker lock(&mMutex);
  if (mPath.isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(mPath, mIsFolder);
  const bool present = url && ZRFileMgrPathExists(url);
  if (url) CFRelease(url);
  // A missing item fails before the count is touched, so a failed check-out needs no check-in.
  if (!present) {
    ZR_LOG_EVENT(ENOENT);
    return ENOENT;
  }
  ++mCheckouts;
  mAccess = true;
  return 0;
}

int32_t ZRBookmark::checkin() {
  QMutexLocker lock(&mMutex);
  // Two check-outs need two check-ins: going from 2 to 1 keeps the access, from 1 to 0 ends it. A
  // surplus check-in leaves the count at 0 and still succeeds.
  if (mCheckouts > 0 && --mCheckouts == 0) mAccess = false;
  return 0;
}

int32_t ZRBookmark::checkoutCount() const {
  QMutexLocker lock(&mMutex);
  return mCheckouts;
}

bool ZRBookmark::hasAccess() const {
  QMutexLocker lock(&mMutex);
  return mAccess;
}
