/*
 * Lets the user set a start and an end date and time, and hands them back through startDate() and
 * endDate(). Ui_BRDateRangeDialog builds the widgets and the dialog wires them up. Each change of
 * an edit goes through validDateRange, whose answer switches the OK button; values set through the
 * setters skip that path. exec() first offers the question to ZRAlertAnswerer and opens the window
 * only when that gives no answer.
 */
#include "BRDateRangeDialog.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString trRange(const char* text) { return QCoreApplication::translate("BRDateRangeDialog", text); }

QDateTimeEdit* dateEditIn(QWidget* parent, const char* name) {
  auto* edit = new QDateTimeEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMinimumWidth(300);
  edit->setCalendarPopup(true);
  // calendarWidget() answers null while the popup is off, so setCalendarPopup(true) has to come
  // first.
  edit->calendarWidget()->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  return edit;
}

QLabel* labelIn(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setMaximumWidth(50);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

void Ui_BRDateRangeDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("BRDateRangeDialog"));
  dialog->resize(481, 213);
  verticalLayout = new QVBoxLayout(dialog);
  label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("label"));
  label->setMaximumHeight(21);
  verticalLayout->addWidget(label);
  frame = new QFrame(dialog);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setMinimumWidth(350);
  formLayout = new QFormLayout(frame);
  label_2 = labelIn(frame, "label_2");
  startDate = dateEditIn(frame, "startDate");
  formLayout->addRow(label_2, startDate);
  label_3 = labelIn(frame, "label_3");
  endDate = dateEditIn(frame, "endDate");
  formLayout->addRow(label_3, endDate);
  verticalLayout->addWidget(frame);
  mButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  verticalLayout->addWidget(mButtonBox);
  // Comes last because it writes to the widgets made above.
  retranslateUi(dialog);
}

void Ui_BRDateRangeDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(trRange("Date Range"));
  label->setText(trRange("Set the Date and Time Range"));
  label_2->setText(trRange("Start"));
  label_3->setText(trRange("End"));
  label_2->setToolTip(trRange("Set the Start Date"));
  startDate->setToolTip(trRange("Set the Start Date"));
  label_3->setToolTip(trRange("Set the End Date"));
  endDate->setToolTip(trRange("Set the End Date"));
}

BRDateRangeDialog::BRDateRangeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mUi(new Ui_BRDateRangeDialog()) {
  mUi->setupUi(this);
  mOk = mUi->mButtonBox->button(QDialogButtonBox::Ok);
  mOk->setEnabled(false);
  connect(mUi->mButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mUi->mButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(mUi->startDate, &QDateTimeEdit::dateTimeChanged, this, &BRDateRangeDialog::validateStartDate);
  connect(mUi->endDate, &QDateTimeEdit::dateTimeChanged, this, &BRDateRangeDialog::validateEndDate);
}

// Frees just the struct of pointers; the widgets are children of the dialog and go with it.
BRDateRangeDialog::~BRDateRangeDialog() { delete mUi; }

// With the signal blocked, a caller can set the two edits one after the other without a warning
// about the pair in between.
void BRDateRangeDialog::setStartDate(const QDateTime& date) {
  const QSignalBlocker block(mUi->startDate);
  mUi->startDate->setDateTime(date);
}

void BRDateRangeDialog::setEndDate(const QDateTime& date) {
  const QSignalBlocker block(mUi->endDate);
  mUi->endDate->setDateTime(date);
}

QDateTime BRDateRangeDialog::startDate() const { return mUi->startDate->dateTime(); }
QDateTime BRDateRangeDialog::endDate() const { return mUi->endDate->dateTime(); }

bool BRDateRangeDialog::validDateRange(const QDateTime& start, const QDateTime& end) {
  // Equal ends count as valid, so a range may be a single moment.
  if (end >= start) return true;
  MavrelMessageBox::warning(this, trRange("Date Range Warning"), trRange("The start date cannot be after the end date."));
  return false;
}

// Takes the new start from the signal and the end from its edit. If the start moves from 10:00 to
// 13:00 with an end of 12:00, the warning shows and OK goes off; changing either edit so that the
// pair is valid turns it on again.
void BRDateRangeDialog::validateStartDate(const QDateTime& start) {
  mOk->setEnabled(validDateRange(start, mUi->endDate->dateTime()));
}

void BRDateRangeDialog::validateEndDate(const QDateTime& end) {
  mOk->setEnabled(validDateRange(mUi->startDate->dateTime(), end));
}

int BRDateRangeDialog::exec() {
  int answer = -1;
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi->label->text(),
                               QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}};
  if (!ZRAlertAnswerer::answer(request, &answer)) return QDialog::exec();
  // An answerer's reply sets only the result: no window opens, and accepted, rejected and finished
  // are not emitted. Answer 0 is "OK" in the list above.
  setResult(answer == 0 ? QDialog::Accepted : QDialog::Rejected);
  return result();
}
