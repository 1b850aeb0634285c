/*
 * Fills a filter registry with pairs of a class name and a function that creates that class. The
 * registry can then build a filter from its name without knowing the concrete type. The functions
 * all come from one template, and the registration is a flat list with a single check in front of
 * it.
 */
#include "ZRCoreRenderFilters.h"

#include <ZRQtStack/ZRCoreFilterBlackAndWhite.h>
#include <ZRQtStack/ZRCoreFilterBlendingOptions.h>
#include <ZRQtStack/ZRCoreFilterBlur.h>
#include <ZRQtStack/ZRCoreFilterClippingMask.h>
#include <ZRQtStack/ZRCoreFilterDetail.h>
#include <ZRQtStack/ZRCoreFilterFilmGrain.h>
#include <ZRQtStack/ZRCoreFilterFinishing.h>
#include <ZRQtStack/ZRCoreFilterGeometry.h>
#include <ZRQtStack/ZRCoreFilterLooks.h>
#include <ZRQtStack/ZRCoreFilterMatte.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreFilterRetouch.h>
#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreFilterSpotColor.h>
#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>

namespace zrfilters {

namespace {

// A constructor's address cannot be taken, so this wraps it in a plain function that can be handed
// to the registry. T has to derive from ZRCoreFilter and be constructible from the info pointer,
// and its full header must be included above. The object comes from new, so whoever calls the
// function takes it over.
template <class T>
ZRCoreFilter* make(const ZRCoreFilterInfo* info) {
  return new T(info);
}

}  // namespace

// To add a filter, include its header and add one line here. The function returns nothing, so a
// caller learns of a skipped registration just by asking the registry for its loadResult.
void registerRenderFilters(ZRCoreFilterMgr& registry) {
  // A registry whose load failed gets none of these classes, rather than a part of them.
  if (registry.loadResult() != 0) return;
  // The text repeats the class name letter for letter. For this entry make runs new
  // ZRCoreFilterCrop(info). All the make functions have the same signature, so a name paired with
  // the wrong class still compiles and would create the wrong filter.
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterCrop"), make<ZRCoreFilterCrop>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterRotationTransform"), make<ZRCoreFilterRotationTransform>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterAffineTransform"), make<ZRCoreFilterAffineTransform>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBilinearScaleTransform"),
                               make<ZRCoreFilterBilinearScaleTransform>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterPerspectiveTransform"),
                               make<ZRCoreFilterPerspectiveTransform>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBarrelDistortion"), make<ZRCoreFilterBarrelDistortion>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterClippingMask"), make<ZRCoreFilterClippingMask>);
  // This one creates its picture from its own extent and colour, so it can stand at the start of a
  // chain.
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterSpotColor"), make<ZRCoreFilterSpotColor>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterToneEnhancer"), make<ZRCoreFilterToneEnhancer>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterColorEnhancer"), make<ZRCoreFilterColorEnhancer>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterVibrance"), make<ZRCoreFilterVibrance>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterSplitTone"), make<ZRCoreFilterSplitTone>);
  // Three classes share this prefix and have separate entries, so check the text to its end when
  // editing one of them.
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBlackAndWhite"), make<ZRCoreFilterBlackAndWhite>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBlackAndWhiteColorResponse"), make<ZRCoreFilterBlackAndWhiteColorResponse>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBlackAndWhiteChannelMixer"), make<ZRCoreFilterBlackAndWhiteChannelMixer>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterFilmGrain"), make<ZRCoreFilterFilmGrain>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterVignette"), make<ZRCoreFilterVignette>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterProtectColors"), make<ZRCoreFilterProtectColors>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBlendingOptions"), make<ZRCoreFilterBlendingOptions>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterPhoto"), make<ZRCoreFilterPhoto>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterCrossProcess"), make<ZRCoreFilterCrossProcess>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterVintage"), make<ZRCoreFilterVintage>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterAntique"), make<ZRCoreFilterAntique>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBleachBypass"), make<ZRCoreFilterBleachBypass>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterSunshine"), make<ZRCoreFilterSunshine>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterRAWDecodeStage2"), make<ZRCoreFilterRAWDecodeStage2>);
  // Detail, blur and finishing looks.
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterSharpenHighPass"), make<ZRCoreFilterSharpenHighPass>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterSharpenProgressive"), make<ZRCoreFilterSharpenProgressive>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterUnsharpMask"), make<ZRCoreFilterUnsharpMask>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterNoiseReduction"), make<ZRCoreFilterNoiseReduction>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterPortraitEnhancer"), make<ZRCoreFilterPortraitEnhancer>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterDynamicContrast"), make<ZRCoreFilterDynamicContrast>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterHDRLook"), make<ZRCoreFilterHDRLook>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterGaussianBlur"), make<ZRCoreFilterGaussianBlur>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterMotionBlur"), make<ZRCoreFilterMotionBlur>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterRadialBlur"), make<ZRCoreFilterRadialBlur>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterSurfaceBlur"), make<ZRCoreFilterSurfaceBlur>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBoxBlur"), make<ZRCoreFilterBoxBlur>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterLensBlur"), make<ZRCoreFilterLensBlur>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterGlow"), make<ZRCoreFilterGlow>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterGrunge"), make<ZRCoreFilterGrunge>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterTexturizer"), make<ZRCoreFilterTexturizer>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBorders"), make<ZRCoreFilterBorders>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterLensFlare"), make<ZRCoreFilterLensFlare>);
  // Masks and retouching.
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterRadialGradientStroke"), make<ZRCoreFilterRadialGradientStroke>);
  // Blemish, clone and inpaint end in the same image node but are registered separately, because
  // each createOutputImage reads its own parameters and passes a different kind.
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterBlemish"), make<ZRCoreFilterBlemish>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterClone"), make<ZRCoreFilterClone>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterInpaint"), make<ZRCoreFilterInpaint>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterDecal"), make<ZRCoreFilterDecal>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterTrimap"), make<ZRCoreFilterTrimap>);
  registry.registerFilterClass(QStringLiteral("ZRCoreFilterRefineMask"), make<ZRCoreFilterRefineMask>);
}

}  // namespace zrfilters
