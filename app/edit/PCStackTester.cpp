/*
 * Renders presets through short-lived stack controllers and compares the number of live images
 * before and after each render. Presets reach the central testPreset by ID, by photo setting, from
 * an iterator or by usage, and it keeps the counts that testLeaks logs. A test picture has to be
 * set first, since testPreset refuses to run without one. References obtained from the settings
 * service, and the service itself, are released by the method that asked for them.
 */
#include "PCStackTester.h"

#include "PCBundleSupport.h"
#include "PCStackCtrlr.h"

#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

namespace {

// Text from a preset file, short and without line breaks or other controls, for the log.
QByteArray forLog(const QString& text, int limit) {
  // Cuts before replacing, so the limit counts UTF-16 units of the text and the UTF-8 bytes can be
  // more. A line break between "a" and "b" comes out as "a?b".
  QString out = text.left(limit);
  for (QChar& c : out)
    if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
  return out.toUtf8();
}

}  // namespace

PCStackTester::~PCStackTester() { setTestImage(nullptr); }

// The new image is retained before the old one is released, and setting the same image again
// changes nothing. Null just lets go of the current image, which is how the destructor uses it.
void PCStackTester::setTestImage(__ZRImage* image) {
  if (image == mTestImage) return;
  if (image) ZRImageRetain(image);
  if (mTestImage) ZRImageRelease(mTestImage);
  mTestImage = image;
}

void PCStackTester::test(const ZRConfig& config) {
  bool on = false;
  // A switch that cannot be read counts as off, without a log entry.
  if (config.valueBool(QStringLiteral("core_stack"), QStringLiteral("preset_leak_test"), on) != kZRNoErr) return;
  if (on) testLeaks();
}

void PCStackTester::testLeaks() {
  ZRLogUTF8("-------Begin Preset Leak Test-------\n");
  ZRCoreImage::setTrackImages(true);
  loadTestImage();
  // The difference cannot wrap below zero, because mPassed only grows right after mTested does: 10
  // tested and 9 passed gives 1 failed.
  ZRLogUTF8("Tested %u  Passed: %u  Failed: %u\n", mTested, mPassed, mTested - mPassed);
  ZRCoreImage::setTrackImages(false);
  ZRLogUTF8("-------End Preset Leak Test-------\n");
}

void PCStackTester::loadTestImage() {
  const QImage picture = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/MavrelImageUnavailable"));
  __ZRImage* image = picture.isNull() ? nullptr : ZRQtImageUtils::createZRImageFromQImage(picture);
  if (!image) {
    PC_LOGGED(kZRObjectNotObtainedErr);
    return;
  }
  setTestImage(image);
  // setTestImage holds its own reference, so the one from the conversion is given up here.
  ZRImageRelease(image);
}

int32_t PCStackTester::testPreset(ZRNDPresetWrapper* preset) {
  if (!preset || !mTestImage) return PC_LOGGED(kZRBadArgumentErr);
  // Taken before the controller exists, so that whatever the controller, the image parameters and
  // the render allocate is part of the comparison.
  const int32_t before = ZRCoreImage::allocatedImageCount();
  QString report;
  int32_t result = kZRNoErr;
  {
    ZRHeldCore<PCStackCtrlr> stack(new PCStackCtrlr());
    ZRHeldCore<ZRCoreStackImageParams> image(new ZRCoreStackImageParams());
    const ZRRect bounds = ZRImageGetBounds(mTestImage);
    image->setBaseImage(mTestImage);
    image->setBounds(ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
    // Each step runs only if the one before succeeded: the picture is loaded, then the preset's
    // archive, then the stack is configured and rendered.
    result = stack->loadImage(image.get());
    if (result == kZRNoErr) result = stack->loadArchiveWithUsage(preset->data(), preset->usage());
    if (result == kZRNoErr) result = stack->configure();
    ZRCoreImage* rendered = nullptr;
    if (result == kZRNoErr) {
      ZRCoreStackCreateImageParams render;
      render.name = QStringLiteral("Test Leaks");
      (void)stack->effectsGroup();
      (void)stack->developGroup();
      result = stack->createImage(render, rendered);
    }
    if (rendered) {
      // The report is made while the rendered image is still alive, because it is needed only
      // after the count shows a difference, when the image is gone.
      report = ZRCoreImage::createReport(rendered);
      rendered->Release();
    }
    if (result != kZRNoErr) PC_LOGGED(result);
  }
  // Counted after the inner block has closed and its holders have let go of the controller and
  // parameters. Passing depends on the image count alone, not on the render's result: 5 before and
  // 5 after passes, 5 before and 6 after is logged as a leak.
  ++mTested;
  if (ZRCoreImage::allocatedImageCount() == before)
    ++mPassed;
  else
    logFailedPresetTest(preset->uuid(), preset->name(), report);
  return result;
}

int32_t PCStackTester::testPreset(const std::string& presetId) {
  ZRNDService* service = mPhotoSettings();
  if (!service) return PC_LOGGED(kZRObjectNotObtainedErr);
  ZRNDPresetWrapper* preset = nullptr;
  int32_t result = service->getPresetCopy(presetId, preset);
  if (result == kZRNoErr && preset) result = testPreset(preset);
  else PC_LOGGED(result != kZRNoErr ? result : kZRNotFoundErr);
  if (preset) preset->Release();
  service->Release();
  return result;
}

int32_t PCStackTester::testPhotoSetting(const QString& photoKey, const QString& moduleId) {
  ZRNDService* service = mPhotoSettings();
  if (!service) return PC_LOGGED(kZRObjectNotObtainedErr);
  ZRNDPresetWrapper* setting = nullptr;
  int32_t result = service->getSettingForPhotoCopy(photoKey, moduleId, setting);
  if (result == kZRNoErr && setting) result = testPreset(setting);
  else PC_LOGGED(result != kZRNoErr ? result : kZRNotFoundErr);
  if (setting) setting->Release();
  service->Release();
  return result;
}

int32_t PCStackTester::testPresets(IZRNDServicePresetIterator* presets) {
  if (!presets) return PC_LOGGED(kZRBadArgumentErr);
  while (ZRNDPresetWrapper* preset = presets->next()) {
    ZRCoreImage::resetImageTracking();
    const int32_t result = testPreset(preset);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

// Always answers kZRNoErr, even without a service; failures show up in the log and end the walk.
int32_t PCStackTester::testPresetsUsage(int32_t usage, const QString& pluginID) {
  (void)pluginID;
  ZRNDService* service = mPhotoSettings();
  if (!service) return kZRNoErr;
  QList<ZRNDPresetCategory*> categories;
  int32_t result = service->categoriesByUsageCopy(usage, categories);
  if (result != kZRNoErr) PC_LOGGED(result);
  for (ZRNDPresetCategory* category : categories) {
    if (result != kZRNoErr) break;
    IZRNDServicePresetIterator* presets = nullptr;
    result = service->presetsByCategoryCopy(category->uuid(), presets);
    if (result == kZRNoErr && presets) result = testPresets(presets);
    else PC_LOGGED(result);
    if (presets) presets->Release();
  }
  // Runs after an early break too, so the categories that were not reached are also released.
  for (ZRNDPresetCategory* category : categories) category->Release();
  service->Release();
  return kZRNoErr;
}

// Renders on a clone, so the given controller is not the one that makes the image; clone and image
// are released whether or not the steps succeed.
int32_t PCStackTester::testZRImage100Leak(PCStackCtrlr* stack) {
  if (!stack) return PC_LOGGED(kZRBadArgumentErr);
  PCStackCtrlr* clone = nullptr;
  int32_t result = stack->createClonedStackCtrlr(clone, false);
  __ZRImage* image = nullptr;
  if (result == kZRNoErr && clone) result = clone->createZRImage100(image);
  if (result != kZRNoErr) PC_LOGGED(result);
  if (image) ZRImageRelease(image);
  if (clone) clone->Release();
  return result;
}

void PCStackTester::logFailedPresetTest(const QString& presetUuid, const QString& presetName, const QString& report) {
  // Names come from preset files: logged short.
  ZRLogUTF8("------Leaking Preset Name: %s, %s\n", forLog(presetUuid, 64).constData(),
            forLog(presetName, 100).constData());
  // Passed as an argument and not as the format, so a percent sign in the report is printed as it
  // is.
  ZRLogUTF8("%s", report.toUtf8().constData());
}
