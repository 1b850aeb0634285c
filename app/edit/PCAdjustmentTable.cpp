/*
 * Keeps the fixed list of adjustments and turns it into pane registrations for the editing views.
 * The list is one table, built on first use and constant afterwards. rowsOf narrows it to one
 * view: it drops the rows whose order for that view is 0 and sorts the rest by that order.
 * registerPanes walks the result and hands each row's class ID, pane factory and flags to the
 * view's registry. An adjustment therefore reaches a view through the placement in its row,
 * without code of its own here.
 */
#include "PCAdjustmentTable.h"

#include "PCModel.h"
#include "ZRCoreStackBundleAdjustment.h"
#include "ZRCoreStackBundleBlackAndWhite.h"
#include "ZRCoreStackBundleBlur.h"
#include "ZRCoreStackBundleBorders.h"
#include "ZRCoreStackBundleChildDetails.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackBundleColor.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrossProcess.h"
#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRCoreStackBundleLensBlur.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRCoreStackBundleNoiseReduction.h"
#include "ZRCoreStackBundlePhotoFilter.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRCoreStackBundleSplitTone.h"
#include "ZRCoreStackBundleTexturizer.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackBundleTransform.h"
#include "ZRCoreStackBundleVignette.h"
#include "ZRCoreStackBundleVintage.h"
#include "ZRCoreStackPaneAdjustment.h"
#include "ZRCoreStackPaneAntique.h"
#include "ZRCoreStackPaneBlackAndWhite.h"
#include "ZRCoreStackPaneBleachBypass.h"
#include "ZRCoreStackPaneBlur.h"
#include "ZRCoreStackPaneBorders.h"
#include "ZRCoreStackPaneColorAdjustment.h"
#include "ZRCoreStackPaneColorEnhancer.h"
#include "ZRCoreStackPaneColorTone.h"
#include "ZRCoreStackPaneCrossProcess.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneCurves.h"
#include "ZRCoreStackPaneDetails.h"
#include "ZRCoreStackPaneDynamicContrast.h"
#include "ZRCoreStackPaneEffectsBlackAndWhite.h"
#include "ZRCoreStackPaneEmpty.h"
#include "ZRCoreStackPaneGlow.h"
#include "ZRCoreStackPaneGrunge.h"
#include "ZRCoreStackPaneHDRLook.h"
#include "ZRCoreStackPaneLensBlur.h"
#include "ZRCoreStackPaneLensCorrection.h"
#include "ZRCoreStackPaneLensFlare.h"
#include "ZRCoreStackPaneNoiseReduction.h"
#include "ZRCoreStackPanePhotoFilter.h"
#include "ZRCoreStackPaneSharpening.h"
#include "ZRCoreStackPaneSkinRetouching.h"
#include "ZRCoreStackPaneSplitTone.h"
#include "ZRCoreStackPaneSunshine.h"
#include "ZRCoreStackPaneTextures.h"
#include "ZRCoreStackPaneToneEnhancer.h"
#include "ZRCoreStackPaneTransform.h"
#include "ZRCoreStackPaneVignette.h"
#include "ZRCoreStackPaneVintage.h"

#include <algorithm>

namespace PCAdjustmentTable {

namespace {

// True for a node of class Bundle or of a class derived from it. A null node gives false, since
// dynamic_cast turns a null pointer into a null pointer. Each instantiation is an ordinary
// function, so its address fits the isBundle pointer of a row.
template <class Bundle>
bool isBundleOf(const ZRCoreStackNode* node) {
  return dynamic_cast<const Bundle*>(node) != nullptr;
}

// The effects panes are offered as options and move in the stack; the develop panes are
// fixed; the local adjustment's pane is one of many on the canvas.
constexpr Placement kNotShown{};
// The braces fill order, paneOption, movable and listed in that sequence: effectsPane(15, false)
// is place 15, an option, movable, and left out of the add-filter list.
constexpr Placement effectsPane(int order, bool listed = true) { return {order, true, true, listed}; }
// Same sequence with both flags off: developPane(5, false) is place 5, fixed, and left out of the
// add-filter list.
constexpr Placement developPane(int order, bool listed = true) { return {order, false, false, listed}; }
constexpr Placement localPane(int order) { return {order, true, true, true}; }

}  // namespace

// The reference points into the row itself and is good for as long as the row is; for rows of the
// table that is the rest of the program's run.
const Placement& Row::in(Module module) const {
  switch (module) {
    case Module::kEffects:
      return effects;
    case Module::kDevelop:
      return develop;
    // Leaves the switch for the return below it, so that every path returns a placement. With no
    // default label, a compiler that checks switches over enums can still point out a module added
    // without a case.
    case Module::kLocalAdjustment:
      break;
  }
  return localAdjustment;
}

// The static is filled by the first call and the same vector is returned from then on, so pointers
// to its rows stay valid. The effects orders run from 1 to 24 in table order, while the develop
// orders 1 to 13 are scattered over the rows; a new pane needs a number not yet used in its view,
// and 0 would hide it. isBundle does not tell all rows apart: the tone enhancer and curves rows
// test for the same bundle class and differ in their class ID.
const std::vector<Row>& rows() {
  // Noise reduction and sharpening are part of every develop stack, so the develop view's
  // add-filter list leaves them out; the empty bundle is never offered.
  static const std::vector<Row> table = {
      {&PCModel::kBundleNoiseReduction, isBundleOf<ZRCoreStackBundleNoiseReduction>,
       createPaneInstance<ZRCoreStackPaneNoiseReduction>, "filterNoiseReduction", "NoiseReduction", effectsPane(1),
       developPane(5, false), kNotShown},
      {&PCModel::kBundleSharpening, isBundleOf<ZRCoreStackBundleSharpening>, createPaneInstance<ZRCoreStackPaneSharpening>,
       "filterSharpening", "Sharpening", effectsPane(2), developPane(6, false), kNotShown},
      {&PCModel::kBundleVignette, isBundleOf<ZRCoreStackBundleVignette>, createPaneInstance<ZRCoreStackPaneVignette>,
       "filterVignette", "Vignette", effectsPane(3), developPane(1), kNotShown},
      {&PCModel::kBundleSkinRetouching, nullptr, createPaneInstance<ZRCoreStackPaneSkinRetouching>,
       "filterPortraitEnhancer", "SkinRetouching", effectsPane(4), developPane(8), kNotShown},
      {&PCModel::kBundleSplitTone, isBundleOf<ZRCoreStackBundleSplitTone>, createPaneInstance<ZRCoreStackPaneSplitTone>,
       "filterDuotone", "SplitTone", effectsPane(5), developPane(9), kNotShown},
      {&PCModel::kBundleDynamicContrast, nullptr, createPaneInstance<ZRCoreStackPaneDynamicContrast>, "filterClarity",
       "DynamicContrast", effectsPane(6), kNotShown, kNotShown},
      {&PCModel::kBundleSunshine, nullptr, createPaneInstance<ZRCoreStackPaneSunshine>, "filterSunshine", "Sunshine",
       effectsPane(7), kNotShown, kNotShown},
      {&PCModel::kBundleBlur, isBundleOf<ZRCoreStackBundleBlur>, createPaneInstance<ZRCoreStackPaneBlur>, "filterBlur",
       "Blur", effectsPane(8), kNotShown, kNotShown},
      {&PCModel::kBundleGrunge, nullptr, createPaneInstance<ZRCoreStackPaneGrunge>, "filterGrunge", "Grunge",
       effectsPane(9), kNotShown, kNotShown},
      {&PCModel::kBundleBleachBypass, nullptr, createPaneInstance<ZRCoreStackPaneBleachBypass>, "filterBleachBypass",
       "BleachBypass", effectsPane(10), kNotShown, kNotShown},
      {&PCModel::kBundleColorEnhancer, isBundleOf<ZRCoreStackBundleColor>, createPaneInstance<ZRCoreStackPaneColorEnhancer>,
       "filterColorEnhancer", "BW", effectsPane(11), kNotShown, kNotShown},
      {&PCModel::kBundleToneEnhancer, isBundleOf<ZRCoreStackBundleToneEnhancer>,
       createPaneInstance<ZRCoreStackPaneToneEnhancer>, "filterToneEnhancer", "ToneEnhancer", effectsPane(12), kNotShown,
       kNotShown},
      {&PCModel::kBundleCrossProcess, isBundleOf<ZRCoreStackBundleCrossProcess>,
       createPaneInstance<ZRCoreStackPaneCrossProcess>, "filterCrossProcess", "CrossProcess", effectsPane(13), kNotShown,
       kNotShown},
      {&PCModel::kBundleEffectsBlackAndWhite, isBundleOf<ZRCoreStackBundleEffectsBlackAndWhite>,
       createPaneInstance<ZRCoreStackPaneEffectsBlackAndWhite>, "filterBlackWhite", "BW", effectsPane(14), kNotShown, kNotShown},
      {&PCModel::kBundleEmpty, nullptr, createPaneInstance<ZRCoreStackPaneEmpty>, nullptr, nullptr,
       effectsPane(15, false), kNotShown, kNotShown},
      {&PCModel::kBundleLensBlur, isBundleOf<ZRCoreStackBundleLensBlur>, createPaneInstance<ZRCoreStackPaneLensBlur>,
       "filterLensBlur", "LensBlur", effectsPane(16), kNotShown, kNotShown},
      {&PCModel::kBundleLensFlare, isBundleOf<ZRCoreStackBundleLensFlare>, createPaneInstance<ZRCoreStackPaneLensFlare>,
       "filterLensFlare", "LensFlare", effectsPane(17), kNotShown, kNotShown},
      {&PCModel::kBundleGlow, nullptr, createPaneInstance<ZRCoreStackPaneGlow>, "filterGlow", "Glow", effectsPane(18),
       developPane(3), kNotShown},
      {&PCModel::kBundleHDRLook, nullptr, createPaneInstance<ZRCoreStackPaneHDRLook>, "filterHDRLook", "HDRLook",
       effectsPane(19), kNotShown, kNotShown},
      {&PCModel::kBundleVintage, isBundleOf<ZRCoreStackBundleVintage>, createPaneInstance<ZRCoreStackPaneVintage>,
       "filterVintage", "Vintage", effectsPane(20), kNotShown, kNotShown},
      {&PCModel::kBundleAntique, nullptr, createPaneInstance<ZRCoreStackPaneAntique>, "filterAntique", "Antique",
       effectsPane(21), kNotShown, kNotShown},
      {&PCModel::kBundlePhotoFilter, isBundleOf<ZRCoreStackBundlePhotoFilter>, createPaneInstance<ZRCoreStackPanePhotoFilter>,
       "filterPhotoFilter", "PhotoFilter", effectsPane(22), kNotShown, kNotShown},
      {&PCModel::kBundleTextures, isBundleOf<ZRCoreStackBundleTexturizer>, createPaneInstance<ZRCoreStackPaneTextures>,
       "filterTexturizer", "Texturizer", effectsPane(23), kNotShown, kNotShown},
      {&PCModel::kBundleBorders, isBundleOf<ZRCoreStackBundleBorders>, createPaneInstance<ZRCoreStackPaneBorders>,
       "filterBorders", "Border", effectsPane(24), kNotShown, kNotShown},
      {&PCModel::kBundleColorAdjustment, nullptr, createPaneInstance<ZRCoreStackPaneColorAdjustment>, nullptr, "BW",
       kNotShown, developPane(2), kNotShown},
      {&PCModel::kBundleBlackAndWhite, isBundleOf<ZRCoreStackBundleBlackAndWhite>,
       createPaneInstance<ZRCoreStackPaneBlackAndWhite>, nullptr, "BW", kNotShown, developPane(4), kNotShown},
      {&PCModel::kBundleColorTone, isBundleOf<ZRCoreStackBundleColorTone>, createPaneInstance<ZRCoreStackPaneColorTone>,
       nullptr, nullptr, kNotShown, developPane(7), kNotShown},
      {&PCModel::kBundleTransform, isBundleOf<ZRCoreStackBundleTransform>, createPaneInstance<ZRCoreStackPaneTransform>,
       nullptr, nullptr, kNotShown, developPane(10), kNotShown},
      {&PCModel::kBundleCurves, isBundleOf<ZRCoreStackBundleToneEnhancer>, createPaneInstance<ZRCoreStackPaneCurves>, nullptr,
       nullptr, kNotShown, developPane(11), kNotShown},
      {&PCModel::kBundleDetails, isBundleOf<ZRCoreStackBundleChildDetails>, createPaneInstance<ZRCoreStackPaneDetails>,
       nullptr, "Details", kNotShown, developPane(12), kNotShown},
      {&PCModel::kBundleLensCorrection, isBundleOf<ZRCoreStackBundleChildLensCorrection>,
       createPaneInstance<ZRCoreStackPaneLensCorrection>, nullptr, nullptr, kNotShown, developPane(13), kNotShown},
      {&PCModel::kBundleAdjustment, isBundleOf<ZRCoreStackBundleAdjustment>, createPaneInstance<ZRCoreStackPaneAdjustment>,
       nullptr, "Adjustment", kNotShown, kNotShown, localPane(1)},
  };
  return table;
}

// Collects pointers into the table, not copies of rows. For the develop view the table yields
// noise reduction (5), sharpening (6) and vignette (1) first, but the result begins with vignette
// (1), color adjustment (2), glow (3), black and white (4) and noise reduction (5).
std::vector<const Row*> rowsOf(Module module) {
  std::vector<const Row*> shown;
  for (const Row& row : rows())
    if (row.in(module).order > 0) shown.push_back(&row);
  // A stable sort keeps table order between rows that share a number, so the outcome would be
  // fixed even then; plain std::sort would leave it open.
  std::stable_sort(shown.begin(), shown.end(),
                   [module](const Row* a, const Row* b) { return a->in(module).order < b->in(module).order; });
  return shown;
}

// The registry is not told the order number. The sequence of the registerPane calls is all that
// carries it, which is why this loop goes through rowsOf and not through rows().
void registerPanes(Module module, ZRCoreStackPaneCtrlr& registry) {
  for (const Row* row : rowsOf(module)) {
    const Placement& place = row->in(module);
    // This is where the class ID is read through the pointer the row keeps. Whether the pane is
    // listed is not an argument of registerPane, so it is set on the info that comes back; when
    // that is null there is nothing to set it on.
    if (ZRCoreStackPaneInfo* info = registry.registerPane(*row->bundleClassID, row->pane, place.paneOption, place.movable))
      info->listed = place.listed;
  }
}

}  // namespace PCAdjustmentTable
