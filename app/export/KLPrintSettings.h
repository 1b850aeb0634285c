// KLPrintSettings: everything one print run needs besides its pages: the printer with its
// driver state, the print area on the paper, how the photo is scaled into it and shifted,
// the print resolution and the colour management choice.
//
// Remembered between runs in the application settings: "Printer" (the last printer),
// "PrintAreaUnits", and per printer "DriverSettings", "ColorProfile" and "RenderIntent"
// (KLSettings::printerSettings). The resolution, area, scale mode and offset are not.
//
// Reference counted (a new record holds one reference); main thread only.
#pragma once

#include "KLPrintServices.h"
#include "KLPrintTypes.h"

#include <HBX/HBXPrintJob.h>
#include <ZRCore/CBaseCore.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>

#include <QString>

#include <memory>

class KLPrintDriverSettings;
class QWidget;

class KLPrintSettings : public CBaseCore, public HBXPrintSettings {
 public:
  // A record for the last printer (or the system's default printer the first time); the
  // printer's remembered values are written at once unless it had driver data.
  // `services` answer the remembered printer values.
  explicit KLPrintSettings(const KLPrintServices& services);
  // Every field copied; the copy owns its own driver settings and one reference.
  KLPrintSettings(const KLPrintSettings& other);
  KLPrintSettings& operator=(const KLPrintSettings&) = delete;
  ~KLPrintSettings() override;

  const KLPrintServices& services() const { return mServices; }

  // Remembers the printer and its per-printer values (not the units).
  void persistStickyItems();
  // The print settings dialog over this record and the first of `pages` (KLPrintPage,
  // borrowed; may be null or empty: no preview). 0 print, 1 print all, 2 cancelled. The
  // dialog edits the record in place; "PrintAreaUnits" is stored whatever the outcome.
  int display(QWidget* parent, bool allowPrintAll, CFArrayRef pages);
  // A changed mode recentres the photo.
  void setScaleMode(KLPrintAreaImageScaleMode mode);
  // A resolution the program can print: clamped to 72 .. 720 ppi.
  static int32_t clampResolution(int64_t resolution);
  // The installed profile the user chose to print through (+1 in `profile`); null for
  // printer-managed colour. 0; 1005 for a name that no installed profile has any more; the
  // colour engine's codes. Failures other than 1007 are logged.
  int32_t createChosenProfile(__ZRColorProfile*& profile) const;

  std::unique_ptr<KLPrintDriverSettings> driverSettings;
  KLPrintAreaUnits printAreaUnits = kPrintAreaUnitsInches;
  int32_t printResolution = kPrintDefaultResolution;
  KLPrintCMRenderingIntent renderingIntent = kPrintCMRenderingIntentPrinterManaged;
  QString colorProfile;  // empty: printer-managed colour
  ZRRect printArea{0, 0, 0, 0};
  KLPrintAreaImageScaleMode scaleMode = kPrintAreaImageScaleFit;
  ZRPoint imageOffset{0, 0};

 private:
  const KLPrintServices mServices;
};
