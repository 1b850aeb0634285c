// The registration half of PCStackCtrlr: the stack's node classes and bundle tables, made
// known to the framework once at start-up.
#include "PCStackCtrlr.h"
#include "KLHostConfig.h"

#include "PCBundleSupport.h"
#include "PCFilterTables.h"
#include "PCModel.h"
#include "PCStackBundles.h"
#include "ZRCoreStackBundleColorTone.h"

#include <ZRQtNd/ZRPhotoSettingsCacheMgr.h>

#include <ZRCore/ZRErrors.h>

int32_t PCStackCtrlr::registerModel() {
  Registrar registrar;
  registrar.registerNode = [](const QString& classID, ZRCoreStackNode::Factory factory) {
    return ZRCoreStackNode::registerNode(classID, factory);
  };
  registrar.registerTable = [](const QString& groupClassID, const QByteArray& json) {
    return ZRCoreStackCtrlr::registerBundleInfoMgr(groupClassID, json);
  };
  return registerModel(registrar);
}

int32_t PCStackCtrlr::registerModel(const Registrar& registrar) {
  if (!registrar.registerNode || !registrar.registerTable) return PC_LOGGED(kZRBadArgumentErr);
  for (const PCStackBundles::NodeClass& node : PCStackBundles::nodeClasses()) {
    const int32_t result = registrar.registerNode(node.classID, node.factory);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  // Develop, overall settings, effects, retouch, adjustment.
  for (const QString& group : PCFilterTables::groupClassIDs()) {
    const QByteArray text = PCFilterTables::tableText(group);
    if (text.isEmpty()) return PC_LOGGED(kZRNotFoundErr);
    const int32_t result = registrar.registerTable(group, text);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  // The cache manager drops the stored results of retouch strokes and refined masks
  // that a photo's new settings no longer use; only the stack can read which those are.
  ZRPhotoSettingsCacheMgr* cache = ZRPhotoSettingsCacheMgr::sharedInstance();
  const int32_t cacheResult = cache->init(KLHostConfig::sharedInstance()->productKey());
  if (cacheResult != kZRNoErr) return PC_LOGGED(cacheResult);
  ZRCoreStackBundleColorTone::initStatics();
  cache->setCallback(&PCStackCtrlr::photoSettingsCacheCallback);
  return kZRNoErr;
}

QStringList PCStackCtrlr::registeredNodeClassIDs() { return PCStackBundles::registeredClassIDs(); }
