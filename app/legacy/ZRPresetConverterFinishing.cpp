// The conversions of the records that frame, texture or light the photo: Borders,
// Texturizer, Grunge, Lens Flare and Vignette. Each reads its record's values first and
// then sets the filters of the new bundle; a filter the bundle does not have is left alone.
// A blend mode is looked up by its position in a fixed table; a mode the table lacks
// leaves the target at the bundle's default.
#include "ZRPresetConverter.h"

#include "KEFilterDataBorders.h"
#include "KEFilterDataGrunge.h"
#include "KEFilterDataLensFlare.h"
#include "KEFilterDataTexturizer.h"
#include "KEFilterDataVignette.h"
#include "ZRCoreStackBundleCurvesData.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRPresetConverterScale.h"

#include <ZREffects/ZREffects.h>
#include <ZRQtStack/ZRCoreFilterFinishing.h>
#include <ZRQtStack/ZRCoreFilterLooks.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <QFileInfo>
#include <QStringList>

#include <array>

namespace {

using S = ZRPresetConverterScale;

// The records hand out whole numbers, while the scale functions here take floats; the cast is
// written once to keep the reads short.
float F(int32_t v) { return static_cast<float>(v); }

// Searches from the front, so a mode listed twice is found at its lower position, and -1 means the
// table lacks it. Callers write the position itself as the filter's mode number, which makes the
// order of each table part of the converted preset.
template <size_t N>
int32_t PositionOf(const std::array<ZRBlendMode, N>& table, ZRBlendMode mode) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == mode) return static_cast<int32_t>(i);
  return -1;
}

// The picture a record names, as the collection names it. The record holds the
// collection's own item name (with its extension) once it has found the item; only a bare
// name, as the earlier product stored it, gets the extension that product added.
QString PictureName(const QString& item, const char* extension) {
  static const QStringList kPictureSuffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                               QStringLiteral("tif"), QStringLiteral("tiff")};
  // The test is for a known suffix, not for a dot. "Frame.PNG" is lowered to "png" and comes back
  // unchanged, while "Old.Paper" has the suffix "Paper", counts as a bare name and becomes
  // "Old.Paper.png" when the extension is ".png". An empty name stays empty, so that no picture
  // does not turn into an item called ".png".
  if (item.isEmpty() || kPictureSuffixes.contains(QFileInfo(item).suffix().toLower())) return item;
  return item + QLatin1String(extension);
}

}  // namespace

// Converts into the filter at index 0. The bundle must not be null, because it is used before the
// check below. A null record or one of another type fails the cast, and the method then returns
// true with the bundle untouched, so true does not tell the caller that anything was converted.
bool ZRPresetConverter::convertBorders(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // The index is the number the filter gets: "norm" is 0, "mul " is 4 and "colr" is 8. Moving an
  // entry would change the mode of each preset that uses it.
  static const std::array<ZRBlendMode, 9> kBlendModeTable = {
      KEBlendMode("norm"), KEBlendMode("lite"), KEBlendMode("dark"), KEBlendMode("scrn"), KEBlendMode("mul "),
      KEBlendMode("sLit"), KEBlendMode("over"), KEBlendMode("hLit"), KEBlendMode("colr")};
  auto* borders = dynamic_cast<KEFilterDataBorders*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterBorders>(0);
  if (!borders || !filter) return true;
  const int32_t mode = PositionOf(kBlendModeTable, borders->mode());
  const bool user = borders->user() != 0;
  const QString category = borders->category();
  const float thickness = S::Thickness(borders->scale());
  const float opacity = S::P(F(borders->strength()));
  // Hue, saturation and lightness go through R100 here but through P in convertTexturizer, so
  // these lines cannot be exchanged between the two methods.
  const float hue = S::R100(F(borders->hue()));
  const float saturation = S::R100(F(borders->saturation()));
  const float brightness = S::R100(F(borders->lightness()));
  const float fit = S::P(F(borders->fitImage()));
  // Hundredths, not quarter turns: the earlier product's presets were written this way.
  const int32_t rotation = borders->rotation() / 100;
  const bool flipH = borders->flipHorizontal();
  const bool flipV = borders->flipVertical();
  const QString name = PictureName(borders->border(), ".png");
  // The -1 of PositionOf must not reach the filter as a mode number.
  if (mode >= 0) filter->setParamInt(CFSTR(ZRPARAM_BordersMode), mode);
  filter->setParamBool(CFSTR(ZRPARAM_BordersUser), user);
  filter->setParamString(CFSTR(ZRPARAM_BordersCategory), category);
  filter->setParamFloat(CFSTR(ZRPARAM_BordersThickness), thickness);
  filter->setParamFloat(CFSTR(ZRPARAM_BordersOpacity), opacity);
  filter->setParamFloat(CFSTR(ZRPARAM_BordersHue), hue);
  filter->setParamFloat(CFSTR(ZRPARAM_BordersSaturation), saturation);
  filter->setParamFloat(CFSTR(ZRPARAM_BordersBrightness), brightness);
  filter->setParamFloat(CFSTR(ZRPARAM_BordersFitImage), fit);
  filter->setParamInt(CFSTR(ZRPARAM_BordersRotation), rotation);
  filter->setParamBool(CFSTR(ZRPARAM_BordersFlipHorizontal), flipH);
  filter->setParamBool(CFSTR(ZRPARAM_BordersFlipVertical), flipV);
  filter->setParamString(CFSTR(ZRPARAM_BordersName), name);
  return true;
}

// Follows the same pattern as convertBorders: one filter at index 0, and true with nothing written
// when the record or the filter does not fit.
bool ZRPresetConverter::convertTexturizer(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // This filter numbers its modes on its own: "sLit" is 1 here, 5 for the borders and 6 for the
  // grunge glow, so the tables cannot be shared.
  static const std::array<ZRBlendMode, 4> kBlendModeTable = {KEBlendMode("over"), KEBlendMode("sLit"),
                                                             KEBlendMode("scrn"), KEBlendMode("mul ")};
  auto* texturizer = dynamic_cast<KEFilterDataTexturizer*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterTexturizer>(0);
  if (!texturizer || !filter) return true;
  const bool user = texturizer->user() != 0;
  const float opacity = S::P(F(texturizer->strength()));
  const float hue = S::P(F(texturizer->hue()));
  const float saturation = S::P(F(texturizer->saturation()));
  const float brightness = S::P(F(texturizer->lightness()));
  const float scale = S::P(F(texturizer->scale()));
  // Turns the stored angle into steps of 90: 90 gives 1, 180 gives 2, and 270 gives 3.0, which the
  // next line rewrites to -1, the same position reached the other way round.
  float turns = F(texturizer->rotation()) / 90.0f;
  if (turns == 3.0f) turns = -1.0f;
  if (turns == 4.0f) turns = -2.0f;
  // The cast drops a fraction toward zero, so a stored 45 gives 0.5 and ends as 0.
  const int32_t rotation = static_cast<int32_t>(turns);
  const bool flipV = texturizer->flipVertical();
  const bool flipH = texturizer->flipHorizontal();
  const QString category = texturizer->category();
  const QString name = PictureName(texturizer->texture(), ".jpg");
  const int32_t mode = PositionOf(kBlendModeTable, texturizer->mode());
  filter->setParamBool(CFSTR(ZRPARAM_TexturizerUserTexture), user);
  filter->setParamFloat(CFSTR(ZRPARAM_TexturizerOpacity), opacity);
  filter->setParamFloat(CFSTR(ZRPARAM_TexturizerHue), hue);
  filter->setParamFloat(CFSTR(ZRPARAM_TexturizerSaturation), saturation);
  filter->setParamFloat(CFSTR(ZRPARAM_TexturizerBrightness), brightness);
  // Colorize and invert are not read from the record. Both are switched off explicitly, so the
  // result does not depend on what the new bundle had set.
  filter->setParamBool(CFSTR(ZRPARAM_TexturizerTextureColorize), false);
  filter->setParamBool(CFSTR(ZRPARAM_TexturizerTextureInvert), false);
  filter->setParamFloat(CFSTR(ZRPARAM_TexturizerScale), scale);
  filter->setParamInt(CFSTR(ZRPARAM_TexturizerRotation), rotation);
  filter->setParamBool(CFSTR(ZRPARAM_TexturizerFlipVertical), flipV);
  filter->setParamBool(CFSTR(ZRPARAM_TexturizerFlipHorizontal), flipH);
  filter->setParamString(CFSTR(ZRPARAM_TexturizerCategoryName), category);
  filter->setParamString(CFSTR(ZRPARAM_TexturizerTextureName), name);
  if (mode >= 0) filter->setParamInt(CFSTR(ZRPARAM_TexturizerMode), mode);
  return true;
}

// Converts into the filter at index 0 and, like the two methods above, leaves the bundle as it was
// when either cast or lookup gives null.
bool ZRPresetConverter::convertGrunge(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // Built once (a function-local static is initialised once, whichever thread is first).
  static const std::array<ZRBlendMode, 8> kGlowStyle = {
      KEBlendMode("lite"),
      KEBlendMode("dark"),
      KEBlendMode("mul "),
      KEBlendMode("scrn"),
      KEBlendMode("over"),
      static_cast<ZRBlendMode>(ZREffectsGetReverseBlendMode(KEBlendMode("over"))),
      KEBlendMode("sLit"),
      static_cast<ZRBlendMode>(ZREffectsGetReverseBlendMode(KEBlendMode("sLit"))),
  };
  auto* grunge = dynamic_cast<KEFilterDataGrunge*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterGrunge>(0);
  if (!grunge || !filter) return true;
  // The two reversed modes have places of their own: "over" is 4 and its reverse 5, "sLit" is 6
  // and its reverse 7. The comparison is by value, so the record must hold the same number
  // ZREffectsGetReverseBlendMode gives.
  const int32_t style = PositionOf(kGlowStyle, grunge->glowMode());
  const float glowAmount = S::P(F(grunge->glowAmount()));
  const float grainAmount = S::P(F(grunge->grainAmount()));
  const float grainSize = S::GrainSize(F(grunge->grainSize()));
  const float amount = S::P(F(grunge->amount()));
  const float brightness = S::R100(F(grunge->brightness()));
  const float saturation = S::R100(F(grunge->saturation()));
  const float detail = S::P(F(grunge->detail()));
  if (style >= 0) filter->setParamInt(CFSTR(ZRPARAM_GrungeGlowStyle), style);
  filter->setParamFloat(CFSTR(ZRPARAM_GrungeGlowAmount), glowAmount);
  filter->setParamFloat(CFSTR(ZRPARAM_GrungeGrainAmount), grainAmount);
  filter->setParamFloat(CFSTR(ZRPARAM_GrungeGrainSize), grainSize);
  filter->setParamFloat(CFSTR(ZRPARAM_GrungeAmount), amount);
  filter->setParamFloat(CFSTR(ZRPARAM_GrungeBrightness), brightness);
  filter->setParamFloat(CFSTR(ZRPARAM_GrungeSaturation), saturation);
  filter->setParamFloat(CFSTR(ZRPARAM_GrungeDetail), detail);
  return true;
}

// Spreads one record over several parts of the bundle: the curves, the flare filter at 0, the ray
// count, the cross process filter at 1 and the vibrance filter at 2. Only a record of the wrong
// type stops it early; each part is then checked by itself, so a missing flare filter does not
// keep the others from being set.
bool ZRPresetConverter::convertLensFlare(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* flare = dynamic_cast<KEFilterDataLensFlare*>(record);
  if (!flare) return true;
  const float amount = S::P(F(flare->amount()));
  const float intensity = S::P(F(flare->opacity()));
  const float vibrance = S::P(F(flare->vibrance()));
  const float shadowFade = S::P(F(flare->shadowFade()));
  const float bloom = S::P(F(flare->blooming()));
  // The scale reaches the flare unscaled, as the earlier product's presets expect it.
  const float size = F(flare->scale());
  const ZRVec2F sun{flare->lightSourceXPos(), flare->lightSourceYPos()};
  const ZRVec2F camera{flare->cameraXPos(), flare->cameraYPos()};
  const bool rings = flare->showRings();
  const int32_t style = flare->style();
  // The cast gives null for a bundle without curves, which convertCurvesData accepts and ignores.
  // The result needs a named variable because that method takes the pointer by reference.
  auto* curves = dynamic_cast<ZRCoreStackBundleCurvesData*>(bundle);
  convertCurvesData(flare->presetCurves(), curves);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterLensFlare>(0);
  if (filter) {
    // The flare's Amount1 takes the record's scale; the record's own amount goes to the cross
    // process filter further down.
    filter->setParamFloat(CFSTR(ZRPARAM_LensFlareAmount1), size);
    // The filter gets two styles only: 0 stays 0, and any other stored value, say 3, becomes 1.
    filter->setParamInt(CFSTR(ZRPARAM_LensFlareStyle), style == 0 ? 0 : 1);
  }
  // The ray count belongs to the bundle, not to a filter, hence the second cast. It is the same
  // scale with the fraction cut off.
  if (auto* flareBundle = dynamic_cast<ZRCoreStackBundleLensFlare*>(bundle))
    flareBundle->setRayCount(static_cast<int32_t>(size));
  if (filter) {
    filter->setParamZRVec2F(CFSTR(ZRPARAM_LensFlareSunPosition), sun);
    filter->setParamZRVec2F(CFSTR(ZRPARAM_LensFlareCameraPosition), camera);
    filter->setParamFloat(CFSTR(ZRPARAM_LensFlareEffectSize), size);
    filter->setParamFloat(CFSTR(ZRPARAM_LensFlareIntensity), intensity);
    filter->setParamFloat(CFSTR(ZRPARAM_LensFlareBloomAmount), bloom);
    filter->setParamFloat(CFSTR(ZRPARAM_LensFlareShadowFadeAmount), shadowFade);
    filter->setParamBool(CFSTR(ZRPARAM_LensFlareShowRings), rings);
  }
  // Only the amount is set on this filter. Its brightness, contrast and saturation, which
  // convertCrossProcess also fills, keep the bundle's values.
  if (auto* cross = bundle->filterAtIndex<ZRCoreFilterCrossProcess>(1))
    cross->setParamFloat(CFSTR(ZRPARAM_CrossProcessAmount), amount);
  if (auto* vibranceFilter = bundle->filterAtIndex<ZRCoreFilterVibrance>(2))
    vibranceFilter->setParamFloat(CFSTR(ZRPARAM_VibranceAmount), vibrance);
  return true;
}

// Converts into the filter at index 0, with the same early return as convertBorders. The blend
// mode is chosen by comparison instead of a table and is therefore written in each conversion.
bool ZRPresetConverter::convertVignette(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* vignette = dynamic_cast<KEFilterDataVignette*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterVignette>(0);
  if (!vignette || !filter) return true;
  const float brightness = S::R100(vignette->brightness());
  // Divided here instead of through the scale functions: a stored 50 becomes 0.5.
  const float midpoint = vignette->midPoint() / 100.0f;
  const float feather = S::P(F(vignette->feather()));
  const float roundness = S::R100(F(vignette->roundness()));
  const ZRVec2F center{vignette->bugXPos(), vignette->bugYPos()};
  const ZRBlendMode mode = vignette->mode();
  // "over" gives 2 and "sLit" gives 3. Each other mode, known or not, falls to 1, so there is no
  // unmatched case that keeps the bundle's default.
  const int32_t blend = mode == KEBlendMode("over") ? 2 : mode == KEBlendMode("sLit") ? 3 : 1;
  filter->setParamFloat(CFSTR(ZRPARAM_VignetteBrightness), brightness);
  filter->setParamFloat(CFSTR(ZRPARAM_VignetteMidpoint), midpoint);
  filter->setParamFloat(CFSTR(ZRPARAM_VignetteFeather), feather);
  filter->setParamFloat(CFSTR(ZRPARAM_VignetteRoundness), roundness);
  filter->setParamZRVec2F(CFSTR(ZRPARAM_VignetteCenter), center);
  filter->setParamInt(CFSTR(ZRPARAM_VignetteBlendMode), blend);
  return true;
}
