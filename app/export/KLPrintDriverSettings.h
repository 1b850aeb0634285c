// KLPrintDriverSettings: one printer as the print settings know it: its name, the paper and
// the imageable area in thousandths of an inch (origin at the paper's top-left corner),
// copies, orientation, the colour profile names the dialog offers, and the printer's own
// state (page layout, copies, PDF file) that the settings remember per printer.
//
// Printers are the system's (QPrinterInfo) plus the always-listed "PDF" entry, which
// prints to a file chosen when the job starts. The remembered form is outside data: plain
// typed values behind a tag and a version, never unarchived objects; bytes that do not
// read back cleanly are ignored and the printer's defaults are used.
//
// Plain copyable value; main thread only.
#pragma once

#include "KLPrintTypes.h"

#include <ZRCore/ZRGeometry.h>

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class KLPrintDriverSettings {
 public:
  // The entry that prints to a PDF file.
  static QString pdfPrinterName();

  // Empty name and lists, no printer state, all metrics zero.
  KLPrintDriverSettings() = default;

  // The system's default printer (the "PDF" entry when there is none); copies 1.
  void init();
  // The printer of that name, with its default paper and margins; `init()` when no such
  // printer is installed. Shows nothing.
  void init(const QString& printer);
  // The printer state remembered in `driverData`; `init(printer)` when the bytes do not
  // read back or name a printer that is no longer installed.
  void init(const QString& printer, const QByteArray& driverData);

  // The system print panel for printer, paper, orientation and copies (through the alert
  // answerer when one is set: kind "print", answer 0 confirms). Confirmed: the choice is
  // taken and true answered; dismissed: everything stays as it was.
  bool display(QWidget* parent);

  // The remembered form of the printer state; empty without one.
  QByteArray serializedDriverData() const;
  // Whether bytes are a well-formed remembered state (tag, version, values in range).
  static bool readDriverData(const QByteArray& data, QString& printer, QPageLayout& layout, int& copies);

  bool hasPrintInfo() const { return mHasPrintInfo; }
  int copies() const { return mCopies; }
  void setCopies(int copies);  // clamped to 1 .. 65535
  KLPrintDriverPageOrientation orientation() const;
  void setOrientation(KLPrintDriverPageOrientation orientation);  // recomputes the metrics
  // The page layout in points; setting it recomputes the metrics.
  const QPageLayout& pageLayout() const { return mLayout; }
  void setPageLayout(const QPageLayout& layout);
  // The PDF entry's file: what the file chooser proposes when the job starts.
  QString outputFileName() const { return mOutputFileName; }
  void setOutputFileName(const QString& path) { mOutputFileName = path; }
  bool isPdf() const { return mPrinterName == pdfPrinterName(); }

  // Sets a printer up for this state: printer or PDF output, page layout, copies.
  void configure(QPrinter& printer) const;

  static QStringList installedPrinters();
  void updatePaperMetrics();
  void updateColorProfiles();
  void updatePrinterColorProfiles();

  ZRSize paperSize() const { return mPaperSize; }
  ZRRect imageableArea() const { return mImageableArea; }
  QString printerName() const { return mPrinterName; }
  const QStringList& colorProfiles() const { return mColorProfiles; }
  const QStringList& printerColorProfiles() const { return mPrinterColorProfiles; }

 private:
  void initPrinter(const QString& name);
  void takeFrom(const QPrinter& printer);

  ZRSize mPaperSize{0, 0};
  ZRRect mImageableArea{0, 0, 0, 0};
  QString mPrinterName;
  QStringList mColorProfiles;
  QStringList mPrinterColorProfiles;
  bool mHasPrintInfo = false;
  QPageLayout mLayout;
  int mCopies = 1;
  QString mOutputFileName;
};
