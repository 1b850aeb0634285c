// The registration half of PCStackCtrlr: the stack's node classes and bundle tables, made
// known to the framework once at start-up.
#include "PCStackCtrlr.h"
#include "KLHostConfig.h"

#include "PCBundleSupport.h"
#include "PCFilterTables.h"
#include "PCModel.h"
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackGroupRetouch.h"
#include "ZRCoreStackMaskBundleRefine.h"
#include "ZRCoreStackBundleAdjustment.h"
#include "ZRCoreStackBundleBlackAndWhite.h"
#include "ZRCoreStackBundleBlur.h"
#include "ZRCoreStackBundleBorders.h"
#include "ZRCoreStackBundleChildDetails.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackBundleColor.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"
#include "ZRCoreStackBundleCrossProcess.h"
#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRCoreStackBundleLensBlur.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRCoreStackBundleNoiseReduction.h"
#include "ZRCoreStackBundleOverallSettings.h"
#include "ZRCoreStackBundlePhotoFilter.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRCoreStackBundleSplitTone.h"
#include "ZRCoreStackBundleTexturizer.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackBundleTransform.h"
#include "ZRCoreStackBundleVignette.h"
#include "ZRCoreStackBundleVintage.h"

#include <ZRQtCore/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtCore/ZRCoreStackMaskBundleBug.h>
#include <ZRQtCore/ZRCoreStackMaskBundleColor.h>
#include <ZRQtCore/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtCore/ZRCoreStackMaskBundleLuminosity.h>

#include <ZRQtCore/ZRPhotoSettingsCacheMgr.h>

#include <ZRCore/ZRErrors.h>

#include <vector>

namespace {

// Turns a class into a factory function, so that a row can name the class without a function
// written for it. Each call allocates a new node and returns it as the base type.
template <class T>
ZRCoreStackNode* make() {
  return new T();
}

// Pairs a class id with the function that makes its node. The id is a QString because the rows
// draw on PCModel's ids and on the mask classes' own constants.
struct NodeRow {
  QString classID;
  ZRCoreStackNode::Factory factory;
};

// In registration order. Several ids share a class: the tone, curves and tone-enhancer
// bundles are one class, as are the colour and colour-enhancer bundles. The three
// retouch bundles, the refine mask and the retouch group have no class of their own in
// this build yet; until they do, the framework's plain nodes stand for them.
const std::vector<NodeRow>& nodeRows() {
  // Built on the first call and not during static initialisation, so the ids read from PCModel
  // need not be ready before then. C++ runs the initialiser of a local static only once, even when
  // several threads arrive together.
  static const std::vector<NodeRow> rows = {
      {PCModel::kBundleTone, make<ZRCoreStackBundleToneEnhancer>},
      {PCModel::kBundleColor, make<ZRCoreStackBundleColor>},
      {PCModel::kBundleColorTone, make<ZRCoreStackBundleColorTone>},
      {PCModel::kBundleBlackAndWhite, make<ZRCoreStackBundleBlackAndWhite>},
      {PCModel::kBundleNoiseReduction, make<ZRCoreStackBundleNoiseReduction>},
      {PCModel::kBundleSharpening, make<ZRCoreStackBundleSharpening>},
      {PCModel::kBundleSplitTone, make<ZRCoreStackBundleSplitTone>},
      {PCModel::kBundleBlur, make<ZRCoreStackBundleBlur>},
      {PCModel::kBundleColorEnhancer, make<ZRCoreStackBundleColor>},
      {PCModel::kBundleCurves, make<ZRCoreStackBundleToneEnhancer>},
      {PCModel::kBundleToneEnhancer, make<ZRCoreStackBundleToneEnhancer>},
      {PCModel::kBundleVintage, make<ZRCoreStackBundleVintage>},
      {PCModel::kBundleCrossProcess, make<ZRCoreStackBundleCrossProcess>},
      {PCModel::kBundleEffectsBlackAndWhite, make<ZRCoreStackBundleEffectsBlackAndWhite>},
      {PCModel::kBundleLensFlare, make<ZRCoreStackBundleLensFlare>},
      {PCModel::kBundleOverallSettings, make<ZRCoreStackBundleOverallSettings>},
      {PCModel::kBundleLensBlur, make<ZRCoreStackBundleLensBlur>},
      {PCModel::kBundlePhotoFilter, make<ZRCoreStackBundlePhotoFilter>},
      {PCModel::kBundleTransform, make<ZRCoreStackBundleTransform>},
      {PCModel::kBundleAdjustment, make<ZRCoreStackBundleAdjustment>},
      {PCModel::kBundleCrop, make<ZRCoreStackBundleCrop>},
      {PCModel::kBundleBorders, make<ZRCoreStackBundleBorders>},
      {PCModel::kBundleVignette, make<ZRCoreStackBundleVignette>},
      {PCModel::kBundleTextures, make<ZRCoreStackBundleTexturizer>},
      {PCModel::kBundleDetails, make<ZRCoreStackBundleChildDetails>},
      {PCModel::kBundleLensCorrection, make<ZRCoreStackBundleChildLensCorrection>},
      {PCModel::kBundleRetouchBlemish, make<ZRCoreStackBundleRetouchBlemish>},
      {PCModel::kBundleRetouchClone, make<ZRCoreStackBundleRetouchClone>},
      {PCModel::kBundleRetouchErase, make<ZRCoreStackBundleRetouchErase>},
      {PCModel::kGroupRetouch, make<ZRCoreStackGroupRetouch>},
      {QString::fromLatin1(ZRCoreStackMaskBundleRefine::kMaskBundleClassID), make<ZRCoreStackMaskBundleRefine>},
      {QString::fromLatin1(ZRCoreStackMaskBundleBrush::kMaskBundleClassID), make<ZRCoreStackMaskBundleBrush>},
      {QString::fromLatin1(ZRCoreStackMaskBundleInvert::kMaskBundleClassID), make<ZRCoreStackMaskBundleInvert>},
      {QString::fromLatin1(ZRCoreStackMaskBundleColor::kMaskBundleClassID), make<ZRCoreStackMaskBundleColor>},
      {QString::fromLatin1(ZRCoreStackMaskBundleLuminosity::kMaskBundleClassID),
       make<ZRCoreStackMaskBundleLuminosity>},
      {QString::fromLatin1(ZRCoreStackMaskBundleBug::kMaskBundleClassID), make<ZRCoreStackMaskBundleBug>},
  };
  return rows;
}

}  // namespace

// The entry that uses the real framework: it fills a Registrar with the framework's registration
// functions and runs the overload below. A caller with other callbacks goes through the same order
// and the same error handling. The cache set-up is not part of the Registrar, so it runs against
// the shared cache manager in both cases.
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

// Works in a fixed order: node classes, bundle tables, then the cache manager. The first failure
// ends the run with its code logged, and what was registered before it stays, as nothing here
// takes it back.
int32_t PCStackCtrlr::registerModel(const Registrar& registrar) {
  // Both callbacks are called below without a further check, so a missing one is refused before
  // anything has been registered.
  if (!registrar.registerNode || !registrar.registerTable) return PC_LOGGED(kZRBadArgumentErr);
  // The node classes go first, so that their factories are in place before the framework is given
  // a table that may name their ids.
  for (const NodeRow& row : nodeRows()) {
    const int32_t result = registrar.registerNode(row.classID, row.factory);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  // Develop, overall settings, effects, retouch, adjustment.
  for (const QString& group : PCFilterTables::groupClassIDs()) {
    const QByteArray text = PCFilterTables::tableText(group);
    // An empty text is not valid JSON, so it is reported as a missing table here and never reaches
    // the registrar. With the third group's text empty, the first two tables are already
    // registered and the cache manager is not touched.
    if (text.isEmpty()) return PC_LOGGED(kZRNotFoundErr);
    const int32_t result = registrar.registerTable(group, text);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  // The cache manager drops the stored results of retouch strokes and refined masks
  // that a photo's new settings no longer use; only the stack can read which those are.
  ZRPhotoSettingsCacheMgr* cache = ZRPhotoSettingsCacheMgr::sharedInstance();
  const int32_t cacheResult = cache->init(KLHostConfig::sharedInstance()->productKey());
  // A failed init returns before the callback is installed, so this run never connects the stack
  // to a cache manager that did not start.
  if (cacheResult != kZRNoErr) return PC_LOGGED(cacheResult);
  // Comes before setCallback, so that the statics the colour-tone bundles share are ready by the
  // time the cache can call into the stack.
  ZRCoreStackBundleColorTone::initStatics();
  // No controller object is handed over with the function, so the callback must find what it needs
  // from its arguments or from shared state.
  cache->setCallback(&PCStackCtrlr::photoSettingsCacheCallback);
  return kZRNoErr;
}

// Gives the ids in registration order, taken from the rows, so the answer does not depend on
// whether registration has run or succeeded. An id counts even when its class is shared: tone,
// curves and tone enhancer give three entries for one class.
QStringList PCStackCtrlr::registeredNodeClassIDs() {
  QStringList ids;
  for (const NodeRow& row : nodeRows()) ids.append(row.classID);
  return ids;
}
