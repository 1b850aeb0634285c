// ZRPresetConverter: the converter of the earlier effects product's presets. This part holds
// what the converter answers class-wide, so that a legacy record can ask it without a
// converter object: where the earlier product's system and user folders are, and the key
// that names a layer's legacy filter, and the extras manager's shared texture and border
// collections that the Texturizer and Borders records read.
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

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <QString>
#include <QtGlobal>

#include <stdint.h>

class HBXAssetCollection;

class ZRPresetConverter {
 public:
  // "filterType": the key under which a layer dictionary names its legacy filter, and the
  // key every record is built with.
  static const CFStringRef kFilterTypeKey;
  // The most layers read from one preset: the earlier product's presets hold a few dozen.
  static constexpr int32_t kMaxLayers = 256;

  // Counts the converter as live.
  ZRPresetConverter();
  // The last live converter releases the class-wide folders.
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
};
