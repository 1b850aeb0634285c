/*
 * Turns an error code into one log entry and one modal warning box. show filters out the codes
 * that need no report, looks up the text, logs it under the name built by source, and then waits
 * for the user's choice.
 */
#include "KLPhotoErrorReport.h"

#include "KLAppWindow.h"
#include "KLUtils.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QPushButton>

// Empty parts are left out with their space and brackets: title "Export" and details "a.jpg" give
// "Photo Error Export (a.jpg)" untranslated.
QString KLPhotoErrorReport::source(const QString& title, const QString& details) {
  QString source = tr("Photo Error");
  if (!title.isEmpty()) source += QStringLiteral(" %1").arg(title);
  if (!details.isEmpty()) source += QStringLiteral(" (%1)").arg(details);
  return source;
}

void KLPhotoErrorReport::show(int32_t code, const QString& title, const QString& details) {
  if (code == 0 || code == kUserCancelledErr) return;
  const QString message = ZRQtErrorText::instance()->getFileSystemErrorText(code);
  CFStringRef logSource = ZRQtStringUtils::createCFStringRefFromQString(source(title, details));
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(message);
  // The message is data: it goes through a fixed pattern.
  ZRLogWithParams(1, logSource, code, CFSTR("%@"), text);
  // CFRelease must not be given null, hence the checks.
  if (logSource) CFRelease(logSource);
  if (text) CFRelease(text);
  MavrelMessageBox box(KLAppWindow::dialogParent());
  box.setWindowTitle(title);
  box.setText(message);
  box.setIcon(QMessageBox::Warning);
  box.addButton(tr("Close"), QMessageBox::AcceptRole);
  QPushButton* showLog = box.addButton(tr("Show Log"), QMessageBox::RejectRole);
  box.exec();
  if (box.clickedButton() == showLog) KLUtils::openLog();
}
