/*
 * Registers a node factory with the stack for each class id in one static table, so that the
 * framework can build the application's own node class from an id. Registration and the list of
 * registered ids both walk that table in its order, so a new row reaches both. The shared statics
 * of the colour-tone bundle are set up before the first factory is handed over.
 */
#include "PCStackBundles.h"

#include "PCBundleSupport.h"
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
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackBundlePhotoFilter.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRCoreStackBundleSplitTone.h"
#include "ZRCoreStackBundleTexturizer.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackBundleTransform.h"
#include "ZRCoreStackBundleVignette.h"
#include "ZRCoreStackBundleVintage.h"
#include "ZRCoreStackGroupRetouch.h"
#include "ZRCoreStackMaskBundleRefine.h"

#include <ZRQtCore/ZRCoreStackNode.h>

#include <ZRCore/ZRErrors.h>

namespace {

// Gives each class a function of the one signature the table takes. T needs a default constructor,
// and the node is newly allocated on each call.
template <class T>
ZRCoreStackNode* make() {
  return new T();
}

// The id is a string literal, which lives as long as the program; it becomes a QString only when
// it is used.
struct Entry {
  const char* classID;
  ZRCoreStackNode::Factory factory;
};

// Several ids may share a class: bundle_tone, bundle_curves and bundle_tone_enhancer all make a
// ZRCoreStackBundleToneEnhancer, and bundle_color and bundle_color_enhancer both make a
// ZRCoreStackBundleColor.
const Entry kEntries[] = {
    {"bundle_color_tone", make<ZRCoreStackBundleColorTone>},
    {"bundle_lens_correction", make<ZRCoreStackBundleChildLensCorrection>},
    {"bundle_details", make<ZRCoreStackBundleChildDetails>},
    {"bundle_crop", make<ZRCoreStackBundleCrop>},
    {"bundle_transform", make<ZRCoreStackBundleTransform>},
    {"bundle_tone", make<ZRCoreStackBundleToneEnhancer>},
    {"bundle_curves", make<ZRCoreStackBundleToneEnhancer>},
    {"bundle_tone_enhancer", make<ZRCoreStackBundleToneEnhancer>},
    {"bundle_color", make<ZRCoreStackBundleColor>},
    {"bundle_color_enhancer", make<ZRCoreStackBundleColor>},
    {"bundle_black_and_white", make<ZRCoreStackBundleBlackAndWhite>},
    {"bundle_effects_black_and_white", make<ZRCoreStackBundleEffectsBlackAndWhite>},
    {"bundle_lens_flare", make<ZRCoreStackBundleLensFlare>},
    {"bundle_vintage", make<ZRCoreStackBundleVintage>},
    {"bundle_cross_process", make<ZRCoreStackBundleCrossProcess>},
    {"bundle_blur", make<ZRCoreStackBundleBlur>},
    {"bundle_sharpening", make<ZRCoreStackBundleSharpening>},
    {"bundle_noise_reduction", make<ZRCoreStackBundleNoiseReduction>},
    {"bundle_lens_blur", make<ZRCoreStackBundleLensBlur>},
    {"bundle_overall_settings", make<ZRCoreStackBundleOverallSettings>},
    {"bundle_adjustment", make<ZRCoreStackBundleAdjustment>},
    {"bundle_split_tone", make<ZRCoreStackBundleSplitTone>},
    {"bundle_photo_filter", make<ZRCoreStackBundlePhotoFilter>},
    {"bundle_textures", make<ZRCoreStackBundleTexturizer>},
    {"bundle_borders", make<ZRCoreStackBundleBorders>},
    {"bundle_vignette", make<ZRCoreStackBundleVignette>},
    {"bundle_retouch_blemish", make<ZRCoreStackBundleRetouchBlemish>},
    {"bundle_retouch_clone", make<ZRCoreStackBundleRetouchClone>},
    {"bundle_retouch_erase", make<ZRCoreStackBundleRetouchErase>},
    {"group_retouch", make<ZRCoreStackGroupRetouch>},
    {"mask_bundle_id_refine", make<ZRCoreStackMaskBundleRefine>},
};

}  // namespace

namespace PCStackBundles {

int32_t registerNodeFactories() {
  ZRCoreStackBundleColorTone::initStatics();
  for (const Entry& entry : kEntries) {
    const int32_t result = ZRCoreStackNode::registerNode(QString::fromLatin1(entry.classID), entry.factory);
    // There is no rollback: if the third row is refused, the first two have been registered and
    // the rest are not tried.
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return kZRNoErr;
}

// Read from the table and not from the framework, so the list is the same before registration and
// after one that failed part way.
QStringList registeredClassIDs() {
  QStringList ids;
  for (const Entry& entry : kEntries) ids.append(QString::fromLatin1(entry.classID));
  return ids;
}

}  // namespace PCStackBundles
