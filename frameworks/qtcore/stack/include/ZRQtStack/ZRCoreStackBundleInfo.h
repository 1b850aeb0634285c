// ZRCoreStackBundleInfo: one row of a group's bundle table: which filters a bundle of
// that class holds and in which order, and how the stack and the panes treat it. Rows are
// read from the JSON tables the application registers (ZRCoreStackCtrlr::
// registerBundleInfoMgr); keys of a row: "bundle_class_id", "group_class_id", "filters",
// and optionally "category_type", "category_name", "render_weight", "display_weight",
// "single_use", "permanent", "blending_options", "empty".
//
// Reference counted; a row does not change once registered, so it may be read from any
// thread.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <stdint.h>

class ZRQTSTACK_EXPORT ZRCoreStackBundleInfo : public CBaseCore {
 public:
  // An empty row.
  ZRCoreStackBundleInfo();
  // 0 and a row (+1) read from one JSON object. 1027 (logged) for a row without a bundle
  // or group class id, with a key of the wrong type, or a filter the filter parameter
  // table does not hold (1016, logged).
  static int32_t createFromJson(const QJsonObject& row, ZRCoreStackBundleInfo*& info);

  const QString& bundleClassID() const { return mBundleClassID; }
  void setBundleClassID(const QString& id) { mBundleClassID = id; }
  const QString& groupClassID() const { return mGroupClassID; }
  void setGroupClassID(const QString& id) { mGroupClassID = id; }
  const QStringList& filters() const { return mFilters; }
  void setFilters(const QStringList& filters) { mFilters = filters; }
  const QString& categoryType() const { return mCategoryType; }
  void setCategoryType(const QString& type) { mCategoryType = type; }
  const QString& categoryName() const { return mCategoryName; }
  void setCategoryName(const QString& name) { mCategoryName = name; }
  int32_t renderWeight() const { return mRenderWeight; }
  void setRenderWeight(int32_t weight) { mRenderWeight = weight; }
  // The order of the panes (0 when the row gives none).
  int32_t displayWeight() const { return mDisplayWeight; }
  void setDisplayWeight(int32_t weight) { mDisplayWeight = weight; }
  bool singleUse() const { return mSingleUse; }
  void setSingleUse(bool on) { mSingleUse = on; }
  bool permanent() const { return mPermanent; }
  void setPermanent(bool on) { mPermanent = on; }
  bool blendingOptions() const { return mBlendingOptions; }
  void setBlendingOptions(bool on) { mBlendingOptions = on; }
  bool empty() const { return mEmpty; }
  void setEmpty(bool on) { mEmpty = on; }

 protected:
  ~ZRCoreStackBundleInfo() override;

 private:
  QString mBundleClassID;
  QString mGroupClassID;
  QStringList mFilters;
  QString mCategoryType;
  QString mCategoryName;
  int32_t mRenderWeight = 0;
  int32_t mDisplayWeight = 0;
  bool mSingleUse = false;
  bool mPermanent = false;
  bool mBlendingOptions = false;
  bool mEmpty = false;
};
