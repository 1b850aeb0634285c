/*
 * Answers where the earlier product's folders are, maps legacy filter names to bundles, and reads
 * the layer list out of a legacy preset file. The folder functions share one locked state: a URL
 * is worked out on the first question, may be replaced by a setter, and is dropped when the last
 * converter is destroyed. The lookup tables belong to the single converter and are filled in its
 * constructor. Reading a file goes from raw bytes to a property list to a copied array, and a
 * failure at any of these steps ends in null.
 */
#include "ZRPresetConverter.h"

#include "KLAssetMgr.h"
#include "KLUtils.h"
#include "PCModel.h"

#include <HBX/EEPresetValues.h>

#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <mutex>

const CFStringRef ZRPresetConverter::kFilterTypeKey = CFSTR("filterType");

namespace {

// The class-wide state. The mutex is taken by every converter's construction and
// destruction and by every folder question (records ask from the converter's thread); it
// guards the two URLs and the live count, and is never held while anything else is locked.
struct ConverterFolders {
  std::mutex mutex;
  CFURLRef system = nullptr;  // retained, or null
  CFURLRef user = nullptr;    // retained, or null
  int32_t live = 0;
};

ConverterFolders& Folders() {
  // Never destroyed: converters on worker threads may still run while the process exits.
  static ConverterFolders* folders = new ConverterFolders;
  return *folders;
}

// The caller holds the lock. The new URL is retained before the old one is released, so setting
// the URL that the slot already holds cannot free it in between. A null url just empties the slot.
void Replace(CFURLRef& slot, CFURLRef url) {
  if (url) CFRetain(url);
  if (slot) CFRelease(slot);
  slot = url;
}

// +1: the earlier product's folder as a folder URL, or null.
CFURLRef CreateFolderURL(bool user) {
  const ZRQtPath folder = user ? ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinEffects, QString())
                               : ZRQtPathUtils::getSystemDataPathForProduct(kZRProductKestinEffects);
  if (folder.text().isEmpty()) return nullptr;
  return ZRQtStringUtils::createFileSystemRepresentationFromQString(ZRPresetConverter::versionTenPath(folder.text()),
                                                                    true);
}

// The kept URL, worked out when none is kept; with the lock held.
CFURLRef KeptURL(ConverterFolders& folders, bool user) {
  CFURLRef& slot = user ? folders.user : folders.system;
  // A null result leaves the slot empty, so a folder that could not be found is looked for again
  // at the next question. The mutex is not recursive, so nothing called from here may ask a folder
  // question itself.
  if (!slot) slot = CreateFolderURL(user);  // +1 kept by the slot
  return slot;
}

CFStringRef CopyPath(bool user) {
  ConverterFolders& folders = Folders();
  // Held until the path string has been made: otherwise a setter or the last destructor on another
  // thread could release the URL while it is being read.
  std::lock_guard<std::mutex> lock(folders.mutex);
  CFURLRef url = KeptURL(folders, user);
  CFStringRef path = url ? ZRFileMgrGetFileSystemRepresentationCopy(url) : nullptr;
  // No folder and a failed path copy both come out as an empty string, which the caller releases
  // like any other.
  return path ? path : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
}

}  // namespace

ZRPresetConverter::ZRPresetConverter() : mService(ZRNDService::sharedInstanceAddRef()) {
  // Legacy names and bundles do not always match in wording: "filterClarity" leads to
  // kBundleDynamicContrast, "filterDuotone" to kBundleSplitTone and "filterPortraitEnhancer" to
  // kBundleSkinRetouching.
  static const struct {
    const char* name;
    FilterTypeID type;
    const QString* bundle;
  } kRows[] = {
      {"filterAntique", kFilterTypeAntique, &PCModel::kBundleAntique},
      {"filterBlackWhite", kFilterTypeBlackWhite, &PCModel::kBundleEffectsBlackAndWhite},
      {"filterBleachBypass", kFilterTypeBleachBypass, &PCModel::kBundleBleachBypass},
      {"filterBlur", kFilterTypeBlur, &PCModel::kBundleBlur},
      {"filterBorders", kFilterTypeBorders, &PCModel::kBundleBorders},
      {"filterColorEnhancer", kFilterTypeColorEnhancer, &PCModel::kBundleColorEnhancer},
      {"filterCrossProcess", kFilterTypeCrossProcess, &PCModel::kBundleCrossProcess},
      {"filterClarity", kFilterTypeClarity, &PCModel::kBundleDynamicContrast},
      {"filterGlow", kFilterTypeGlow, &PCModel::kBundleGlow},
      {"filterGrunge", kFilterTypeGrunge, &PCModel::kBundleGrunge},
      {"filterHDRLook", kFilterTypeHDRLook, &PCModel::kBundleHDRLook},
      {"filterLensBlur", kFilterTypeLensBlur, &PCModel::kBundleLensBlur},
      {"filterLensFlare", kFilterTypeLensFlare, &PCModel::kBundleLensFlare},
      {"filterNoiseReduction", kFilterTypeNoiseReduction, &PCModel::kBundleNoiseReduction},
      {"filterPhotoFilter", kFilterTypePhotoFilter, &PCModel::kBundlePhotoFilter},
      {"filterPortraitEnhancer", kFilterTypePortraitEnhancer, &PCModel::kBundleSkinRetouching},
      {"filterSharpening", kFilterTypeSharpening, &PCModel::kBundleSharpening},
      {"filterDuotone", kFilterTypeDuotone, &PCModel::kBundleSplitTone},
      {"filterSunshine", kFilterTypeSunshine, &PCModel::kBundleSunshine},
      {"filterTexturizer", kFilterTypeTexturizer, &PCModel::kBundleTextures},
      {"filterToneEnhancer", kFilterTypeToneEnhancer, &PCModel::kBundleToneEnhancer},
      {"filterVignette", kFilterTypeVignette, &PCModel::kBundleVignette},
      {"filterVintage", kFilterTypeVintage, &PCModel::kBundleVintage},
      {"filterMasterOpacity", kFilterTypeMasterOpacity, &PCModel::kBundleOverallSettings},
  };
  // Each row feeds both maps, so a name is resolved in two steps, name to type and type to bundle
  // id. A type may stand in one row only, because a second insert would replace the first bundle
  // id.
  for (const auto& row : kRows) {
    mFilterTypes.insert(QString::fromLatin1(row.name), row.type);
    mBundleIDs.insert(row.type, *row.bundle);
  }
  // Channels 0 to 3 take the curve type of the same number, so the two numberings must stay in
  // step.
  for (CurvesChannelType channel = 0; channel < 4; ++channel)
    mCurveChannels.insert(channel, static_cast<ZRBezierCurveType>(channel));
  ConverterFolders& folders = Folders();
  std::lock_guard<std::mutex> lock(folders.mutex);
  // Counted last: if filling the tables throws, the destructor does not run, and the count must
  // not have been raised by then.
  ++folders.live;
}

ZRPresetConverter::~ZRPresetConverter() {
  // Released before the lock is taken, so the service's own work does not run under the class-wide
  // mutex.
  if (mService) mService->Release();
  ConverterFolders& folders = Folders();
  std::lock_guard<std::mutex> lock(folders.mutex);
  // With two converters the first to go lowers the count to 1 and returns; the second reaches 0
  // and clears the folders.
  if (--folders.live > 0) return;
  folders.live = 0;
  // This also drops URLs that were given through the setters, so later questions fall back to the
  // worked-out folders.
  Replace(folders.system, nullptr);
  Replace(folders.user, nullptr);
}

// Setting null does not make the getter answer null: it empties the slot, and the next question
// works the folder out again.
void ZRPresetConverter::setPluginSystemFolderNameUrl(CFURLRef url) {
  ConverterFolders& folders = Folders();
  std::lock_guard<std::mutex> lock(folders.mutex);
  Replace(folders.system, url);
}

void ZRPresetConverter::setPluginUserFolderNameUrl(CFURLRef url) {
  ConverterFolders& folders = Folders();
  std::lock_guard<std::mutex> lock(folders.mutex);
  Replace(folders.user, url);
}

// The lock ends with the return and no reference is added. Callers that cannot rely on the URL
// staying kept use the string copies, which are made under the lock.
CFURLRef ZRPresetConverter::getPluginSystemFolderNameUrl() {
  ConverterFolders& folders = Folders();
  std::lock_guard<std::mutex> lock(folders.mutex);
  return KeptURL(folders, false);
}

CFURLRef ZRPresetConverter::getPluginUserFolderNameUrl() {
  ConverterFolders& folders = Folders();
  std::lock_guard<std::mutex> lock(folders.mutex);
  return KeptURL(folders, true);
}

CFStringRef ZRPresetConverter::getPluginSystemFolderNameStrCopy() { return CopyPath(false); }

CFStringRef ZRPresetConverter::getPluginUserFolderNameStrCopy() { return CopyPath(true); }

QString ZRPresetConverter::versionTenPath(const QString& productFolder) {
  // QString::replace edits in place, so it works on a copy. If the version text were "12",
  // "/a/12/x12" would become "/a/10/x10": parent folders are changed too, not just the last
  // component.
  QString path = productFolder;
  return path.replace(ZRQtStringUtils::createQStringFromCFStringRef(kZRProductVersionNumber), QStringLiteral("10"),
                      Qt::CaseSensitive);
}

HBXAssetCollection* ZRPresetConverter::acquireTextureCollection() {
  return KLAssetMgr::sharedInstance()->acquireTextureCollection();
}

void ZRPresetConverter::releaseTextureCollection() { KLAssetMgr::sharedInstance()->releaseTextureCollection(); }

HBXAssetCollection* ZRPresetConverter::acquireBorderCollection() {
  return KLAssetMgr::sharedInstance()->acquireBorderCollection();
}

void ZRPresetConverter::releaseBorderCollection() { KLAssetMgr::sharedInstance()->releaseBorderCollection(); }

int32_t ZRPresetConverter::liveConverterCount() {
  ConverterFolders& folders = Folders();
  std::lock_guard<std::mutex> lock(folders.mutex);
  return folders.live;
}

CFArrayRef ZRPresetConverter::createLayerList(const QString& path) const {
  // The size is checked on the open file, so a file swapped after a check cannot grow past it.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ZRLogUTF8("ZRPresetConverter: could not open preset file %s\n", KLUtils::logText(path).constData());
    return nullptr;
  }
  // Asking for one byte more than the limit tells a full-sized file from a larger one: 16777216
  // bytes come back as that many and pass, while a larger file gives 16777217 and is refused
  // without being read further.
  const QByteArray bytes = file.read(kMaxPresetFileBytes + 1);
  if (bytes.size() > kMaxPresetFileBytes) {
    ZRLogUTF8("ZRPresetConverter: preset file %s is larger than %lld bytes\n", KLUtils::logText(path).constData(),
              static_cast<long long>(kMaxPresetFileBytes));
    return nullptr;
  }
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return nullptr;
  // Bytes that do not parse give null here, and the case is logged below as a file without a layer
  // list.
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  CFArrayRef layers = nullptr;
  // The top level of a property list can also be an array, a string or another type, so the type
  // is checked before the cast.
  if (list && CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    layers = EEPresetValues::readArray(static_cast<CFDictionaryRef>(list), CFSTR("layerList"));
  }
  // 256 layers pass and 257 are refused. An empty array passes too and is returned as an empty
  // list, not as null.
  if (layers && CFArrayGetCount(layers) > kMaxLayers) {
    ZRLogUTF8("ZRPresetConverter: preset file %s lists %ld layers, more than %d\n", KLUtils::logText(path).constData(),
              static_cast<long>(CFArrayGetCount(layers)), kMaxLayers);
    layers = nullptr;
  } else if (!layers) {
    ZRLogUTF8("ZRPresetConverter: preset file %s holds no layer list\n", KLUtils::logText(path).constData());
  }
  // The array belongs to the property list, so it must be copied before the list is released; the
  // copy keeps the layers alive for the caller.
  CFArrayRef copy = layers ? CFArrayCreateCopy(nullptr, layers) : nullptr;
  if (list) CFRelease(list);
  return copy;
}

// Measures how far the value lies from fromMax, scales that distance, and steps back from toMax by
// it. For 25 in 0 .. 100 onto 0 .. 1, d is 75, s is 0.75 and the result 0.25; onto 1 .. 0 it is
// 0.75. A value equal to fromMax gives exactly toMax. Nothing is clamped: 150 in the first example
// gives 1.5.
float ZRPresetConverter::remap(float value, float fromMin, float fromMax, float toMin, float toMax) {
  // An empty source range would divide by zero below.
  if (fromMin == fromMax || toMin == toMax) return -1.0f;
  const float lo = std::min(fromMin, fromMax);
  const float hi = std::max(fromMin, fromMax);
  const float nlo = std::min(toMin, toMax);
  const float nhi = std::max(toMin, toMax);
  const float d = lo == fromMin ? hi - value : value - lo;
  const float s = d * (nhi - nlo) / (hi - lo);
  return nlo == toMin ? nhi - s : nlo + s;
}
