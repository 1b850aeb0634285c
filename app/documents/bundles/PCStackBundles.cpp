/*
 * Maps class ids to functions that create the matching node, so that the stack can build bundles,
 * masks and the retouch group from an id alone. The table in nodeClasses() is the single source:
 * registerNodeFactories() hands its rows to ZRCoreStackNode one by one, and registeredClassIDs()
 * lists the ids of the same rows. A new class needs its header included here and one row in the
 * table. The table is built at the first call and not changed afterwards.
 */
#include "PCStackBundles.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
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
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRCoreStackBundleSplitTone.h"
#include "ZRCoreStackBundleTexturizer.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackBundleTransform.h"
#include "ZRCoreStackBundleVignette.h"
#include "ZRCoreStackBundleVintage.h"
#include "ZRCoreStackGroupRetouch.h"
#include "ZRCoreStackMaskBundleRefine.h"

#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskBundleColor.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>

#include <ZRCore/ZRErrors.h>

namespace {

// Each instantiation is a plain function whose address fits NodeClass::factory. T needs a default
// constructor and must derive from ZRCoreStackNode. The caller receives a newly allocated object
// and becomes responsible for it.
template <class T>
ZRCoreStackNode* make() {
  return new T();
}

}  // namespace

namespace PCStackBundles {

// In registration order. Several ids share a class: the tone, curves and tone-enhancer
// bundles are one class, as are the colour and colour-enhancer bundles.
const std::vector<NodeClass>& nodeClasses() {
  // Built on first use, not at load time, because the rows copy the PCModel strings, which are
  // static objects defined outside this file; a call from another static initialiser could still
  // run before those strings are constructed. The factories take no argument, so where ids share a
  // class the new node cannot learn from its factory which id it was made for: kBundleTone and
  // kBundleCurves both run make<ZRCoreStackBundleToneEnhancer>. Ids without a row, such as
  // kBundleGlow, get no factory from this table.
  static const std::vector<NodeClass> rows = {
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
  // The reference stays valid until the program's static objects are destroyed, so callers may
  // keep pointers to rows.
  return rows;
}

// Stops at the first row that fails: the rows before it stay registered and the later ones are not
// tried. With a failure in the third row, for example, the tone and colour bundles are registered
// and nothing after them is.
int32_t registerNodeFactories() {
  // Runs before any factory is registered, so no node can be created through this table's
  // registrations while the key lists are still unbuilt.
  ZRCoreStackBundleColorTone::initStatics();
  for (const NodeClass& node : nodeClasses()) {
    const int32_t result = ZRCoreStackNode::registerNode(node.classID, node.factory);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return kZRNoErr;
}

// Reads the table and not the stack's registry, so the answer is the same before registration,
// after it and after a failed one. Each call builds a new list, and an id's index in it is its row
// in nodeClasses().
QStringList registeredClassIDs() {
  QStringList ids;
  for (const NodeClass& node : nodeClasses()) ids.append(node.classID);
  return ids;
}

}  // namespace PCStackBundles
