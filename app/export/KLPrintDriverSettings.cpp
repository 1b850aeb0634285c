/*
 * Holds one printer's state around a page layout kept in points, and derives the paper and
 * printable rectangles from it. A printer name, remembered bytes or a QPrinter coming back from
 * the print panel each fill name and layout and set mHasPrintInfo before the metrics are
 * refreshed, because the metrics read both. On the way out, configure puts the state on a
 * QPrinter, and serializedDriverData turns it into bytes that readDriverData checks field by field
 * before init accepts them.
 */
#include "KLPrintDriverSettings.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QIODevice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The remembered form: tag, version, then the values in this order.
constexpr quint32 kDriverDataTag = 0x4B4C5044;  // "KLPD"
constexpr quint16 kDriverDataVersion = 1;
// Paper larger than this (in points, 200 inches) is not a paper.
constexpr double kMaxPaperPoints = 14400.0;

QString tr(const char* text) { return QCoreApplication::translate("KLPrintDriverSettings", text); }

// A point is 1/72 inch, so Letter paper of 612 by 792 points gives 8500 by 11000. The cast drops
// the fraction: a width of 595 points is 8263.9 and becomes 8263.
int32_t thousandths(double points) { return static_cast<int32_t>(points * 1000.0 / 72.0); }

// Runs the given profile list function and turns its entries into display names. The copied array
// belongs to this function and is released after an error too. A failure yields an empty list and
// is logged unless it was a cancel; entries without a name are skipped.
QStringList profileNames(int32_t (*copy)(CFArrayRef*)) {
  QStringList names;
  CFArrayRef profiles = nullptr;
  const int32_t result = copy(&profiles);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
  } else if (profiles != nullptr) {
    for (CFIndex i = 0; i < CFArrayGetCount(profiles); ++i) {
      auto* desc = static_cast<__ZRColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(profiles, i)));
      const QString name = ZRQtStringUtils::createQStringFromCFStringRef(ZRColorProfileDescGetDisplayName(desc));
      if (!name.isEmpty()) names.append(name);
    }
  }
  if (profiles != nullptr) CFRelease(profiles);
  return names;
}

}  // namespace

QString KLPrintDriverSettings::pdfPrinterName() { return QStringLiteral("PDF"); }

QStringList KLPrintDriverSettings::installedPrinters() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  // Removing the name first keeps the PDF entry single and last, even when the system lists a
  // printer of that name.
  names.removeAll(pdfPrinterName());
  names.append(pdfPrinterName());
  return names;
}

// The system default counts only if it can be looked up; otherwise the PDF entry is taken. Calling
// initPrinter directly, not init(printer), means this fallback cannot circle back to itself.
void KLPrintDriverSettings::init() {
  const QString system = QPrinterInfo::defaultPrinterName();
  initPrinter(system.isEmpty() || QPrinterInfo::printerInfo(system).isNull() ? pdfPrinterName() : system);
}

void KLPrintDriverSettings::init(const QString& printer) {
  if (printer != pdfPrinterName() && (printer.isEmpty() || QPrinterInfo::printerInfo(printer).isNull())) {
    init();
    return;
  }
  initPrinter(printer);
}

// Expects a name that the caller has already checked, as both init paths do. A temporary QPrinter
// supplies that printer's default paper and margins.
void KLPrintDriverSettings::initPrinter(const QString& name) {
  QPrinter printer(QPrinter::HighResolution);
  if (name == pdfPrinterName())
    printer.setOutputFormat(QPrinter::PdfFormat);
  else
    printer.setPrinterName(name);
  mPrinterName = name;
  mLayout = printer.pageLayout();
  mLayout.setUnits(QPageLayout::Point);
  mHasPrintInfo = true;
  mCopies = 1;
  updatePaperMetrics();
  updateColorProfiles();
  updatePrinterColorProfiles();
}

void KLPrintDriverSettings::init(const QString& printer, const QByteArray& driverData) {
  QString stored;
  QPageLayout layout;
  int copies = 1;
  // The bytes are read into locals, so a rejected record or a vanished printer leaves no half-read
  // state behind before the fallback. The PDF entry needs no lookup, as it is not a system
  // printer.
  if (!readDriverData(driverData, stored, layout, copies) ||
      (stored != pdfPrinterName() && QPrinterInfo::printerInfo(stored).isNull())) {
    init(printer);
    return;
  }
  mPrinterName = stored;
  mLayout = layout;
  mHasPrintInfo = true;
  mCopies = 1;
  updatePaperMetrics();
  updateColorProfiles();
  updatePrinterColorProfiles();
}

QByteArray KLPrintDriverSettings::serializedDriverData() const {
  if (!mHasPrintInfo) return QByteArray();
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  // The stream version is fixed so that the encoding does not depend on the Qt in use;
  // readDriverData must set the same one.
  out.setVersion(QDataStream::Qt_5_15);
  const QSizeF size = mLayout.pageSize().size(QPageSize::Point);
  const QMarginsF margins = mLayout.margins(QPageLayout::Point);
  // The order and exact types here are the format. readDriverData extracts the same fields in the
  // same order, so a change on one side needs the other side and a new kDriverDataVersion.
  out << kDriverDataTag << kDriverDataVersion << mPrinterName << static_cast<qint32>(mLayout.pageSize().id())
      << size.width() << size.height() << static_cast<qint32>(mLayout.orientation()) << margins.left() << margins.top()
      << margins.right() << margins.bottom() << static_cast<qint32>(mCopies);
  return data;
}

// The output arguments are written only after the last check, so a caller's values survive a false
// return.
bool KLPrintDriverSettings::readDriverData(const QByteArray& data, QString& printer, QPageLayout& layout, int& copies) {
  if (data.isEmpty()) return false;
  QDataStream in(data);
  in.setVersion(QDataStream::Qt_5_15);
  quint32 tag = 0;
  quint16 version = 0;
  in >> tag >> version;
  if (in.status() != QDataStream::Ok || tag != kDriverDataTag || version != kDriverDataVersion) return false;
  QString name;
  qint32 id = 0, orientation = 0, count = 0;
  double width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
  in >> name >> id >> width >> height >> orientation >> left >> top >> right >> bottom >> count;
  // A truncated record fails the status check and one with trailing bytes fails atEnd, so only a
  // record of the exact length passes.
  if (in.status() != QDataStream::Ok || !in.atEnd()) return false;
  if (name.isEmpty() || name.size() > 1024) return false;
  if (id < 0 || id > QPageSize::LastPageSize || (orientation != QPageLayout::Portrait && orientation != QPageLayout::Landscape))
    return false;
  // The isfinite test is needed because NaN makes v < 0 false and would otherwise slip through.
  for (double v : {width, height, left, top, right, bottom})
    if (!std::isfinite(v) || v < 0) return false;
  if (width <= 0 || height <= 0 || width > kMaxPaperPoints || height > kMaxPaperPoints) return false;
  // For a standard id the paper comes from Qt's own table; the stored width and height have been
  // checked but define the paper for Custom alone.
  const QPageSize pageSize = id != QPageSize::Custom ? QPageSize(static_cast<QPageSize::PageSizeId>(id))
                                                     : QPageSize(QSizeF(width, height), QPageSize::Point);
  if (!pageSize.isValid()) return false;
  // The margins must leave paper to print on, measured on the paper the layout will have.
  const QSizeF paper = pageSize.size(QPageSize::Point);
  if (left + right >= paper.width() || top + bottom >= paper.height()) return false;
  // Margins are kept as stored: the page is laid out as the user left it, not clamped to a
  // printer that may have changed meanwhile.
  layout = QPageLayout(pageSize, static_cast<QPageLayout::Orientation>(orientation), QMarginsF(left, top, right, bottom),
                       QPageLayout::Point);
  printer = name;
  // A count out of range is not treated as damage but brought into range: 0 becomes 1.
  copies = std::clamp<int>(count, kPrintMinCopies, kPrintMaxCopies);
  return true;
}

void KLPrintDriverSettings::setCopies(int copies) { mCopies = std::clamp(copies, kPrintMinCopies, kPrintMaxCopies); }

KLPrintDriverPageOrientation KLPrintDriverSettings::orientation() const {
  return mLayout.orientation() == QPageLayout::Portrait ? kPrintDriverPagePortrait : kPrintDriverPageLandscape;
}

void KLPrintDriverSettings::setOrientation(KLPrintDriverPageOrientation orientation) {
  mLayout.setOrientation(orientation == kPrintDriverPagePortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
  // Turning the page swaps the full rectangle's sides, so Letter goes from 8500 by 11000 to 11000
  // by 8500 and the metrics must follow.
  updatePaperMetrics();
}

void KLPrintDriverSettings::setPageLayout(const QPageLayout& layout) {
  mLayout = layout;
  mLayout.setUnits(QPageLayout::Point);
  mHasPrintInfo = true;
  updatePaperMetrics();
}

void KLPrintDriverSettings::updatePaperMetrics() {
  // Zero metrics stand for "no usable layout", so the numbers of an earlier layout do not linger.
  if (!mHasPrintInfo || !mLayout.isValid()) {
    mPaperSize = ZRSize{0, 0};
    mImageableArea = ZRRect{0, 0, 0, 0};
    return;
  }
  // Both rectangles in the oriented page's points, y from the paper's top edge.
  const QRectF paper = mLayout.fullRectPoints();
  const QRectF printable = mLayout.paintRectPoints();
  mPaperSize = ZRSize{thousandths(paper.width()), thousandths(paper.height())};
  mImageableArea = ZRRect{thousandths(printable.x()), thousandths(printable.y()), thousandths(printable.width()),
                          thousandths(printable.height())};
}

void KLPrintDriverSettings::updateColorProfiles() { mColorProfiles = profileNames(&ZRColorProfileGetICCProfilesCopy); }

void KLPrintDriverSettings::updatePrinterColorProfiles() {
  mPrinterColorProfiles = profileNames(&ZRColorProfileGetPrinterProfilesCopy);
  std::sort(mPrinterColorProfiles.begin(), mPrinterColorProfiles.end());
}

void KLPrintDriverSettings::configure(QPrinter& printer) const {
  if (isPdf()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(mPrinterName);
  }
  // The layout goes on after the printer is chosen; an invalid one is left out and the printer
  // keeps its own.
  if (mLayout.isValid()) printer.setPageLayout(mLayout);
  printer.setCopyCount(mCopies);
}

void KLPrintDriverSettings::takeFrom(const QPrinter& printer) {
  mPrinterName = printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty() ? pdfPrinterName()
                                                                                                   : printer.printerName();
  // Only a PDF choice that names a file replaces mOutputFileName. After a native printer was
  // chosen, the earlier file stays as the next proposal.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    mOutputFileName = printer.outputFileName();
  mLayout = printer.pageLayout();
  mLayout.setUnits(QPageLayout::Point);
  mHasPrintInfo = true;
  setCopies(printer.copyCount());
  updatePaperMetrics();
  updateColorProfiles();
  updatePrinterColorProfiles();
}

bool KLPrintDriverSettings::display(QWidget* parent) {
  int answer = 0;
  const ZRAlertRequest request{QStringLiteral("print"), tr("Print Setup"), mPrinterName,
                               QStringList{tr("Save"), tr("Cancel")}};
  if (ZRAlertAnswerer::answer(request, &answer)) return answer == 0;
  // The panel edits this temporary printer, and takeFrom runs only after acceptance, which is why
  // dismissing the panel leaves the members untouched.
  QPrinter printer(QPrinter::HighResolution);
  configure(printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(tr("Save"));
  if (dialog.exec() != QDialog::Accepted) return false;
  takeFrom(printer);
  return true;
}
