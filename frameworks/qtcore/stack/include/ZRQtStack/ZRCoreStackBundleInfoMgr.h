// ZRCoreStackBundleInfoMgr: the bundle table of one group: its rows in table order. The
// controller keeps one per group class id for the whole process
// (ZRCoreStackCtrlr::registerBundleInfoMgr).
//
// Reference counted; rows are added before the table is registered and not after, so a
// registered table may be read from any thread.
#pragma once

#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>

#include <QByteArray>
#include <QString>
#include <QVector>

#include <stdint.h>

class ZRQTSTACK_EXPORT ZRCoreStackBundleInfoMgr : public CBaseCore {
 public:
  ZRCoreStackBundleInfoMgr();
  // 0 and a table (+1) from JSON text: an array of rows, every row of the group. 1005
  // (logged) for text that is not a JSON array; 1027 (logged) for a row of another group,
  // a class id given twice or a bad row; 1016 (logged) for an unknown filter class.
  static int32_t createFromJson(const QString& groupClassID, const QByteArray& json, ZRCoreStackBundleInfoMgr*& mgr);

  // Appends a row (retained): 0; 1005 for null or a row without a class id; 1027 for a
  // class id the table holds already.
  int32_t add(ZRCoreStackBundleInfo* info);
  int32_t count() const { return mInfos.size(); }
  ZRCoreStackBundleInfo* infoAtIndex(int32_t index) const;              // lent, or null
  ZRCoreStackBundleInfo* bundleInfoWithClassID(const QString& id) const;  // lent, or null

 protected:
  ~ZRCoreStackBundleInfoMgr() override;

 private:
  QVector<ZRCoreStackBundleInfo*> mInfos;  // one reference each
};
