// KLPrintJob: the photos of one print run as pages, the settings asked for once for all of
// them, and the run itself through a print spooler job. Pages print in the order their
// sources were added. A photo file that does not open is left out without a word.
//
// Owned by its creator; main thread only.
#pragma once

#include "KLPrintServices.h"

#include <HBX/HBXPrintJob.h>

#include <CoreFoundation/CFArray.h>

#include <QString>

class KLDoc;
class KLPrintPage;
class KLPrintSettings;

class KLPrintJob : public HBXPrintJob {
 public:
  // `services` answer the documents, the settings and the progress window the pages and
  // the print run use.
  explicit KLPrintJob(const KLPrintServices& services);
  ~KLPrintJob() override;
  KLPrintJob(const KLPrintJob&) = delete;
  KLPrintJob& operator=(const KLPrintJob&) = delete;

  // The print settings dialog over the job's settings and first page: 0 print, 1 print
  // all, 2 cancelled (the settings are then as they were before the dialog).
  int32_t promptForSettings(QWidget* parent, bool allowPrintAll) override;
  HBXPrintSettings* settings() override;
  void addImageSource(HBXPluginInterface* module) override;
  // Prints every page: true when all of them reached the printer. False without pages,
  // when the printer profile cannot be opened, or when printing fails (logged, and told to
  // the user in a message over `parent`, naming the PDF file when there is one).
  bool start(QWidget* parent) override;

  KLPrintSettings* printSettings();  // lent; made with the defaults on first use
  void useSettings(KLPrintSettings& settings);  // retained
  void addImageSource(KLDoc& doc);
  void addImageSource(const QString& path);
  long countPages() const;
  KLPrintPage* pageToHoldNewImage();
  CFArrayRef pages() const { return mPages; }
  // The result of the last start's spooler job (0, 1007 cancelled, or the failure) and
  // the PDF it wrote.
  int32_t lastResult() const { return mLastResult; }
  QString lastOutputFile() const { return mLastOutputFile; }

 private:
  const KLPrintServices mServices;
  void tellFailure(QWidget* parent, const QString& file) const;

  KLPrintSettings* mSettings = nullptr;  // retained
  CFMutableArrayRef mPages;              // owns its pages
  int32_t mLastResult = 0;
  QString mLastOutputFile;
};
