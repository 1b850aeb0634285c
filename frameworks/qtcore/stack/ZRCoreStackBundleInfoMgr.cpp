/*
 * Builds a list of bundle infos from a JSON array and finds them by position or class ID. Loading
 * is all or nothing: one bad row drops the half-built list and leaves the caller's pointer null.
 * The list holds one reference on each info, taken in add() and given back in the destructor; the
 * lookups return pointers without adding one.
 */
#include <ZRQtStack/ZRCoreStackBundleInfoMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QJsonArray>
#include <QJsonDocument>

ZRCoreStackBundleInfoMgr::ZRCoreStackBundleInfoMgr() = default;

ZRCoreStackBundleInfoMgr::~ZRCoreStackBundleInfoMgr() {
  for (ZRCoreStackBundleInfo* info : mInfos) info->Release();
}

int32_t ZRCoreStackBundleInfoMgr::createFromJson(const QString& groupClassID, const QByteArray& json,
                                                 ZRCoreStackBundleInfoMgr*& mgr) {
  mgr = nullptr;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto* made = new ZRCoreStackBundleInfoMgr();
  for (const QJsonValue& row : document.array()) {
    ZRCoreStackBundleInfo* info = nullptr;
    int32_t result = row.isObject() ? ZRCoreStackBundleInfo::createFromJson(row.toObject(), info)
                                    : kZRMalformedData1Err;
    // A row naming another group fails the whole load, so one list never mixes groups.
    if (result == kZRNoErr && info->groupClassID() != groupClassID) result = kZRMalformedData1Err;
    if (result == kZRNoErr) result = made->add(info);
    // add() took its own reference, so the creation one is dropped here whether or not the row was
    // accepted.
    if (info) info->Release();
    if (result != kZRNoErr) {
      made->Release();
      ZR_LOG_EVENT(result);
      return result;
    }
  }
  mgr = made;
  return kZRNoErr;
}

int32_t ZRCoreStackBundleInfoMgr::add(ZRCoreStackBundleInfo* info) {
  if (!info || info->bundleClassID().isEmpty()) return kZRBadArgumentErr;
  // Class IDs stay unique, so a second row with the same ID fails the load.
  if (bundleInfoWithClassID(info->bundleClassID())) return kZRMalformedData1Err;
  info->AddRef();
  mInfos.append(info);
  return kZRNoErr;
}

ZRCoreStackBundleInfo* ZRCoreStackBundleInfoMgr::infoAtIndex(int32_t index) const { return mInfos.value(index, nullptr); }

ZRCoreStackBundleInfo* ZRCoreStackBundleInfoMgr::bundleInfoWithClassID(const QString& id) const {
  for (ZRCoreStackBundleInfo* info : mInfos) {
    if (info->bundleClassID() == id) return info;
  }
  return nullptr;
}
