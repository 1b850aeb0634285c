// Test helpers of the settings library: an image source that keeps what the model writes,
// a settings store in memory, a host that counts its beeps, a dictionary builder, and a
// model bound to a source image.
#pragma once

#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTBaseUtils.h>
#include <ResizeSettings/VTPrefsEx.h>
#include <ResizeSettings/VTSettingsHost.h>
#include <ResizeSettings/VTSettingsSource.h>
#include <ResizeSettings/VTSettingsStore.h>

#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <QMap>
#include <QStringList>

#include <filesystem>
#include <string>

// The resize module's image source as far as the model sees it, with its defaults.
class FakeSource : public VTSettingsSource {
 public:
  VTEngineSettings engineSettings() const override { return settings; }
  void setEngineSettings(const VTEngineSettings& s) override { settings = s; }
  int32_t checkInvalidateGalleryWings() override {
    ++wingChecks;
    return 0;
  }
  void resetAlgorithmVars() override {
    settings.biasY = 3;
    settings.textureThreshold = 25;
    settings.smoothness = 0;
    settings.algorithm = 0;
    settings.imageType = 0;
  }
  void resetGrain() override {
    settings.grainEnabled = false;
    settings.grainStrength = 50;
  }
  void resetSharpening() override {
    const VTEngineSettings defaults;
    settings.sharpenEnabled = false;
    settings.sharpenMethod = defaults.sharpenMethod;
    settings.sharpenRadius = defaults.sharpenRadius;
    settings.sharpenAmount = defaults.sharpenAmount;
    settings.sharpenThreshold = defaults.sharpenThreshold;
    settings.sharpenProtectShadows = defaults.sharpenProtectShadows;
  }
  bool galleryWrapOn() const override { return wrapOn; }
  int32_t galleryWrapMethod() const override { return wrapMethod; }
  int32_t galleryWrapSize() const override { return wrapSize; }
  float overlay(int channel) const override { return colour[channel]; }
  void enableGalleryWrap(bool on) override { wrapOn = on; }
  void setGalleryWrapMethod(int32_t method) override { wrapMethod = method; }
  void setGalleryWrapSize(int32_t pixels) override { wrapSize = pixels; }
  void SetGalleryWrapOverlayColorR(float v) override { colour[0] = v; }
  void SetGalleryWrapOverlayColorG(float v) override { colour[1] = v; }
  void SetGalleryWrapOverlayColorB(float v) override { colour[2] = v; }
  void SetGalleryWrapOverlayColorA(float v) override { colour[3] = v < 0 ? 0 : v > 1 ? 1 : v; }
  void setCropScene(const VTScene& scene) override { crop = scene; }
  void tilingEnabled(bool on) override { tiling = on; }
  float cropAngleDegrees() const override { return angle; }
  void setCropAngleDegrees(float degrees) override { angle = degrees; }

  VTEngineSettings settings;
  int wingChecks = 0;
  bool wrapOn = false;
  int32_t wrapMethod = 4;
  int32_t wrapSize = 0;
  float colour[4] = {0, 0, 0, 0};
  VTScene crop;
  bool tiling = false;
  float angle = 0;
};

// A settings store in memory, with groups as key prefixes.
class MemoryStore : public VTSettingsStore {
 public:
  void beginGroup(const QString& group) override { groups.append(group); }
  void endGroup() override {
    if (!groups.isEmpty()) groups.removeLast();
  }
  QVariant value(const QString& key, const QVariant& fallback) const override {
    return values.value(path(key), fallback);
  }
  void setValue(const QString& key, const QVariant& value) override { values.insert(path(key), value); }
  QString path(const QString& key) const { return (groups + QStringList{key}).join('/'); }

  QMap<QString, QVariant> values;
  QStringList groups;
};

// Installs the store for the test's life.
class StoreInstalled {
 public:
  explicit StoreInstalled(VTSettingsStore* store) { VTPrefsEx::SetSettings(store); }
  ~StoreInstalled() { VTPrefsEx::SetSettings(nullptr); }
};

// The user's data folder (and so the resize product's presets folder) of this test process.
// The core finds the product's folders once per process, so the folder is the process's own
// from before the first test (ProcessDataHome.cpp), and each test that asks for it starts
// from an empty one: tests never share preset files, whether they run side by side in
// processes of their own or one after another in one.
class PrivateDataHome {
 public:
  PrivateDataHome() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path(), error)) std::filesystem::remove_all(entry, error);
  }
  const std::string& path() const { return ProcessFolder().path(); }

  static zrtest::TempFolder& ProcessFolder();
};

// A host that counts its beeps and answers a crop tool when told one; installed for the
// test's life.
class RecordingHost : public VTSettingsHost {
 public:
  RecordingHost() { Install(this); }
  ~RecordingHost() override { Install(nullptr); }
  void beep() override { ++beeps; }
  bool cropToolOrientation(ZROrientation& orientation) const override {
    if (!hasTool) return false;
    orientation = tool;
    return true;
  }
  int beeps = 0;
  bool hasTool = false;
  ZROrientation tool{0, 0, 1, 1, 0, 0, 0};
};

// Builds a property-list dictionary.
class Dict {
 public:
  Dict()
      : mDict(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks)) {}
  ~Dict() { CFRelease(mDict); }
  Dict(const Dict&) = delete;
  Dict& operator=(const Dict&) = delete;
  Dict& integer(CFStringRef key, int32_t v) {
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &v);
    CFDictionarySetValue(mDict, key, n);
    CFRelease(n);
    return *this;
  }
  Dict& real(CFStringRef key, double v) {
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberDoubleType, &v);
    CFDictionarySetValue(mDict, key, n);
    CFRelease(n);
    return *this;
  }
  Dict& boolean(CFStringRef key, bool v) {
    CFDictionarySetValue(mDict, key, v ? kCFBooleanTrue : kCFBooleanFalse);
    return *this;
  }
  Dict& string(CFStringRef key, const std::string& v) {
    CFStringRef s = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(v.data()), CFIndex(v.size()),
                                            kCFStringEncodingUTF8, false);
    CFDictionarySetValue(mDict, key, s);
    CFRelease(s);
    return *this;
  }
  Dict& dict(CFStringRef key, const Dict& v) {
    CFDictionarySetValue(mDict, key, v.get());
    return *this;
  }
  CFMutableDictionaryRef get() const { return mDict; }

 private:
  CFMutableDictionaryRef mDict;
};

// +1: a string from UTF-8 text.
inline CFStringRef Text(const std::string& text) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()), CFIndex(text.size()),
                                 kCFStringEncodingUTF8, false);
}

// A document size preset {name, width, height, units {name}}.
inline void SizePreset(Dict& preset, float width, float height, const char* unit) {
  Dict units;
  units.string(CFSTR("name"), unit);
  CFNumberRef w = CFNumberCreate(nullptr, kCFNumberFloatType, &width);
  CFNumberRef h = CFNumberCreate(nullptr, kCFNumberFloatType, &height);
  CFDictionarySetValue(preset.get(), CFSTR("width"), w);
  CFDictionarySetValue(preset.get(), CFSTR("height"), h);
  CFRelease(w);
  CFRelease(h);
  preset.dict(CFSTR("units"), units).string(CFSTR("name"), "Print");
}
