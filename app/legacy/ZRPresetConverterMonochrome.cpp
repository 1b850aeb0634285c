// The conversions of the monochrome and toning records: Black & White, Antique, Split Tone
// (the legacy Duotone) and Photo Filter. Each reads its record's values first and then sets
// the filters of the new bundle; a filter the bundle does not have is left alone.
#include "ZRPresetConverter.h"

#include "KEFilterDataAntique.h"
#include "KEFilterDataBlackWhite.h"
#include "KEFilterDataDuotone.h"
#include "KEFilterDataPhotoFilter.h"
#include "KEPresetPhotoFilter.h"
#include "KEPresetToner.h"
#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRPresetConverterScale.h"

#include <ZRQtStack/ZRCoreFilterBlackAndWhite.h>
#include <ZRQtStack/ZRCoreFilterFilmGrain.h>
#include <ZRQtStack/ZRCoreFilterLooks.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <algorithm>
#include <array>

namespace {

using S = ZRPresetConverterScale;

float F(int32_t v) { return static_cast<float>(v); }

QString QText(const ZRString& text) { return ZRQtStringUtils::createQStringFromCFStringRef(text.toCFString()); }

// A toner's values; a record without a toner gives the toner defaults (no tint, even
// balance, white over black).
struct Toner {
  float balance = 0.5f;
  float highlightAmount = 0.0f;
  float shadowAmount = 0.0f;
  ZRVec3F highlightColor{1, 1, 1};
  ZRVec3F shadowColor{0, 0, 0};
  bool preserve = false;
  QString name;
};

// A null toner returns the struct's defaults, so callers can pass presetToner() unchecked and
// still write every toner value. The blend mode is reduced to a flag: only "colr" sets preserve,
// every other mode leaves it false.
Toner ReadToner(KEPresetToner* toner) {
  Toner out;
  if (!toner) return out;
  out.balance = S::P(F(toner->balance()));
  out.highlightAmount = S::P(F(toner->highlightAmount()));
  out.shadowAmount = S::P(F(toner->shadowAmount()));
  out.highlightColor = S::Color(toner->highlightColor());
  out.shadowColor = S::Color(toner->shadowColor());
  out.preserve = toner->blendMode() == KEBlendMode("colr");
  out.name = QText(toner->name());
  return out;
}

// The position of a blend mode in a table, or -1.
template <size_t N>
int32_t PositionOf(const std::array<ZRBlendMode, N>& table, ZRBlendMode mode) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == mode) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

// The bundle is dereferenced without a check, so it must not be null; the dispatching convert()
// rejects null before calling. The filter slots are fixed by position: 0 color response, 1 channel
// mixer, 2 the main black and white filter, 3 film grain.
bool ZRPresetConverter::convertBlackAndWhite(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* bw = dynamic_cast<KEFilterDataBlackWhite*>(record);
  // A record of another type is no failure here: the bundle keeps the values it was created with
  // and the result is still true.
  if (!bw) return true;
  const Toner toner = ReadToner(bw->presetToner());
  // The array index is the contract between reading and writing: responses[i] is later stored
  // under kKeys[i], so both must keep the same order and the same six entries.
  std::array<float, 6> responses{};
  for (int32_t i = 0; i < 6; ++i) responses[i] = S::P(F(bw->colorResponse(i)));
  const int32_t channelFilter = bw->filter();
  // Mode 0 selects the channel mixer; any other value selects the color response.
  const bool byResponse = bw->conversionMode() != 0;
  const bool autoMix = bw->colorResponseAutoMix();
  const bool autoTone = bw->autoContrast();
  const float brightness = S::P(F(bw->brightness()));
  const float contrast = S::P(F(bw->contrast()));
  const float highlights = S::P(F(bw->highlights()));
  const float shadows = S::P(F(bw->shadows()));
  const float whites = S::P(F(bw->whites()));
  const float blacks = S::P(F(bw->blacks()));
  const float detail = S::P(F(bw->detail()));
  const float grainAmount = S::P(F(bw->grainAmount()));
  const float grainSize = S::P(F(bw->grainSize()));
  const QString grain = QText(bw->grain());

  // This pointer is null when the bundle is not of the black and white class. The bundle-level
  // switches are then skipped, but the filters are still set, because they are looked up through
  // the base pointer.
  auto* bwBundle = dynamic_cast<ZRCoreStackBundleEffectsBlackAndWhite*>(bundle);
  if (bwBundle) bwBundle->updateTonerType(toner.balance, toner.highlightAmount, toner.shadowAmount);
  if (auto* response = bundle->filterAtIndex<ZRCoreFilterBlackAndWhiteColorResponse>(0)) {
    // The order here gives the record's numeric indexes their meaning: colorResponse(0) is stored
    // as red, colorResponse(3) as aqua and colorResponse(5) as magenta. Reordering the keys would
    // swap the channels without any error.
    static const CFStringRef kKeys[6] = {
        CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed),  CFSTR(ZRPARAM_BlackAndWhiteColorResponseYellow),
        CFSTR(ZRPARAM_BlackAndWhiteColorResponseGreen), CFSTR(ZRPARAM_BlackAndWhiteColorResponseAqua),
        CFSTR(ZRPARAM_BlackAndWhiteColorResponseBlue),  CFSTR(ZRPARAM_BlackAndWhiteColorResponseMagenta)};
    for (int32_t i = 0; i < 6; ++i) response->setParamFloat(kKeys[i], responses[i]);
  }
  if (auto* mixer = bundle->filterAtIndex<ZRCoreFilterBlackAndWhiteChannelMixer>(1))
    mixer->setParamInt(CFSTR(ZRPARAM_BlackAndWhiteChannelMixerFilter), channelFilter);
  // Looked up once and used twice: the conversion flag is set before the bundle's mode switches,
  // and the tone, toner and grain values after them.
  auto* filter = bundle->filterAtIndex<ZRCoreFilterBlackAndWhite>(2);
  if (filter) filter->setParamBool(CFSTR(ZRPARAM_BlackAndWhiteConversion), byResponse);
  if (bwBundle) {
    // The two conversion methods exclude each other, so each branch switches one on and the other
    // off. Both calls are needed, since the bundle may come with either one enabled. Conversion
    // mode 0 takes the else branch and ends with the channel mixer.
    if (byResponse) {
      bwBundle->setColorResponseEnabled(true);
      bwBundle->setChannelMixerEnabled(false);
    } else {
      bwBundle->setChannelMixerEnabled(true);
      bwBundle->setColorResponseEnabled(false);
    }
    // Without a photo the automatic values are worked out when the preset is applied.
    bwBundle->setAutoColorResponse(autoMix);
    bwBundle->setAutoTone(autoTone);
  }
  if (filter) {
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteBrightness), brightness);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteContrast), contrast);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteHilites), highlights);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteShadows), shadows);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteWhites), whites);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteBlacks), blacks);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteDetail), detail);
    filter->setParamZRVec3F(CFSTR(ZRPARAM_BlackAndWhiteHiliteColor), toner.highlightColor);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteHiliteAmount), toner.highlightAmount);
    filter->setParamZRVec3F(CFSTR(ZRPARAM_BlackAndWhiteShadowColor), toner.shadowColor);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteShadowAmount), toner.shadowAmount);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteTonerBalance), toner.balance);
    filter->setParamBool(CFSTR(ZRPARAM_BlackAndWhiteTonerPreserve), toner.preserve);
    // The grain tile is given the toner's name, as the earlier product's presets expect.
    filter->setParamString(CFSTR(ZRPARAM_BlackAndWhiteGrainTile), toner.name);
    // Grain amount and size are stored twice with the same values, here and on the film grain
    // filter in slot 3. A change to how they are scaled must reach both, which is why both use the
    // locals read at the top.
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteGrainAmount), grainAmount);
    filter->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteGrainSize), grainSize);
  }
  // This filter is looked up apart from the main one, so it gets its grain even if slot 2 yielded
  // nothing. Its name is the record's own grain name, not the toner's.
  if (auto* film = bundle->filterAtIndex<ZRCoreFilterFilmGrain>(3)) {
    film->setParamString(CFSTR(ZRPARAM_FilmGrainName), grain);
    film->setParamFloat(CFSTR(ZRPARAM_FilmGrainAmount), grainAmount);
    film->setParamFloat(CFSTR(ZRPARAM_FilmGrainSize), grainSize);
  }
  return true;
}

// Unlike the black and white conversion, the target filter is looked up before the values are
// read, and nothing is written unless both the record and the filter are there. The result is true
// either way.
bool ZRPresetConverter::convertAntique(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* antique = dynamic_cast<KEFilterDataAntique*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterAntique>(0);
  if (!antique || !filter) return true;
  const float haze = S::P(F(antique->haze()));
  const float brightness = S::P(F(antique->brightness()));
  const float saturation = S::P(F(antique->saturation()));
  const float grainAmount = S::P(F(antique->filmGrainAmount()));
  const float grainSize = S::P(F(antique->filmGrainSize()));
  // Without a toner in the record this yields amounts of 0 and a balance of 0.5, which are still
  // written below and so replace whatever the new filter held. The toner's preserve flag and name
  // have no counterpart here and are dropped.
  const Toner toner = ReadToner(antique->presetToner());
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueHaze), haze);
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueBrightness), brightness);
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueSaturation), saturation);
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueGrainAmount), grainAmount);
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueGrainSize), grainSize);
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueShadowAmount), toner.shadowAmount);
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueHiliteAmount), toner.highlightAmount);
  filter->setParamFloat(CFSTR(ZRPARAM_AntiqueBalance), toner.balance);
  filter->setParamZRVec3F(CFSTR(ZRPARAM_AntiqueShadowColor), toner.shadowColor);
  filter->setParamZRVec3F(CFSTR(ZRPARAM_AntiqueHiliteColor), toner.highlightColor);
  return true;
}

// The blend mode ends up in two parameters: the mode itself as an integer, and its position in the
// style table. Only the second depends on the table knowing the mode.
bool ZRPresetConverter::convertSplitTone(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // The position in this table is the value stored as the blend style, so entries must not be
  // reordered. The codes are four characters long, and the trailing space in "mul " is part of the
  // code.
  static const std::array<ZRBlendMode, 6> kBlendStyles = {KEBlendMode("norm"), KEBlendMode("colr"),
                                                          KEBlendMode("lite"), KEBlendMode("dark"),
                                                          KEBlendMode("mul "), KEBlendMode("scrn")};
  auto* duotone = dynamic_cast<KEFilterDataDuotone*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterSplitTone>(0);
  if (!duotone || !filter) return true;
  const ZRVec3F shadowColor = S::Color(duotone->shadowColor());
  const ZRVec3F highlightColor = S::Color(duotone->highlightColor());
  const float shadowAmount = S::P(F(duotone->shadowAmount()));
  const float highlightAmount = S::P(F(duotone->highlightAmount()));
  const float balance = S::P(F(duotone->balance()));
  const ZRBlendMode mode = duotone->mode();
  filter->setParamZRVec3F(CFSTR(ZRPARAM_SplitToneShadowColor), shadowColor);
  filter->setParamZRVec3F(CFSTR(ZRPARAM_SplitToneHiliteColor), highlightColor);
  filter->setParamFloat(CFSTR(ZRPARAM_SplitToneShadowAmount), shadowAmount);
  filter->setParamFloat(CFSTR(ZRPARAM_SplitToneHiliteAmount), highlightAmount);
  filter->setParamFloat(CFSTR(ZRPARAM_SplitToneBalance), balance);
  filter->setParamInt(CFSTR(ZRPARAM_SplitToneBlendMode), static_cast<int32_t>(mode));
  // For example "mul " is found at position 4 and stored as style 4. A mode missing from the
  // table, such as "over", gives -1: the style parameter is then left as the filter had it, though
  // the mode above has already been written.
  const int32_t style = PositionOf(kBlendStyles, mode);
  if (style >= 0) filter->setParamInt(CFSTR(ZRPARAM_SplitToneBlendStyle), style);
  return true;
}

// The record holds its gradient values in two places: rotation, transition and distance in an
// optional gradient preset, the radial values in the record itself. The gradient type decides
// which of the two transitions is used.
bool ZRPresetConverter::convertPhotoFilter(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // A separate numbering from the Split Tone table: "colr" is 2 here but 1 there, and "mul " is 3
  // here but 4 there. The positions are what gets stored, so the tables cannot be merged or
  // reordered.
  static const std::array<ZRBlendMode, 4> kBlendModeTypes = {KEBlendMode("over"), KEBlendMode("sLit"),
                                                             KEBlendMode("colr"), KEBlendMode("mul ")};
  auto* photo = dynamic_cast<KEFilterDataPhotoFilter*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterPhoto>(0);
  if (!photo || !filter) return true;
  // These values stand when the record has no gradient preset: no rotation, a transition of 0.5
  // and no distance.
  float rotation = 0.0f;
  float transition = 0.5f;
  float distance = 0.0f;
  if (KEPresetPhotoFilter* gradient = photo->presetPhotoFilter()) {
    // Rotation is only converted to float; unlike transition and distance it is not passed through
    // the scale.
    rotation = F(gradient->rotation());
    transition = S::P(F(gradient->transition()));
    distance = S::P(F(gradient->distance()));
  }
  // A mode missing from the table gives -1, which max turns into 0, the position of "over". So
  // "scrn" is stored as 0, while "mul " is stored as 3.
  const int32_t blendType = std::max(0, PositionOf(kBlendModeTypes, photo->mode()));
  const int32_t gradientType = photo->filterType();
  const float saturation = S::P(F(photo->baseSaturation()));
  const float polarizer = S::P(F(photo->polarizer()));
  const float strength1 = S::P(F(photo->strength1()));
  const float strength2 = S::P(F(photo->strength2()));
  const ZRVec3F color1 = S::Color(photo->color1());
  const ZRVec3F color2 = S::Color(photo->color2());
  // Types 1 and 2 take the gradient preset's transition, type 3 takes the record's radial
  // transition, and any other type gets 0.5. Type 1 without a gradient preset also ends at 0.5,
  // through the default above.
  const float transitionAmount = gradientType == 1 || gradientType == 2 ? transition
                                 : gradientType == 3                    ? S::P(F(photo->radialTransition()))
                                                                        : 0.5f;
  const ZRVec2F center{S::Position(F(photo->xPos())), S::Position(F(photo->yPos()))};
  const float radialSize = S::P(F(photo->radialSize()));
  const int32_t radialDirection = photo->radialDirection();
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoSaturationAmount), saturation);
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoPolarizeAmount), polarizer);
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoColor1Amount), strength1);
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoColor2Amount), strength2);
  filter->setParamZRVec3F(CFSTR(ZRPARAM_PhotoColor1), color1);
  filter->setParamZRVec3F(CFSTR(ZRPARAM_PhotoColor2), color2);
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoRotationAngle), rotation);
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoTransitionAmount), transitionAmount);
  filter->setParamZRVec2F(CFSTR(ZRPARAM_PhotoCenter), center);
  // This parameter receives the table position, whereas Split Tone's blend mode parameter receives
  // the mode value itself.
  filter->setParamInt(CFSTR(ZRPARAM_PhotoBlendMode), blendType);
  // The type is passed on as read, even when it is outside the 1 to 3 that the transition choice
  // above tells apart.
  filter->setParamInt(CFSTR(ZRPARAM_PhotoGradientType), gradientType);
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoRadialSize), radialSize);
  filter->setParamInt(CFSTR(ZRPARAM_PhotoRadialDirection), radialDirection);
  filter->setParamFloat(CFSTR(ZRPARAM_PhotoDistance), distance);
  return true;
}
