// PCStackTester: a diagnostic for image leaks of the adjustment stack. Under the core
// configuration switch "core_stack" / "preset_leak_test" the main window's start-up has
// it render presets onto a small picture through a stack controller of their own and
// checks that the stack's count of live images is the same before and after each; a
// preset that leaves images behind is logged with its name and the report of its render.
// Failures are logged and never stop start-up. Main thread.
#pragma once

#include "KLServiceAsk.h"

#include <ZRCore/ZRImageTypes.h>

#include <QString>

#include <stdint.h>
#include <string>

class IZRNDServicePresetIterator;
class PCStackCtrlr;
class ZRConfig;
class ZRNDPresetWrapper;
class ZRNDService;

class PCStackTester {
 public:
  // The presets and photo settings tested are those of the per-photo settings `photoSettings`
  // answers (with a reference for the caller; null while stopped).
  explicit PCStackTester(KLServiceAsk<ZRNDService*> photoSettings) : mPhotoSettings(std::move(photoSettings)) {}
  virtual ~PCStackTester();
  PCStackTester(const PCStackTester&) = delete;
  PCStackTester& operator=(const PCStackTester&) = delete;

  // Reads the switch of `config` and runs the test when it is on.
  void test(const ZRConfig& config);
  void testLeaks();
  // One preset record rendered onto the test picture: 0 or the failing step's code.
  int32_t testPreset(ZRNDPresetWrapper* preset);
  int32_t testPreset(const std::string& presetId);
  int32_t testPhotoSetting(const QString& photoKey, const QString& moduleId);
  // Every preset of the iterator, the image count reset before each; the first failure
  // ends the walk and is the result.
  int32_t testPresets(IZRNDServicePresetIterator* presets);
  // Every preset of every category of the usage; failures are logged and end the walk.
  int32_t testPresetsUsage(int32_t usage, const QString& pluginID);
  // A clone of the controller rendered once at full size.
  int32_t testZRImage100Leak(PCStackCtrlr* stack);
  // The test picture: the widget kit's picture of an unavailable photo, our own art.
  void loadTestImage();
  void setTestImage(__ZRImage* image);
  __ZRImage* testImage() const { return mTestImage; }
  void logFailedPresetTest(const QString& presetUuid, const QString& presetName, const QString& report);

  unsigned passed() const { return mPassed; }
  unsigned tested() const { return mTested; }

 private:
  const KLServiceAsk<ZRNDService*> mPhotoSettings;
  __ZRImage* mTestImage = nullptr;  // retained
  unsigned mPassed = 0;
  unsigned mTested = 0;
};
