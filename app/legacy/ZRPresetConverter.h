// ZRPresetConverter: the converter of the earlier effects product's presets (".ZREffects"
// files) into user presets of the settings and preset service. Each legacy layer becomes
// one stack bundle, filled from its legacy record by the conversion of its filter; the
// bundles of one file are archived on a scratch stack controller into the data of one new
// preset (usage 2, the editing module's), saved in a "User" category named after the
// legacy category folder, made when missing.
//
// Two entries: convert(folder) walks a folder of category folders (the one-time
// conversion of an old user's presets) and ends with a report line; convertAPreset
// converts one file (preset packages, the import command). A failing layer or file never
// stops a run: it is passed over with a log line. The caller builds the converter on its
// own thread and destroys it afterwards; the run lets that thread's event loop turn after
// each layer, each file and each category folder. A run started from such a turn while
// another runs on the same thread is refused (1025, or false), so no conversion ever sees
// a half-done one beneath it.
//
// Outside names: category folders and preset files that are symbolic links are passed
// over; every category and preset name must be one path component (no "/", NUL, "." or
// "..") of at most 255 bytes in UTF-8, else it is refused (1005, or an error of the run);
// a preset's name is its file's name up to the last dot. Names only ever reach the log as
// arguments, escaped, never as formats.
//
// The class also answers, class-wide, so that a legacy record can ask without a converter
// object: where the earlier product's system and user folders are, the key that names a
// layer's legacy filter, and the extras manager's shared texture and border collections
// that the Texturizer and Borders records read.
//
// Folders. The system folder is the earlier product's folder in the shared data folder, the
// user folder its folder in the user's data folder; in both paths every occurrence of the
// current version text is replaced by "10", so version 10's folders are found. Each is
// worked out on first use (or set) and kept until the last live converter goes; the next
// question works it out again.
//
// Threads: converters run on worker threads, two at a time at most in practice; the
// class-wide folders and the count of live converters are guarded by one lock (see the .cpp),
// which every function here takes briefly. The collections are the extras manager's, under
// its own lock.
#pragma once

#include "FilterTypeID.h"
#include "KECurves.h"

#include <ZRCore/ZRBezierCurve.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <stdint.h>

class HBXAssetCollection;
class KEFilterData;
class KEPresetCurves;
class ZRCoreStackBundle;
class ZRCoreStackBundleCurvesData;
class ZRNDPresetCategory;
class ZRNDPresetWrapper;
class ZRNDService;

class ZRPresetConverter {
 public:
  // "filterType": the key under which a layer dictionary names its legacy filter, and the
  // key every record is built with.
  static const CFStringRef kFilterTypeKey;
  // The most layers read from one preset: the earlier product's presets hold a few dozen.
  static constexpr int32_t kMaxLayers = 256;

  // The identity of an existing preset of a category: its name lower-cased and its uuid.
  struct PresetId {
    QString name;
    QString uuid;
  };
  // The longest category or preset name, in UTF-8 bytes.
  static constexpr int32_t kMaxNameBytes = 255;

  // Fills the tables, takes a reference on the preset service and counts the converter
  // as live.
  ZRPresetConverter();
  // Releases the service; the last live converter releases the class-wide folders.
  virtual ~ZRPresetConverter();
  ZRPresetConverter(const ZRPresetConverter&) = delete;
  ZRPresetConverter& operator=(const ZRPresetConverter&) = delete;

  // Retain the new URL (may be null), release the old one.
  static void setPluginSystemFolderNameUrl(CFURLRef url);
  static void setPluginUserFolderNameUrl(CFURLRef url);
  // The folder's URL, worked out first when none is kept; lent: valid while a converter
  // lives or until the next set. Null when the product has no such folder.
  static CFURLRef getPluginSystemFolderNameUrl();
  static CFURLRef getPluginUserFolderNameUrl();
  // +1: the folder's path as a new string each time (the empty string when there is none).
  static CFStringRef getPluginSystemFolderNameStrCopy();
  static CFStringRef getPluginUserFolderNameStrCopy();

  // A product folder's path with every occurrence of the current version text replaced by
  // "10" (case-sensitive): where version 10 of the earlier product keeps that folder.
  static QString versionTenPath(const QString& productFolder);

  // The extras manager's texture and border collections (KLAssetMgr) with one more
  // reference for the caller, and the release of that reference; the manager builds a
  // collection on the first acquire and forgets it at the last release.
  static HBXAssetCollection* acquireTextureCollection();
  static void releaseTextureCollection();
  static HBXAssetCollection* acquireBorderCollection();
  static void releaseBorderCollection();

  // How many converters live now.
  static int32_t liveConverterCount();

  // Set: convertAPreset leaves an existing preset of the same name (any case) alone. The
  // folder run never replaces one, whatever the flag.
  bool noOverwrite = false;
  // The legacy preset file being converted: the file the layer messages name.
  QString currentFile;

  // Converts every category folder of `folder` (passing over "Favorites" in any case and
  // links; "Black and White" goes to the category "Black & White") and logs the report
  // line. False only when refused (another run of this thread is under way).
  bool convert(const QString& folder);
  // Converts one legacy file into the preset `name` of the user category `category`: 0;
  // 1005 for an empty or unusable name or path; 1016 when the file holds no layer list;
  // 1003 when no layer converts or the preset cannot be put together; 1025 when refused;
  // the service's code otherwise. An existing preset of the name is replaced (it keeps
  // its uuid), or with noOverwrite left alone (0).
  int32_t convertAPreset(const QString& category, const QString& name, const QString& path);
  // The presets of the user category `category` by lower-cased name (empty when there is
  // no such category): 0, or the service's code.
  int32_t getPresetNamesInCategory(const QString& category, QMap<QString, PresetId>& names);
  // Appends one bundle (+1 each, for the caller) per layer of `layers` that converts.
  bool convert(CFArrayRef layers, QList<ZRCoreStackBundle*>& bundles);
  // Fills `bundle` from `record` by the conversion of `type`, then the blending options
  // and bug masks; false for a type without a conversion.
  bool convert(FilterTypeID type, KEFilterData* record, ZRCoreStackBundle*& bundle);
  // +1: the archive of a scratch stack holding the bundles (an overall-settings bundle is
  // taken out of the list and put in place of the default one), or null.
  CFDataRef createPresetData(QList<ZRCoreStackBundle*>& bundles);
  // The index of the first overall-settings bundle, or -1.
  static int32_t findOverallSettingsBundle(const QList<ZRCoreStackBundle*>& bundles);
  // +1: the user category of the name, made and saved when missing; null on failure.
  ZRNDPresetCategory* createCategoryIfNecessary(const QString& name);
  // +1: a new preset of the editing module in the category, holding `data`.
  ZRNDPresetWrapper* createPreset(ZRNDPresetCategory* category, const QString& name, CFDataRef data);
  // Whether `name` may name a category or preset: one path component of at most
  // kMaxNameBytes bytes.
  static bool isUsableName(const QString& name);

  // The bundle class id of a filter type (empty for none) and the type of a legacy filter
  // name (0 for none).
  QString bundleClassID(FilterTypeID type) const { return mBundleIDs.value(type); }
  FilterTypeID filterType(const QString& name) const { return mFilterTypes.value(name, 0); }

  // The largest preset file read.
  static constexpr qint64 kMaxPresetFileBytes = 16 * 1024 * 1024;

  // +1: the "layerList" array of the legacy preset file at `path`, or null (logged) when
  // the file cannot be read, is larger than kMaxPresetFileBytes, is no property list whose
  // top level is a dictionary, has no "layerList" array, or lists more than kMaxLayers
  // layers. The file's bytes are parsed as they stand, so names in any script survive.
  // Elements that are no dictionary stay in the array (they name no filter).
  CFArrayRef createLayerList(const QString& path) const;

  // `value` mapped linearly from fromMin .. fromMax onto toMin .. toMax, in single
  // precision (either range may be reversed); -1 when either range is empty.
  static float remap(float value, float fromMin, float fromMax, float toMin, float toMax);

  // The record's style curves into the bundle's curves data (composite selected).
  static void convertCurvesData(KEPresetCurves* curves, ZRCoreStackBundleCurvesData*& target);

 private:
  // The shared steps.
  static bool convertBlendingOptions(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertMasterOpacity(KEFilterData* record, ZRCoreStackBundle*& bundle);
  // Tone and colour looks.
  static bool convertVintage(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertCrossProcess(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertBleachBypass(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertSunshine(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertColorEnhancer(KEFilterData* record, ZRCoreStackBundle*& bundle);
  bool convertToneEnhancer(KEFilterData* record, ZRCoreStackBundle*& bundle) const;
  static bool convertHDRLook(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertClarity(KEFilterData* record, ZRCoreStackBundle*& bundle);
  // Black and white, toning and photo filter.
  static bool convertBlackAndWhite(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertAntique(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertSplitTone(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertPhotoFilter(KEFilterData* record, ZRCoreStackBundle*& bundle);
  // Blur, sharpening, noise and portrait.
  static bool convertBlur(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertLensBlur(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertSharpening(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertNoiseReduction(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertPortraitEnhancer(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertGlow(KEFilterData* record, ZRCoreStackBundle*& bundle);
  // Borders, textures, grunge, lens flare and vignette.
  static bool convertBorders(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertTexturizer(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertGrunge(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertLensFlare(KEFilterData* record, ZRCoreStackBundle*& bundle);
  static bool convertVignette(KEFilterData* record, ZRCoreStackBundle*& bundle);

  // The folder run's steps for one category folder and one file of it.
  struct RunCounts {
    int32_t found = 0;
    int32_t converted = 0;
    int32_t errors = 0;
  };
  void convertCategoryFolder(const QString& folder, const QString& category, RunCounts& counts);
  void convertFolderFile(const QString& path, const QString& category, QMap<QString, PresetId>& existing,
                         RunCounts& counts);

  ZRNDService* mService;  // one reference, or null when no service is installed
  QMap<QString, FilterTypeID> mFilterTypes;
  QMap<FilterTypeID, QString> mBundleIDs;
  QMap<CurvesChannelType, ZRBezierCurveType> mCurveChannels;
};
