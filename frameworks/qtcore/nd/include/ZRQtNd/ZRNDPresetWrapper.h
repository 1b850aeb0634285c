// ZRNDPresetWrapper: one record of the settings and preset service: a photo's settings of
// one type (usage 1), a preset (usage 2) or a style of one filter (usage 3). It carries
// the settings archive (opaque data the adjustment stack writes and reads), the module
// identifiers it belongs to, its category memberships, flags and dates.
//
// The service hands out copies (reference counted, CBaseCore): the caller owns what a
// ...Copy operation gives and may change it and store it again. A new record is empty: no
// texts, no archive, no dates, every flag false, usage 0. The service gives a record its
// uuid, dates, checksum and machine when it stores it.
//
// A record is used by one thread at a time.
#pragma once

#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <stdint.h>
#include <string>

class ZRQTND_EXPORT ZRNDPresetWrapper : public CBaseCore {
 public:
  ZRNDPresetWrapper();

  // +1: a new record with the same fields that shares this record's archive.
  ZRNDPresetWrapper* shallowCopy() const;
  // +1: a new record with the same fields and its own copy of the archive.
  ZRNDPresetWrapper* createCopy() const;

  QString uuid() const { return mUUID; }
  std::string getUUID() const { return mUUID.toStdString(); }
  void setUUID(const QString& uuid) { mUUID = uuid; }
  QString name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  int32_t usage() const { return mUsage; }
  void setUsage(int32_t usage) { mUsage = usage; }
  bool factory() const { return mFactory; }
  void setFactory(bool factory) { mFactory = factory; }
  bool visibleToUser() const { return mVisibleToUser; }
  void setVisibleToUser(bool visible) { mVisibleToUser = visible; }
  bool userHidden() const { return mUserHidden; }
  void setUserHidden(bool hidden) { mUserHidden = hidden; }
  bool favorite() const { return mFavorite; }
  void setFavorite(bool favorite) { mFavorite = favorite; }

  // The module identifiers the record belongs to.
  QStringList pluginIDs() const { return mPluginIDs; }
  void setPluginID(const QStringList& pluginIDs) { mPluginIDs = pluginIDs; }

  // The uuids of the categories the record is a member of, in the order added.
  QStringList categories() const { return mCategories; }
  void addCategoryMembership(const QString& categoryUUID);
  void removeCategoryMembership(const QString& categoryUUID);
  void removeAllCategoryMemberships() { mCategories.clear(); }
  bool isMemberOf(const QString& categoryUUID) const { return mCategories.contains(categoryUUID); }

  // The settings archive (lent; null when there is none). setData retains the new one
  // and releases the old one; null clears it.
  CFDataRef data() const { return mData; }
  void setData(CFDataRef data);
  bool hasData() const { return mData != nullptr; }

  QDateTime created() const { return mCreated; }
  void setCreated(const QDateTime& when) { mCreated = when; }
  QDateTime modified() const { return mModified; }
  void setModified(const QDateTime& when) { mModified = when; }
  // Seconds since 1970 (UTC) of the last change of the archive.
  double timestamp() const { return mTimestamp; }
  void setTimestamp(double seconds) { mTimestamp = seconds; }
  // The hex SHA-256 of the archive as last stored; the service checks it on every read.
  QString checksum() const { return mChecksum; }
  void setChecksum(const QString& checksum) { mChecksum = checksum; }
  // The name of the machine that stored the record last.
  QString machine() const { return mMachine; }
  void setMachine(const QString& machine) { mMachine = machine; }
  // The uuid of the record this one was copied from (settings copied between photos), or
  // the text its maker gave.
  QString original() const { return mOriginal; }
  void setOriginal(const QString& original) { mOriginal = original; }

 protected:
  ~ZRNDPresetWrapper() override;

 private:
  void copyFieldsFrom(const ZRNDPresetWrapper& other);

  QString mUUID;
  QString mName;
  int32_t mUsage = 0;
  bool mFactory = false;
  bool mVisibleToUser = false;
  bool mUserHidden = false;
  bool mFavorite = false;
  QStringList mPluginIDs;
  QStringList mCategories;
  CFDataRef mData = nullptr;  // retained
  QDateTime mCreated;
  QDateTime mModified;
  double mTimestamp = 0;
  QString mChecksum;
  QString mMachine;
  QString mOriginal;
};
