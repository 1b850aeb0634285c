// Bundles: a folder with "Info.plist" (the info dictionary) and the resources folder
// "share/corvane" below it. The main bundle is the program's install folder, or the
// folder named by ZR_BUNDLE_DIR.
#include "CFInternal.h"
#include "ZRPathComponent.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr char kResourcesFolder[] = "share/corvane";
// An info dictionary is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxInfoFileSize = 16 * 1024 * 1024;

}  // namespace

struct __CFBundle : __CFObject {
  __CFBundle() : __CFObject(kZRCFTypeIDBundle) {}
  ~__CFBundle() override {
    if (url) CFRelease(url);
    if (executable) CFRelease(executable);
    if (info) CFRelease(info);
  }
  QString description() const override { return QStringLiteral("<CFBundle %1>").arg(folder); }

  QString folder;                  // absolute, without a trailing slash (except "/")
  CFURLRef url = nullptr;          // the folder (+1)
  CFURLRef executable = nullptr;   // +1, or null when the bundle has none
  CFDictionaryRef info = nullptr;  // +1, never null once made
};

namespace {

CFURLRef fileURL(const QString& path, bool isDirectory) {
  const QByteArray bytes = QFile::encodeName(path);
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()),
                                                 bytes.size(), isDirectory);
}

QString joined(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The info dictionary of the folder (+1): "Info.plist" when it holds a dictionary, an
// empty dictionary otherwise.
CFDictionaryRef loadInfoDictionary(const QString& folder) {
  QFile file(joined(folder, QStringLiteral("Info.plist")));
  if (file.size() <= kMaxInfoFileSize && file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
    CFPropertyListRef list = data ? CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr, nullptr)
                                  : nullptr;
    if (data) CFRelease(data);
    if (list && CFGetTypeID(list) == CFDictionaryGetTypeID()) return static_cast<CFDictionaryRef>(list);
    if (list) CFRelease(list);
  }
  return CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                            &kCFTypeDictionaryValueCallBacks);
}

// A new bundle object for an existing folder, its executable given or looked up from
// the info dictionary's "CFBundleExecutable".
__CFBundle* makeBundle(const QString& folder, const QString& executablePath) {
  auto* bundle = new __CFBundle();
  bundle->folder = folder;
  bundle->url = fileURL(folder, true);
  bundle->info = loadInfoDictionary(folder);
  QString executable = executablePath;
  if (executable.isEmpty()) {
    const void* name = CFDictionaryGetValue(bundle->info, CFSTR("CFBundleExecutable"));
    if (name && CFGetTypeID(name) == CFStringGetTypeID()) {
      const QString fileName = zrcfQString(static_cast<CFStringRef>(name));
      if (ZRIsOneComponent(fileName) && QFileInfo(joined(folder, fileName)).isFile()) executable = joined(folder, fileName);
    }
  }
  if (!executable.isEmpty()) bundle->executable = fileURL(executable, false);
  return bundle;
}

// The install folder: the folder above the executable's "bin" folder, or the
// executable's own folder; ZR_BUNDLE_DIR replaces it when set.
__CFBundle* makeMainBundle() {
  QString executable;
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length > 0) executable = QFile::decodeName(QByteArray(buffer, static_cast<int>(length)));

  QString folder;
  const char* override = std::getenv("ZR_BUNDLE_DIR");
  if (override && *override) {
    folder = QFileInfo(QFile::decodeName(override)).absoluteFilePath();
  } else if (!executable.isEmpty()) {
    const QFileInfo executableFolder(QFileInfo(executable).absolutePath());
    folder = executableFolder.fileName() == QLatin1String("bin") ? executableFolder.absolutePath()
                                                                   : executableFolder.absoluteFilePath();
  } else {
    folder = QStringLiteral("/");
  }
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  __CFBundle* bundle = makeBundle(folder, executable);
  bundle->immortal = true;
  return bundle;
}

}  // namespace

CFTypeID CFBundleGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDBundle;
} CF_CATCH_RETURN(0)

CFBundleRef CFBundleGetMainBundle(void) try {
  const ZRLibraryCall call;
  // Made once, on first use; thread-safe through the static initialisation.
  static __CFBundle* const mainBundle = makeMainBundle();
  return mainBundle;
} CF_CATCH_RETURN(nullptr)

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) try {
  const ZRLibraryCall call;
  if (!bundleURL) return nullptr;
  CFStringRef scheme = CFURLCopyScheme(bundleURL);
  const bool isFile = scheme && zrcfQString(scheme) == QLatin1String("file");
  if (scheme) CFRelease(scheme);
  if (!isFile) return nullptr;
  UInt8 path[PATH_MAX];
  if (!CFURLGetFileSystemRepresentation(bundleURL, true, path, sizeof(path))) return nullptr;
  const QFileInfo folder(QFile::decodeName(reinterpret_cast<const char*>(path)));
  if (!folder.isDir()) return nullptr;
  QString absolute = folder.absoluteFilePath();
  while (absolute.size() > 1 && absolute.endsWith(u'/')) absolute.chop(1);
  return makeBundle(absolute, QString());
} CF_CATCH_RETURN(nullptr)

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) try {
  const ZRLibraryCall call;
  return zrcfIsType(bundle, kZRCFTypeIDBundle) && bundle->url ? static_cast<CFURLRef>(CFRetain(bundle->url)) : nullptr;
} CF_CATCH_RETURN(nullptr)

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) try {
  const ZRLibraryCall call;
  if (!zrcfIsType(bundle, kZRCFTypeIDBundle)) return nullptr;
  return fileURL(joined(bundle->folder, QLatin1String(kResourcesFolder)), true);
} CF_CATCH_RETURN(nullptr)

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) try {
  const ZRLibraryCall call;
  return zrcfIsType(bundle, kZRCFTypeIDBundle) && bundle->executable ? static_cast<CFURLRef>(CFRetain(bundle->executable))
                                                                      : nullptr;
} CF_CATCH_RETURN(nullptr)

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) try {
  const ZRLibraryCall call;
  const CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleIdentifierKey);
  return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
} CF_CATCH_RETURN(nullptr)

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) try {
  const ZRLibraryCall call;
  return zrcfIsType(bundle, kZRCFTypeIDBundle) ? bundle->info : nullptr;
} CF_CATCH_RETURN(nullptr)

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) try {
  const ZRLibraryCall call;
  if (!zrcfIsType(bundle, kZRCFTypeIDBundle) || !key) return nullptr;
  return CFDictionaryGetValue(bundle->info, key);
} CF_CATCH_RETURN(nullptr)

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName) try {
  const ZRLibraryCall call;
  if (!zrcfIsType(bundle, kZRCFTypeIDBundle) || !resourceName) return nullptr;
  // Names come from callers that may pass on outside text: every piece must stay one
  // component inside the resources folder.
  const QString name = zrcfQString(resourceName);
  const QString type = zrcfQString(resourceType);
  if (!ZRIsOneComponent(name)) return nullptr;
  QString fileName = name;
  if (!type.isEmpty()) {
    const QString extension = type.startsWith(u'.') ? type.mid(1) : type;
    if (!ZRIsOneComponent(extension)) return nullptr;
    fileName += u'.' + extension;
  }
  QString path = joined(bundle->folder, QLatin1String(kResourcesFolder));
  const QString subFolder = zrcfQString(subDirName);
  if (!subFolder.isEmpty()) {
    QStringList pieces = subFolder.split(u'/');
    if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();  // "icons/" names the folder icons
    for (const QString& piece : pieces) {
      if (!ZRIsOneComponent(piece)) return nullptr;
      path = joined(path, piece);
    }
  }
  path = joined(path, fileName);
  const QFileInfo resource(path);
  if (!resource.exists()) return nullptr;
  return fileURL(path, resource.isDir());
} CF_CATCH_RETURN(nullptr)
