// make_factory_styles: writes the factory styles the program ships (the built-in styles
// that the filter panes' style buttons name) as preset files into a folder, the program's
// system presets folder (Presets in its resources folder, share/corvane below its prefix),
// which the settings service reads as factory presets when it starts.
//
// The styles' values are kept in one table per pane (factory-styles/<category>.json beside
// this file, read at build time), so they can be tuned without touching code:
//   "bundle"    the filter's bundle class; "category", "category_name" its style category
//   "modules"   the modules whose panes show it: "develop", "effects" (a category of each),
//               or "adjustment" (one category both modules share)
//   "default"   the name of the style that stands for the pane's own neutral values
//   "styles"    each with its "name" (the text of its button), "values" by stack item and
//               key (a list of nine numbers: one per colour range), "enabled" flags of
//               the bundle's alternative items, a built-in curve style ("curves") for a
//               curve look, "auto_adjust" and "white_balance" (8, custom, keeps a colour
//               style's temperature and tint) for the bundles that have them, "neutral"
//               for none at all, and "look": what the style does to a photo, which the
//               tests measure.
//
// Each style is made as a user makes one: the filter's bundle, set to the style's values,
// archived as the pane's "Save New Style..." archives it, kept in a style category of the
// filter's kind and module, and written out by the settings service. Its identity is fixed
// (given, or made from the module, category and name), so that a photo set from a style
// knows it again after the files are written anew.
//
//   make_factory_styles <tables folder> <output folder>
#include "KLAppServices.h"
#include "PCCurveLookBundle.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"
#include "PCSwitchableBundle.h"
#include "ZRCoreStackBundleBlackAndWhite.h"
#include "ZRCoreStackBundleColor.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrossProcess.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackPaneCurvesData.h"
#include "ZRCoreStackPanePresetFile.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDServiceInitParams.h>
#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/ZRCFRef.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>
#include <cstdio>

namespace {

// The style data's version mark (the panes' kStylePresetVersion).
constexpr int32_t kStyleVersion = 11;

// Where a module's panes keep their styles: the stack group of its bundles and the plug-in
// ids its panes look styles up with.
struct Module {
  QString group;
  QStringList pluginIDs;
  QString uuidPrefix;  // of the category's fixed identity
};

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

bool moduleNamed(const QString& name, Module& module) {
  if (name == QLatin1String("effects")) {
    module = {PCModel::kGroupEffects, {q(kZRHBXPluginIDKestinEffects)}, QStringLiteral("factory-styles-")};
  } else if (name == QLatin1String("develop")) {
    module = {PCModel::kGroupDevelop, {q(kZRHBXPluginIDDevelop)}, QStringLiteral("factory-styles-develop-")};
  } else if (name == QLatin1String("adjustment")) {
    module = {PCModel::kGroupAdjustment, {q(kZRHBXPluginIDDevelop), q(kZRHBXPluginIDKestinEffects)},
              QStringLiteral("factory-styles-")};
  } else {
    return false;
  }
  return true;
}

int fail(const char* what, const QString& detail = QString()) {
  std::fprintf(stderr, "make_factory_styles: %s %s\n", what, detail.toUtf8().constData());
  return 1;
}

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

// Sets one value of the table on the item, by the JSON value's kind: numbers, flags, text,
// and points or colours as arrays of two or three numbers. False for a key the filter does
// not have or a value of no kind it takes.
bool setValue(ZRCoreStackItem* item, const QString& key, const QJsonValue& value) {
  const ZRCFRef<CFStringRef> name(ZRQtStringUtils::createCFStringRefFromQString(key));
  if (!name || !item->paramInfoWithKey(name.get())) return false;
  // The setters answer whether the value changed; a value equal to the default is fine.
  if (value.isBool()) {
    item->setParamBool(name.get(), value.toBool());
  } else if (value.isDouble()) {
    // An integer parameter takes its value as an integer (a float write may be refused).
    const double wanted = value.toDouble();
    if (wanted == std::floor(wanted) && std::abs(wanted) <= 2147483647.0) item->setParamInt(name.get(), static_cast<int32_t>(wanted));
    if (item->paramFloat(name.get()) != static_cast<float>(wanted)) item->setParamFloat(name.get(), static_cast<float>(wanted));
  } else if (value.isString()) {
    item->setParamCFString(name.get(), value.toString());
  } else if (value.isArray() && value.toArray().size() > 3) {
    // A value per colour range.
    const QJsonArray v = value.toArray();
    for (int i = 0; i < v.size(); ++i) item->setParamFloatAtIndex(name.get(), i, static_cast<float>(v[i].toDouble()));
  } else if (value.isArray() && value.toArray().size() == 2) {
    const QJsonArray v = value.toArray();
    item->setParamZRVec2F(name.get(), ZRVec2F{float(v[0].toDouble()), float(v[1].toDouble())});
  } else if (value.isArray() && value.toArray().size() == 3) {
    const QJsonArray v = value.toArray();
    item->setParamZRVec3F(name.get(), ZRVec3F{float(v[0].toDouble()), float(v[1].toDouble()), float(v[2].toDouble())});
  } else {
    return false;
  }
  return true;
}

// Sets a curve look's curves to one of its built-in curve styles: Cross Process has a set
// of its own, the other looks share the curve styles.
int applyCurves(ZRCoreStackBundle* bundle, const QString& curveStyle) {
  auto* look = dynamic_cast<PCCurveLookBundle*>(bundle);
  const bool crossProcess = dynamic_cast<ZRCoreStackBundleCrossProcess*>(bundle) != nullptr;
  const auto& names = crossProcess ? ZRCoreStackPaneCurvesData::kCrossProcessKeyToDisplayNameMap
                                   : ZRCoreStackPaneCurvesData::kCurvesKeyToDisplayNameMap;
  const QString& prefix = crossProcess ? ZRCoreStackPaneCurvesData::kCrossProcessResourceUrlPrefix
                                       : ZRCoreStackPaneCurvesData::kCurvesResourceUrlPrefix;
  CFDictionaryRef preset = names.contains(curveStyle) ? ZRCoreStackPanePresetFile::createDictionary(prefix, curveStyle) : nullptr;
  ZRCoreStackPaneCurvesData::CurvesData curves;
  const bool read = ZRCoreStackPaneCurvesData::curvesDataFromPreset(preset, curves);
  if (preset) CFRelease(preset);
  if (!look || !read) return fail("no curves", curveStyle);
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
    look->setCurve(type, curves.curve(type));
  look->pushCurves();
  ZRCoreStackPaneCurvesData::releaseCurvesData(curves);
  return 0;
}

// A bundle of the table's class in the module's group of a new stack, set to the style's
// values (+1, with the stack that holds it, +1), or a failure.
int makeBundle(const QJsonObject& table, const QJsonObject& style, const Module& module, PCStackCtrlr*& stack,
               ZRCoreStackBundle*& bundle) {
  const QString bundleClass = table.value(QStringLiteral("bundle")).toString();
  const QString name = style.value(QStringLiteral("name")).toString();
  stack = new PCStackCtrlr();
  ZRCoreStackGroup* group = nullptr;
  if (stack->makeGroup(module.group, group) != 0 || !group) return fail("no stack group for", name);
  // The develop group's own bundles (the colour tone and its children, whose values live
  // in its raw decode) come with the group's colour tone bundle.
  ZRCoreStackBundleColorTone* tone = nullptr;
  if (module.group == PCModel::kGroupDevelop && stack->makeColorToneBundle(group, tone) == 0) {
    bundle = group->bundleWithClassID(bundleClass);
    if (bundle) bundle->AddRef();
  }
  if (!bundle) {
    ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(module.group, bundleClass);
    const int32_t made = info ? ZRCoreStackCtrlr::createBundleInstance(info, bundle) : kZRNotFoundErr;
    if (made != 0 || !bundle) return fail("no bundle", bundleClass + QStringLiteral(" (%1)").arg(made));
    stack->insertBundleAtIndex(group, -1, bundle);
  }
  if (style.contains(QStringLiteral("curves")) && applyCurves(bundle, style.value(QStringLiteral("curves")).toString()) != 0)
    return 1;
  // Bundle settings outside its items: automatic adjustment, and the white-balance mode a
  // colour style's temperature and tint need to stand (custom).
  if (style.contains(QStringLiteral("auto_adjust"))) {
    const bool on = style.value(QStringLiteral("auto_adjust")).toBool();
    if (auto* color = dynamic_cast<ZRCoreStackBundleColor*>(bundle)) {
      color->setAutoAdjust(on);
    } else if (auto* tone = dynamic_cast<ZRCoreStackBundleToneEnhancer*>(bundle)) {
      tone->setAutoAdjust(on, true);
    } else if (auto* grey = dynamic_cast<ZRCoreStackBundleBlackAndWhite*>(bundle)) {
      grey->setAutoAdjust(on);
    } else {
      return fail("no automatic adjustment in", name);
    }
  }
  if (style.contains(QStringLiteral("white_balance"))) {
    auto* color = dynamic_cast<ZRCoreStackBundleColor*>(bundle);
    if (!color) return fail("no white balance in", name);
    color->setWhiteBalance(style.value(QStringLiteral("white_balance")).toInt());
  }
  const QJsonObject enabled = style.value(QStringLiteral("enabled")).toObject();
  for (auto it = enabled.begin(); it != enabled.end(); ++it) {
    ZRCoreStackItem* item = bundle->stackItemWithClassID(it.key());
    if (!item) return fail("no filter", it.key() + QStringLiteral(" in ") + name);
    item->setEnabled(it.value().toBool());
  }
  const QJsonObject values = style.value(QStringLiteral("values")).toObject();
  for (auto filter = values.begin(); filter != values.end(); ++filter) {
    ZRCoreStackItem* item = bundle->stackItemWithClassID(filter.key());
    if (!item) return fail("no filter", filter.key() + QStringLiteral(" in ") + name);
    const QJsonObject keys = filter.value().toObject();
    for (auto key = keys.begin(); key != keys.end(); ++key)
      if (!setValue(item, key.key(), key.value())) return fail("no value", key.key() + QStringLiteral(" in ") + name);
  }
  if (auto* switchable = dynamic_cast<PCSwitchableBundle*>(bundle)) switchable->updateBundle();
  return 0;
}

// The style's fixed identity: the table's, or one made from what names it.
QString styleUUID(const QJsonObject& style, const Module& module, const QString& category) {
  const QString given = style.value(QStringLiteral("uuid")).toString();
  if (!given.isEmpty()) return given;
  static const QUuid kNamespace(QStringLiteral("{4d0f3f2e-6a51-4c1b-9b7e-2f8a0c5d7e31}"));
  return QUuid::createUuidV5(kNamespace, module.uuidPrefix + category + QLatin1Char('/') +
                                             style.value(QStringLiteral("name")).toString())
      .toString(QUuid::WithoutBraces);
}

int writeTable(ZRNDService* service, const QJsonObject& table, const QDir& out) {
  const QString type = table.value(QStringLiteral("category")).toString();
  const QString defaultName = table.value(QStringLiteral("default")).toString();
  const QJsonArray styles = table.value(QStringLiteral("styles")).toArray();
  if (type.isEmpty() || styles.isEmpty()) return fail("a table without category or styles:", type);
  for (const QJsonValue& moduleName : table.value(QStringLiteral("modules")).toArray()) {
    Module module;
    if (!moduleNamed(moduleName.toString(), module)) return fail("no module", moduleName.toString());
    auto* category = new ZRNDPresetCategory();
    category->setUUID(module.uuidPrefix + type);
    category->setUsage(kZRNDUsageFilterPreset);
    category->setName(table.value(QStringLiteral("category_name")).toString());
    category->setType(type);
    category->setVisibleToUser(true);
    category->setPluginID(module.pluginIDs);
    for (const QJsonValue& entry : styles) {
      const QJsonObject style = entry.toObject();
      const QString name = style.value(QStringLiteral("name")).toString();
      if (name == defaultName) category->setDefaultPresetUUID(styleUUID(style, module, type));
    }
    int32_t result = service->saveCategory(category);
    for (const QJsonValue& entry : styles) {
      const QJsonObject style = entry.toObject();
      const QString name = style.value(QStringLiteral("name")).toString();
      PCStackCtrlr* stack = nullptr;
      ZRCoreStackBundle* bundle = nullptr;
      if (result == 0) result = makeBundle(table, style, module, stack, bundle);
      CFDataRef data = result == 0 ? createStyleData(bundle, module.group) : nullptr;
      if (bundle) bundle->Release();
      if (stack) stack->Release();
      if (result == 0 && !data) result = fail("no style data for", name);
      if (result != 0) break;
      auto* preset = new ZRNDPresetWrapper();
      preset->setUUID(styleUUID(style, module, type));
      preset->setUsage(kZRNDUsageFilterPreset);
      preset->setName(name);
      preset->setFactory(false);  // the service files what its system folder holds as factory styles
      preset->setVisibleToUser(true);
      preset->setData(data);
      preset->addCategoryMembership(category->uuid());
      preset->setPluginID(module.pluginIDs);
      CFRelease(data);
      result = service->savePreset(preset, false);
      const QString file = out.filePath(QStringLiteral("%1%2-%3%4").arg(module.uuidPrefix.mid(15), type, name,
                                                                        ZRNDService::kRawPresetExtension));
      if (result == 0) result = service->writePreset(preset, category, ZRQtPath(file, false));
      preset->Release();
      if (result != 0) result = fail("cannot write", file);
    }
    category->Release();
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // The stack's looks read the product's configuration and settings: this program owns the
  // application's services for its run.
  KLAppServices services;
  if (argc != 3) return fail("usage:", QStringLiteral("make_factory_styles <tables folder> <output folder>"));
  const QDir tables(QString::fromLocal8Bit(argv[1]));
  const QDir out(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(out.path())) return fail("cannot make", out.path());
  // Styles renamed or dropped from a table do not stay behind.
  for (const QString& old : out.entryList({QStringLiteral("*") + ZRNDService::kRawPresetExtension}, QDir::Files))
    QFile::remove(out.filePath(old));
  if (PCStackCtrlr::registerModel() != 0) return fail("the adjustment stack does not register");
  QTemporaryDir store;
  if (!store.isValid()) return fail("no temporary folder");
  ZRNDServiceInitParams params;
  params.dataStoreFolder = ZRQtPath(store.path(), true);
  if (ZRNDService::startService(params) != 0) return fail("the settings service does not start");
  int failed = 0;
  const QStringList files = tables.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) failed = fail("no tables in", tables.path());
  for (const QString& name : files) {
    QFile file(tables.filePath(name));
    QJsonParseError error;
    const QJsonDocument table = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    if (!table.isObject()) {
      failed |= fail("cannot read the table", name + QLatin1Char(' ') + error.errorString());
      continue;
    }
    failed |= writeTable(ZRNDService::sharedInstance(), table.object(), out);
  }
  ZRNDService::shutdownService();
  return failed;
}
