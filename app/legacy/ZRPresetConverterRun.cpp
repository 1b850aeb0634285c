// The converter's runs: the folder walk, one file, and the steps they share (layers into
// bundles, bundles into an archive, the category and the preset).
#include "ZRPresetConverter.h"

#include "KEFilterData.h"
#include "KEFilterDataPresetFactory.h"
#include "KLUtils.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleOverallSettings.h"

#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRPathComponent.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const CFStringRef kSource = CFSTR("ZRPresetConverter");

// Whether a conversion runs on this thread: a run lets the event loop turn, and an event
// may ask for another run, which must not start beneath the first one.
thread_local bool tRunning = false;

// Marks the thread as running for as long as the guard lives. It never blocks: the caller must ask
// refused() and leave at once when it is true.
class RunGuard {
 public:
  // The old flag is read before it is set. The outermost guard sees false and is accepted; a guard
  // made while it lives sees true and is refused.
  RunGuard() : mRefused(tRunning) { tRunning = true; }
  ~RunGuard() {
    // Only the accepted guard clears the flag. If a refused one did so too, the run still going on
    // beneath it would lose its protection, and the next event could start another.
    if (!mRefused) tRunning = false;
  }
  // A copy would carry the same mRefused, and its destructor would clear the flag while the first
  // guard is still in use.
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
  bool refused() const { return mRefused; }

 private:
  bool mRefused;
};

// Outside text (names, paths, filter names) as a log argument.
QByteArray Arg(const QString& text) { return KLUtils::logText(text); }

QString QText(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// Gives up the list's one reference to each bundle. Clearing the list afterwards keeps the
// released pointers from being used or released again.
void ReleaseBundles(QList<ZRCoreStackBundle*>& bundles) {
  for (ZRCoreStackBundle* bundle : bundles)
    if (bundle) bundle->Release();
  bundles.clear();
}

// Releases what a conversion of one file made, on every path.
struct FileParts {
  CFArrayRef layers = nullptr;
  // The list owns one reference to each bundle in it. Whoever takes a bundle out takes over that
  // reference, as createPresetData does with the overall settings.
  QList<ZRCoreStackBundle*> bundles;
  CFDataRef data = nullptr;
  ZRNDPresetCategory* category = nullptr;
  ZRNDPresetWrapper* preset = nullptr;
  // Each member is checked because a conversion can return at any stage: a file without a layer
  // list, for instance, gets here with everything still null or empty.
  ~FileParts() {
    if (preset) preset->Release();
    if (category) category->Release();
    ReleaseBundles(bundles);
    if (data) CFRelease(data);
    if (layers) CFRelease(layers);
  }
};

}  // namespace

// Applied to preset and category names alike before anything is created or saved under them.
// Category names need it as well, since in a folder run they come from the disk.
bool ZRPresetConverter::isUsableName(const QString& name) { return ZRIsOnePathComponent(name); }

// ---- The folder run ---------------------------------------------------------------------

bool ZRPresetConverter::convert(const QString& folder) {
  // Taken before any work, because the processEvents calls during the run can deliver an event
  // that asks for a conversion on this same thread.
  RunGuard guard;
  if (guard.refused()) {
    ZRLogWithParams(1, kSource, 0, CFSTR("A conversion of legacy presets is already running: '%s' not converted"),
                    Arg(folder).constData());
    return false;
  }
  RunCounts counts;
  // Only direct subfolders count as categories, hidden ones included; preset files lying directly
  // in the folder are not looked at. Sorting by name makes the order of conversion repeatable.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& entry : entries) {
    // A link may lead anywhere on the disk: only real folders of the tree are categories.
    if (entry.isSymLink()) continue;
    const QString base = entry.fileName();
    // Skipped whatever its case, so "Favorites" and "FAVORITES" are both passed over.
    if (base.toLower() == QLatin1String("favorites")) continue;
    // This match is case-sensitive, unlike the one above: "Black and White" becomes "Black &
    // White", but a folder named "black and white" keeps its name as the category.
    const QString category = base == QLatin1String("Black and White") ? QStringLiteral("Black & White") : base;
    convertCategoryFolder(entry.filePath(), category, counts);
    QCoreApplication::processEvents();
  }
  // Presets skipped because they already exist are counted as found but as neither converted nor
  // errors. With 10 found, 6 converted and 1 error, the other 3 were already there. Files of a
  // category whose names could not be read are not counted at all.
  ZRLogWithParams(3, kSource, 0,
                  CFSTR("Legacy Effects Conversion Report.  Old Presets Found: %d. Converted: %d.  Errors: %d."),
                  counts.found, counts.converted, counts.errors);
  // True means that the run took place, not that each preset was converted; failures show only in
  // the log and the counts. False is returned only for a refused run.
  return true;
}

// The existing names are fetched once per category and then shared by all its files;
// convertFolderFile adds each saved preset, so the map stays current without asking the service
// again.
void ZRPresetConverter::convertCategoryFolder(const QString& folder, const QString& category, RunCounts& counts) {
  QMap<QString, PresetId> existing;
  const int32_t result = getPresetNamesInCategory(category, existing);
  if (result != 0) return;  // logged there; a cancel passes the category over silently
  const QFileInfoList files = QDir(folder).entryInfoList(QStringList{QStringLiteral("*.ZREffects")},
                                                         QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : files) convertFolderFile(file.filePath(), category, existing, counts);
}

// Takes one file through all the steps: names, layers, bundles, settings, category, save. Each
// step runs only if the one before succeeded, and a failure adds exactly one error and ends this
// file, not the run.
void ZRPresetConverter::convertFolderFile(const QString& path, const QString& category,
                                          QMap<QString, PresetId>& existing, RunCounts& counts) {
  ++counts.found;
  // Only the last suffix is cut off, so "Warm.v2.ZREffects" gives the name "Warm.v2".
  const QString name = QFileInfo(path).completeBaseName();
  // Must be set before the layers are converted, since the messages about layers and masks take
  // the file name from this member.
  currentFile = path;
  // The map's keys are lower case, so the lookup must be too: "Sepia" is skipped when "sepia" is
  // there. This is checked before the name's usability, and a skip is not an error.
  if (existing.contains(name.toLower())) {
    ZRLogWithParams(3, kSource, 0, CFSTR("Not converting preset '%s' because it already exists in category '%s'"),
                    Arg(name).constData(), Arg(category).constData());
    return;
  }
  if (!isUsableName(name) || !isUsableName(category)) {
    ZRLogWithParams(1, kSource, 0, CFSTR("Could not use the name of preset '%s' for category '%s', file '%s'"),
                    Arg(name).constData(), Arg(category).constData(), Arg(path).constData());
    ++counts.errors;
    return;
  }
  FileParts parts;
  parts.layers = createLayerList(path);
  if (!parts.layers) {
    ZRLogWithParams(1, kSource, 0, CFSTR("Could not find layers list in preset '%s' for category '%s', file '%s'"),
                    Arg(name).constData(), Arg(category).constData(), Arg(path).constData());
    ++counts.errors;
    return;
  }
  convert(parts.layers, parts.bundles);
  // The layer conversion returns true even when every layer failed, so an empty list is the only
  // sign of failure. If some layers failed and others did not, the preset is saved with those that
  // were converted.
  if (parts.bundles.isEmpty()) {
    ZRLogWithParams(1, kSource, 0, CFSTR("Could not convert preset file '%s'"), Arg(path).constData());
    ++counts.errors;
  } else if (!(parts.data = createPresetData(parts.bundles))) {
    // A preset without settings would apply nothing: it is an error, never saved.
    ZRLogWithParams(1, kSource, 0, CFSTR("Could not create the settings of preset '%s' for category '%s', file '%s'"),
                    Arg(name).constData(), Arg(category).constData(), Arg(path).constData());
    ++counts.errors;
  } else if (!(parts.category = createCategoryIfNecessary(category))) {
    // The category is created only once the settings exist, so a folder in which no file can be
    // converted leaves no empty category behind.
    ZRLogWithParams(1, kSource, 0, CFSTR("Could not create category '%s'"), Arg(category).constData());
    ++counts.errors;
  } else {
    parts.preset = createPreset(parts.category, name, parts.data);
    const int32_t result = mService->savePreset(parts.preset, true);
    // Any nonzero result counts as an error here, a cancel by the user included; convertAPreset by
    // contrast does not log a cancel.
    if (result != 0) {
      ZRLogWithParams(1, kSource, 0, CFSTR("Could not save preset '%s' for category '%s', file '%s'"),
                      Arg(name).constData(), Arg(category).constData(), Arg(path).constData());
      ++counts.errors;
    } else {
      ++counts.converted;
      // A second file of the category whose name differs only in case is the same preset.
      existing.insert(name.toLower(), PresetId{name.toLower(), parts.preset->uuid()});
    }
  }
  QCoreApplication::processEvents();
}

// ---- One file -----------------------------------------------------------------------------

int32_t ZRPresetConverter::convertAPreset(const QString& category, const QString& name, const QString& path) {
  // The arguments are checked before the guard is taken, so bad arguments report their own error
  // even while another run is going on.
  if (category.isEmpty() || name.isEmpty() || path.isEmpty() || !isUsableName(category) || !isUsableName(name)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  RunGuard guard;
  if (guard.refused()) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  currentFile = path;
  QMap<QString, PresetId> existing;
  int32_t result = getPresetNamesInCategory(category, existing);
  if (result != 0) return result;  // logged there
  // The iterator points into the map and is used again after the layers have been converted, so
  // the map must not be changed in between.
  const auto found = existing.constFind(name.toLower());
  // With noOverwrite set, an existing preset is left alone and the result is 0, so the caller
  // cannot tell this from a conversion. Without it the run goes on and replaces the preset.
  if (noOverwrite && found != existing.constEnd()) {
    ZRLogWithParams(3, kSource, 0, CFSTR("Not converting preset '%s' because it already exists in category '%s'"),
                    Arg(name).constData(), Arg(category).constData());
    return 0;
  }
  FileParts parts;
  parts.layers = createLayerList(path);
  if (!parts.layers) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  convert(parts.layers, parts.bundles);
  // The order matters: evaluation stops at the first failure, so no category is created for a file
  // without usable settings. All three failures are reported with the same code.
  if (parts.bundles.isEmpty() || !(parts.data = createPresetData(parts.bundles)) ||
      !(parts.category = createCategoryIfNecessary(category))) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  parts.preset = createPreset(parts.category, name, parts.data);
  // Saving under the existing uuid replaces that preset instead of adding a second one.
  if (found != existing.constEnd()) parts.preset->setUUID(found->uuid);
  result = mService->savePreset(parts.preset, true);
  // A cancel is passed back to the caller but not logged, since it is a choice and not a fault.
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// Fills the map with lower-case name to id. Zero with an empty map means that the category does
// not exist yet or has no presets; a nonzero result must be checked first, because the map is then
// no proof that a name is free. Of two presets whose names differ only in case, the later one
// stays in the map.
int32_t ZRPresetConverter::getPresetNamesInCategory(const QString& category, QMap<QString, PresetId>& names) {
  names.clear();
  if (!mService) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  ZRNDPresetCategory* found = nullptr;
  int32_t result = mService->getCategoryByNameCopy(QStringLiteral("User"), category, found, 0);
  if (result != 0) {
    // The lookup hands over a reference through its out parameter, so it is released even when the
    // call reports an error along with it.
    if (found) found->Release();
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  if (!found) return 0;
  IZRNDServicePresetIterator* presets = nullptr;
  result = mService->presetsByCategoryCopy(found, presets);
  if (result == 0 && presets) {
    // The presets handed out by next() are not released here, unlike the iterator and the
    // category, which came from Copy calls.
    while (ZRNDPresetWrapper* preset = presets->next()) {
      const QString lower = preset->name().toLower();
      names.insert(lower, PresetId{lower, preset->uuid()});
    }
  } else if (result != 0 && result != kUserCancelledErr) {
    ZR_LOG_EVENT(result);
  }
  if (presets) presets->Release();
  found->Release();
  return result;
}

// ---- Layers into bundles ---------------------------------------------------------------

bool ZRPresetConverter::convert(CFArrayRef layers, QList<ZRCoreStackBundle*>& bundles) {
  // Prepared once, because each message in the loop names the same file.
  const QByteArray file = Arg(currentFile);
  // A null layer list counts as empty, so CFArrayGetCount is never called on null.
  const CFIndex count = layers ? CFArrayGetCount(layers) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    QCoreApplication::processEvents();
    const void* element = CFArrayGetValueAtIndex(layers, i);
    // An element that is no dictionary names no filter.
    CFDictionaryRef layer = element && CFGetTypeID(element) == CFDictionaryGetTypeID()
                                ? static_cast<CFDictionaryRef>(element)
                                : nullptr;
    // The value is borrowed from the layer dictionary, so it must not be released.
    const void* typeValue = layer ? CFDictionaryGetValue(layer, kFilterTypeKey) : nullptr;
    if (!typeValue) {
      ZRLogWithParams(0, kSource, 0, CFSTR("FilterTypeKey not found '%s' in file '%s'"), "filterType",
                      file.constData());
      continue;
    }
    // The type check comes before the cast: a number stored under the key would otherwise be
    // treated as a string. Such a value becomes type 0, is logged as "NULL" and the layer is
    // skipped.
    const bool isText = CFGetTypeID(typeValue) == CFStringGetTypeID();
    const QString typeName = isText ? QText(static_cast<CFStringRef>(typeValue)) : QString();
    const QByteArray typeArg = isText ? Arg(typeName) : QByteArray("NULL");
    const FilterTypeID type = isText ? filterType(typeName) : 0;
    if (type == 0) {
      ZRLogWithParams(0, kSource, 0, CFSTR("Unsupported filter type '%s' in file '%s'"), typeArg.constData(),
                      file.constData());
      continue;
    }
    // From here on the layer owns a record that is released at the end of the loop body. The
    // earlier checks may use continue because nothing is held yet; a continue added below this
    // point would leak the record.
    KEFilterData* record = KEFilterDataPresetFactory::create(type);
    if (!record) {
      ZRLogWithParams(0, kSource, 0, CFSTR("Could not create filter data for filter type '%s' in file '%s'"),
                      typeArg.constData(), file.constData());
      continue;
    }
    // The record wants a mutable dictionary, so it gets a copy and the entries of the layer in the
    // list stay as they were. The copy is shallow: nested containers are shared with the original.
    // If copying fails, the record keeps the values it was created with.
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, layer);
    if (copy) {
      record->initWithPresetData(copy);
      CFRelease(copy);
    }
    const QString bundleID = bundleClassID(type);
    ZRCoreStackBundleInfo* info = nullptr;
    ZRCoreStackBundle* bundle = nullptr;
    // Each condition assigns what the next one needs, so the order is fixed: bundle id, bundle
    // info, bundle, conversion. Whichever branch is taken, control falls through to the release of
    // the record.
    if (bundleID.isEmpty()) {
      ZRLogWithParams(0, kSource, 0,
                      CFSTR("Could not find bundle ID for filter type '%s' and filter type ID '%d' in file '%s'"),
                      typeArg.constData(), type, file.constData());
    } else if (!(info = ZRCoreStackCtrlr::bundleInfoWithClassID(
                     bundleID == PCModel::kBundleOverallSettings ? PCModel::kGroupOverallSettings
                                                                 : PCModel::kGroupEffects,
                     bundleID))) {
      ZRLogWithParams(0, kSource, 0,
                      CFSTR("Could not create bundle info for bundle ID '%s' and filter type '%s' in file '%s'"),
                      bundleID.toUtf8().constData(), typeArg.constData(), file.constData());
    } else if (ZRCoreStackCtrlr::createBundleInstance(info, bundle) != 0 || !bundle) {
      ZRLogWithParams(0, kSource, 0,
                      CFSTR("Could not create bundle instance for bundle ID '%s' and filter type '%s' in file '%s'"),
                      bundleID.toUtf8().constData(), typeArg.constData(), file.constData());
      // The call can report an error and still have set the bundle; its reference is given up here
      // because the bundle never reaches the list.
      if (bundle) bundle->Release();
    } else if (convert(type, record, bundle)) {
      // The reference moves to the list, so there is no Release here; the caller's FileParts gives
      // it up later.
      bundles.append(bundle);
    } else {
      ZRLogWithParams(0, kSource, 0,
                      CFSTR("Could not convert bundle with bundle ID '%s' and filter type '%s' in file '%s'"),
                      bundleID.toUtf8().constData(), typeArg.constData(), file.constData());
      bundle->Release();
    }
    record->Release();
  }
  return true;
}

// Runs the conversion for the type, then the steps common to all types: blending options and
// masks. It returns false only for a null argument or a type without a case; the results of the
// single conversions are not looked at. The record's class must fit the type.
bool ZRPresetConverter::convert(FilterTypeID type, KEFilterData* record, ZRCoreStackBundle*& bundle) {
  if (!record || !bundle) return false;
  switch (type) {
    case kFilterTypeAntique: convertAntique(record, bundle); break;
    case kFilterTypeBlackWhite: convertBlackAndWhite(record, bundle); break;
    case kFilterTypeBleachBypass: convertBleachBypass(record, bundle); break;
    case kFilterTypeBlur: convertBlur(record, bundle); break;
    case kFilterTypeBorders: convertBorders(record, bundle); break;
    case kFilterTypeColorEnhancer: convertColorEnhancer(record, bundle); break;
    case kFilterTypeCrossProcess: convertCrossProcess(record, bundle); break;
    case kFilterTypeClarity: convertClarity(record, bundle); break;
    case kFilterTypeGlow: convertGlow(record, bundle); break;
    case kFilterTypeGrunge: convertGrunge(record, bundle); break;
    case kFilterTypeHDRLook: convertHDRLook(record, bundle); break;
    case kFilterTypeLensBlur: convertLensBlur(record, bundle); break;
    case kFilterTypeLensFlare: convertLensFlare(record, bundle); break;
    case kFilterTypeNoiseReduction: convertNoiseReduction(record, bundle); break;
    case kFilterTypePhotoFilter: convertPhotoFilter(record, bundle); break;
    case kFilterTypePortraitEnhancer: convertPortraitEnhancer(record, bundle); break;
    case kFilterTypeSharpening: convertSharpening(record, bundle); break;
    case kFilterTypeDuotone: convertSplitTone(record, bundle); break;
    case kFilterTypeSunshine: convertSunshine(record, bundle); break;
    case kFilterTypeTexturizer: convertTexturizer(record, bundle); break;
    case kFilterTypeToneEnhancer: convertToneEnhancer(record, bundle); break;
    case kFilterTypeVignette: convertVignette(record, bundle); break;
    case kFilterTypeVintage: convertVintage(record, bundle); break;
    case kFilterTypeMasterOpacity: convertMasterOpacity(record, bundle); break;
    // Returning here skips blending and masks, and the caller then releases the bundle instead of
    // keeping it.
    default: return false;
  }
  if (bundle->hasBlendingOptions()) convertBlendingOptions(record, bundle);
  for (int32_t i = 0; i < record->bugMaskCount(); ++i) {
    CFDictionaryRef shape = ZRPreviewBugModelCreateDictionaryFromModel(record->bugMaskAt(i));
    if (!shape) continue;
    // A mask that cannot be added is logged and the loop goes on, so one bad mask costs neither
    // the others nor the layer.
    if (bundle->addBug(shape) != 0)
      ZRLogWithParams(0, kSource, 0, CFSTR("Could not add mask %d in file '%s'"), static_cast<int>(i),
                      Arg(currentFile).constData());
    // The shape came from a Create function, so this reference is given up whether or not the
    // bundle accepted it.
    CFRelease(shape);
  }
  return true;
}

// ---- Bundles into a preset -----------------------------------------------------------

int32_t ZRPresetConverter::findOverallSettingsBundle(const QList<ZRCoreStackBundle*>& bundles) {
  // Returns the first match. The index is valid only until the list changes, so createPresetData
  // uses it at once.
  for (int32_t i = 0; i < bundles.size(); ++i)
    if (bundles.at(i) && dynamic_cast<ZRCoreStackBundleOverallSettings*>(bundles.at(i))) return i;
  return -1;
}

// Builds a temporary stack from the bundles and archives it. The caller owns the returned data,
// and null means that some step failed. The list is changed: the overall settings bundle is taken
// out, the others stay and remain the caller's to release.
CFDataRef ZRPresetConverter::createPresetData(QList<ZRCoreStackBundle*>& bundles) {
  auto* stack = new PCStackCtrlr();
  ZRCoreStackGroup* effects = nullptr;
  ZRCoreStackBundle* overall = nullptr;
  CFDataRef data = nullptr;
  int32_t result = stack->makeEffectsGroup(effects);  // logs its own failure
  const int32_t index = result == 0 ? findOverallSettingsBundle(bundles) : -1;
  if (index >= 0) {
    // Taking the bundle out closes the gap for the effects loop below: from [A, overall, B] the
    // list becomes [A, B], so A goes in at 0 and B at 1. The reference now belongs to this
    // function.
    overall = bundles.takeAt(index);
    ZRCoreStackGroup* group = stack->overallSettingsGroup();
    auto* standard = group ? dynamic_cast<ZRCoreStackBundle*>(group->nodeAtIndex(0)) : nullptr;
    // The group's own first bundle is removed before the converted one goes in at position 0, so
    // that the converted one replaces it. If the removal fails, nothing is inserted.
    if (standard) result = stack->removeBundle(standard);
    if (result == 0) result = group ? stack->insertBundleAtIndex(group, 0, overall) : kZRNotFoundErr;
  }
  // The first failure ends the loop, and since result is then nonzero no archive is made from a
  // half-filled stack.
  for (int32_t i = 0; result == 0 && i < bundles.size(); ++i) {
    if (bundles.at(i)) result = stack->insertBundleAtIndex(effects, i, bundles.at(i));
  }
  // The stack's own steps log their failures; the archive's is logged here.
  if (result == 0) {
    result = stack->createArchive(nullptr, data);
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  }
  // Guards against a call that fails after setting data: callers judge success by the pointer
  // alone, so it must be null on failure.
  if (result != 0 && data) {
    CFRelease(data);
    data = nullptr;
  }
  // Set only when the bundle was taken from the list; the caller's cleanup no longer sees it, so
  // it is released here on success and failure alike.
  if (overall) overall->Release();
  stack->Release();
  return data;
}

// Returns a reference that the caller must release, whether the category was found or newly made.
// Null means that there is no service or that the lookup failed without giving a category.
ZRNDPresetCategory* ZRPresetConverter::createCategoryIfNecessary(const QString& name) {
  if (!mService) return nullptr;
  ZRNDPresetCategory* category = nullptr;
  const int32_t found = mService->getCategoryByNameCopy(QStringLiteral("User"), name, category, 0);
  if (found != 0 && found != kUserCancelledErr) ZR_LOG_EVENT(found);
  if (category) return category;
  // A failed lookup does not prove that the category is missing, so none is created; otherwise a
  // second one of the same name could arise.
  if (found != 0) return nullptr;
  category = new ZRNDPresetCategory();
  category->setName(name);
  category->setType(QStringLiteral("User"));
  category->setUsage(2);
  category->setVisibleToUser(true);
  const int32_t result = mService->saveCategory(category);
  // The preset's save reports what follows from a category the service did not take.
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return category;
}

// Builds the preset in memory only; the caller saves it and owns the reference. convertAPreset may
// still replace its uuid before saving.
ZRNDPresetWrapper* ZRPresetConverter::createPreset(ZRNDPresetCategory* category, const QString& name,
                                                    CFDataRef data) {
  auto* preset = new ZRNDPresetWrapper();
  preset->setUsage(2);
  preset->setFactory(false);
  preset->setName(name);
  preset->setVisibleToUser(true);
  preset->setData(data);
  // Membership is recorded by the category's uuid, not its name, so the category must be the one
  // found in or saved to the service.
  if (category) preset->addCategoryMembership(category->uuid());
  preset->setPluginID(QStringList{QText(kZRHBXPluginIDProcess)});
  return preset;
}
