// ZRNDPresetCategory: a category of presets or styles in the settings and preset service:
// its uuid, name, type ("User" for the user's preset categories, the style category type
// of a filter for styles), usage (ZRNDUsage of its members), the module identifiers it
// serves, whether the user sees it and has hidden it, the uuid of its default preset and
// its modification date.
//
// Reference counted (CBaseCore); the service hands out copies that the caller owns and
// may change and store again with saveCategory. Used by one thread at a time.
#pragma once

#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <ZRCore/CBaseCore.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <stdint.h>
#include <string>

class ZRQTND_EXPORT ZRNDPresetCategory : public CBaseCore {
 public:
  ZRNDPresetCategory();

  // +1: a new category with the same fields.
  ZRNDPresetCategory* createCopy() const;

  QString uuid() const { return mUUID; }
  std::string getUUID() const { return mUUID.toStdString(); }
  void setUUID(const QString& uuid) { mUUID = uuid; }
  QString name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  QString type() const { return mType; }
  void setType(const QString& type) { mType = type; }
  int32_t usage() const { return mUsage; }
  void setUsage(int32_t usage) { mUsage = usage; }
  bool visibleToUser() const { return mVisibleToUser; }
  void setVisibleToUser(bool visible) { mVisibleToUser = visible; }
  bool userHidden() const { return mUserHidden; }
  void setUserHidden(bool hidden) { mUserHidden = hidden; }
  QStringList pluginIDs() const { return mPluginIDs; }
  void setPluginID(const QStringList& pluginIDs) { mPluginIDs = pluginIDs; }
  QString defaultPresetUUID() const { return mDefaultPreset; }
  void setDefaultPresetUUID(const QString& uuid) { mDefaultPreset = uuid; }
  QDateTime modified() const { return mModified; }
  void setModified(const QDateTime& when) { mModified = when; }

 protected:
  ~ZRNDPresetCategory() override;

 private:
  QString mUUID;
  QString mName;
  QString mType;
  int32_t mUsage = 0;
  bool mVisibleToUser = false;
  bool mUserHidden = false;
  QStringList mPluginIDs;
  QString mDefaultPreset;
  QDateTime mModified;
};
