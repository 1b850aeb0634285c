// KLSettings: the application's single settings object over the product's settings store
// (an HBXSettings named after the product's settings key). Most settings are read into
// members when the object is made (and on reset) and written back together by
// writeSettings; the rest go to the store at each call. Beside the store it writes the
// round-trip options file "KestinLayersLRPrefs.plist" and "locale.plist", which other
// programs of the product family read.
//
// The keys, types and defaults are the tables of KLSettingsKeys.def and
// KLSettingsImmediate.def, plus the special keys handled in KLSettings.cpp.
//
// Threads: main thread, except that numeric members (KLAtomicSetting) may be read from any
// thread. No lock: the store is only touched on the main thread.
#pragma once

#include "KLSettingValue.h"

#include "KLDocEditOptions.h"
#include "KLFileListPersister.h"

#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFDictionary.h>

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdint.h>

class BRViewLocation;
class KLHostConfig;
class HBXSettings;
class ZRBookmark;
class ZRBookmarkManager;

class KLSettings : public QObject {
 public:
  // The process's settings, owned by the application's services (KLAppServices), made and
  // read on first use.
  static KLSettings* sharedInstance();
  // Drops the process's settings (tests: a later ask reads the store again).
  static void destroySharedInstance();
  // The process's settings as their owner makes them: the object is handed to `publish`
  // before anything is read, so code reached from the reads that asks for the settings gets
  // this same object; then the start-up reads and writes run.
  static void create(const KLHostConfig& config, ZRBookmarkManager& bookmarks,
                     const std::function<void(KLSettings*)>& publish);

  // The name of the group of the current module's keys (side panels, splitters). The module
  // manager installs its provider; without one the keys live at the top level.
  typedef std::function<QString()> GroupNameProvider;
  static void setPluginGroupNameProvider(const GroupNameProvider& provider);

  // A settings object over the store of the product of `config`, checking out its folders
  // with `bookmarks` (both borrowed, must outlive the object; null: the process's); runs
  // nothing (create runs the start-up reads).
  explicit KLSettings(const KLHostConfig* config = nullptr, ZRBookmarkManager* bookmarks = nullptr);
  ~KLSettings() override;

  void readSettings();
  void writeSettings();
  void writeSettingsIfNecessary();
  void saveToDisk();
  void reset();
  int32_t saveLightroomPList();
  int32_t writeLocaleSettingsFile();
  void releaseBookmarkPaths();
  HBXSettings* store() const { return mStore; }

#define KLS_CACHED(T, Key, Default, Getter, Setter) \
  T Getter() const { return m##Key; }               \
  void Setter(const T& value) { m##Key = value; }   \
  KLSettingValue<T> m##Key{};
#define KLS_READONLY KLS_CACHED
#define KLS_MEMBER(T, Key, Default) KLSettingValue<T> m##Key{};
#define KLS_BOOLINT(Key, Default, Getter, Setter) KLS_CACHED(bool, Key, Default, Getter, Setter)
#include "KLSettingsKeys.def"
#undef KLS_CACHED
#undef KLS_READONLY
#undef KLS_MEMBER
#undef KLS_BOOLINT

#define KLS_IMMEDIATE(T, Key, Default, Getter, Setter) \
  T Getter() const;                                    \
  void Setter(const T& value);
#include "KLSettingsImmediate.def"
#undef KLS_IMMEDIATE

  // Window geometry (read and written by the main window).
  void readWindowSettings();
  void writeWindowSettings();
  uint32_t mainWindowState() const { return mMainWindowStateV4; }
  void setMainWindowState(uint32_t state) { mMainWindowStateV4 = state; }
  QPoint mainWindowPosition() const { return mMainWindowPositionV4; }
  void setMainWindowPosition(const QPoint& p) { mMainWindowPositionV4 = p; }
  QSize mainWindowSize() const { return mMainWindowSizeV4; }
  void setMainWindowSize(const QSize& s) { mMainWindowSizeV4 = s; }

  // Mask overlay mode: 0 and 'cmSN' are never stored.
  uint32_t showMaskMode() const { return mShowMaskMode; }
  void setShowMaskMode(uint32_t mode) { mShowMaskMode = mode; }
  QString hostPluginID() const { return mHostPluginID; }
  void setHostPluginID(const QString& id) { mHostPluginID = id; }

  // Bookmarks: getters lend; setters retain the new one (may be null) and release the old.
  // Setting null clears the key at the next write.
  ZRBookmark* lastBrowsedPath() const { return mLastBrowsedPathBM; }
  void setLastBrowsedPath(ZRBookmark* bookmark) { setBookmark(mLastBrowsedPathBM, mLastBrowsedPathCleared, bookmark); }
  ZRBookmark* MemoryCachePath() const { return mMemoryCachePathBM; }
  void setMemoryCachePath(ZRBookmark* bookmark) { setBookmark(mMemoryCachePathBM, mMemoryCachePathCleared, bookmark); }
  ZRBookmark* DropboxPath() const { return mDropboxPathBM; }
  void setDropboxPath(ZRBookmark* bookmark) { setBookmark(mDropboxPathBM, mDropboxPathCleared, bookmark); }
  ZRBookmark* GoogleDrivePath() const { return mGoogleDrivePathBM; }
  void setGoogleDrivePath(ZRBookmark* bookmark) { setBookmark(mGoogleDrivePathBM, mGoogleDrivePathCleared, bookmark); }
  ZRBookmark* OneDrivePath() const { return mOneDrivePathBM; }
  void setOneDrivePath(ZRBookmark* bookmark) { setBookmark(mOneDrivePathBM, mOneDrivePathCleared, bookmark); }
  ZRBookmark* pluginsPath() const { return mPluginsPathBM; }
  void setPluginsPath(ZRBookmark* bookmark) { setBookmark(mPluginsPathBM, mPluginsPathCleared, bookmark); }
  BRViewLocation* browseLastBrowsedPath() const { return mBrowseLastBrowsedPath; }
  void setBrowseLastBrowsedPath(BRViewLocation* location);
  const ZRQtPath& browseDiskCacheLocation() const { return mBrowseDiskCacheLocation; }
  void setBrowseDiskCacheLocation(const ZRQtPath& path) { mBrowseDiskCacheLocation = path; }

  // Lists.
  void recentFiles(QList<ZRQtPath>& out) const;
  ZRBookmark* addRecentFile(const ZRQtPath& path);
  ZRBookmark* recentBookmark(const ZRQtPath& path) const;
  void clearRecentFiles() { mRecentFiles.clear(); }
  void externalEditors(QStringList& out) const { mExternalEditors.files(out); }
  void addExternalEditor(const QString& path) { mExternalEditors.addFile(ZRQtPath(path).platformSpecificPath()); }
  void removeExternalEditor(const QString& path) { mExternalEditors.removeFile(ZRQtPath(path).platformSpecificPath()); }
  void clearExternalEditors() { mExternalEditors.clear(); }
  void rootPathsWithSubfolderViewEnabled(QList<ZRQtPath>& out) const;
  void addRootPathWithSubfolderViewEnabled(const ZRQtPath& path) { mSubfolderViewRoots.addFile(path.platformSpecificPath()); }
  void removeRootPathWithSubfolderViewEnabled(const ZRQtPath& path) {
    mSubfolderViewRoots.removeFile(path.platformSpecificPath());
  }

  KLDocEditOptions mDocEditOptions;
  QString mPhotoSettingsSaveCategory;
  int mPhotoSettingsSelectionMask = 255;  // never stored
  int mDumpPluginSwitchInfo = 0;          // never stored

  // Computed values.
  static QString lastOpenedDir();
  QString workingColorSpace() const;
  static ZRQtPath DefaultBrowseCachePath();
  // The same for the product of `config`.
  static ZRQtPath DefaultBrowseCachePath(const KLHostConfig& config);
  // The last name of the browse disk cache's folder, wherever the user keeps it.
  static QString browseDiskCacheFolderName() { return QStringLiteral("KestinBrowseCache"); }
  static QString DefaultMemoryCachePath();
  static QString DefaultMemoryCachePath(const KLHostConfig& config);
  static int defaultBrowseDiskCacheSize() { return 5000; }
  // Fills `dict` (borrowed) with the round-trip options.
  void getLightroomPrefs(CFMutableDictionaryRef dict) const;
  QLocale::Language language() const;
  void setLanguage(QLocale::Language language);
  // A printer's values live in a group named after it (printerGroupName: the name with "/"
  // and "\\" percent-encoded); an empty name reads the defaults and writes nothing.
  void printerSettings(const QString& printer, QByteArray& driverSettings, QString& colorProfile, int& intent) const;
  static QString printerGroupName(const QString& printer);
  void setPrinterSettings(const QString& printer, const QByteArray& driverSettings, const QString& colorProfile, int intent);
  QList<int> getHorzSplitterSizes() const;
  void setHorzSplitterSizes(const QList<int>& sizes);
  QList<int> getVertSplitterSizes() const;
  void setVertSplitterSizes(const QList<int>& sizes);
  bool isLeftSidePanelExpanded() const;
  void setLeftSidePanelExpanded(bool expanded);
  bool isRightSidePanelExpanded() const;
  void setRightSidePanelExpanded(bool expanded);
  bool checkForUpdatesOnLaunch() const;
  void setCheckForUpdatesOnLaunch(bool check);
  QDateTime nextUpdateCheckDateTime();
  void setNextUpdateCheckDateTime(const QDateTime& when);
  QString updateFeedServer() const;
  // Null strings for empty stored texts.
  void readUpdateSettings(QString& downloadVersion, QString& lastModified, QString& lastPubDate) const;
  void writeUpdateSettings(const QString& downloadVersion, const QString& lastModified, const QString& lastPubDate);
  bool analyticsEnabled() const;
  int analyticsLogLevel() const;
  int analyticsPrivacyState() const;
  void setAnalyticsPrivacyState(int state);
  QString analyticsUUID();
  int conduitPSD() const;
  void setConduitPSD(int value);
  bool checkOpenGL() const;
  bool getBoolValueFromKey(const char* key, bool defaultValue) const;

  // The sandbox flag of the process; Linux processes are never sandboxed, tests set it.
  static void setSandboxedForTesting(bool sandboxed);

 private:
  static QString defaultLastOpenPath();
  void setBookmark(ZRBookmark*& slot, bool& cleared, ZRBookmark* bookmark);
  void restrictStoreFile();
  int32_t readBookmark(const QString& key, ZRBookmark*& bookmark);
  void writeBookmark(const QString& key, ZRBookmark* bookmark, bool cleared);
  void migrateCloudFolder(const QString& bookmarkKey, const QString& legacyKey, ZRBookmark*& slot);
  QString groupName() const;
  QString horzSplitterKey(bool left, bool right) const;
  template <typename T>
  T readValue(const QString& key, const QVariant& defaultValue) const;

  const KLHostConfig* mConfig;    // borrowed
  ZRBookmarkManager* mBookmarks;  // borrowed
  HBXSettings* mStore = nullptr;  // owned
  QString mSettingsKey;

  uint32_t mMainWindowStateV4 = 2;
  QPoint mMainWindowPositionV4{-1, -1};
  QSize mMainWindowSizeV4{-1, -1};
  uint32_t mShowMaskMode = 0;
  QString mHostPluginID;

  // One reference each, or null; the flags record an explicit clear by a setter.
  ZRBookmark* mLastBrowsedPathBM = nullptr;
  ZRBookmark* mMemoryCachePathBM = nullptr;
  ZRBookmark* mDropboxPathBM = nullptr;
  ZRBookmark* mGoogleDrivePathBM = nullptr;
  ZRBookmark* mOneDrivePathBM = nullptr;
  ZRBookmark* mPluginsPathBM = nullptr;
  bool mLastBrowsedPathCleared = false;
  bool mMemoryCachePathCleared = false;
  bool mDropboxPathCleared = false;
  bool mGoogleDrivePathCleared = false;
  bool mOneDrivePathCleared = false;
  bool mPluginsPathCleared = false;
  BRViewLocation* mBrowseLastBrowsedPath = nullptr;  // one reference, or null
  ZRQtPath mBrowseDiskCacheLocation;

  KLFileListPersister mRecentFiles;
  KLFileListPersister mExternalEditors;
  KLFileListPersister mSubfolderViewRoots;
};
