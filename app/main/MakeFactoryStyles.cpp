// make_factory_styles: writes the factory styles the program ships (the built-in styles
// that a filter pane's style buttons name) as preset files into a folder, the program's
// system presets folder (Presets in its resources folder, share/corvane below its prefix),
// which the settings service reads as factory presets when it starts.
//
// Each style is made as a user makes one: the filter's bundle, set to the style's values
// (and for a curve look to one of its built-in curve styles), archived as the pane's
// "Save New Style..." archives it, kept in a style category of the filter's kind, and
// written out by the settings service. Its identity is fixed, so that a photo set from a
// style knows it again after the files are written anew.
//
//   make_factory_styles <output folder>
#include "PCCurveLookBundle.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"
#include "ZRCoreStackPaneCurvesData.h"
#include "ZRCoreStackPanePresetFile.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtCore/ZRCoreStackBundle.h>
#include <ZRQtCore/ZRCoreStackGroup.h>
#include <ZRQtCore/ZRCoreStackItem.h>
#include <ZRQtCore/ZRNDPresetCategory.h>
#include <ZRQtCore/ZRNDPresetWrapper.h>
#include <ZRQtCore/ZRNDService.h>
#include <ZRQtCore/ZRNDServiceInitParams.h>
#include <ZRQtCore/ZRNDTypes.h>
#include <ZRQtCore/ZRQtPath.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// The style data's version mark (the panes' kStylePresetVersion).
constexpr int32_t kStyleVersion = 11;

struct Value {
  const char* key;
  float value;
};

struct Style {
  const char* bundle;    // the filter's bundle class
  const char* filter;    // the stack item the values go to
  const char* category;  // the style category's type (the filter table's)
  const char* name;      // the category's name, the filter's
  const char* style;     // the style's name: the text of its button
  const char* uuid;      // fixed identity
  const char* curves;    // a built-in curve style of a curve look, or null
  std::vector<Value> values;
};

// The Vintage pane's buttons: a colour cast with its strength, the photo's own colours
// muted, a touch of grain.
const std::vector<Style>& styles() {
  static const std::vector<Style> all = {
      {"bundle_vintage", "ZRCoreFilterVintage", "vintage", "Vintage", "Blue-Yellow",
       "6f4c1a1e-2d3b-4b8e-9a51-0c7e2b9d4a01", "Teal",
       {{"VintageAmount", 0.6f}, {"VintageSaturation", -0.2f}, {"VintageGrainAmount", 0.1f}}},
      {"bundle_vintage", "ZRCoreFilterVintage", "vintage", "Vintage", "Cool",
       "6f4c1a1e-2d3b-4b8e-9a51-0c7e2b9d4a02", "Cool",
       {{"VintageAmount", 0.55f}, {"VintageSaturation", -0.25f}, {"VintageGrainAmount", 0.1f}}},
      {"bundle_vintage", "ZRCoreFilterVintage", "vintage", "Vintage", "Red-Yellow",
       "6f4c1a1e-2d3b-4b8e-9a51-0c7e2b9d4a03", "Oatmeal",
       {{"VintageAmount", 0.6f}, {"VintageSaturation", -0.15f}, {"VintageGrainAmount", 0.1f}}},
      {"bundle_vintage", "ZRCoreFilterVintage", "vintage", "Vintage", "Warm",
       "6f4c1a1e-2d3b-4b8e-9a51-0c7e2b9d4a04", "Warm",
       {{"VintageAmount", 0.55f}, {"VintageSaturation", -0.1f}, {"VintageGrainAmount", 0.1f}}},
  };
  return all;
}

// The category of a filter's factory styles: one fixed identity per kind.
QString categoryUUID(const QString& type) { return QStringLiteral("factory-styles-") + type; }

int fail(const char* what, const QString& detail = QString()) {
  std::fprintf(stderr, "make_factory_styles: %s %s\n", what, detail.toUtf8().constData());
  return 1;
}

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// The style data of a bundle, as a pane archives its current values.
CFDataRef createStyleData(ZRCoreStackBundle* bundle, const QString& groupID) {
  auto* delegate = new PCStackSettings(QStringList{groupID});
  CFMutableDictionaryRef info = nullptr;
  const int32_t made = bundle->createInfo(delegate, info);
  delegate->Release();
  if (made != 0 || !info) {
    if (info) CFRelease(info);
    return nullptr;
  }
  CFNumberRef version = CFNumberCreate(nullptr, kCFNumberSInt32Type, &kStyleVersion);
  CFDictionarySetValue(info, CFSTR("Version"), version);
  CFRelease(version);
  CFDataRef data = CFPropertyListCreateXMLData(nullptr, info);
  CFRelease(info);
  return data;
}

int writeStyle(ZRNDService* service, const Style& style, const QDir& out) {
  const QString group = PCModel::kGroupEffects;
  auto* stack = new PCStackCtrlr();
  ZRCoreStackGroup* effects = nullptr;
  if (stack->makeEffectsGroup(effects) != 0 || !effects) return fail("no effects group for", QString::fromLatin1(style.style));
  ZRCoreStackBundle* bundle = nullptr;
  if (ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(group, QString::fromLatin1(style.bundle)),
                                             bundle) != 0 || !bundle)
    return fail("no bundle", QString::fromLatin1(style.bundle));
  stack->insertBundleAtIndex(effects, -1, bundle);
  if (style.curves) {
    auto* look = dynamic_cast<PCCurveLookBundle*>(bundle);
    CFDictionaryRef preset = ZRCoreStackPaneCurvesData::kCurvesKeyToDisplayNameMap.contains(QString::fromLatin1(style.curves))
                                 ? ZRCoreStackPanePresetFile::createDictionary(ZRCoreStackPaneCurvesData::kCurvesResourceUrlPrefix,
                                                                                QString::fromLatin1(style.curves))
                                 : nullptr;
    ZRCoreStackPaneCurvesData::CurvesData curves;
    const bool read = ZRCoreStackPaneCurvesData::curvesDataFromPreset(preset, curves);
    if (preset) CFRelease(preset);
    if (!look || !read) return fail("no curves", QString::fromLatin1(style.curves));
    for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
      look->setCurve(type, curves.curve(type));
    look->pushCurves();
    ZRCoreStackPaneCurvesData::releaseCurvesData(curves);
  }
  ZRCoreStackItem* item = bundle->stackItemWithClassID(QString::fromLatin1(style.filter));
  if (!item) return fail("no filter", QString::fromLatin1(style.filter));
  for (const Value& value : style.values) {
    CFStringRef key = CFStringCreateWithCString(nullptr, value.key, kCFStringEncodingUTF8);
    item->setParamFloat(key, value.value);
    CFRelease(key);
  }
  CFDataRef data = createStyleData(bundle, group);
  bundle->Release();
  stack->Release();
  if (!data) return fail("no style data for", QString::fromLatin1(style.style));

  const QString pluginID = q(kZRHBXPluginIDKestinEffects);
  auto* category = new ZRNDPresetCategory();
  category->setUUID(categoryUUID(QString::fromLatin1(style.category)));
  category->setUsage(kZRNDUsageFilterPreset);
  category->setName(QString::fromLatin1(style.name));
  category->setType(QString::fromLatin1(style.category));
  category->setVisibleToUser(true);
  category->setPluginID(QStringList{pluginID});
  int32_t result = service->saveCategory(category);
  auto* preset = new ZRNDPresetWrapper();
  preset->setUUID(QString::fromLatin1(style.uuid));
  preset->setUsage(kZRNDUsageFilterPreset);
  preset->setName(QString::fromLatin1(style.style));
  preset->setFactory(false);  // the service files what its system folder holds as factory styles
  preset->setVisibleToUser(true);
  preset->setData(data);
  preset->addCategoryMembership(category->uuid());
  preset->setPluginID(QStringList{pluginID});
  CFRelease(data);
  if (result == 0) result = service->savePreset(preset, false);
  const QString file = out.filePath(QStringLiteral("%1-%2%3").arg(QString::fromLatin1(style.category), QString::fromLatin1(style.style),
                                                                  ZRNDService::kRawPresetExtension));
  if (result == 0) result = service->writePreset(preset, category, ZRQtPath(file, false));
  preset->Release();
  category->Release();
  return result == 0 ? 0 : fail("cannot write", file);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) return fail("usage:", QStringLiteral("make_factory_styles <output folder>"));
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) return fail("cannot make", out.path());
  if (PCStackCtrlr::registerModel() != 0) return fail("the adjustment stack does not register");
  QTemporaryDir store;
  if (!store.isValid()) return fail("no temporary folder");
  ZRNDServiceInitParams params;
  params.dataStoreFolder = ZRQtPath(store.path(), true);
  if (ZRNDService::startService(params) != 0) return fail("the settings service does not start");
  int failed = 0;
  for (const Style& style : styles()) failed |= writeStyle(ZRNDService::sharedInstance(), style, out);
  ZRNDService::shutdownService();
  return failed;
}
