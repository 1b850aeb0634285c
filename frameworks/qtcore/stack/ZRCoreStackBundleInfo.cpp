/*
 * Builds one row of a bundle table from a JSON object. createFromJson first checks the shape of
 * the row, then looks up each filter it names in the filter table, and hands out a new object only
 * when both succeed. The small readers treat an absent key as success and leave the output
 * untouched, so such a field keeps the value it was constructed with.
 */
#include <ZRQtStack/ZRCoreStackBundleInfo.h>

#include <ZRQtStack/ZRCoreFilterMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

// An optional key of the row: absent is fine, of another type is not.
bool optionalString(const QJsonObject& row, const char* key, QString* out) {
  const QJsonValue value = row.value(QLatin1String(key));
  if (value.isUndefined()) return true;
  if (!value.isString()) return false;
  *out = value.toString();
  return true;
}

bool optionalBool(const QJsonObject& row, const char* key, bool* out) {
  const QJsonValue value = row.value(QLatin1String(key));
  if (value.isUndefined()) return true;
  if (!value.isBool()) return false;
  *out = value.toBool();
  return true;
}

bool optionalInt(const QJsonObject& row, const char* key, int32_t* out) {
  const QJsonValue value = row.value(QLatin1String(key));
  if (value.isUndefined()) return true;
  const double number = value.toDouble(std::nan(""));
  // JSON numbers are doubles, so whole values within int32_t are picked out here: 3.0 gives 3,
  // while 3.5 and 2147483648 are refused. The range is tested before the cast, which would be
  // undefined outside it.
  if (!value.isDouble() || number != std::trunc(number) || number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  *out = static_cast<int32_t>(number);
  return true;
}

}  // namespace

ZRCoreStackBundleInfo::ZRCoreStackBundleInfo() = default;
ZRCoreStackBundleInfo::~ZRCoreStackBundleInfo() = default;

int32_t ZRCoreStackBundleInfo::createFromJson(const QJsonObject& row, ZRCoreStackBundleInfo*& info) {
  info = nullptr;
  auto* made = new ZRCoreStackBundleInfo();
  const QJsonValue filters = row.value(QLatin1String("filters"));
  // Both ids are required: an absent one stays empty and fails the isEmpty test. The chain stops
  // at the first bad key, which does not matter because the whole row is then dropped.
  bool good = optionalString(row, "bundle_class_id", &made->mBundleClassID) &&
              optionalString(row, "group_class_id", &made->mGroupClassID) && !made->mBundleClassID.isEmpty() &&
              !made->mGroupClassID.isEmpty() && (filters.isUndefined() || filters.isArray()) &&
              optionalString(row, "category_type", &made->mCategoryType) &&
              optionalString(row, "category_name", &made->mCategoryName) &&
              optionalInt(row, "render_weight", &made->mRenderWeight) &&
              optionalInt(row, "display_weight", &made->mDisplayWeight) &&
              optionalBool(row, "single_use", &made->mSingleUse) && optionalBool(row, "permanent", &made->mPermanent) &&
              optionalBool(row, "blending_options", &made->mBlendingOptions) && optionalBool(row, "empty", &made->mEmpty);
  // An absent filters key gives an empty array, so a row may name no filters. An entry that is not
  // a string spoils the row.
  for (const QJsonValue& filter : filters.toArray()) {
    if (!filter.isString()) good = false;
    made->mFilters.append(filter.toString());
  }
  if (!good) {
    made->Release();
    ZR_LOG_EVENT(kZRMalformedData1Err);
    return kZRMalformedData1Err;
  }
  // Runs only on a well-formed row, which keeps the results apart: kZRMalformedData1Err for a bad
  // shape, kZRNotFoundErr for a filter the table does not have.
  for (const QString& filter : made->mFilters) {
    if (!ZRCoreFilterMgr::sharedInstance()->filterInfo(filter)) {
      made->Release();
      ZR_LOG_EVENT(kZRNotFoundErr);
      return kZRNotFoundErr;
    }
  }
  // The caller receives the reference from new and must release it.
  info = made;
  return kZRNoErr;
}
