/*
 * Reads the layer list of a legacy preset into an engine model. The constructor puts a master
 * opacity layer in first, and initWithPresetData places the layers of the file from position 1 on,
 * each with its filled record and its unique id. The list's own master opacity entries are
 * skipped, and the first entry no layer can be made for ends the reading, so the layers before it
 * stay. The model is given a reference to each layer before the one from its creation is released.
 */
#include "ZRPresetConverterModel.h"

#include "KEFilterData.h"
#include "ZRPresetConverter.h"
#include "ZRPresetConverterLayer.h"

#include <HBX/EEPresetValues.h>

#include <ZRCore/ZRLog.h>

#include <algorithm>

namespace {

// The legacy filter names of the earlier product.
const CFStringRef kValidFilters[] = {
    CFSTR("filterAdjustableGradient"), CFSTR("filterAdjustmentBrush"), CFSTR("filterBleachBypass"),
    CFSTR("filterBlur"),               CFSTR("filterGlow"),            CFSTR("filterBorders"),
    CFSTR("filterVignette"),           CFSTR("filterAntique"),         CFSTR("filterBlackWhite"),
    CFSTR("filterClarity"),            CFSTR("filterColorEnhancer"),   CFSTR("filterGrunge"),
    CFSTR("filterToneEnhancer"),       CFSTR("filterSharpening"),      CFSTR("filterPhotoFilter"),
    CFSTR("filterPortraitEnhancer"),   CFSTR("filterSunshine"),        CFSTR("filterTexturizer"),
    CFSTR("filterDuotone"),            CFSTR("filterLensBlur"),        CFSTR("filterLensFlare"),
    CFSTR("filterHDRLook"),            CFSTR("filterMasterOpacity"),   CFSTR("filterVintage"),
    CFSTR("filterNoiseReduction"),     CFSTR("filterCrossProcess"),    CFSTR("filterGroup"),
};

// Pairs a legacy filter name with the type its layer and record are made from.
struct ReadFilter {
  CFStringRef name;
  FilterTypeID type;
};

// The filters the model makes layers for.
const ReadFilter kReadFilters[] = {
    {CFSTR("filterBleachBypass"), kFilterTypeBleachBypass}, {CFSTR("filterAntique"), kFilterTypeAntique},
    {CFSTR("filterBlackWhite"), kFilterTypeBlackWhite},     {CFSTR("filterClarity"), kFilterTypeClarity},
    {CFSTR("filterPhotoFilter"), kFilterTypePhotoFilter},   {CFSTR("filterMasterOpacity"), kFilterTypeMasterOpacity},
    {CFSTR("filterVintage"), kFilterTypeVintage},
};

CFStringRef KeyLayerList() { return CFSTR("layerList"); }
CFStringRef KeyUniqueIDs() { return CFSTR("EEModelUniqueLayerIDs"); }
CFStringRef KeyMasterOpacity() { return CFSTR("filterMasterOpacity"); }

bool Is(const ZRString& name, CFStringRef text) {
  CFStringRef own = name.toCFString();
  // The null check comes first because CFEqual must not be given null; a name without a string
  // matches nothing.
  return own && CFEqual(own, text);
}

}  // namespace

ZRPresetConverterModel::ZRPresetConverterModel(HBXEffectsEngine* engine) : EEModel(engine) {
  if (ZRPresetConverterLayer* master = createFromPresetData(ZRString(KeyMasterOpacity()))) {
    // The model keeps the layer through insertAt, so the reference from its creation can go.
    append(master);
    master->Release();
  }
}

ZRPresetConverterModel::~ZRPresetConverterModel() = default;

void ZRPresetConverterModel::setModelStackPosition(int32_t) {}
int32_t ZRPresetConverterModel::modelStackPosition() const { return 0; }
void ZRPresetConverterModel::deletePreset() {}
void ZRPresetConverterModel::setDefaultPresetData(CFDictionaryRef) {}

bool ZRPresetConverterModel::validFilter(const ZRString& name) {
  return std::any_of(std::begin(kValidFilters), std::end(kValidFilters),
                     [&](CFStringRef valid) { return Is(name, valid); });
}

// Returns a new layer the caller must release, or null. A name can be valid and still give null:
// "filterBorders" passes validFilter but has no entry in kReadFilters.
ZRPresetConverterLayer* ZRPresetConverterModel::createFromPresetData(const ZRString& name) {
  if (!validFilter(name)) return nullptr;
  for (const ReadFilter& filter : kReadFilters) {
    if (Is(name, filter.name)) return new ZRPresetConverterLayer(name, filter.type);
  }
  return nullptr;
}

void ZRPresetConverterModel::append(ZRPresetConverterLayer* layer) {
  if (!layer) return;
  // Held over both the count and the insert, so the position is still the end when the layer goes
  // in.
  StMutexLocker lock(layersMutex());
  insertAt(layer, layerCount());
}

void ZRPresetConverterModel::addEffect(ZRPresetConverterLayer* layer, int32_t position) {
  // Position 0 is kept for the master opacity layer. A refused layer is not inserted, and the
  // caller still owns its reference.
  if (position <= 0) {
    ZRLog(CFSTR("KEEffectsEngineModel::addEffect: position < kTopLayerIndex"));
    return;
  }
  insertAt(layer, position);
}

void ZRPresetConverterModel::initWithPresetData(CFMutableDictionaryRef data) {
  EEModel::initWithPresetData(data);
  if (!data) return;
  CFArrayRef list = EEPresetValues::readArray(data, KeyLayerList());
  if (!list) return;
  CFArrayRef ids = EEPresetValues::readArray(data, KeyUniqueIDs());
  // The limit counts list entries, including those skipped below.
  const CFIndex count = std::min<CFIndex>(CFArrayGetCount(list), ZRPresetConverter::kMaxLayers);
  int32_t added = 0;
  for (CFIndex index = 0; index < count; ++index) {
    const void* element = CFArrayGetValueAtIndex(list, index);
    if (!element) continue;
    // A layer that is no dictionary names no filter and ends the reading like any other.
    const bool isLayer = CFGetTypeID(element) == CFDictionaryGetTypeID();
    auto* layerData = isLayer ? static_cast<CFMutableDictionaryRef>(const_cast<void*>(element)) : nullptr;
    const ZRString filterType =
        EEPresetValues::readString(layerData, ZRPresetConverter::kFilterTypeKey, ZRString());
    if (Is(filterType, KeyMasterOpacity())) continue;
    ZRPresetConverterLayer* layer = createFromPresetData(filterType);
    // Stops instead of skipping: in a list of clarity, borders and vintage, only clarity becomes a
    // layer.
    if (!layer) break;
    if (KEFilterData* record = layer->filterData()) {
      // The record reads a copy: the model's data stay as the file gave them.
      CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, layerData);
      if (copy) {
        record->initWithPresetData(copy);
        CFRelease(copy);
      }
    }
    // The position follows the layers added, not the list index, so skipped entries leave no gap.
    addEffect(layer, added + 1);
    ++added;
    // The ids are matched by the same count. For master opacity, antique and vintage, antique
    // takes id 0 and vintage id 1. A short list or an entry that is no string leaves the layer's
    // id unset.
    if (ids && added - 1 < CFArrayGetCount(ids)) {
      const void* identifier = CFArrayGetValueAtIndex(ids, added - 1);
      if (identifier && CFGetTypeID(identifier) == CFStringGetTypeID()) {
        layer->setUniqueLayerID(ZRString(static_cast<CFStringRef>(identifier)));
      }
    }
    layer->Release();
  }
}

ZRPresetConverterFactory::~ZRPresetConverterFactory() = default;

// The model is made without an engine, and the caller receives the new object's reference.
ZRPreset* ZRPresetConverterFactory::create() { return new ZRPresetConverterModel(nullptr); }
