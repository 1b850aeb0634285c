// A printer's remembered driver state as the settings store holds it ("DriverSettings" of
// the printer's group): read into driver settings for the PDF entry, stored back, read
// again; what was accepted must come back the same.
#include "FuzzHome.h"
#include "KLPrintDriverSettings.h"

#include <QGuiApplication>
#include <QPageLayout>

#include <stdlib.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzHome();
  static int argc = 1;
  static char name[] = "fuzz_app_print_driver";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const QString pdf = KLPrintDriverSettings::pdfPrinterName();

  QString printer;
  QPageLayout layout;
  int copies = 0;
  const bool accepted = KLPrintDriverSettings::readDriverData(bytes, printer, layout, copies);
  if (accepted && (copies < 1 || copies > 65535 || !layout.isValid())) abort();

  KLPrintDriverSettings driver;
  driver.init(pdf, bytes);
  const ZRRect area = driver.imageableArea();
  const ZRSize paper = driver.paperSize();
  if (area.width < 0 || area.height < 0 || area.x < 0 || area.y < 0 || area.x + area.width > paper.width + 1 ||
      area.y + area.height > paper.height + 1)
    abort();
  const QByteArray stored = driver.serializedDriverData();
  KLPrintDriverSettings again;
  again.init(pdf, stored);
  if (again.serializedDriverData() != stored || !ZRRectEqual(again.imageableArea(), area)) abort();
  return 0;
}
