/*
 * Collects images as KLPrintPage objects in an array that owns them, then sends them through one
 * KLPrintSpoolerJob with one set of settings. Sources come first, because the settings dialog is
 * given the page array and start refuses an empty one. The prompt may be left out, since
 * printSettings makes defaults when none exist. The run's result and output file are copied into
 * members before the spooler job is released, so they can be asked for afterwards.
 */
#include "KLPrintJob.h"

#include "KLPrintDriverSettings.h"
#include "KLPrintPage.h"
#include "KLPrintSettings.h"
#include "KLPrintSpoolerJob.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrorMessages.h>
#include <ZRCore/ZRErrors.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QFileInfo>

KLPrintJob::KLPrintJob(const KLPrintServices& services)
    : mServices(services), mPages(CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks)) {}

KLPrintJob::~KLPrintJob() {
  if (mSettings != nullptr) mSettings->Release();
  CFRelease(mPages);
}

KLPrintSettings* KLPrintJob::printSettings() {
  if (mSettings == nullptr) mSettings = new KLPrintSettings(mServices);
  return mSettings;
}

HBXPrintSettings* KLPrintJob::settings() { return printSettings(); }

void KLPrintJob::useSettings(KLPrintSettings& settings) {
  // Retaining comes before releasing, so that passing the settings the job already holds does not
  // free them.
  settings.AddRef();
  if (mSettings != nullptr) mSettings->Release();
  mSettings = &settings;
}

int32_t KLPrintJob::promptForSettings(QWidget* parent, bool allowPrintAll) {
  KLPrintSettings* edited = printSettings();
  // The dialog edits the live record, so the copy taken beforehand is what a cancel puts back. A
  // cancel therefore replaces the object: a pointer obtained from printSettings before the prompt
  // must be fetched again after it.
  auto* saved = new KLPrintSettings(*edited);
  const int answer = edited->display(parent, allowPrintAll, mPages);
  if (answer == 2) {
    // Cancelled: the record goes back to what it was ("PrintAreaUnits" is remembered by
    // the dialog all the same).
    edited->Release();
    mSettings = saved;
  } else {
    saved->Release();
  }
  return answer;
}

KLPrintPage* KLPrintJob::pageToHoldNewImage() {
  auto* page = new KLPrintPage(mServices, kPrintAreaImageScaleFit);
  CFArrayAppendValue(mPages, page);
  // The array took its own reference on append, so dropping this one leaves the array as owner and
  // the returned pointer borrowed.
  page->Release();
  return page;
}

void KLPrintJob::addImageSource(HBXPluginInterface* module) { pageToHoldNewImage()->setImageSource(module); }

void KLPrintJob::addImageSource(KLDoc& doc) { pageToHoldNewImage()->setImageSource(doc); }

void KLPrintJob::addImageSource(const QString& path) {
  KLPrintPage* page = pageToHoldNewImage();
  page->setImageSource(path);
  // Asking for the size makes the page open its file. An empty size means there is nothing to
  // print, and the page just appended, hence the last one, is removed.
  const ZRSize size = page->imageSize();
  if (size.width <= 0 || size.height <= 0) CFArrayRemoveValueAtIndex(mPages, CFArrayGetCount(mPages) - 1);
}

long KLPrintJob::countPages() const { return static_cast<long>(CFArrayGetCount(mPages)); }

bool KLPrintJob::start(QWidget* parent) {
  mLastResult = 0;
  mLastOutputFile.clear();
  if (countPages() == 0) return false;
  KLPrintSettings* s = printSettings();
  s->persistStickyItems();
  __ZRColorProfile* profile = nullptr;
  mLastResult = s->createChosenProfile(profile);
  if (mLastResult != 0) return false;
  const int32_t resolution = KLPrintSettings::clampResolution(s->printResolution);
  auto* job = new KLPrintSpoolerJob(mServices, mPages, *s->driverSettings, s->printArea, s->scaleMode, s->imageOffset, resolution,
                                    profile, s->renderingIntent);
  if (profile != nullptr) ZRColorProfileRelease(profile);
  mLastResult = job->Run();
  const bool succeeded = job->succeeded();
  mLastOutputFile = job->outputFile();
  const QString chosen = job->chosenFile();
  job->Release();
  // The user knows about a cancel, so no message follows one.
  if (!succeeded && mLastResult != kUserCancelledErr) tellFailure(parent, chosen);
  return succeeded;
}

void KLPrintJob::tellFailure(QWidget* parent, const QString& file) const {
  QString text;
  if (!file.isEmpty() && QFileInfo(file).isDir()) {
    text = QCoreApplication::translate("KLPrintJob",
                                       "The photo was not printed: \"%1\" is a folder. Print again and choose a file name.")
               .arg(file);
  } else {
    char reason[256];
    ZRErrorsFormat(mLastResult, reason, sizeof reason);
    text = file.isEmpty()
               ? QCoreApplication::translate("KLPrintJob", "The photo could not be printed: %1.").arg(QString::fromUtf8(reason))
               : QCoreApplication::translate("KLPrintJob", "The photo could not be printed to \"%1\": %2.")
                     .arg(file, QString::fromUtf8(reason));
  }
  MavrelMessageBox box(QMessageBox::Warning, QCoreApplication::translate("KLPrintJob", "Print"), text, QMessageBox::Ok,
                       parent);
  box.exec();
}
