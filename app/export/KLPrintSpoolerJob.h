// KLPrintSpoolerJob: one print operation of a print job: sets a printer up from a copy of
// the driver settings and lets the print view draw the pages on it, synchronously on the
// calling (main) thread.
//
// Colour: a printer gets device numbers, converted into the profile the user chose, else
// into the printer's own profile from the print system (KLPrinterProfile), else into sRGB,
// which a printer without a profile takes its numbers in. A PDF is written as PDF/A-1b,
// whose output intent says its numbers are sRGB: every page goes into sRGB, through the
// chosen profile and intent when there are some, so that the proof of that print shows. The "PDF" entry writes its file through the safe-replace helper,
// so a failed or cancelled run leaves no file and any earlier file of that name as it was;
// its path comes from the file chooser (the alert answerer's "save-file": answer 0 takes
// the proposed path: the driver settings' file, else "Print.pdf" in the documents folder,
// or in the home folder when there is none).
#pragma once

#include "KLPrintServices.h"
#include "KLPrintDriverSettings.h"
#include "KLPrintTypes.h"

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFArray.h>

#include <QString>

class KLPrintSpoolerJob : public CBaseTask {
 public:
  // `pages` and `profile` (may be null) retained.
  KLPrintSpoolerJob(const KLPrintServices& services, CFArrayRef pages, const KLPrintDriverSettings& driver, ZRRect area, KLPrintAreaImageScaleMode mode,
                    ZRPoint offset, int32_t printResolution, __ZRColorProfile* profile, KLPrintCMRenderingIntent intent);
  ~KLPrintSpoolerJob() override;

  // 0 when every page reached the printer (or the PDF file); 1007 when the PDF's file
  // chooser was cancelled; else the failure.
  int32_t Run() override;
  void TaskComplete() override;
  static bool hasEmbeddedProgress() { return true; }
  // The profile (+1) a printer's pages are converted into: `chosen` (borrowed, may be
  // null), else the printer's own, else sRGB.
  static __ZRColorProfile* printerTarget(const QString& printer, __ZRColorProfile* chosen);
  // The profiles a page's pixels pass through on their way to the driver's printer or
  // file, as Run converts them: into `printer` with the chosen intent, then
  // colorimetrically into `device` (each +1, either may be null). `chosen` is borrowed
  // and may be null (printer-managed colour). The print preview shows the pages through
  // the same two.
  struct ColorTargets {
    ZRHeld<__ZRColorProfile, ZRColorProfileRelease> printer;
    ZRHeld<__ZRColorProfile, ZRColorProfileRelease> device;
  };
  static ColorTargets colorTargets(const KLPrintDriverSettings& driver, __ZRColorProfile* chosen);
  bool succeeded() const { return mSucceeded; }
  // The PDF file written by the last successful run.
  QString outputFile() const { return mOutputFile; }
  // The PDF file the last run was to write, written or not (empty when none was chosen).
  QString chosenFile() const { return mChosenFile; }

 private:
  const KLPrintServices mServices;
  QString choosePdfPath() const;

  CFArrayRef mPages;  // retained
  KLPrintDriverSettings mDriver;
  ZRRect mArea;
  KLPrintAreaImageScaleMode mScaleMode;
  ZRPoint mOffset;
  int32_t mPrintResolution;
  __ZRColorProfile* mProfile;  // retained, may be null
  KLPrintCMRenderingIntent mIntent;
  bool mSucceeded = false;
  QString mOutputFile;
  QString mChosenFile;
};
