// ZRCoreFilterMgr: the registry of filter classes. It reads the filter parameter table
// (every filter class the stack knows, with every parameter's type, range, default and
// transient flag; stack/FilterParameterTable.json, shipped as the resource
// ":/ZRQtCore/stack/FilterParameterTable.json") and creates filters by class name.
//
// A class of the table without a registered factory gets the plain ZRCoreFilter, which
// holds its parameters but renders nothing; the render engine registers the classes that
// render. A name that is not in the table is never created: archives, styles and presets
// can only name classes the program knows.
//
// Threads: infos are read-only after loading; factories are registered at start-up and
// read under mMutex, so filters may be created on any thread.
#pragma once

#include <ZRQtStack/ZRCoreFilterInfo.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <CoreFoundation/CFString.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>

#include <stdint.h>

class ZRCoreFilter;

class ZRQTSTACK_EXPORT ZRCoreFilterMgr {
 public:
  // Creates a new filter (+1) for the info, which outlives it.
  typedef ZRCoreFilter* (*Factory)(const ZRCoreFilterInfo* info);

  // The registry of the process, made with the shipped table on first use; never
  // destroyed. When the shipped table cannot be read, the registry is empty and
  // loadResult() tells why (it is logged once).
  static ZRCoreFilterMgr* sharedInstance();

  // An empty registry; loadTable fills it.
  ZRCoreFilterMgr();
  ZRCoreFilterMgr(const ZRCoreFilterMgr&) = delete;
  ZRCoreFilterMgr& operator=(const ZRCoreFilterMgr&) = delete;
  ~ZRCoreFilterMgr();

  // Reads a table (JSON, the shipped table's form): 0; 1005 (logged) for text that is not
  // JSON; 1027 (logged) for a table that breaks its rules (unknown type, a default or a
  // range that does not fit, a key or class given twice, ...); 1025 when the registry
  // holds a table already (filters keep pointers to its infos). A failed load leaves the
  // registry empty.
  int32_t loadTable(const QByteArray& json);
  int32_t loadResult() const { return mLoadResult; }

  // The info of a class (lent, lives as long as the registry), or null.
  const ZRCoreFilterInfo* filterInfo(const QString& className) const;
  const ZRCoreFilterInfo* filterInfo(CFStringRef className) const;
  // Every info, sorted by display name, then class name: 0.
  int32_t sortedFilterInfos(QList<const ZRCoreFilterInfo*>& infos) const;

  // Makes `factory` build the filters of a class of the table: 0; 1016 (logged) for a
  // class the table does not hold; 1005 for a null factory.
  int32_t registerFilterClass(const QString& className, Factory factory);
  // 0 and a new filter (+1) with every parameter at its default; 1016 (logged) and null
  // for a class the table does not hold.
  int32_t createFilter(const QString& className, ZRCoreFilter*& filter) const;

 private:
  void clear();

  mutable QMutex mMutex;                        // guards mFactories
  QVector<ZRCoreFilterInfo*> mInfos;            // owned
  QHash<QString, ZRCoreFilterInfo*> mByClass;   // into mInfos
  QHash<QString, Factory> mFactories;
  int32_t mLoadResult = 0;
};
