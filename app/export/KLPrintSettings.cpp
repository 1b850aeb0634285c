/*
 * Fills the settings of a print run from the application's stored values, lets the dialog edit
 * them in place and writes the per-printer part back. The constructor settles the printer first,
 * because the driver bytes, colour profile and intent are looked up by its name, and the print
 * area then comes from the driver. The application settings are asked for again in each method, so
 * no pointer to them is kept between calls.
 */
#include "KLPrintSettings.h"

#include "KLPrintDriverSettings.h"
#include "KLPrintPage.h"
#include "KLPrintSettingsDialog.h"
#include "KLSettings.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <algorithm>

KLPrintSettings::KLPrintSettings(const KLPrintServices& services)
    : driverSettings(std::make_unique<KLPrintDriverSettings>()), mServices(services) {
  KLSettings* settings = &mServices.settings();
  // A stored unit other than centimetres reads as inches.
  printAreaUnits = settings->mPrintAreaUnits == kPrintAreaUnitsCentimeters ? kPrintAreaUnitsCentimeters
                                                                           : kPrintAreaUnitsInches;
  const QString last = settings->mPrinter;
  bool restored = false;
  if (!last.isEmpty()) {
    QByteArray driverData;
    int intent = kPrintCMRenderingIntentPrinterManaged;
    settings->printerSettings(last, driverData, colorProfile, intent);
    // A stored number outside the known intents is pulled to the nearer end of the range before it
    // is used as one.
    renderingIntent = std::clamp<int>(intent, kPrintCMRenderingIntentRelativeColorimetric,
                                      kPrintCMRenderingIntentPrinterManaged);
    if (!driverData.isEmpty()) {
      driverSettings->init(last, driverData);
      // Bytes that did not read back were replaced by the printer's defaults: those are
      // written below, so the bad data does not come back next time.
      QString storedPrinter;
      QPageLayout storedLayout;
      int storedCopies = 1;
      restored = KLPrintDriverSettings::readDriverData(driverData, storedPrinter, storedLayout, storedCopies) &&
                 driverSettings->printerName() == storedPrinter;
    } else {
      driverSettings->init(last);
    }
  } else {
    driverSettings->init();
    settings->mPrinter = driverSettings->printerName();
  }
  // Read only after one of the init() calls above, since the area belongs to the printer and paper
  // they set up.
  printArea = driverSettings->imageableArea();
  if (!restored)
    settings->setPrinterSettings(driverSettings->printerName(), driverSettings->serializedDriverData(), colorProfile,
                                 renderingIntent);
}

// The base classes are constructed afresh, so the copy starts its own reference count instead of
// taking over the count of `other`.
KLPrintSettings::KLPrintSettings(const KLPrintSettings& other)
    : CBaseCore(),
      HBXPrintSettings(),
      driverSettings(other.driverSettings ? std::make_unique<KLPrintDriverSettings>(*other.driverSettings) : nullptr),
      printAreaUnits(other.printAreaUnits),
      printResolution(other.printResolution),
      renderingIntent(other.renderingIntent),
      colorProfile(other.colorProfile),
      printArea(other.printArea),
      scaleMode(other.scaleMode),
      imageOffset(other.imageOffset),
      mServices(other.mServices) {}

KLPrintSettings::~KLPrintSettings() = default;

void KLPrintSettings::persistStickyItems() {
  if (!driverSettings) return;
  KLSettings* settings = &mServices.settings();
  settings->mPrinter = driverSettings->printerName();
  settings->setPrinterSettings(driverSettings->printerName(), driverSettings->serializedDriverData(), colorProfile,
                               renderingIntent);
}

int KLPrintSettings::display(QWidget* parent, bool allowPrintAll, CFArrayRef pages) {
  KLPrintPage* page = nullptr;
  if (pages != nullptr && CFArrayGetCount(pages) > 0)
    page = static_cast<KLPrintPage*>(const_cast<void*>(CFArrayGetValueAtIndex(pages, 0)));
  int answer = 2;
  {
    // The inner scope destroys the dialog, and with it the dialog's reference to this record,
    // before the units are stored.
    KLPrintSettingsDialog dialog(*this, allowPrintAll, page, parent);
    const int result = dialog.exec();
    if (result != 0) answer = dialog.printAllChosen() ? 1 : 0;
  }
  mServices.settings().mPrintAreaUnits = printAreaUnits;
  return answer;
}

void KLPrintSettings::setScaleMode(KLPrintAreaImageScaleMode mode) {
  // Choosing the current mode again keeps the offset the user has set.
  if (mode == scaleMode) return;
  scaleMode = mode;
  imageOffset = ZRPoint{0, 0};
}

int32_t KLPrintSettings::clampResolution(int64_t resolution) {
  return static_cast<int32_t>(std::clamp<int64_t>(resolution, kPrintMinResolution, kPrintMaxResolution));
}

int32_t KLPrintSettings::createChosenProfile(__ZRColorProfile*& profile) const {
  profile = nullptr;
  if (renderingIntent == kPrintCMRenderingIntentPrinterManaged) return 0;
  CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(colorProfile);
  int32_t result = ZRColorProfileCreateWithName(name, &profile);
  if (name != nullptr) CFRelease(name);
  // A name that no installed profile has any more: nothing to convert into.
  if (result == 0 && profile != nullptr && !ZRColorProfileIsValid(profile)) result = kZRBadArgumentErr;
  if (result == 0) return 0;
  // A failed call may still have filled in a profile. It is released here, so a caller that gets a
  // non-zero code has nothing to release.
  if (profile != nullptr) ZRColorProfileRelease(profile);
  profile = nullptr;
  if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}
