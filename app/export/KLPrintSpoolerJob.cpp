/*
 * Carries out one print request, on a printer or into a PDF file. Run sets up a fresh QPrinter
 * from the stored driver settings, works out the colour profiles and lets a KLPrintView draw with
 * both. The PDF route also asks for a path and draws into a temporary file, which replaces the
 * chosen one only after the drawing returned 0.
 */
#include "KLPrintSpoolerJob.h"

#include "KLPrintView.h"
#include "KLPrinterProfile.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStandardPaths>

KLPrintSpoolerJob::KLPrintSpoolerJob(const KLPrintServices& services, CFArrayRef pages, const KLPrintDriverSettings& driver, ZRRect area,
                                     KLPrintAreaImageScaleMode mode, ZRPoint offset, int32_t printResolution,
                                     __ZRColorProfile* profile, KLPrintCMRenderingIntent intent)
    : mServices(services),
      mPages(pages),
      mDriver(driver),
      mArea(area),
      mScaleMode(mode),
      mOffset(offset),
      mPrintResolution(printResolution),
      mProfile(profile),
      mIntent(intent) {
  // Both pointers may be null, and CFRetain and CFRelease crash on null, hence the tests here and
  // in the destructor.
  if (mPages != nullptr) CFRetain(mPages);
  if (mProfile != nullptr) ZRColorProfileRetain(mProfile);
}

KLPrintSpoolerJob::~KLPrintSpoolerJob() {
  if (mPages != nullptr) CFRelease(mPages);
  if (mProfile != nullptr) ZRColorProfileRelease(mProfile);
}

QString KLPrintSpoolerJob::choosePdfPath() const {
  QString proposed = mDriver.outputFileName();
  if (proposed.isEmpty()) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can name a folder that does not exist, so this is checked before the file
    // name is built on it.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    proposed = QDir(folder).filePath(QStringLiteral("Print.pdf"));
  }
  const QString title = QCoreApplication::translate("KLPrintSpoolerJob", "Print to PDF");
  return ZRAlertAnswerer::chooseSaveFile(nullptr, title, proposed, QStringLiteral("PDF (*.pdf)"));
}

// Each way out hands the caller one reference to release: the borrowed profile is retained first,
// a newly created one is passed straight on.
__ZRColorProfile* KLPrintSpoolerJob::printerTarget(const QString& printer, __ZRColorProfile* chosen) {
  if (chosen != nullptr) {
    ZRColorProfileRetain(chosen);
    return chosen;
  }
  if (__ZRColorProfile* own = KLPrinterProfile::create(printer)) return own;
  return ZRColorProfileCreateStandard(kZRColorProfileSRGB);
}

KLPrintSpoolerJob::ColorTargets KLPrintSpoolerJob::colorTargets(const KLPrintDriverSettings& driver,
                                                                 __ZRColorProfile* chosen) {
  ColorTargets targets;
  if (!driver.isPdf()) {
    targets.printer.reset(printerTarget(driver.printerName(), chosen));
    return targets;
  }
  // A PDF says what its numbers mean: PDF/A-1b declares sRGB as its output intent, so every
  // page goes into sRGB (through the chosen profile, when there is one, so that its gamut
  // and intent show).
  if (chosen != nullptr) {
    ZRColorProfileRetain(chosen);
    targets.printer.reset(chosen);
  }
  targets.device.reset(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  return targets;
}

// Resets the flag and the chosen path but not mOutputFile, which after a failed run still names
// the file of an earlier good one.
int32_t KLPrintSpoolerJob::Run() {
  mSucceeded = false;
  mChosenFile.clear();
  QPrinter printer(QPrinter::HighResolution);
  mDriver.configure(printer);
  const ColorTargets targets = colorTargets(mDriver, mProfile);
  if (!mDriver.isPdf()) {
    KLPrintView view(mPages, mArea, mScaleMode, mOffset, targets.printer.get(), mIntent, mPrintResolution);
    const int32_t result = view.print(printer);
    mSucceeded = result == 0;
    return result;
  }
  printer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
  // Without the sRGB profile the pages could not match the declared output intent, so the run
  // stops before the user is asked for a file.
  if (targets.device.get() == nullptr) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  KLPrintView view(mPages, mArea, mScaleMode, mOffset, targets.printer.get(), mIntent, mPrintResolution,
                   targets.device.get());
  const QString path = choosePdfPath();
  if (path.isEmpty()) return kUserCancelledErr;
  mChosenFile = path;
  CBaseSafeFileReplace replace;
  int32_t result = replace.Begin(QFile::encodeName(path).constData());
  // The safe replace has logged its refusal, naming the file.
  if (result != 0) return result;
  printer.setOutputFileName(QFile::decodeName(replace.GetTemporaryPath()));
  result = view.print(printer);
  // Commit waits for print to return, because print ends the painter and with it the writing of
  // the temporary file. A failed commit leaves by the same path as a failed print.
  if (result == 0) result = replace.Commit();
  if (result != 0) {
    replace.Abort();
    return result;
  }
  mOutputFile = path;
  mSucceeded = true;
  return 0;
}

void KLPrintSpoolerJob::TaskComplete() { mServices.progress().endProgress(); }
