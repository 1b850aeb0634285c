// Layer dictionaries of the earlier effects product's presets: the bytes are read by the
// core's property-list reader and, when they hold a dictionary, loaded into every record
// and into the curves and toner presets. A record must come out bounded (blacks and whites
// sliders in range, nine entries per Color Enhancer list, curve tables finite within
// 0 .. 1, colours within 0 .. 255, texture and border selections that name an item of the
// collection or the stored names) and read its own stored form back equal. A few user
// textures and borders stand in the private home so that the look-ups find items.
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
#include "KEFilterDataPresetFactory.h"
#include "KEFilterDataPhotoFilter.h"
#include "KEFilterDataPortraitEnhancer.h"
#include "KEFilterDataSharpening.h"
#include "KEFilterDataSunshine.h"
#include "KEFilterDataTexturizer.h"
#include "KEFilterDataToneEnhancer.h"
#include "KEFilterDataVignette.h"
#include "KEFilterDataVintage.h"
#include "KEPresetCurves.h"
#include "KEPresetPhotoFilter.h"
#include "KEPresetToner.h"
#include "ZRPresetConverter.h"
#include "ZRPresetConverterLayer.h"
#include "ZRPresetConverterModel.h"

#include "FuzzHome.h"

#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>
#include <HBX/HBXAssetPath.h>

#include <ZRCore/ZRImage.h>

#include <QFile>
#include <QImage>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>

#include <cmath>
#include <stddef.h>
#include <stdint.h>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckTable(const KECurveTable& table) {
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 256; ++i) Check(std::isfinite(table[row][i]) && table[row][i] >= 0.0f && table[row][i] <= 1.0f);
  }
}

// A copy of the record's stored form read into a new record of its class.
template <typename T>
T* Reloaded(T& record) {
  CFMutableDictionaryRef stored = CFDictionaryCreateMutableCopy(nullptr, 0, record.presetData());
  T* again = new T(ZRPresetConverter::kFilterTypeKey);
  again->initWithPresetData(stored);
  CFRelease(stored);
  return again;
}

// Loads the layer, checks the record, reads it back and offers every key of the layer to
// setValue with the value the layer holds.
template <typename T, typename Checks>
void Exercise(CFMutableDictionaryRef layer, Checks checks) {
  T* record = new T(ZRPresetConverter::kFilterTypeKey);
  record->initWithPresetData(layer);
  checks(*record);
  T* again = Reloaded(*record);
  Check(*record == *again);
  checks(*again);
  again->Release();

  const CFIndex count = CFDictionaryGetCount(layer);
  if (count > 0 && count < 64) {
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(layer, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i) {
      if (CFGetTypeID(keys[static_cast<size_t>(i)]) != CFStringGetTypeID()) continue;
      const ZRString key(static_cast<CFStringRef>(keys[static_cast<size_t>(i)]));
      int32_t number = 0;
      ZRVariant value = EEPresetValues::intFromValue(values[static_cast<size_t>(i)], &number) ? ZRVariant(number)
                                                                                            : ZRVariant(true);
      record->setValue(key, value, false);
      EEUndoCommand command(key, value, ZRVariant(number));
      record->undo(&command);
      record->redo(&command);
    }
    checks(*record);
  }
  record->Release();
}

auto NoChecks = [](auto&) {};

bool InRange(const ZRColor& color) {
  for (int component : {color.red(), color.green(), color.blue(), color.alpha()}) {
    if (component < 0 || component > 255) return false;
  }
  return true;
}

void WriteExtras(int32_t kind, int32_t smallKind, const char* category, const char* file) {
  QString folder;
  if (HBXAssetPath(QStringLiteral("Corvane Layers"), kind, smallKind, true).createStandardPath(folder) != 0) return;
  QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(category));
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(QColor(10, 20, 30, 40));
  image.save(folder + QLatin1Char('/') + QLatin1String(category) + QLatin1Char('/') + QLatin1String(file));
}

// The selection, its images and its combo positions, whatever the layer named.
template <typename T>
void CheckSelection(T& record) {
  Check(record.currentItemIndex() >= 0 && record.currentCategoryIndex() >= 0);
  record.loadImageAtMipLevel(2);
  record.loadImageAtMipLevel(4);
  if (__ZRImage* image = record.getImageCopyAtMipLevel(0)) ZRImageRelease(image);
  record.reloadAssets();
  Check(record.collection() == nullptr || !record.item().isEmpty());
}

}  // namespace

// The converter's reading of the same bytes as a preset file: a layer list within bounds,
// or nothing.
void ReadAsPresetFile(const uint8_t* data, size_t size) {
  static const QString path = fuzzHome() + QStringLiteral("/preset.ZREffects");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  ZRPresetConverter converter;
  if (CFArrayRef layers = converter.createLayerList(path)) {
    Check(CFArrayGetCount(layers) <= ZRPresetConverter::kMaxLayers);
    CFRelease(layers);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzzHome();
    WriteExtras(8, 7, "Paper", "Rice.png");
    WriteExtras(8, 7, "Paper", "Paper.jpg");
    WriteExtras(6, 5, "Frames", "Frame.png");
    return true;
  }();
  (void)ready;
  ReadAsPresetFile(data, size);
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, bytes, kCFPropertyListMutableContainers, nullptr, nullptr);
  CFRelease(bytes);
  if (!list) return 0;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return 0;
  }
  auto* layer = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));

  Exercise<KEFilterDataVintage>(layer, [](KEFilterDataVintage& r) {
    KECurveTable table;
    r.getCombinedCurves(table);
    CheckTable(table);
  });
  Exercise<KEFilterDataCrossProcess>(layer, [](KEFilterDataCrossProcess& r) {
    KECurveTable table;
    r.getRGBCurves(table);
    CheckTable(table);
  });
  Exercise<KEFilterDataLensFlare>(layer, [](KEFilterDataLensFlare& r) {
    KECurveTable table;
    r.getCompositeCurves(table);
    CheckTable(table);
  });
  Exercise<KEFilterDataToneEnhancer>(layer, [](KEFilterDataToneEnhancer& r) {
    Check(r.blacks() >= -100 && r.blacks() <= 100 && r.whites() >= -100 && r.whites() <= 100);
    Check(r.channel() >= 0 && r.channel() <= 3);
    Check(std::isfinite(r.getBlackPoints()[0]) && std::isfinite(r.getWhitePoints()[3]));
    KECurveTable table;
    r.getRGBCurves(table);
    CheckTable(table);
    r.getCompositeCurves(table);
    CheckTable(table);
  });
  Exercise<KEFilterDataClarity>(layer, [](KEFilterDataClarity& r) {
    Check(r.blacks() >= -100 && r.blacks() <= 100 && r.whites() >= -100 && r.whites() <= 100);
  });
  Exercise<KEFilterDataColorEnhancer>(layer, [](KEFilterDataColorEnhancer& r) {
    Check(r.hue().size() == 9 && r.saturation().size() == 9 && r.lightness().size() == 9);
    Check(r.hue(r.colorRange()) == (r.colorRange() >= 0 && r.colorRange() < 9 ? r.hue()[size_t(r.colorRange())] : 0));
  });
  Exercise<KEFilterDataBleachBypass>(layer, [](KEFilterDataBleachBypass& r) {
    const ZRColor tint = r.tintColor();
    Check(tint.red() >= 0 && tint.red() <= 255 && tint.alpha() >= 0 && tint.alpha() <= 255);
  });
  Exercise<KEFilterDataPortraitEnhancer>(layer, [](KEFilterDataPortraitEnhancer& r) {
    const ZRColor skin = r.skinColor();
    Check(skin.green() >= 0 && skin.green() <= 255 && skin.blue() >= 0 && skin.blue() <= 255);
  });
  Exercise<KEFilterDataSunshine>(layer, NoChecks);
  Exercise<KEFilterDataGlow>(layer, NoChecks);
  Exercise<KEFilterDataVignette>(layer, [](KEFilterDataVignette& r) { Check(std::isfinite(r.midPoint())); });
  Exercise<KEFilterDataHDRLook>(layer, NoChecks);
  Exercise<KEFilterDataGrunge>(layer, NoChecks);
  Exercise<KEFilterDataBlackWhite>(layer, [](KEFilterDataBlackWhite& r) {
    Check(r.blacks() >= -100 && r.blacks() <= 100 && r.whites() >= -100 && r.whites() <= 100);
    if (KEPresetToner* toner = r.presetToner()) Check(InRange(toner->highlightColor()) && InRange(toner->shadowColor()));
    if (__ZRImage* image = r.getGrainTexture()) ZRImageRelease(image);
  });
  Exercise<KEFilterDataAntique>(layer, NoChecks);
  Exercise<KEFilterDataPhotoFilter>(layer, [](KEFilterDataPhotoFilter& r) {
    Check(InRange(r.color1()) && InRange(r.color2()));
  });
  // The older placement's projection stays within the distance range for any position.
  {
    CFDictionaryRef older = EEPresetValues::readDictionary(layer, CFSTR("photoFilterData"));
    const int32_t distance = KEFilterDataPhotoFilter::olderDistance(EEPresetValues::readInt(older, CFSTR("angle"), 0),
                                                                     EEPresetValues::readInt(older, CFSTR("xPosition"), 0),
                                                                     EEPresetValues::readInt(older, CFSTR("yPosition"), 0));
    Check(distance >= -100 && distance <= 100);
  }
  Exercise<KEFilterDataBlur>(layer, [](KEFilterDataBlur& r) { Check(std::isfinite(r.xPos()) && std::isfinite(r.yPos())); });
  Exercise<KEFilterDataLensBlur>(layer, NoChecks);
  Exercise<KEFilterDataSharpening>(layer, [](KEFilterDataSharpening& r) { Check(std::isfinite(r.unsharpHalo())); });
  Exercise<KEFilterDataNoiseReduction>(layer, [](KEFilterDataNoiseReduction& r) { Check(InRange(r.dropperColor())); });
  Exercise<KEFilterDataDuotone>(layer, [](KEFilterDataDuotone& r) {
    Check(InRange(r.highlightColor()) && InRange(r.shadowColor()));
  });
  Exercise<KEFilterDataTexturizer>(layer, [](KEFilterDataTexturizer& r) { CheckSelection(r); });
  Exercise<KEFilterDataBorders>(layer, [](KEFilterDataBorders& r) {
    Check(std::isfinite(r.scale()));
    CheckSelection(r);
  });
  // Master opacity records never compare equal, so they are only loaded and set.
  {
    KEFilterDataMasterOpacity* master = new KEFilterDataMasterOpacity(ZRPresetConverter::kFilterTypeKey);
    master->initWithPresetData(layer);
    ZRVariant on(true);
    master->setValue(ZRString("masterOpacityEnabled"), on, false);
    Check(master->isEnabled());
    master->reset();
    Check(master->isEnabled());
    master->Release();
  }
  // The bytes as a whole preset read into the legacy model: bounded, the master opacity
  // layer first.
  {
    auto* model = new ZRPresetConverterModel(nullptr);
    model->initWithPresetData(layer);
    Check(model->layerCount() >= 1 && model->layerCount() <= ZRPresetConverter::kMaxLayers + 1);
    auto* master = dynamic_cast<ZRPresetConverterLayer*>(model->layerAtIndex(0));
    Check(master && master->filterData());
    model->Release();
  }
  // The factory, for a type the layer names as a number.
  {
    int32_t type = 0;
    if (EEPresetValues::intFromValue(CFDictionaryGetValue(layer, CFSTR("filterTypeID")), &type)) {
      if (KEFilterData* record = KEFilterDataPresetFactory::create(type)) {
        record->initWithPresetData(layer);
        record->Release();
      }
    }
  }

  // The sub-presets, from the layer itself as a stored preset.
  {
    KEPresetCurves curves(layer);
    Check(curves.channel() >= 0 && curves.channel() <= 3);
    KECurveTable table;
    curves.getCombinedCurves(table);
    CheckTable(table);
    KEPresetToner toner(layer);
    const ZRColor highlight = toner.highlightColor();
    Check(highlight.red() >= 0 && highlight.red() <= 255);
    KEPresetToner copy;
    copy.copyParameterData(toner);
    Check(copy.balance() == toner.balance());
    KEPresetPhotoFilter placement(layer);
    KEPresetPhotoFilter placed;
    placed.copyParameterData(placement);
    Check(placed.distance() == placement.distance() && placed.transition() == placement.transition());
  }
  CFRelease(list);
  return 0;
}
