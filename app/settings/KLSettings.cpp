/*
 * Holds the application's preferences in members, loads them from a key-value store and writes
 * them back. readSettings fills the cached members through a key table that writeSettings expands
 * again, while the immediate keys, panel states, splitter sizes, printer and update values go
 * straight to the store on each call. Bookmarks are reference-counted slots with a "cleared" flag
 * that decides whether an empty slot erases its stored key. Two property lists for other programs
 * are written beside the store. Store groups are opened and closed around single accesses, so each
 * method must leave the store at the level where it found it.
 */
#include "KLSettings.h"

#include "KLAppServiceProvider.h"

#include "BRViewLocation.h"
#include "KLHostConfig.h"
#include "KLUtils.h"

#include <HBX/HBXSettings.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtBase/ZRPreferenceKeys.h>
#include <ZRQtBase/ZRQtLocale.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/ZRTheme.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>

#include <atomic>

namespace {

// Read by writeLocaleSettingsFile alone: while set, the locale file in the shared folder is not
// written.
std::atomic<bool> gSandboxed{false};
QMutex gInstanceMutex;  // guards gGroupProvider; taken by the static entry points
KLSettings::GroupNameProvider gGroupProvider;

constexpr uint32_t kShowMaskModeDefault = klFourCC("cmSO");
constexpr uint32_t kShowMaskModeNone = klFourCC("cmSN");
const char kFindPluginID[] = "com.mavrelsoftware.hbx.findplugin";
// The folder of the browse disk cache inside the product's user data folder.
// The update feed's default host; the update check is off on Linux, the value is kept for
// the settings file's readers.
const char kDefaultFeedServer[] = "downloads.mavrelsoftware.com";
// Carries no time zone; the update methods treat the text as UTC.
const char kUpdateDateFormat[] = "M-d-yyyy hh:mm:ss";

// Conversions of stored values. False when the value does not convert.
bool convert(const QVariant& v, bool& out) {
  if (!v.isValid()) return false;
  if (v.userType() == QMetaType::Bool) {
    out = v.toBool();
    return true;
  }
  bool ok = false;
  const int n = v.toInt(&ok);
  if (ok) {
    out = n != 0;
    return true;
  }
  const QString s = v.toString().toLower();
  if (s == QLatin1String("true") || s == QLatin1String("false")) {
    out = s == QLatin1String("true");
    return true;
  }
  return false;
}
bool convert(const QVariant& v, int& out) {
  bool ok = false;
  const int n = v.toInt(&ok);
  if (ok) out = n;
  return ok;
}
// Goes through 64 bits so that the full unsigned range survives: 4294967295 converts, while -1 and
// 4294967296 are refused instead of wrapping.
bool convert(const QVariant& v, uint32_t& out) {
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (ok && n >= 0 && n <= 0xFFFFFFFFLL) {
    out = static_cast<uint32_t>(n);
    return true;
  }
  return false;
}
bool convert(const QVariant& v, double& out) {
  bool ok = false;
  const double n = v.toDouble(&ok);
  if (ok) out = n;
  return ok;
}
bool convert(const QVariant& v, float& out) {
  double d = 0;
  if (!convert(v, d)) return false;
  out = static_cast<float>(d);
  return true;
}
bool convert(const QVariant& v, QString& out) {
  if (!v.isValid() || !v.canConvert<QString>()) return false;
  out = v.toString();
  return true;
}
bool convert(const QVariant& v, QByteArray& out) {
  if (!v.isValid() || !v.canConvert<QByteArray>()) return false;
  out = v.toByteArray();
  return true;
}
// A plain string also converts, giving a list of one entry, so a list that the store hands back as
// single text is still read.
bool convert(const QVariant& v, QStringList& out) {
  if (!v.isValid() || !v.canConvert<QStringList>()) return false;
  out = v.toStringList();
  return true;
}
// Only a stored QColor counts; a colour name held as text is refused. The theme accent is
// therefore read as a string and parsed separately.
bool convert(const QVariant& v, QColor& out) {
  if (v.userType() == QMetaType::QColor) {
    out = v.value<QColor>();
    return out.isValid();
  }
  return false;
}
bool convert(const QVariant& v, QPoint& out) {
  if (v.userType() != QMetaType::QPoint) return false;
  out = v.toPoint();
  return true;
}
bool convert(const QVariant& v, QSize& out) {
  if (v.userType() != QMetaType::QSize) return false;
  out = v.toSize();
  return true;
}

template <typename T>
QVariant toVariant(const T& value) {
  return QVariant::fromValue(value);
}
// Four-character codes are plain ASCII, so they fit the store's native 32-bit integer.
QVariant toVariant(uint32_t value) {
  return value <= 0x7FFFFFFFu ? QVariant(static_cast<int>(value)) : QVariant(static_cast<qlonglong>(value));
}

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Writes the property list atomically in the standard XML form (declaration and DOCTYPE
// lines), which the other programs of the product family read: 0 or an errno-style code.
int32_t writePList(const QString& path, CFPropertyListRef list) {
  CFDataRef data = CFPropertyListCreateXMLData(kCFAllocatorDefault, list);
  if (data == nullptr) return -108;
  // The core's safe replacement: the old file stays whole unless the new one is complete
  // on the disk (it logs its own failure).
  const int32_t result = CBaseSafeFileReplace::ReplaceContents(QFile::encodeName(path).constData(),
                                                               CFDataGetBytePtr(data),
                                                               static_cast<size_t>(CFDataGetLength(data)));
  CFRelease(data);
  return result;
}

// The dictionaries filled here retain their values, so the local string is released after the set.
// When the text cannot be made, the key is simply left out.
void setString(CFMutableDictionaryRef dict, CFStringRef key, const QString& value) {
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(value);
  if (text == nullptr) return;
  CFDictionarySetValue(dict, key, text);
  CFRelease(text);
}

void setInt(CFMutableDictionaryRef dict, CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
  if (number == nullptr) return;
  CFDictionarySetValue(dict, key, number);
  CFRelease(number);
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------

KLSettings* KLSettings::sharedInstance() { return &KLAppServiceProvider::process("settings").settings(); }

// publish receives the object before readSettings runs, so inside that callback the cached members
// still have their construction values. After it come the loading, a full write when the store has
// no file yet, and a refresh of both side files.
void KLSettings::create(const KLHostConfig& config, ZRBookmarkManager& bookmarks,
                        const std::function<void(KLSettings*)>& publish) {
  auto* settings = new KLSettings(&config, &bookmarks);
  publish(settings);
  settings->readSettings();
  settings->writeSettingsIfNecessary();
  settings->saveLightroomPList();
  settings->writeLocaleSettingsFile();
}

void KLSettings::destroySharedInstance() { KLAppServiceProvider::process("settings").discardSettings(); }

// An empty provider is allowed: groupName then gives an empty name, and the panel and splitter
// keys live at the top level of the store.
void KLSettings::setPluginGroupNameProvider(const GroupNameProvider& provider) {
  QMutexLocker lock(&gInstanceMutex);
  gGroupProvider = provider;
}

void KLSettings::setSandboxedForTesting(bool sandboxed) { gSandboxed = sandboxed; }

// A null argument falls back to the process-wide object. The settings key is taken from mConfig,
// so that member has to stay declared before mSettingsKey. No values are read here; create does
// that.
KLSettings::KLSettings(const KLHostConfig* config, ZRBookmarkManager* bookmarks)
    : mConfig(config != nullptr ? config : KLHostConfig::sharedInstance()),
      mBookmarks(bookmarks != nullptr ? bookmarks : ZRBookmarkManager::sharedInstance()),
      mSettingsKey(mConfig->settingsKey()) {
  mStore = KLUtils::CreateSettingsForProduct(mSettingsKey);
  // The limit has to be in place before readSettings, because the list's load obeys it.
  mRecentFiles.setFileLimit(10);
}

// Nothing is saved here: changes to cached members since the last writeSettings are lost.
KLSettings::~KLSettings() {
  releaseBookmarkPaths();
  delete mStore;
}

template <typename T>
T KLSettings::readValue(const QString& key, const QVariant& defaultValue) const {
  T out{};
  if (mStore != nullptr && convert(mStore->value(key, defaultValue), out)) return out;
  convert(defaultValue, out);
  return out;
}

QString KLSettings::defaultLastOpenPath() {
  return QDir::homePath() + QDir::separator() + QObject::tr("Pictures");
}

// ---- Reading and writing -------------------------------------------------------------------

void KLSettings::readSettings() {
  if (mStore == nullptr) return;
  restrictStoreFile();
// The entry's name serves twice: as the store key and, with an m in front, as the member. Renaming
// an entry therefore also changes the stored key, and values saved under the old name are no
// longer found.
#define KLS_CACHED(T, Key, Default, Getter, Setter) m##Key = readValue<T>(QStringLiteral(#Key), toVariant(Default));
#define KLS_READONLY KLS_CACHED
#define KLS_MEMBER(T, Key, Default) m##Key = readValue<T>(QStringLiteral(#Key), toVariant(Default));
#define KLS_BOOLINT(Key, Default, Getter, Setter) KLS_CACHED(bool, Key, Default, Getter, Setter)
#include "KLSettingsKeys.def"
#undef KLS_CACHED
#undef KLS_READONLY
#undef KLS_MEMBER
#undef KLS_BOOLINT

  // The store keys do not all match the member names (the third slot is mOneDrivePathBM);
  // writeSettings must use the same three bookmark keys.
  migrateCloudFolder(QStringLiteral("DropboxPathBM"), QStringLiteral("DropboxPath"), mDropboxPathBM);
  migrateCloudFolder(QStringLiteral("kGoogleDrivePathBM"), QStringLiteral("kGoogleDrivePath"), mGoogleDrivePathBM);
  migrateCloudFolder(QStringLiteral("SkyDrivePathBM"), QStringLiteral("SkyDrivePath"), mOneDrivePathBM);

  mPhotoSettingsSaveCategory =
      readValue<QString>(QString::fromLatin1(ZRPreferenceKeys::kPhotoSettingsSaveCategory), QString());

  // Lists: loaded only when something is stored.
  const QByteArray recent = readValue<QByteArray>(QStringLiteral("RecentFilesBM"), QByteArray());
  // load appends to the list, so running readSettings again needs the lists emptied first, as
  // reset does.
  if (!recent.isEmpty()) mRecentFiles.load(recent);
  const QByteArray editors = readValue<QByteArray>(QStringLiteral("ExternalEditorsBM"), QByteArray());
  if (!editors.isEmpty()) mExternalEditors.load(editors);
  const QByteArray roots = readValue<QByteArray>(QStringLiteral("RootPathsThatSupportSubfolderViewEnabled"), QByteArray());
  if (!roots.isEmpty()) mSubfolderViewRoots.load(roots);
  const QByteArray options = readValue<QByteArray>(QStringLiteral("DocEditOptions"), QByteArray());
  // With nothing stored, the defaults held by the object are put in the store at once, so the key
  // exists from the first start.
  if (!options.isEmpty()) {
    mDocEditOptions.load(options);
  } else {
    QByteArray bytes;
    if (mDocEditOptions.save(bytes) == 0) mStore->setValue(QStringLiteral("DocEditOptions"), bytes);
  }

  // Browse location and disk cache.
  auto* location = new (std::nothrow) BRViewLocation();
  if (location != nullptr) {
    const QByteArray stored = readValue<QByteArray>(QStringLiteral("BrowseLastBrowsedPath"), QByteArray());
    if (!stored.isEmpty()) location->setData(stored);
    // The setter takes its own reference, so the one from new is released after it. A location
    // object is set even when nothing was stored.
    setBrowseLastBrowsedPath(location);
    location->Release();
  }
  ZRBookmark* cache = nullptr;
  // The store holds this folder as a bookmark, but the member is a plain path. The bookmark is
  // only needed to resolve the path and is released straight away.
  if (readBookmark(QStringLiteral("BrowseDiskCacheLocation"), cache) == 0 && cache != nullptr) {
    mBrowseDiskCacheLocation.setPath(cache->path(), true);
    cache->Release();
  }
  // The default applies only while the member is empty, so a location left over from an earlier
  // read would win over it; reset clears the member for this reason.
  if (mBrowseDiskCacheLocation.isEmpty()) mBrowseDiskCacheLocation = DefaultBrowseCachePath(*mConfig);
  if (!mBrowseDiskCacheLocation.isEmpty()) mBookmarks->checkOutPath(mBrowseDiskCacheLocation);

  // Folder bookmarks with defaults.
  readBookmark(QStringLiteral("PluginsPathBM"), mPluginsPathBM);
  readBookmark(QStringLiteral("LastBrowsedPathBM"), mLastBrowsedPathBM);
  if (mLastBrowsedPathBM == nullptr)
    ZRBookmark::create(QDir::homePath() + QStringLiteral("/") + QObject::tr("Pictures"), true, mLastBrowsedPathBM);
  readBookmark(QStringLiteral("MemoryCachePath"), mMemoryCachePathBM);
  // A fresh bookmark is made only when none was loaded and a user data folder is known; otherwise
  // the slot stays null and the checkout below is skipped.
  if (const QString memoryCache = DefaultMemoryCachePath(*mConfig); mMemoryCachePathBM == nullptr && !memoryCache.isEmpty())
    ZRBookmark::create(memoryCache, true, mMemoryCachePathBM);
  if (mMemoryCachePathBM != nullptr) mMemoryCachePathBM->checkout();

  // Mask overlay: 0 and 'cmSN' read as 'cmSO'.
  mShowMaskMode = readValue<uint32_t>(QStringLiteral("ShowMaskMode"), toVariant(kShowMaskModeDefault));
  if (mShowMaskMode == 0 || mShowMaskMode == kShowMaskModeNone) mShowMaskMode = kShowMaskModeDefault;

  // Default module: the earlier find module became the browse module.
  mHostPluginID = readValue<QString>(QStringLiteral("HostPluginID"), mConfig->defaultModuleID());
  if (mHostPluginID == QLatin1String(kFindPluginID)) mHostPluginID = q(kZRHBXPluginIDBrowse);

  // Theme accent override; never written.
  const QString accent = readValue<QString>(QStringLiteral("ThemeAccentColor"), QString());
  QColor color;
  // Text that is not a known colour name or a valid hex form leaves the colour invalid, and the
  // theme overrides are then not touched.
  if (!accent.isEmpty()) color.setNamedColor(accent);
  if (color.isValid()) {
    ZRTheme::OVERRIDE_ACCENT_COLOR = color;
    QColor disabled = color;
    // An alpha of 125 out of 255 makes the disabled accent roughly half transparent.
    disabled.setAlpha(125);
    ZRTheme::OVERRIDE_DISABLED_ACCENT_COLOR = disabled;
  }
}

// A stored bookmark wins. Only when none loads is the plain path under the legacy key turned into
// a folder bookmark, and that key is removed only if the bookmark could be made, so a failed
// attempt can be repeated at the next start. The new bookmark goes to the store with the next
// writeSettings.
void KLSettings::migrateCloudFolder(const QString& bookmarkKey, const QString& legacyKey, ZRBookmark*& slot) {
  readBookmark(bookmarkKey, slot);
  if (slot != nullptr) return;
  const QString legacy = readValue<QString>(legacyKey, QString());
  if (legacy.isEmpty()) return;
  if (ZRBookmark::create(legacy, true, slot) == 0) mStore->remove(legacyKey);
}

// Puts the cached members into the store but does not force them to disk; saveToDisk and
// writeSettingsIfNecessary call sync for that. It expands the same key table as readSettings, with
// macros that store instead of load.
void KLSettings::writeSettings() {
  if (mStore == nullptr) return;
// The cast takes the plain T out of a member that may be an atomic wrapper, so that toVariant sees
// the value and not the wrapper.
#define KLS_CACHED(T, Key, Default, Getter, Setter) \
  mStore->setValue(QStringLiteral(#Key), toVariant(static_cast<T>(m##Key)));
// Expands to nothing: such an entry is loaded like a cached one, but a value changed in memory is
// not saved.
#define KLS_READONLY(T, Key, Default, Getter, Setter)
#define KLS_MEMBER(T, Key, Default) mStore->setValue(QStringLiteral(#Key), toVariant(static_cast<T>(m##Key)));
// These flags are stored as the numbers 1 and 0 instead of a boolean; the bool conversion reads
// both forms back.
#define KLS_BOOLINT(Key, Default, Getter, Setter) \
  mStore->setValue(QStringLiteral(#Key), QVariant(static_cast<bool>(m##Key) ? 1 : 0));
#include "KLSettingsKeys.def"
#undef KLS_CACHED
#undef KLS_READONLY
#undef KLS_MEMBER
#undef KLS_BOOLINT

  mStore->setValue(QString::fromLatin1(ZRPreferenceKeys::kPhotoSettingsSaveCategory), mPhotoSettingsSaveCategory);
  // A null location leaves the stored one in place. Unlike the bookmark slots, this member has no
  // cleared flag.
  if (mBrowseLastBrowsedPath != nullptr)
    mStore->setValue(QStringLiteral("BrowseLastBrowsedPath"), mBrowseLastBrowsedPath->getData());
  // The path is wrapped in a temporary bookmark, the form readSettings expects. If it is empty or
  // no bookmark can be made, the stored value stays.
  if (!mBrowseDiskCacheLocation.isEmpty()) {
    ZRBookmark* cache = nullptr;
    if (ZRBookmark::create(mBrowseDiskCacheLocation.text(), true, cache) == 0) {
      writeBookmark(QStringLiteral("BrowseDiskCacheLocation"), cache, false);
      cache->Release();
    }
  }
  writeBookmark(QStringLiteral("LastBrowsedPathBM"), mLastBrowsedPathBM, mLastBrowsedPathCleared);
  writeBookmark(QStringLiteral("MemoryCachePath"), mMemoryCachePathBM, mMemoryCachePathCleared);
  writeBookmark(QStringLiteral("DropboxPathBM"), mDropboxPathBM, mDropboxPathCleared);
  writeBookmark(QStringLiteral("kGoogleDrivePathBM"), mGoogleDrivePathBM, mGoogleDrivePathCleared);
  writeBookmark(QStringLiteral("SkyDrivePathBM"), mOneDrivePathBM, mOneDrivePathCleared);
  writeBookmark(QStringLiteral("PluginsPathBM"), mPluginsPathBM, mPluginsPathCleared);

  QByteArray bytes;
  mRecentFiles.save(bytes);
  mStore->setValue(QStringLiteral("RecentFilesBM"), bytes);
  // save appends to the buffer, so it has to be emptied between the lists, or each key would also
  // hold the lists before it.
  bytes.clear();
  mExternalEditors.save(bytes);
  mStore->setValue(QStringLiteral("ExternalEditorsBM"), bytes);
  bytes.clear();
  mSubfolderViewRoots.save(bytes);
  mStore->setValue(QStringLiteral("RootPathsThatSupportSubfolderViewEnabled"), bytes);
  bytes.clear();
  if (mDocEditOptions.save(bytes) == 0) mStore->setValue(QStringLiteral("DocEditOptions"), bytes);

  writeLocaleSettingsFile();
  // 0 and 'cmSN' are not stored, so the key keeps the last mode that shows the mask, which is what
  // the next start reads.
  if (mShowMaskMode != 0 && mShowMaskMode != kShowMaskModeNone)
    mStore->setValue(QStringLiteral("ShowMaskMode"), toVariant(mShowMaskMode));
  mStore->setValue(QStringLiteral("HostPluginID"), mHostPluginID);
}

// Acts only when the store has no file yet, typically on a first run, and then writes each cached
// default out. sync comes before restrictStoreFile because the permissions can only be set on a
// file that exists.
void KLSettings::writeSettingsIfNecessary() {
  if (mStore == nullptr) return;
  if (!QFileInfo::exists(mStore->fileName())) {
    writeSettings();
    mStore->sync();
    restrictStoreFile();
  }
}

void KLSettings::restrictStoreFile() {
  // The store holds the functional-test token: readable by the user alone. Later writes
  // replace the file keeping its permissions.
  if (mStore == nullptr) return;
  const QString file = mStore->fileName();
  if (QFileInfo::exists(file)) QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Permissions are set again after sync, since that call may be the one that creates the file. The
// property list comes last, from the same cached values.
void KLSettings::saveToDisk() {
  writeSettings();
  if (mStore != nullptr) mStore->sync();
  restrictStoreFile();
  saveLightroomPList();
}

// Empties the store and then the object, and reads everything again, so each member gets its
// default. The order matters: the lists append when they load, and several members keep an old
// value when nothing is stored, so both must be cleared before readSettings.
void KLSettings::reset() {
  if (mStore == nullptr) return;
  // allKeys returns its own list, so keys can be removed while it is walked.
  for (const QString& key : mStore->allKeys()) mStore->remove(key);
  mStore->sync();
  releaseBookmarkPaths();
  // Everything returns to its defaults, the lists and edit options included: a reset that
  // kept them would write the old entries straight back.
  mRecentFiles.clear();
  mExternalEditors.clear();
  mSubfolderViewRoots.clear();
  KLDocEditOptions defaults;
  // The assignment leaves the home module, the edit kind and the two module flags as they were;
  // the other options return to their defaults.
  mDocEditOptions = defaults;
  mBrowseDiskCacheLocation.clear();
  // A flag left set would make the next writeSettings remove the key of a slot that is empty after
  // the reset.
  mLastBrowsedPathCleared = mMemoryCachePathCleared = mDropboxPathCleared = false;
  mGoogleDrivePathCleared = mOneDrivePathCleared = mPluginsPathCleared = false;
  readSettings();
  writeSettingsIfNecessary();
  saveLightroomPList();
  writeLocaleSettingsFile();
}

// Serves both the destructor and reset. Each slot is nulled after its release, so a second call
// does nothing and readBookmark does not release a dead pointer.
void KLSettings::releaseBookmarkPaths() {
  for (ZRBookmark** slot : {&mLastBrowsedPathBM, &mMemoryCachePathBM, &mDropboxPathBM, &mGoogleDrivePathBM,
                            &mOneDrivePathBM, &mPluginsPathBM}) {
    if (*slot != nullptr) (*slot)->Release();
    *slot = nullptr;
  }
  if (mBrowseLastBrowsedPath != nullptr) mBrowseLastBrowsedPath->Release();
  mBrowseLastBrowsedPath = nullptr;
}

// ---- Bookmarks ----------------------------------------------------------------------------------

void KLSettings::setBookmark(ZRBookmark*& slot, bool& cleared, ZRBookmark* bookmark) {
  if (bookmark != nullptr) bookmark->AddRef();
  if (slot != nullptr) slot->Release();
  slot = bookmark;
  cleared = bookmark == nullptr;
}

void KLSettings::setBrowseLastBrowsedPath(BRViewLocation* location) {
  // Retained first for the same reason as in setBookmark: the argument may be the object already
  // held.
  if (location != nullptr) location->AddRef();
  if (mBrowseLastBrowsedPath != nullptr) mBrowseLastBrowsedPath->Release();
  mBrowseLastBrowsedPath = location;
}

// Replaces the bookmark in the slot, so the argument must be null or a reference the caller owns.
// A result of 0 with a null bookmark means that nothing is stored, which is why callers test the
// pointer as well. On failure the slot is null and the code from load, or -108 when memory runs
// out, is returned.
int32_t KLSettings::readBookmark(const QString& key, ZRBookmark*& bookmark) {
  if (bookmark != nullptr) bookmark->Release();
  bookmark = nullptr;
  const QByteArray bytes = readValue<QByteArray>(key, QByteArray());
  if (bytes.isEmpty()) return 0;
  auto* loaded = new (std::nothrow) ZRBookmark();
  if (loaded == nullptr) return -108;
  const int32_t result = loaded->load(bytes);
  if (result == 0)
    bookmark = loaded;
  else
    loaded->Release();
  return result;
}

// An empty slot has two meanings. If the user cleared it, the key goes; if it is merely empty, for
// example because the stored bookmark did not load this time, the stored value is kept.
void KLSettings::writeBookmark(const QString& key, ZRBookmark* bookmark, bool cleared) {
  if (bookmark == nullptr) {
    // A bookmark the user cleared must not come back from the store at the next start.
    if (cleared) mStore->remove(key);
    return;
  }
  mStore->setValue(key, bookmark->save());
}

// ---- Lists -------------------------------------------------------------------------------------

void KLSettings::recentFiles(QList<ZRQtPath>& out) const {
  QStringList paths;
  mRecentFiles.files(paths);
  for (const QString& p : paths) out.append(ZRQtPath(p, QFileInfo(p).isDir()));
}

ZRBookmark* KLSettings::addRecentFile(const ZRQtPath& path) { return mRecentFiles.addFile(path.platformSpecificPath()); }

// The lookup ignores the removed mark, so it can return an entry that recentFiles does not list.
ZRBookmark* KLSettings::recentBookmark(const ZRQtPath& path) const { return mRecentFiles.fileBookmark(path.text()); }

void KLSettings::rootPathsWithSubfolderViewEnabled(QList<ZRQtPath>& out) const {
  QStringList paths;
  mSubfolderViewRoots.files(paths);
  for (const QString& p : paths) out.append(ZRQtPath(p, QFileInfo(p).isDir()));
}

// ---- Immediate keys -----------------------------------------------------------------------------

#define KLS_IMMEDIATE(T, Key, Default, Getter, Setter)                                                 \
  T KLSettings::Getter() const { return readValue<T>(QStringLiteral(#Key), toVariant(Default)); }     \
  void KLSettings::Setter(const T& value) {                                                            \
    if (mStore != nullptr) mStore->setValue(QStringLiteral(#Key), toVariant(value));                   \
  }
#include "KLSettingsImmediate.def"
#undef KLS_IMMEDIATE

// Uses the variant's own conversion, not convert: text other than an empty string, "0" or "false"
// counts as true. The default covers a missing key only, not an unreadable value.
bool KLSettings::getBoolValueFromKey(const char* key, bool defaultValue) const {
  if (mStore == nullptr) return defaultValue;
  return mStore->value(QString::fromLatin1(key), QVariant(defaultValue)).toBool();
}

bool KLSettings::checkOpenGL() const { return getBoolValueFromKey("CheckOpenGL", true); }

bool KLSettings::checkForUpdatesOnLaunch() const { return getBoolValueFromKey("CheckForUpdatesOnLaunch", true); }

void KLSettings::setCheckForUpdatesOnLaunch(bool check) {
  if (mStore == nullptr) return;
  mStore->setValue(QStringLiteral("CheckForUpdatesOnLaunch"), check);
  // Switching the check on forgets the remembered version and dates, so readUpdateSettings returns
  // null for all three. Switching it off leaves them alone.
  if (check) writeUpdateSettings(QString(), QString(), QString());
}

bool KLSettings::analyticsEnabled() const {
  // The stored flag is consulted in debug builds only; in other builds this is always true.
  if (!ZRQtSysInfo::isDebugBuild()) return true;
  return getBoolValueFromKey("AnalyticsEnabled", true);
}

int KLSettings::analyticsLogLevel() const { return readValue<int>(QStringLiteral("AnalyticsLogLevel"), 0); }
int KLSettings::analyticsPrivacyState() const { return readValue<int>(QStringLiteral("AnalyticsPrivacyState"), 2); }
void KLSettings::setAnalyticsPrivacyState(int state) {
  if (mStore != nullptr) mStore->setValue(QStringLiteral("AnalyticsPrivacyState"), state);
}

QString KLSettings::analyticsUUID() {
  // A new identifier is made on each call and passed as the default. Getting that same one back
  // shows that no usable one was stored, so it is saved and later calls return it. Without a
  // store, each call gives a different one.
  const QString fresh = QUuid::createUuid().toString();
  const QString stored = readValue<QString>(QStringLiteral("AnalyticsUUID"), fresh);
  if (stored == fresh && mStore != nullptr) mStore->setValue(QStringLiteral("AnalyticsUUID"), fresh);
  return stored;
}

int KLSettings::conduitPSD() const {
  // Products without smart photos get a fixed 3, whatever is stored. setConduitPSD still writes
  // the key there, but the written value has no effect on this getter.
  if (!mConfig->smartPhotos()) return 3;
  return readValue<int>(QStringLiteral("ConduitPSD"), 1);
}

void KLSettings::setConduitPSD(int value) {
  if (mStore != nullptr) mStore->setValue(QStringLiteral("ConduitPSD"), value);
}

// The store holds the English language name. Anything but "German" reads as English, so a system
// set to French gives the fallback "French" and ends up as English.
QLocale::Language KLSettings::language() const {
  const QString fallback = QLocale::languageToString(ZRQtLocale::preferredLanguage());
  const QString name = readValue<QString>(QStringLiteral("Language"), fallback);
  return name == QLatin1String("German") ? QLocale::German : QLocale::English;
}

void KLSettings::setLanguage(QLocale::Language language) {
  // Other languages are ignored and the stored one stays, so the store receives only names that
  // language tells apart.
  if (language != QLocale::German && language != QLocale::English) return;
  if (mStore != nullptr) mStore->setValue(QStringLiteral("Language"), QLocale::languageToString(language));
}

// A name such as "Floor/2" becomes "Floor%2F2" and makes a single group; unencoded, it would be a
// group "2" inside "Floor". Reading and writing must both go through here to reach the same group.
QString KLSettings::printerGroupName(const QString& printer) {
  // A printer's name is the system's text: "/" would open nested groups and "\\" is the
  // store's own escape, so both are percent-encoded; every other name keeps its group.
  QString group;
  group.reserve(printer.size());
  for (const QChar c : printer) {
    if (c == QLatin1Char('/'))
      group += QStringLiteral("%2F");
    else if (c == QLatin1Char('\\'))
      group += QStringLiteral("%5C");
    else
      group += c;
  }
  return group;
}

void KLSettings::printerSettings(const QString& printer, QByteArray& driverSettings, QString& colorProfile,
                                 int& intent) const {
  // The outputs are set before any early return, so without a store or a printer name the caller
  // gets empty settings and intent 2 instead of leftovers.
  driverSettings.clear();
  colorProfile.clear();
  intent = 2;
  if (mStore == nullptr || printer.isEmpty()) return;
  // The keys below are read relative to this group. There must be no return before endGroup, or
  // later accesses would land inside the printer's group.
  mStore->beginGroup(printerGroupName(printer));
  driverSettings = readValue<QByteArray>(QStringLiteral("DriverSettings"), QByteArray());
  colorProfile = readValue<QString>(QStringLiteral("ColorProfile"), QString());
  intent = readValue<int>(QStringLiteral("RenderIntent"), 2);
  mStore->endGroup();
}

void KLSettings::setPrinterSettings(const QString& printer, const QByteArray& driverSettings, const QString& colorProfile,
                                    int intent) {
  if (mStore == nullptr || printer.isEmpty()) return;
  mStore->beginGroup(printerGroupName(printer));
  mStore->setValue(QStringLiteral("DriverSettings"), driverSettings);
  mStore->setValue(QStringLiteral("ColorProfile"), colorProfile);
  mStore->setValue(QStringLiteral("RenderIntent"), intent);
  mStore->endGroup();
}

// ---- Module groups: side panels and splitters ------------------------------------------------------

QString KLSettings::groupName() const {
  QMutexLocker lock(&gInstanceMutex);
  return gGroupProvider ? gGroupProvider() : QString();
}

bool KLSettings::isLeftSidePanelExpanded() const {
  if (mStore == nullptr) return true;
  const QString group = groupName();
  // The state is kept per group, so each module remembers its own panels; an empty name means the
  // top level of the store, with no group to open or close.
  if (!group.isEmpty()) mStore->beginGroup(group);
  const bool expanded = readValue<bool>(QStringLiteral("LeftSidePanelExpanded"), true);
  if (!group.isEmpty()) mStore->endGroup();
  return expanded;
}

void KLSettings::setLeftSidePanelExpanded(bool expanded) {
  if (mStore == nullptr) return;
  // The name is fetched once, so the begin and end tests agree even if the provider's answer
  // changes in between.
  const QString group = groupName();
  if (!group.isEmpty()) mStore->beginGroup(group);
  mStore->setValue(QStringLiteral("LeftSidePanelExpanded"), expanded);
  if (!group.isEmpty()) mStore->endGroup();
}

bool KLSettings::isRightSidePanelExpanded() const {
  if (mStore == nullptr) return true;
  const QString group = groupName();
  if (!group.isEmpty()) mStore->beginGroup(group);
  const bool expanded = readValue<bool>(QStringLiteral("RightSidePanelExpanded"), true);
  if (!group.isEmpty()) mStore->endGroup();
  return expanded;
}

void KLSettings::setRightSidePanelExpanded(bool expanded) {
  if (mStore == nullptr) return;
  const QString group = groupName();
  if (!group.isEmpty()) mStore->beginGroup(group);
  mStore->setValue(QStringLiteral("RightSidePanelExpanded"), expanded);
  if (!group.isEmpty()) mStore->endGroup();
}

// Gives one key per combination of visible side panels, so each layout keeps its own widths: left
// only is "SplitterSizes-Left", both hidden is "SplitterSizes-None".
QString KLSettings::horzSplitterKey(bool left, bool right) const {
  const char* state = left && right ? "-Both" : left ? "-Left" : right ? "-Right" : "-None";
  return QStringLiteral("SplitterSizes%1").arg(QLatin1String(state));
}

namespace {
QList<int> toSizes(const QStringList& texts) {
  QList<int> sizes;
  // Text that is not a decimal number becomes 0, which the splitters treat as a closed pane.
  for (const QString& t : texts) sizes.append(t.toInt(nullptr, 10));
  return sizes;
}
QStringList toTexts(const QList<int>& sizes) {
  QStringList texts;
  for (int s : sizes) texts.append(QString::number(s));
  return texts;
}
}  // namespace

QList<int> KLSettings::getHorzSplitterSizes() const {
  if (mStore == nullptr) return {312, 400, 312};
  // The panel getters open and close the module group themselves, so they have to run before
  // beginGroup; called inside it, they would look in a group nested one level too deep.
  const QString key = horzSplitterKey(isLeftSidePanelExpanded(), isRightSidePanelExpanded());
  const QString group = groupName();
  if (!group.isEmpty()) mStore->beginGroup(group);
  const QStringList texts =
      readValue<QStringList>(key, QStringList{QStringLiteral("312"), QStringLiteral("400"), QStringLiteral("312")});
  if (!group.isEmpty()) mStore->endGroup();
  return toSizes(texts);
}

// The first and third sizes are the side panels, and a width of 0 counts as closed. {0, 712, 312}
// marks the left panel closed and the right one open, and is stored under "SplitterSizes-Right". A
// list with fewer than three entries reads as a closed right panel, because value gives 0 past the
// end.
void KLSettings::setHorzSplitterSizes(const QList<int>& sizes) {
  if (mStore == nullptr || sizes.isEmpty()) return;
  const bool left = sizes.value(0) != 0;
  const bool right = sizes.value(2) != 0;
  // The flags are written before the group is opened, since each setter opens it on its own. They
  // must agree with the key chosen below, or getHorzSplitterSizes would look under another one.
  setLeftSidePanelExpanded(left);
  setRightSidePanelExpanded(right);
  const QString key = horzSplitterKey(left, right);
  const QString group = groupName();
  if (!group.isEmpty()) mStore->beginGroup(group);
  mStore->setValue(key, toTexts(sizes));
  if (!group.isEmpty()) mStore->endGroup();
}

// Open and closed filmstrips have separate keys, so the open height survives a closing. Unlike the
// horizontal sizes, these are shared by the modules: no group is opened.
QList<int> KLSettings::getVertSplitterSizes() const {
  const bool open = isFilmstripExpanded();
  const QString key = QStringLiteral("SplitterSizes%1").arg(open ? QStringLiteral("-Filmstrip-Open") : QStringLiteral("-Filmstrip-Closed"));
  const QStringList fallback{QStringLiteral("600"), open ? QStringLiteral("160") : QStringLiteral("0")};
  return toSizes(readValue<QStringList>(key, fallback));
}

void KLSettings::setVertSplitterSizes(const QList<int>& sizes) {
  if (mStore == nullptr || sizes.isEmpty()) return;
  bool open = isFilmstripExpanded();
  // Dragging the strip to nothing closes it: {760, 0} while open clears the flag and goes under
  // the "-Filmstrip-Closed" key, leaving the stored open height alone. A non-zero height does not
  // set the flag back.
  if (open && sizes.value(1) == 0) {
    setFilmstripExpanded(false);
    open = false;
  }
  const QString key = QStringLiteral("SplitterSizes%1").arg(open ? QStringLiteral("-Filmstrip-Open") : QStringLiteral("-Filmstrip-Closed"));
  mStore->setValue(key, toTexts(sizes));
}

// ---- Window geometry and update check --------------------------------------------------------------

void KLSettings::readWindowSettings() {
  mMainWindowStateV4 = readValue<uint32_t>(QStringLiteral("MainWindowStateV4"), toVariant(uint32_t{2}));
  mMainWindowPositionV4 = readValue<QPoint>(QStringLiteral("MainWindowPositionV4"), QPoint(-1, -1));
  mMainWindowSizeV4 = readValue<QSize>(QStringLiteral("MainWindowSizeV4"), QSize(-1, -1));
}

void KLSettings::writeWindowSettings() {
  if (mStore == nullptr) return;
  mStore->setValue(QStringLiteral("MainWindowStateV4"), toVariant(mMainWindowStateV4));
  mStore->setValue(QStringLiteral("MainWindowPositionV4"), mMainWindowPositionV4);
  mStore->setValue(QStringLiteral("MainWindowSizeV4"), mMainWindowSizeV4);
}

// Returns the stored time, or plans one a day from now and stores it, so a getter call can write.
// Without a store, the planned time moves on with each call.
QDateTime KLSettings::nextUpdateCheckDateTime() {
  QString text;
  if (mStore != nullptr) {
    mStore->beginGroup(QStringLiteral("Update"));
    text = readValue<QString>(QStringLiteral("NextUpdateCheckDateTimeV2"), QString());
    mStore->endGroup();
  }
  QDateTime when = QDateTime::fromString(text, QLatin1String(kUpdateDateFormat));
  if (when.isValid()) {
    // The text has no zone and is parsed as local time. This relabels the same clock reading as
    // UTC without shifting it.
    when.setTimeSpec(Qt::UTC);
    return when;
  }
  when = QDateTime::currentDateTimeUtc().addDays(1);
  setNextUpdateCheckDateTime(when);
  return when;
}

// The clock reading is written as it stands, with no conversion, and is read back as UTC. Pass a
// UTC time, or the check moves by the local offset.
void KLSettings::setNextUpdateCheckDateTime(const QDateTime& when) {
  if (mStore == nullptr) return;
  mStore->beginGroup(QStringLiteral("Update"));
  mStore->setValue(QStringLiteral("NextUpdateCheckDateTimeV2"), when.toString(QLatin1String(kUpdateDateFormat)));
  mStore->endGroup();
}

QString KLSettings::updateFeedServer() const {
  if (mStore == nullptr) return QString::fromLatin1(kDefaultFeedServer);
  mStore->beginGroup(QStringLiteral("Update"));
  const QString server = readValue<QString>(QStringLiteral("FeedServer"), QString::fromLatin1(kDefaultFeedServer));
  mStore->endGroup();
  return server;
}

void KLSettings::readUpdateSettings(QString& downloadVersion, QString& lastModified, QString& lastPubDate) const {
  downloadVersion = lastModified = lastPubDate = QString();
  if (mStore == nullptr) return;
  mStore->beginGroup(QStringLiteral("Update"));
  // Turns an empty text into a null string, the reverse of writeUpdateSettings, which stores null
  // as empty. A caller can therefore test for null to see whether a value is known.
  auto read = [this](const char* key) {
    const QString text = readValue<QString>(QString::fromLatin1(key), QString());
    return text.isEmpty() ? QString() : text;
  };
  downloadVersion = read("DownloadVersion");
  lastModified = read("LastModifiedDateTime");
  lastPubDate = read("LastPubDate");
  mStore->endGroup();
}

void KLSettings::writeUpdateSettings(const QString& downloadVersion, const QString& lastModified,
                                     const QString& lastPubDate) {
  if (mStore == nullptr) return;
  mStore->beginGroup(QStringLiteral("Update"));
  mStore->setValue(QStringLiteral("DownloadVersion"), downloadVersion.isNull() ? QStringLiteral("") : downloadVersion);
  mStore->setValue(QStringLiteral("LastModifiedDateTime"), lastModified.isNull() ? QStringLiteral("") : lastModified);
  mStore->setValue(QStringLiteral("LastPubDate"), lastPubDate.isNull() ? QStringLiteral("") : lastPubDate);
  mStore->endGroup();
}

// ---- Computed values and side files ------------------------------------------------------------------

QString KLSettings::lastOpenedDir() {
  const QString path = sharedInstance()->lastOpenedPath();
  const QFileInfo info(path);
  return info.isDir() ? path : info.path();
}

QString KLSettings::workingColorSpace() const {
  __ZRColorProfileDesc* desc = ZRColorProfileGetColorProfileDescWithDisplayNameCopy(kZRColorProfileDisplayNameSRGB);
  if (desc == nullptr) return QString();
  // The name is turned into a QString before the descriptor it was taken from is released.
  const QString name = q(ZRColorProfileDescGetDisplayName(desc));
  ZRColorProfileDescRelease(desc);
  return name;
}

ZRQtPath KLSettings::DefaultBrowseCachePath() { return DefaultBrowseCachePath(*KLHostConfig::sharedInstance()); }

ZRQtPath KLSettings::DefaultBrowseCachePath(const KLHostConfig& config) {
  ZRQtPath path = ZRQtPathUtils::getUserAppDataPathForProduct(config.productKey());
  // Without a user data folder the path stays empty. Appending would give a bare relative folder
  // name, and callers test isEmpty to know that there is no default.
  if (!path.isEmpty()) path.append(browseDiskCacheFolderName(), true);
  return path;
}

QString KLSettings::DefaultMemoryCachePath() { return DefaultMemoryCachePath(*KLHostConfig::sharedInstance()); }

// The default is the product's user data folder itself, with no subfolder as for the browse cache;
// empty when that folder is unknown.
QString KLSettings::DefaultMemoryCachePath(const KLHostConfig& config) {
  return ZRQtPathUtils::getUserAppDataPathForProduct(config.productKey()).text();
}

void KLSettings::getLightroomPrefs(CFMutableDictionaryRef dict) const {
  if (dict == nullptr) return;
  // Read once, so both comparisons see the same value. Codes 0 and 2 are picked out and any other
  // one, 1 included, takes the last name; the file type below likewise falls back to "PSD" outside
  // 1 to 3.
  const int space = mLightroomColorspace;
  setString(dict, CFSTR("color_space"),
            space == 0 ? QStringLiteral("sRGB") : space == 2 ? QStringLiteral("ProPhotoRGB") : QStringLiteral("AdobeRGB"));
  const int type = mLightroomFileType;
  setString(dict, CFSTR("file_type"),
            type == 1   ? QStringLiteral("ORIGINAL")
            : type == 2 ? QStringLiteral("TIFF")
            : type == 3 ? QStringLiteral("JPEG")
                        : QStringLiteral("PSD"));
  setInt(dict, CFSTR("bit_depth"), mLightroomBitDepth);
  setInt(dict, CFSTR("resolution"), mLightroomResolution);
  setString(dict, CFSTR("resolution_units"), mLightroomResolutionUnits == 1 ? QStringLiteral("inch") : QStringLiteral("cm"));
  // The flags go out as the texts "true" and "false", not as property-list booleans, so a reader
  // has to compare strings.
  setString(dict, CFSTR("stack_with_original"), mLightroomStackWithOriginal ? QStringLiteral("true") : QStringLiteral("false"));
  setString(dict, CFSTR("use_original_for_single_PSD"),
            mLightroomUseOriginalWithSinglePSD ? QStringLiteral("true") : QStringLiteral("false"));
}

// Returns 0 when the file was written or there is no user data folder to write to, 13 when the
// folder cannot be made, -108 when memory runs out, and otherwise the code from writePList. The
// callers here ignore the result, so a failure does not stop a save.
int32_t KLSettings::saveLightroomPList() {
  const ZRQtPath folder = ZRQtPathUtils::getUserAppDataPathForProduct(mSettingsKey);
  if (folder.isEmpty()) return 0;
  if (!QDir().mkpath(folder.text())) {
    ZR_LOG_EVENT(13);
    return 13;
  }
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (dict == nullptr) return -108;
  getLightroomPrefs(dict);
  const int32_t result = writePList(QDir(folder.text()).filePath(QStringLiteral("KestinLayersLRPrefs.plist")), dict);
  CFRelease(dict);
  return result;
}

int32_t KLSettings::writeLocaleSettingsFile() {
  if (gSandboxed) return 0;
  const ZRQtPath folder = ZRQtPathUtils::getUserAppDataPathForProduct(mSettingsKey);
  if (folder.isEmpty()) return 0;
  // The folder that holds the product's own folder, shared by the product family.
  QString text = QDir::cleanPath(folder.text());
  const int slash = text.lastIndexOf(QLatin1Char('/'));
  // A path with no slash, or with its only slash at the start as in "/Product", has no usable
  // parent; nothing is written, so the file cannot end up in the root folder.
  if (slash <= 0) return 0;
  const QString shared = text.left(slash);
  if (!QDir().mkpath(shared)) {
    ZR_LOG_EVENT(13);
    return 13;
  }
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (dict == nullptr) return -108;
  // Goes through language(), so the file holds only "German" or "English", whatever text the store
  // contains.
  setString(dict, CFSTR("language"), QLocale::languageToString(language()));
  const int32_t result = writePList(QDir(shared).filePath(QStringLiteral("locale.plist")), dict);
  CFRelease(dict);
  return result;
}
