#include "KEFilterDataPresetFactory.h"

#include "KEFilterDataAntique.h"
#include "KEFilterDataBlackWhite.h"
#include "KEFilterDataBleachBypass.h"
#include "KEFilterDataBlur.h"
#include "KEFilterDataBorders.h"
#include "KEFilterDataClarity.h"
#include "KEFilterDataColorEnhancer.h"
#include "KEFilterDataCrossProcess.h"
#include "KEFilterDataDuotone.h"
#include "KEFilterDataGlow.h"
#include "KEFilterDataGrunge.h"
#include "KEFilterDataHDRLook.h"
#include "KEFilterDataLensBlur.h"
#include "KEFilterDataLensFlare.h"
#include "KEFilterDataMasterOpacity.h"
#include "KEFilterDataNoiseReduction.h"
#include "KEFilterDataPhotoFilter.h"
#include "KEFilterDataPortraitEnhancer.h"
#include "KEFilterDataSharpening.h"
#include "KEFilterDataSunshine.h"
#include "KEFilterDataTexturizer.h"
#include "KEFilterDataToneEnhancer.h"
#include "KEFilterDataVignette.h"
#include "KEFilterDataVintage.h"
#include "ZRPresetConverter.h"

KEFilterDataPresetFactory::~KEFilterDataPresetFactory() = default;

KEFilterData* KEFilterDataPresetFactory::create() { return create(mType); }

KEFilterData* KEFilterDataPresetFactory::create(FilterTypeID type) {
  const CFStringRef key = ZRPresetConverter::kFilterTypeKey;
  switch (type) {
    case kFilterTypeAntique:
      return new KEFilterDataAntique(key);
    case kFilterTypeBlackWhite:
      return new KEFilterDataBlackWhite(key);
    case kFilterTypeBleachBypass:
      return new KEFilterDataBleachBypass(key);
    case kFilterTypeBlur:
      return new KEFilterDataBlur(key);
    case kFilterTypeBorders:
      return new KEFilterDataBorders(key);
    case kFilterTypeColorEnhancer:
      return new KEFilterDataColorEnhancer(key);
    case kFilterTypeCrossProcess:
      return new KEFilterDataCrossProcess(key);
    case kFilterTypeClarity:
      return new KEFilterDataClarity(key);
    case kFilterTypeGlow:
      return new KEFilterDataGlow(key);
    case kFilterTypeGrunge:
      return new KEFilterDataGrunge(key);
    case kFilterTypeHDRLook:
      return new KEFilterDataHDRLook(key);
    case kFilterTypeLensBlur:
      return new KEFilterDataLensBlur(key);
    case kFilterTypeLensFlare:
      return new KEFilterDataLensFlare(key);
    case kFilterTypeNoiseReduction:
      return new KEFilterDataNoiseReduction(key);
    case kFilterTypePhotoFilter:
      return new KEFilterDataPhotoFilter(key);
    case kFilterTypePortraitEnhancer:
      return new KEFilterDataPortraitEnhancer(key);
    case kFilterTypeSharpening:
      return new KEFilterDataSharpening(key);
    case kFilterTypeDuotone:
      return new KEFilterDataDuotone(key);
    case kFilterTypeSunshine:
      return new KEFilterDataSunshine(key);
    case kFilterTypeTexturizer:
      return new KEFilterDataTexturizer(key);
    case kFilterTypeToneEnhancer:
      return new KEFilterDataToneEnhancer(key);
    case kFilterTypeVignette:
      return new KEFilterDataVignette(key);
    case kFilterTypeVintage:
      return new KEFilterDataVintage(key);
    case kFilterTypeMasterOpacity:
      return new KEFilterDataMasterOpacity(key);
    default:
      return nullptr;
  }
}
