// KLOpenInfo: one open request — what was asked to be opened (photos, folders, presets,
// preset packages), which module is to open it and how. KLSaveInfo: one save request.
#pragma once

#include "KLDocEditOptions.h"

#include <HBX/HBXTypes.h>
#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFString.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>

class HBXDocContextMap;

class KLOpenInfo : public CBaseCore {
 public:
  // The preset extensions that loaded modules accept. The module manager installs the
  // provider when it has loaded its modules; until then no module extension matches.
  typedef std::function<QStringList()> PresetExtensionsProvider;
  static void setPresetExtensionsProvider(const PresetExtensionsProvider& provider);

  KLOpenInfo() = default;
  explicit KLOpenInfo(const ZRQtPath& path);
  explicit KLOpenInfo(const QString& path);
  explicit KLOpenInfo(const QStringList& arguments);
  ~KLOpenInfo() override;
  KLOpenInfo(const KLOpenInfo&) = delete;
  KLOpenInfo& operator=(const KLOpenInfo&) = delete;

  // Sorts command-line or file-open arguments into the lists; the first matching rule
  // decides, unmatched arguments are logged and ignored.
  void load(const QStringList& arguments);
  // Retains the new map (borrowed, may be null), then releases the old one.
  void setDocContexts(HBXDocContextMap* contexts);
  HBXDocContextMap* docContexts() const { return mDocContexts; }
  // `pluginID` borrowed.
  void setPluginID(CFStringRef pluginID);
  void setActionNoUI(KLDocEditAction action);
  bool onlyPresets() const;

  QStringList mPresetFiles;
  QStringList mPresetPackages;
  QStringList mPhotoPaths;
  QStringList mFolderPaths;
  QStringList mBrowsePaths;
  // The arguments that matched no rule (not found, or not a kind that opens); logged.
  QStringList mRefused;
  QString mPluginID;
  QString mHomePluginID;
  bool mFirstRun = false;
  bool mRender = false;
  bool mShowDialog = true;
  bool mUseLastOptions = true;
  bool mExternalEdit = false;
  KLDocEditOptions mEditOptions;
  bool mQuiet = false;
  int32_t mProgressSetting = -1;
  int32_t mEditKind = 1;
  bool mOpenInTab = true;
  bool mRawPhoto = false;
  bool mNonDestructivePlugin = false;
  // How the module the documents are opened for runs (the module wizard's run mode).
  HBXRunMode mRunMode = kHBXRunModeNormal;
  // The open job hands the run's personality on to the opened documents.
  bool mPersonality = false;

 private:
  HBXDocContextMap* mDocContexts = nullptr;  // retained, or null
};

class ZRNDPresetWrapper;

class KLSaveInfo {
 public:
  KLSaveInfo() = default;
  // Copies save as, save copy, quality and cancelled; the as-copy flag and the settings
  // preset start afresh.
  KLSaveInfo(const KLSaveInfo& other)
      : mSaveAs(other.mSaveAs), mSaveCopy(other.mSaveCopy), mJPEGQuality(other.mJPEGQuality), mCanceled(other.mCanceled) {}
  KLSaveInfo& operator=(const KLSaveInfo&) = delete;
  virtual ~KLSaveInfo() = default;

  bool mSaveAs = false;
  bool mSaveCopy = false;
  int32_t mJPEGQuality = 100;
  bool mAsCopy = false;
  ZRNDPresetWrapper* mSettingsPreset = nullptr;  // borrowed, not owned
  bool mCanceled = false;
};
