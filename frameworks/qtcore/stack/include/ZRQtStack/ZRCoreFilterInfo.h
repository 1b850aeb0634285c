// ZRCoreFilterInfo: one filter class of the filter parameter table: its class name, its
// display name and its parameters in table order. Infos are made by the filter registry
// (ZRCoreFilterMgr) when it reads the table and stay unchanged until the registry is
// destroyed (the shared registry: never), so they may be read from any thread.
#pragma once

#include <ZRQtStack/ZRCoreFilterParamInfo.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QHash>
#include <QString>
#include <QVector>

#include <stdint.h>

class ZRQTSTACK_EXPORT ZRCoreFilterInfo {
 public:
  ZRCoreFilterInfo(const QString& className, const QString& name, const QVector<ZRCoreFilterParamInfo>& params);
  ZRCoreFilterInfo(const ZRCoreFilterInfo&) = delete;
  ZRCoreFilterInfo& operator=(const ZRCoreFilterInfo&) = delete;
  ~ZRCoreFilterInfo();

  const QString& className() const { return mClassName; }
  const QString& name() const { return mName; }

  int32_t paramCount() const { return mParams.size(); }
  // The parameter at the index (table order); the index must be below paramCount().
  const ZRCoreFilterParamInfo& paramAt(int32_t index) const { return mParams.at(index); }
  // The index of the parameter with that key, or -1.
  int32_t paramIndex(const QString& key) const { return mIndexes.value(key, -1); }
  int32_t paramIndex(CFStringRef key) const;
  // The parameter with that key, or null.
  const ZRCoreFilterParamInfo* paramInfo(const QString& key) const;

  // The description panes and the filter tester read (lent, lives as long as the info):
  // "FilterClassName", "FilterName" and "FilterParams", an array with one dictionary per
  // parameter: "FilterParameterName", "FilterParameterDisplayName", "FilterParameterType"
  // (typeName()), "FilterParameterMinimum" and "FilterParameterMaximum" (reals, for
  // numbers and vectors), "FilterParameterDefault" (the archive form) and
  // "FilterParameterTransient".
  CFDictionaryRef infoDictionary() const { return mInfoDictionary; }
  // The entry of "FilterParams" for that key (lent), or null.
  CFDictionaryRef paramDictionary(CFStringRef key) const;

 private:
  QString mClassName;
  QString mName;
  QVector<ZRCoreFilterParamInfo> mParams;  // keyRef of each is owned here
  QHash<QString, int32_t> mIndexes;
  CFDictionaryRef mInfoDictionary = nullptr;  // owned
};
