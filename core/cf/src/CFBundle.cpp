// Bundles: a folder with "Info.plist" (the info dictionary) and the resources folder
// "share/corvane" below it. The main bundle is the program's install folder, or the
// folder named by ZR_BUNDLE_DIR.
#include "CFInternal.h"
#include "CFStringsTable.h"
#include "ZRPathComponent.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace {

constexpr char kResourcesFolder[] = "share/corvane";
// An info dictionary is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxInfoFileSize = 16 * 1024 * 1024;
// The same bound for a string table.
constexpr qint64 kMaxStringsFileSize = 16 * 1024 * 1024;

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

  // String tables read so far, by table name; a table that could not be read is kept
  // empty so that the files are read once.
  std::mutex tablesLock;
  QHash<QString, QHash<QString, QString>> tables;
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
      if (ZRIsOnePathComponent(fileName) && QFileInfo(joined(folder, fileName)).isFile()) executable = joined(folder, fileName);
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

// Bundles by identifier: the first bundle made for each identifier, kept for the whole
// process (the lookup hands out references it does not own).
struct BundleRegistry {
  std::mutex lock;
  QHash<QString, __CFBundle*> byIdentifier;
};

BundleRegistry& registry() {
  static BundleRegistry* const instance = new BundleRegistry();
  return *instance;
}

QString identifierOf(const __CFBundle* bundle) {
  const void* value = CFDictionaryGetValue(bundle->info, kCFBundleIdentifierKey);
  return value && CFGetTypeID(value) == CFStringGetTypeID() ? zrcfQString(static_cast<CFStringRef>(value)) : QString();
}

// Remembers the folder of a new bundle under its identifier, unless one is known already.
void registerBundle(const __CFBundle* bundle) {
  const QString identifier = identifierOf(bundle);
  if (identifier.isEmpty()) return;
  BundleRegistry& known = registry();
  const std::lock_guard<std::mutex> guard(known.lock);
  if (known.byIdentifier.contains(identifier)) return;
  __CFBundle* kept = bundle->immortal ? const_cast<__CFBundle*>(bundle) : makeBundle(bundle->folder, QString());
  kept->immortal = true;
  known.byIdentifier.insert(identifier, kept);
}

// The folders a table may live in, most preferred first: the user's languages
// ("<language>.lproj", with and without the region), English, then the resources folder.
QStringList tableFolders(const QString& resources) {
  QStringList folders;
  for (QString language : QLocale::system().uiLanguages()) {
    language.replace(u'-', u'_');
    const QString base = language.section(u'_', 0, 0);
    for (const QString& name : {language, base}) {
      if (!ZRIsOnePathComponent(name)) continue;
      const QString folder = joined(resources, name + QLatin1String(".lproj"));
      if (!folders.contains(folder)) folders.append(folder);
    }
  }
  const QString english = joined(resources, QStringLiteral("en.lproj"));
  if (!folders.contains(english)) folders.append(english);
  folders.append(resources);
  return folders;
}

// The table "<name>.strings" of the bundle: the first such file found that reads as a
// table; empty when none does.
QHash<QString, QString> readTable(const __CFBundle* bundle, const QString& name) {
  const QString resources = joined(bundle->folder, QLatin1String(kResourcesFolder));
  for (const QString& folder : tableFolders(resources)) {
    QFile file(joined(folder, name + QLatin1String(".strings")));
    if (!file.exists() || file.size() > kMaxStringsFileSize || !file.open(QIODevice::ReadOnly)) continue;
    std::optional<QHash<QString, QString>> table = zrcf_strings::parseStringsTable(file.readAll());
    if (table) return *table;
  }
  return {};
}

}  // namespace

CFTypeID CFBundleGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDBundle;
} CF_CATCH_RETURN(0)

CFBundleRef CFBundleGetMainBundle(void) try {
  const ZRLibraryCall call;
  // Made once, on first use; thread-safe through the static initialisation.
  static __CFBundle* const mainBundle = [] {
    __CFBundle* bundle = makeMainBundle();
    registerBundle(bundle);
    return bundle;
  }();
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
  __CFBundle* bundle = makeBundle(absolute, QString());
  registerBundle(bundle);
  return bundle;
} CF_CATCH_RETURN(nullptr)

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) try {
  const ZRLibraryCall call;
  if (!bundleID) return nullptr;
  CFBundleGetMainBundle();  // the main bundle is known by its identifier too
  BundleRegistry& known = registry();
  const std::lock_guard<std::mutex> guard(known.lock);
  return known.byIdentifier.value(zrcfQString(bundleID), nullptr);
} CF_CATCH_RETURN(nullptr)

CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName) try {
  const ZRLibraryCall call;
  if (!key) return value ? static_cast<CFStringRef>(CFRetain(value)) : nullptr;
  const QString fallback = value && CFStringGetLength(value) > 0 ? zrcfQString(value) : zrcfQString(key);
  if (!zrcfIsType(bundle, kZRCFTypeIDBundle)) return zrcfCreateString(fallback);
  QString table = zrcfQString(tableName);
  if (table.isEmpty()) table = QStringLiteral("Localizable");
  // A table name is a file name inside the resources: nothing that leads elsewhere.
  if (!ZRIsOnePathComponent(table)) return zrcfCreateString(fallback);
  auto* mutableBundle = const_cast<__CFBundle*>(bundle);
  QString text;
  bool found = false;
  {
    const std::lock_guard<std::mutex> guard(mutableBundle->tablesLock);
    auto entry = mutableBundle->tables.find(table);
    if (entry == mutableBundle->tables.end()) entry = mutableBundle->tables.insert(table, readTable(bundle, table));
    const auto hit = entry->constFind(zrcfQString(key));
    if (hit != entry->constEnd()) {
      text = *hit;
      found = true;
    }
  }
  return zrcfCreateString(found ? text : fallback);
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
  if (!ZRIsOnePathComponent(name)) return nullptr;
  QString fileName = name;
  if (!type.isEmpty()) {
    const QString extension = type.startsWith(u'.') ? type.mid(1) : type;
    if (!ZRIsOnePathComponent(extension)) return nullptr;
    fileName += u'.' + extension;
  }
  QString path = joined(bundle->folder, QLatin1String(kResourcesFolder));
  const QString subFolder = zrcfQString(subDirName);
  if (!subFolder.isEmpty()) {
    QStringList pieces = subFolder.split(u'/');
    if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();  // "icons/" names the folder icons
    for (const QString& piece : pieces) {
      if (!ZRIsOnePathComponent(piece)) return nullptr;
      path = joined(path, piece);
    }
  }
  path = joined(path, fileName);
  const QFileInfo resource(path);
  if (!resource.exists()) return nullptr;
  return fileURL(path, resource.isDir());
} CF_CATCH_RETURN(nullptr)
