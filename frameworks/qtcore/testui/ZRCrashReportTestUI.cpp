/*
 * Lays out the crash report form in a modal dialog and runs it until the user closes it. The typed
 * description is neither read nor kept: it goes with the dialog when the function returns.
 */
#include <ZRQtTestUI/ZRCrashReportTestUI.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

void ZRCrashReportTestUI(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ZRCrashReportTestUI"));
  dialog.setWindowTitle(QObject::tr("Crash Report Test"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* about = new QLabel(QObject::tr("Test window: the crash report form. Nothing is sent from here."), &dialog);
  about->setTextFormat(Qt::PlainText);
  layout->addWidget(about);

  auto* form = new QGroupBox(QObject::tr("Crash Report"), &dialog);
  auto* inner = new QVBoxLayout(form);
  auto* intro = new QLabel(QObject::tr("The program quit unexpectedly the last time it ran."), form);
  intro->setTextFormat(Qt::PlainText);
  inner->addWidget(intro);
  auto* ask = new QLabel(QObject::tr("What were you doing when it happened?"), form);
  ask->setTextFormat(Qt::PlainText);
  inner->addWidget(ask);
  auto* description = new QPlainTextEdit(form);
  // The object name lets the field be found with findChild, whatever language the labels around it
  // are in.
  description->setObjectName(QStringLiteral("crashDescription"));
  description->setMinimumSize(360, 90);
  inner->addWidget(description);
  layout->addWidget(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // A Close button has the reject role, so `rejected` is the signal that ends exec().
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.exec();
}
